#pragma once

#include "reports/reportdocument.h"

#include <QString>

namespace reports {

enum class Destination { Preview = 0, Printer = 1 };

// What a run hands to the output: the pages and how the request wants them shown or printed.
struct ReportJob {
    ReportDocument document;
    QString windowTitle;
    Destination destination = Destination::Preview;
    int copies = 1;
    int windowState = 2;  // 2: the preview window opens maximised
    int windowLeft = 0;
    int windowTop = 0;
};

}  // namespace reports
