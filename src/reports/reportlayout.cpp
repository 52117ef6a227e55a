/*
 * Lays a report template out over its records as pages of drawing items, band by band: page and
 * group headers, details, group and report footers, with running sums and counts per group level.
 * One walk over the records serves four uses chosen by m_keep: keeping every page (run), only
 * counting pages and noting where each begins (paginateSome), laying out one page (page), or
 * handing pages on one at a time (forEachPage). Each walk starts from a ResumePoint, a snapshot of
 * position and totals taken before a record, so a page is laid out again by replaying from its
 * start. Page numbers are written as placeholder characters and replaced once the page's number
 * and count are known.
 */
#include "reports/reportlayout.h"

#include "reports/valueformat.h"

#include <algorithm>

namespace reports {

namespace {

// Stand-ins for the page number and count until the number of pages is known.
const QChar kPageNumber(0xE000);
const QChar kPageCount(0xE001);
// Tolerance in mm for comparisons, so that a band ending exactly on a limit is not pushed on by
// rounding.
constexpr double kEpsilon = 1e-6;

// The data's own rows, read like any reader's.
class HeldRows final : public RowReader {
public:
    // Holds a reference, so the data's rows must outlive the reader; seek() only sets the index of
    // the next row given.
    explicit HeldRows(const std::vector<ReportData::Row>& rows) : m_rows(rows) {}
    void seek(size_t index) override { m_next = index; }
    bool next(std::vector<QVariant>& row) override {
        if (m_next >= m_rows.size()) return false;
        row = m_rows[m_next++];
        return true;
    }

private:
    const std::vector<ReportData::Row>& m_rows;
    size_t m_next = 0;
};

}  // namespace

ReportLayout::ReportLayout(const ReportTemplate& report, const DataSource& source, const ReportData& data,
                           const QHash<QString, QVariant>& formulas, const TextMeasurer& measurer,
                           QDate printDate)
    : m_template(report), m_data(data), m_formulas(formulas), m_measurer(measurer), m_printDate(printDate) {
    // One column per group level, outermost first; -1 where the data lacks the field, and such a
    // level never breaks.
    for (const GroupKey& group : source.groups) m_groupColumns.push_back(data.column(group.field));
    // Each distinct field summed anywhere in the template gets one slot, in order of first
    // appearance; expand finds a Sum piece's slot by the same search.
    for (const TemplateBand& band : report.bands)
        for (const TemplateElement& element : band.elements)
            for (const ContentPiece& piece : element.content)
                if (piece.kind == ContentPiece::Kind::Sum &&
                    std::find(m_sumFields.begin(), m_sumFields.end(), piece.field) == m_sumFields.end())
                    m_sumFields.push_back(piece.field);
    // Level 0 holds the report's totals and is never reset; level g holds group g's.
    const size_t levels = source.groups.size() + 1;
    m_sums.assign(levels, std::vector<double>(m_sumFields.size(), 0.0));
    m_counts.assign(levels, 0);
    for (const FieldRef& field : m_sumFields) m_sumColumns.push_back(data.column(field));
    // Held rows go through the same reader interface, so walk and table read either source alike.
    if (!data.reader) m_heldRows = std::make_unique<HeldRows>(data.rows);
    // m_start is the snapshot before any record or page; counting begins from it, and m_counted
    // moves on as slices are counted.
    takeResumePoint(0);
    m_start = m_resume;
    m_counted = m_start;
}

RowReader& ReportLayout::reader() {
    return m_data.reader ? *m_data.reader : *m_heldRows;
}

// Greedy wrapping: each paragraph, split on newlines, fills lines word by word; a word too wide on
// its own is cut into pieces of as many characters as fit, at least one, and its rest starts the
// next line. An empty paragraph gives one empty line. Example: with room for three characters,
// "abcdefg" gives "abc", "def", and "g" goes on with the following words.
QStringList ReportLayout::wrap(const QString& text, double width, const FontStyle& font,
                               const TextMeasurer& measurer) {
    QStringList lines;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        QString line;
        for (QString word : paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            if (measurer.width(candidate, font) <= width) {
                line = candidate;
                continue;
            }
            if (!line.isEmpty()) lines << line;
            while (word.size() > 1 && measurer.width(word, font) > width) {
                // fit stops one short of the word's length, so the rest is never empty and the
                // outer loop ends.
                qsizetype fit = 1;
                while (fit < word.size() - 1 && measurer.width(word.left(fit + 1), font) <= width) ++fit;
                lines << word.left(fit);
                word = word.mid(fit);
            }
            line = word;
        }
        lines << line;
    }
    return lines;
}

