#pragma once

#include "platform/error.h"

namespace reports {

// A report the engine cannot produce: a template that is missing or unreadable, a formula it does
// not understand, or no output to send the pages to. The description is shown to the user as is.
class ReportError : public platform::Error {
public:
    static constexpr int MissingTemplate = 20504;
    static constexpr int BadFormula = 20515;
    static constexpr int BadTemplate = 20520;
    static constexpr int OutputFailed = 20545;

    ReportError(int number, const QString& description) : platform::Error(number, description) {}
};

}  // namespace reports
