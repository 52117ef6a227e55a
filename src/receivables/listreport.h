#pragma once

#include "reports/reportdocument.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace reports {
class TextMeasurer;
}

namespace receivables {

// A column of a printed list: its heading, its share of the page's width, and whether it holds
// amounts (aligned right).
struct ListColumn {
    QString heading;
    double weight = 1;
    bool amount = false;
};

// A list on landscape A4 pages: the title and the period or date under it on each page, the column
// headings repeated on each page, the rows (an empty row leaves a gap; a row whose first field
// starts with "Totale" is bold), texts cut to their column, and "Pagina n di m" at the foot.
reports::ReportDocument listDocument(const QString& title, const QString& subtitle,
                                     const QList<ListColumn>& columns, const QList<QStringList>& rows,
                                     const reports::TextMeasurer& measurer);

// Hands the list to the program's output: the preview window, from which it can be printed or
// saved as PDF.
void showList(const QString& title, const QString& subtitle, const QList<ListColumn>& columns,
              const QList<QStringList>& rows);

}  // namespace receivables