// Text that fits is returned as is; otherwise a binary search over prefix lengths finds the
// longest trimmed prefix that still fits with an ellipsis after it. mid rounds up so low always
// moves and the loop ends; when not even one character fits, the result is empty.
QString ReportLayout::elide(const QString& text, double width, const FontStyle& font,
                            const TextMeasurer& measurer) {
    if (measurer.width(text, font) <= width + kEpsilon) return text;
    const QString ellipsis(QChar(0x2026));
    // The longest start that fits with the ellipsis after it.
    qsizetype low = 0, high = text.size();
    while (low < high) {
        const qsizetype mid = (low + high + 1) / 2;
        if (measurer.width(text.left(mid).trimmed() + ellipsis, font) <= width + kEpsilon)
            low = mid;
        else
            high = mid - 1;
    }
    return low == 0 ? QString() : text.left(low).trimmed() + ellipsis;
}

// Builds content's text for one record: fields from the context's row (nothing when the data lacks
// the column), formulas by name, running sums and counts at the context's level, the print date,
// and page placeholders.
QString ReportLayout::expand(const Content& content, const Context& context) const {
    QString text;
    for (const ContentPiece& piece : content) {
        switch (piece.kind) {
            case ContentPiece::Kind::Literal:
                text += piece.text;
                break;
            case ContentPiece::Kind::Field: {
                const int column = m_data.column(piece.field);
                if (column >= 0 && size_t(column) < context.row->size())
                    text += formatValue(context.row->at(size_t(column)), piece.format);
                break;
            }
            case ContentPiece::Kind::Formula:
                // Formula names are looked up lowercased, with '#' replaced by the repeat index:
                // "line#" on the third repetition reads formula "line3".
                text += formatValue(m_formulas.value(piece.text.toLower().replace(
                                        QLatin1Char('#'), QString::number(context.index))),
                                    piece.format);
                break;
            case ContentPiece::Kind::Sum: {
                // Always found: the constructor collected every Sum field of the template's bands.
                const auto at =
                    std::find(m_sumFields.begin(), m_sumFields.end(), piece.field) - m_sumFields.begin();
                text += formatValue(m_sums[size_t(context.sumLevel)][size_t(at)], piece.format);
                break;
            }
            case ContentPiece::Kind::Count: {
                const int count = m_counts[size_t(context.sumLevel)];
                text += QString::number(count);
                // The text holds singular and plural split by '|': with "item|items", 1 gives "1
                // item" and 3 gives "3 items"; 0 takes the plural.
                if (!piece.text.isEmpty())
                    text += QLatin1Char(' ') +
                            piece.text.section(QLatin1Char('|'), count == 1 ? 0 : 1, count == 1 ? 0 : 1);
                break;
            }
            case ContentPiece::Kind::PageNumber:
                text += kPageNumber;
                break;
            case ContentPiece::Kind::PageCount:
                text += kPageCount;
                break;
            case ContentPiece::Kind::PrintDate:
                text += formatValue(m_printDate, piece.format);
                break;
        }
    }
    return text;
}

// True only when the content has at least one value piece and every one expands to blank text;
// content of literals alone is never blank, so a band hidden on it always shows.
bool ReportLayout::valuesBlank(const Content& content, const Context& context) const {
    bool anyValue = false;
    for (const ContentPiece& piece : content) {
        if (piece.kind == ContentPiece::Kind::Literal) continue;
        anyValue = true;
        if (!expand(Content{piece}, context).trimmed().isEmpty()) return false;
    }
    return anyValue;
}

