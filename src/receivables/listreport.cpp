/*
 * Lays out a plain tabular list as report pages and hands it to the preview. listDocument shares
 * the usable width among the columns by weight and places each row's cells as text items, one line
 * at a time. It starts a new page with the title and headings whenever the next line would pass
 * the bottom limit. Page numbers are added in a second pass, once the page count is known.
 * showList builds the document with the output's own measurer and sends it as a preview job.
 */
#include "receivables/listreport.h"

#include "reports/output.h"
#include "reports/reportjob.h"
#include "reports/textmeasurer.h"

namespace receivables {

namespace {

// The page size and every position here are in millimetres.
constexpr double kMargin = 12;  // mm
// Space kept inside each column edge, so neighbouring texts never touch.
constexpr double kPadding = 1;

// The text cut with "…" so that it fits the width.
QString fitted(const QString& text, double width, const reports::FontStyle& font,
               const reports::TextMeasurer& measurer) {
    // Removes one character at a time until the text plus "…" fits. When even "…" alone is too
    // wide, the result is just "…".
    if (measurer.width(text, font) <= width) return text;
    QString cut = text;
    while (!cut.isEmpty() && measurer.width(cut + QStringLiteral("…"), font) > width) cut.chop(1);
    return cut + QStringLiteral("…");
}

}  // namespace

reports::ReportDocument listDocument(const QString& title, const QString& subtitle,
                                     const QList<ListColumn>& columns, const QList<QStringList>& rows,
                                     const reports::TextMeasurer& measurer) {
    reports::ReportDocument document;
    document.title = title;
    // Landscape A4: 297 by 210 mm.
    document.pageSize = QSizeF(297, 210);
    const double usable = document.pageSize.width() - 2 * kMargin;
    double weights = 0;
    for (const ListColumn& c : columns) weights += c.weight;
    QList<double> lefts;
    QList<double> widths;
    double x = kMargin;
    for (const ListColumn& c : columns) {
        // Example: usable is 297 − 2 × 12 = 273 mm. With weights totalling 10.4, a 2.6 column is
        // 68.25 mm wide. When the weights add to zero, every column gets zero width.
        const double w = weights > 0 ? usable * c.weight / weights : 0;
        lefts.append(x);
        widths.append(w);
        x += w;
    }

    reports::FontStyle titleFont;
    titleFont.size = 14;
    titleFont.bold = true;
    reports::FontStyle plain;
    plain.size = 8;
    reports::FontStyle bold = plain;
    bold.bold = true;
    const double titleHeight = measurer.lineHeight(titleFont) + 1;
    const double lineHeight = measurer.lineHeight(plain) + 1;
    // Rows may reach down to one line above the bottom margin. The footer is drawn from the margin
    // line downward, so the two never overlap.
    const double bottom = document.pageSize.height() - kMargin - lineHeight;

    reports::ReportPage page;
    double y = 0;
    // A missing field reads as empty through value(c), and empty texts add no item. Even so, the
    // row always moves y down one line.
    const auto row = [&](const QStringList& fields, const reports::FontStyle& font) {
        for (int c = 0; c < columns.size(); ++c) {
            const QString text = fields.value(c);
            if (text.isEmpty()) continue;
            const double inner = widths[c] - 2 * kPadding;
            reports::TextItem item;
            item.rect = QRectF(lefts[c] + kPadding, y, inner, lineHeight);
            item.text = fitted(text, inner, font, measurer);
            item.font = font;
            item.align = columns[c].amount ? reports::HAlign::Right : reports::HAlign::Left;
            page.items.emplace_back(item);
        }
        y += lineHeight;
    };
    // Clears the page and draws the title, the subtitle when there is one, then the headings in
    // bold with a rule under them.
    const auto startPage = [&] {
        page = {};
        y = kMargin;
        page.items.emplace_back(reports::TextItem{QRectF(kMargin, y, usable, titleHeight), title, titleFont});
        y += titleHeight;
        if (!subtitle.isEmpty()) {
            page.items.emplace_back(
                reports::TextItem{QRectF(kMargin, y, usable, lineHeight), subtitle, plain});
            y += lineHeight;
        }
        y += 2;
        QStringList headings;
        for (const ListColumn& c : columns) headings.append(c.heading);
        row(headings, bold);
        page.items.emplace_back(reports::LineItem{QPointF(kMargin, y), QPointF(kMargin + usable, y)});
        y += 1;
    };
    startPage();
    for (const QStringList& fields : rows) {
        // Checked before every row, blank ones included. The filled page is stored before a new
        // one starts.
        if (y + lineHeight > bottom) {
            document.pages.push_back(page);
            startPage();
        }
        // A row whose fields are all empty adds only half a line of space.
        if (fields.join(QString()).isEmpty()) {
            y += lineHeight / 2;
            continue;
        }
        // Rows whose first field starts with "Totale" print bold.
        row(fields, fields.value(0).startsWith(QStringLiteral("Totale")) ? bold : plain);
    }
    document.pages.push_back(page);

    // The page total is known only now, so "Pagina n di m" is added to each page afterwards.
    const size_t count = document.pages.size();
    for (size_t i = 0; i < count; ++i) {
        reports::TextItem foot;
        foot.rect = QRectF(kMargin, document.pageSize.height() - kMargin, usable, lineHeight);
        foot.text = QStringLiteral("Pagina %1 di %2").arg(i + 1).arg(count);
        foot.font = plain;
        foot.align = reports::HAlign::Right;
        document.pages[i].items.emplace_back(foot);
    }
    return document;
}

void showList(const QString& title, const QString& subtitle, const QList<ListColumn>& columns,
              const QList<QStringList>& rows) {
    reports::Output& out = reports::output();
    reports::ReportJob job;
    // The output's measurer is used so that the cut texts match how that output measures them.
    job.document = listDocument(title, subtitle, columns, rows, out.measurer());
    job.windowTitle = title;
    job.destination = reports::Destination::Preview;
    out.deliver(job);
}

}  // namespace receivables
