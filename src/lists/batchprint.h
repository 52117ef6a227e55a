#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace lists {

// What frmStampaFatture prints: one invoice, an interval of serials or up to ten chosen serials of
// the current year, each in the same number of copies.
enum class BatchMode { Single = 0, Interval = 1, Multiple = 2 };

struct BatchRequest {
    BatchMode mode = BatchMode::Single;
    QString copies;
    QString single;
    QString intervalStart;
    QString intervalEnd;
    QStringList multiple;  // TxtNumFattura(0) to (9)
};

// The run a request asks for: the refusal to show, or the serial texts to print in order (empty
// for an interval that runs backwards). A serial text is read when its turn comes, so that one
// that is not a number fails alone.
struct BatchPlan {
    QString refusal;
    int copies = 1;
    QStringList serials;
};

BatchPlan planBatch(const BatchRequest& request);

// A serial text as a whole number; nullopt when the text is not one (blank, letters, a fraction).
std::optional<int> serialNumber(const QString& text);

// The invoice number a serial prints: the current year's two digits, "-", five digits.
QString invoiceNumberOf(int serial);

}  // namespace lists