// The same text in the same element always breaks the same way; lists repeat their texts (a payment
// type, a town) on many records, and measuring them again is most of the work of counting pages.
const QStringList& ReportLayout::wrapped(const TemplateElement& element, const QString& text) const {
    constexpr qsizetype kRemembered = 4096;
    // Each element has its own cache, keyed by the element's address; past 4096 texts an element's
    // cache starts over instead of growing.
    QHash<QString, QStringList>& known = m_wraps[&element];
    if (const auto found = known.constFind(text); found != known.constEnd()) return *found;
    if (known.size() >= kRemembered) known.clear();
    // The returned reference points into the cache and lasts only until it changes again; prepare
    // copies it at once.
    return *known.insert(text,
                         wrap(text, element.rect.width() - 2 * element.padding, element.font, m_measurer));
}

// Returns nothing when the band's hide-if-blank content is blank. Otherwise expands each element's
// text and works out how tall the band grows: a wrapping element is its own height or its line
// count times the line height, whichever is more, and the band reaches down to the lowest such
// element. Example: band 10 mm, element at top 2 with 4 lines of 4 mm gives 16, so the band is 18
// mm and grows by 8.
std::optional<ReportLayout::PreparedBand> ReportLayout::prepare(const TemplateBand& band,
                                                                const Context& context) const {
    if (valuesBlank(band.hideIfBlank, context)) return std::nullopt;
    PreparedBand prepared{&band, band.height, 0, {}};
    for (const TemplateElement& element : band.elements) {
        PreparedElement p{&element, {}, element.rect.height()};
        // Counting pages needs only what can make a band taller.
        if (m_keep == Keep::None && element.kind == TemplateElement::Kind::Text && !element.wrap) continue;
        if (element.kind == TemplateElement::Kind::Text) {
            const QString text = expand(element.content, context);
            if (element.hideIfBlank && valuesBlank(element.content, context)) continue;
            p.lines = element.wrap ? wrapped(element, text) : text.split(QLatin1Char('\n'));
            // A line that does not wrap is cut inside its column, never over its neighbour.
            if (!element.wrap && element.rotation == 0)
                for (QString& line : p.lines)
                    line = elide(line, element.rect.width() - 2 * element.padding, element.font, m_measurer);
            if (element.wrap) {
                p.height =
                    std::max(element.rect.height(), p.lines.size() * m_measurer.lineHeight(element.font));
                prepared.height = std::max(prepared.height, element.rect.top() + p.height);
            }
        }
        prepared.elements.push_back(std::move(p));
    }
    prepared.growth = prepared.height - band.height;
    return prepared;
}

// Every band of the kind and level, in template order. A band with repeatWhile content is prepared
// again for index 1, 2, and on until that content turns blank, each repetition seeing its index
// through '#' in formula names.
std::vector<ReportLayout::PreparedBand> ReportLayout::prepareAll(TemplateBand::Kind kind, int level,
                                                                 const Context& context) const {
    std::vector<PreparedBand> bands;
    for (const TemplateBand& band : m_template.bands)
        if (band.kind == kind && band.level == level) {
            if (band.repeatWhile.empty()) {
                if (auto prepared = prepare(band, context)) bands.push_back(std::move(*prepared));
                continue;
            }
            Context each = context;
            for (each.index = 1; !valuesBlank(band.repeatWhile, each); ++each.index)
                if (auto prepared = prepare(band, each)) bands.push_back(std::move(*prepared));
        }
    return bands;
}

// Turns a prepared band into page items at the given top, offset by the left margin; nothing is
// drawn while the current page is not kept (counting, or a page other than the wanted one).
// Elements marked stretch grow by the band's growth.
void ReportLayout::draw(const PreparedBand& band, double top) {
    if (!m_items) return;
    std::vector<PageItem>& items = *m_items;
    const QPointF origin(m_template.margins.left(), top);
    for (const PreparedElement& p : band.elements) {
        const TemplateElement& e = *p.element;
        const double stretch = e.stretch ? band.growth : 0;
        switch (e.kind) {
            case TemplateElement::Kind::Line: {
                // An end on the band's lower edge moves down with it: a rule under a row stays
                // under it, a column rule gets longer.
                const double bottom = band.band->height - kEpsilon;
                QPointF from = e.rect.topLeft() + origin + QPointF(0, e.rect.top() >= bottom ? stretch : 0);
                QPointF to =
                    e.rect.bottomRight() + origin + QPointF(0, e.rect.bottom() >= bottom ? stretch : 0);
                items.push_back(LineItem{from, to, e.lineWidth, e.color});
                break;
            }
            case TemplateElement::Kind::Box: {
                QRectF rect = e.rect.translated(origin);
                rect.setHeight(rect.height() + stretch);
                items.push_back(BoxItem{rect, e.fill, e.border, e.color});
                break;
            }
            case TemplateElement::Kind::Text: {
                QRectF rect = e.rect.translated(origin);
                rect.setHeight(p.height + stretch);
                // A filled or bordered text gets its box behind the lines, over the whole
                // stretched height.
                if (e.fill || e.border > 0) items.push_back(BoxItem{rect, e.fill, e.border, e.color});
                const double lineHeight = m_measurer.lineHeight(e.font);
                const double block = p.lines.size() * lineHeight;
                double y = rect.top();
                // The line block sits top, middle or bottom in the rect; empty lines draw nothing
                // but still take their height.
                if (e.valign == VAlign::Middle) y = rect.center().y() - block / 2;
                if (e.valign == VAlign::Bottom) y = rect.bottom() - block;
                for (const QString& line : p.lines) {
                    if (!line.isEmpty())
                        items.push_back(TextItem{
                            QRectF(rect.left() + e.padding, y, rect.width() - 2 * e.padding, lineHeight),
                            line, e.font, e.align, e.color, e.rotation});
                    y += lineHeight;
                }
                break;
            }
        }
    }
}

// The top of the page footers, stacked above the bottom margin. Example: page 297 mm, bottom
// margin 10, footers of 8 and 7 give 272.
double ReportLayout::footerTop() const {
    double height = 0;
    for (const TemplateBand& band : m_template.bands)
        if (band.kind == TemplateBand::Kind::PageFooter) height += band.height;
    return m_template.pageSize.height() - m_template.margins.bottom() - height;
}

void ReportLayout::ensureRoom(double height) {
    // A band on a page with nothing yet below its headers stays there even when taller than the
    // room, so an oversized band cannot start new pages without end.
    const bool fresh = m_y <= m_bodyTop + kEpsilon;
    if (!fresh && m_y + height > footerTop() + kEpsilon) newPage();
}

void ReportLayout::place(const PreparedBand& band) {
    ensureRoom(band.height);
    draw(band, m_y);
    m_y += band.height;
}

void ReportLayout::placeAll(TemplateBand::Kind kind, int level, const Context& context) {
    for (const PreparedBand& band : prepareAll(kind, level, context)) place(band);
}

void ReportLayout::newPage() {
    if (m_page >= 0) {
        finishPage();
        if (m_keep == Keep::Stream) handOn();
    }
    ++m_page;
    m_items = nullptr;
    // While counting, the page begins at the snapshot taken before the record that caused the
    // break, so page() can replay that record onto this page.
    if (m_keep == Keep::None) m_pageStarts.push_back(m_resume);
    // Past the wanted page nothing more is needed; walk stops at the end of the current record.
    if (m_keep == Keep::One && size_t(m_page) > m_wanted) m_done = true;
    // Only kept pages get an item list; otherwise m_items stays null and draw does nothing.
    if (m_keep == Keep::All || m_keep == Keep::Stream ||
        (m_keep == Keep::One && size_t(m_page) == m_wanted)) {
        m_document.pages.emplace_back();
        m_items = &m_document.pages.back().items;
    }
    m_y = m_template.margins.top();
    m_bodyTop = m_y;
    const Context context{m_current, 0};
    // Background bands are drawn at the top margin and leave m_y where it is, so they lie under
    // everything else.
    for (const PreparedBand& band : prepareAll(TemplateBand::Kind::Background, 1, context)) draw(band, m_y);
    // Headers are drawn straight away: they always belong on this page, however tall.
    const auto header = [&](TemplateBand::Kind kind) {
        for (const PreparedBand& band : prepareAll(kind, 1, context)) {
            draw(band, m_y);
            m_y += band.height;
        }
    };
    if (m_page == 0) header(TemplateBand::Kind::ReportHeader);
    header(TemplateBand::Kind::PageHeader);
    // A group that goes on from the page before says so under the page's headers.
    for (int g = 1; g <= m_openGroups; ++g)
        for (const PreparedBand& band :
             prepareAll(TemplateBand::Kind::GroupContinued, g, Context{m_current, g})) {
            draw(band, m_y);
            m_y += band.height;
        }
    m_bodyTop = m_y;
}

// Page footers show the last record placed, or the current one before any is placed; each footer's
// slot is its template height, hidden or not, even when its text wraps taller.
void ReportLayout::finishPage() {
    double y = footerTop();
    const Context context{m_last ? m_last : m_current, 0};
    for (const TemplateBand& band : m_template.bands) {
        if (band.kind != TemplateBand::Kind::PageFooter) continue;
        if (auto prepared = prepare(band, context)) draw(*prepared, y);
        y += band.height;
    }
}

// The outermost group level whose value changed from the last record; 1 for the first record, and
// groups+1 when none changed. Example: groups customer then month, a record changing only the
// month gives 2.
int ReportLayout::breakLevel(const ReportData::Row& row) const {
    if (!m_last) return 1;
    for (size_t level = 0; level < m_groupColumns.size(); ++level) {
        const int column = m_groupColumns[level];
        if (column >= 0 && row[size_t(column)] != (*m_last)[size_t(column)]) return int(level) + 1;
    }
    return int(m_groupColumns.size()) + 1;
}

// Every record counts at every level, report level 0 included; a field missing from the data adds
// nothing.
void ReportLayout::accumulate(const ReportData::Row& row) {
    for (size_t level = 0; level < m_sums.size(); ++level) {
        ++m_counts[level];
        for (size_t k = 0; k < m_sumColumns.size(); ++k) {
            const int column = m_sumColumns[k];
            if (column >= 0) m_sums[level][k] += row[size_t(column)].toDouble();
        }
    }
}

void ReportLayout::resetSums(int level) {
    std::fill(m_sums[size_t(level)].begin(), m_sums[size_t(level)].end(), 0.0);
    m_counts[size_t(level)] = 0;
}

// A report footer marked at-bottom ends just above the page footer (the totals of an invoice sit
// at the foot of its last page); several such bands in a row stack up from there.
void ReportLayout::placeReportFooter() {
    const Context context{m_last ? m_last : m_current, 0};
    const std::vector<PreparedBand> bands = prepareAll(TemplateBand::Kind::ReportFooter, 1, context);
    for (size_t i = 0; i < bands.size(); ++i) {
        if (!bands[i].band->atBottom) {
            place(bands[i]);
            continue;
        }
        // Height of this and the following at-bottom bands, so the run stays together; the max
        // keeps later bands of the run below earlier ones. Example: footers from 272, bands of 10
        // and 8 with m_y at 150 put the first at 254 and the second at 264.
        double block = 0;
        for (size_t j = i; j < bands.size() && bands[j].band->atBottom; ++j) block += bands[j].height;
        // A new page only when the run does not fit and the page already holds body bands.
        if (m_y + block > footerTop() + kEpsilon && m_y > m_bodyTop + kEpsilon) newPage();
        m_y = std::max(m_y, footerTop() - block);
        draw(bands[i], m_y);
        m_y += bands[i].height;
    }
}

// Assigned member by member, so that the vectors keep their room from one record to the next.
void ReportLayout::takeResumePoint(size_t row) {
    m_resume.row = row;
    m_resume.page = m_page;
    m_resume.y = m_y;
    m_resume.bodyTop = m_bodyTop;
    m_resume.sums = m_sums;
    m_resume.counts = m_counts;
}

// Replays the records from a resume point, restoring page, position and totals from it. With a
// nonzero limit it stops before the limit-th record and returns false, leaving m_resume at that
// record; otherwise it returns true after the last record or once the wanted page is done.
bool ReportLayout::walk(const ResumePoint& from, size_t limit) {
    const int groups = int(m_groupColumns.size());
    RowReader& rows = reader();
    // However the walk ends, a failure included, the archive is let go.
    struct Release {
        RowReader& rows;
        ~Release() { rows.release(); }
    } release{rows};
    m_page = from.page;
    m_y = from.y;
    m_bodyTop = from.bodyTop;
    m_sums = from.sums;
    m_counts = from.counts;
    m_resume = from;
    m_items = nullptr;
    m_done = false;
    // Past the first record every group is open until its footer is placed, and the record
    // before is read again: groups compare with it and page footers show it.
    m_openGroups = from.row > 0 ? groups : 0;
    rows.seek(from.row > 0 ? from.row - 1 : 0);
    // A failed read of the record before leaves m_last null, so the next record is taken as the
    // first.
    m_last = from.row > 0 && rows.next(m_lastRow) ? &m_lastRow : nullptr;
    ReportData::Row row;
    bool more = rows.next(row);
    // Headers of a page begun before the next record is placed show the record before, else the
    // first record, else nothing.
    if (m_last)
        m_currentRow = m_lastRow;
    else if (more)
        m_currentRow = row;
    else
        m_currentRow.clear();
    m_current = &m_currentRow;
    // A snapshot with no page begun yet starts the first page here.
    if (m_page < 0) newPage();
    size_t i = from.row;
    for (size_t placed = 0; more && !m_done; ++i, ++placed) {
        // While counting, a snapshot is taken before each record, so a page begun by this record
        // can start from it.
        if (m_keep == Keep::None) takeResumePoint(i);
        if (limit > 0 && placed == limit) return false;
        const int level = breakLevel(row);
        // Footers close from the innermost group out to the broken level, with the last record and
        // its totals, before those totals are reset for the new groups.
        if (m_last)
            for (int g = groups; g >= level; --g)
                placeAll(TemplateBand::Kind::GroupFooter, g, Context{m_last, g});
        // While footers and headers are placed only the outer, unbroken groups count as open, so a
        // page break among them repeats continued bands just for those.
        m_openGroups = level - 1;
        m_currentRow = std::move(row);
        // Reset, then accumulate: the new groups start from this record, while outer levels and
        // the report level keep adding.
        for (int g = level; g <= groups; ++g) resetSums(g);
        accumulate(m_currentRow);

        // A group header keeps company with the first record of its group.
        std::vector<PreparedBand> headers;
        for (int g = level; g <= groups; ++g)
            for (PreparedBand& band : prepareAll(TemplateBand::Kind::GroupHeader, g, Context{m_current, g}))
                headers.push_back(std::move(band));
        const std::vector<PreparedBand> details =
            prepareAll(TemplateBand::Kind::Details, 1, Context{m_current, 0});
        // Headers move to a new page together with the first details band unless they and it fit;
        // only the first details band counts, not its repetitions.
        if (!headers.empty()) {
            double together = details.empty() ? 0 : details.front().height;
            for (const PreparedBand& band : headers) together += band.height;
            ensureRoom(together);
        }
        for (const PreparedBand& band : headers) place(band);
        m_openGroups = groups;
        for (const PreparedBand& band : details) place(band);
        // m_lastRow keeps the record for the next comparison and for footers.
        m_lastRow = m_currentRow;
        m_last = &m_lastRow;
        row.clear();
        // Once the wanted page is done the reader is not read further.
        if (!m_done) more = rows.next(row);
    }
    if (m_done) return true;
    // While counting, the final snapshot points past the last record.
    if (m_keep == Keep::None) takeResumePoint(i);
    // At the end every group closes, innermost first, then the report footer and the last page
    // footer follow.
    if (m_last)
        for (int g = groups; g >= 1; --g) placeAll(TemplateBand::Kind::GroupFooter, g, Context{m_last, g});
    m_openGroups = 0;
    placeReportFooter();
    finishPage();
    // A streamed walk hands its last page on here; newPage hands on the others.
    if (m_keep == Keep::Stream) handOn();
    return true;
}

// Moves the one kept page to the sink with its number and the counted total; m_page is still the
// page's index, as newPage calls this before moving on.
void ReportLayout::handOn() {
    if (m_document.pages.empty()) return;
    ReportPage page = std::move(m_document.pages.back());
    m_document.pages.clear();
    m_items = nullptr;
    fillPageNumbers(page, size_t(m_page) + 1, m_pageStarts.size());
    m_sink(std::move(page));
}

void ReportLayout::fillPageNumbers(ReportPage& page, size_t number, size_t count) const {
    fillPageNumbers(page, QString::number(number), QString::number(count));
}

void ReportLayout::fillPageNumbers(ReportPage& page, const QString& numberText,
                                   const QString& countText) const {
    for (PageItem& item : page.items)
        if (auto* text = std::get_if<TextItem>(&item))
            text->text.replace(kPageNumber, numberText).replace(kPageCount, countText);
}

// Keeps every page at once; their count is known only at the end, so numbers are filled
// afterwards.
ReportDocument ReportLayout::run() {
    m_document = ReportDocument{m_template.title, m_template.pageSize, {}};
    m_keep = Keep::All;
    walk(m_start);
    const size_t count = m_document.pages.size();
    for (size_t p = 0; p < count; ++p) fillPageNumbers(m_document.pages[p], p + 1, count);
    return std::move(m_document);
}

size_t ReportLayout::paginate() {
    // A zero limit walks without stopping, so one call counts everything from where counting left
    // off.
    while (!paginateSome(0)) {
    }
    return m_pageStarts.size();
}

// Counts pages over at most the given number of records from where counting stopped; true once
// every page is counted, after which calls do nothing.
bool ReportLayout::paginateSome(size_t records) {
    if (m_paginated) return true;
    m_document = ReportDocument{m_template.title, m_template.pageSize, {}};
    m_keep = Keep::None;
    m_paginated = walk(m_counted, records);
    // The next slice resumes at the snapshot where this walk stopped.
    m_counted = m_resume;
    return m_paginated;
}

ReportPage ReportLayout::page(size_t index) {
    // The page's start is found first, counting little further than it: slices that double, so
    // that a page far on costs a few walks and the first page a short one.
    for (size_t slice = 200; !m_paginated && m_pageStarts.size() <= index + 1; slice *= 2)
        paginateSome(slice);
    // The loop above ends once page index+1 has begun, since only then is page index complete, or
    // when counting is done. Example: page 0 waits for the second page's start, counting slices of
    // 200, 400, 800 records until it appears.
    if (index >= m_pageStarts.size()) return {};
    m_document = ReportDocument{m_template.title, m_template.pageSize, {}};
    m_keep = Keep::One;
    m_wanted = index;
    // Replaying from the page's start redoes the record that began it; the previous page's footers
    // draw nowhere, as no list is kept for that page.
    walk(m_pageStarts[index]);
    ReportPage page = std::move(m_document.pages.front());
    m_document.pages.clear();
    // Until counting is done the total is unknown, and the count placeholder shows an ellipsis.
    if (m_paginated) {
        fillPageNumbers(page, index + 1, m_pageStarts.size());
    } else {
        fillPageNumbers(page, QString::number(index + 1), QStringLiteral("…"));
    }
    return page;
}

// Counts every page first so each handed-on page carries the total, then streams from the start,
// each page handed on as it is finished.
void ReportLayout::forEachPage(const std::function<void(ReportPage&&)>& sink) {
    paginate();
    m_document = ReportDocument{m_template.title, m_template.pageSize, {}};
    m_keep = Keep::Stream;
    m_sink = sink;
    walk(m_start);
    m_sink = {};
}

}  // namespace reports

namespace reports {

namespace {

// Content naming at least one field and no sum or count; only such texts become table columns.
bool showsAField(const Content& content) {
    bool field = false;
    for (const ContentPiece& piece : content) {
        if (piece.kind == ContentPiece::Kind::Sum || piece.kind == ContentPiece::Kind::Count) return false;
        field = field || piece.kind == ContentPiece::Kind::Field;
    }
    return field;
}

// Captions are page-header texts made of literals alone.
bool onlyWords(const Content& content) {
    return !content.empty() && std::all_of(content.begin(), content.end(), [](const ContentPiece& piece) {
        return piece.kind == ContentPiece::Kind::Literal;
    });
}

}  // namespace

// Turns the records into a spreadsheet: one heading row, then one row per record read from the
// start, with a column for each field-showing text of the group headers, level by level, then of
// the details, each band's left to right. Cells are expanded as for printing and simplified.
QList<QStringList> ReportLayout::table() {
    std::vector<const TemplateElement*> captions;
    for (const TemplateBand& band : m_template.bands)
        if (band.kind == TemplateBand::Kind::PageHeader)
            for (const TemplateElement& element : band.elements)
                if (element.kind == TemplateElement::Kind::Text && onlyWords(element.content))
                    captions.push_back(&element);
    // The caption standing most over the column; the column's name when none does.
    // A group header's texts stand apart from the columns: they are named by their field.
    const auto heading = [&](const TemplateElement& element, bool underCaption) {
        const TemplateElement* best = nullptr;
        double bestOverlap = 0;
        // Group header columns search an empty list, so they never get a caption.
        for (const TemplateElement* caption : underCaption ? captions : decltype(captions)()) {
            const double overlap = std::min(caption->rect.right(), element.rect.right()) -
                                   std::max(caption->rect.left(), element.rect.left());
            // Only positive overlap counts, so a caption beside the column, not over it, is never
            // chosen.
            if (overlap > bestOverlap) {
                bestOverlap = overlap;
                best = caption;
            }
        }
        if (best) {
            QString text;
            for (const ContentPiece& piece : best->content) text += piece.text;
            return text.simplified();
        }
        // Without a caption the first field's column name is used from its first '_' on,
        // underscores as spaces: "t_unit_price" gives "unit price"; a name without '_' gives an
        // empty heading.
        for (const ContentPiece& piece : element.content)
            if (piece.kind == ContentPiece::Kind::Field)
                return piece.field.column.section(QLatin1Char('_'), 1)
                    .replace(QLatin1Char('_'), QLatin1Char(' '));
        return QString();
    };
    std::vector<std::pair<const TemplateElement*, bool>> columns;
    const auto addBands = [&](TemplateBand::Kind kind, int level) {
        std::vector<const TemplateElement*> across;
        for (const TemplateBand& band : m_template.bands)
            if (band.kind == kind && (kind != TemplateBand::Kind::GroupHeader || band.level == level))
                for (const TemplateElement& element : band.elements)
                    if (element.kind == TemplateElement::Kind::Text && showsAField(element.content))
                        across.push_back(&element);
        // Stable, so texts at the same left keep template order.
        std::stable_sort(across.begin(), across.end(),
                         [](const TemplateElement* a, const TemplateElement* b) {
                             return a->rect.left() < b->rect.left();
                         });
        for (const TemplateElement* element : across)
            columns.emplace_back(element, kind == TemplateBand::Kind::Details);
    };
    for (int g = 1; g <= int(m_groupColumns.size()); ++g) addBands(TemplateBand::Kind::GroupHeader, g);
    addBands(TemplateBand::Kind::Details, 1);

    QList<QStringList> table;
    QStringList headings;
    for (const auto& [element, underCaption] : columns) headings << heading(*element, underCaption);
    table << headings;
    RowReader& rows = reader();
    struct Release {
        RowReader& rows;
        ~Release() { rows.release(); }
    } release{rows};
    rows.seek(0);
    ReportData::Row row;
    while (rows.next(row)) {
        QStringList cells;
        for (const auto& column : columns)
            cells << expand(column.first->content, Context{&row, 0}).simplified();
        table << cells;
        row.clear();
    }
    return table;
}

}  // namespace reports
