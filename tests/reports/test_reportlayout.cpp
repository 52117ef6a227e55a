/*
 * Checks ReportLayout, which turns a parsed template and rows of data into pages of positioned
 * text, line and box items. Each template is kHead plus bands. `layOut` feeds it rows in the fixed
 * column order cliente, numero, importo, descrizione, with a `FixedMeasurer` so that widths and
 * line heights are whole millimetres. The tests then compare each page's texts or the top edges of
 * found items. The later tests lay pages out one at a time through `paginate`, `page`,
 * `paginateSome` and `forEachPage`, including rows that a `RowReader` produces only when read.
 * They require those pages to equal the ones `run` gives, and count the live records to bound how
 * many are held at once.
 */
#include "reports/reportlayout.h"
#include "reports/templateparser.h"

#include <gtest/gtest.h>
#include <algorithm>

using namespace reports;

namespace {

// Every character 0.5 mm per point of size wide... kept simple: 2 mm a character, lines 4 mm.
class FixedMeasurer final : public TextMeasurer {
public:
    // A 40 mm text box therefore holds 20 characters and an 8 mm one holds 4; these are the
    // numbers behind the wrap checks below.
    double width(const QString& text, const FontStyle&) const override { return 2.0 * text.size(); }
    double lineHeight(const FontStyle&) const override { return 4.0; }
};

// Keeps the laid-out document for coordinate checks next to a per-page list of its texts for order
// checks.
struct Laid {
    ReportDocument document;
    std::vector<QStringList> pages;  // texts of each page, in drawing order
};

// Lays a template out over rows of (customer, number, amount, description).
Laid layOut(const QString& templateText, const std::vector<std::vector<QVariant>>& rows,
            const QHash<QString, QVariant>& formulas = {}) {
    const ReportTemplate t = TemplateParser::parse(templateText, QStringLiteral("prova.rpt"));
    ReportData data;
    int i = 0;
    // The four columns get indices 0 to 3 in this order, so every row vector must give its values
    // in the same order.
    for (const char* column : {"cliente", "numero", "importo", "descrizione"})
        data.addColumn(QStringLiteral("Doc"), QStringLiteral("Doc"), QLatin1String(column), i++);
    for (const auto& row : rows) data.rows.push_back(row);
    FixedMeasurer measurer;
    // The date fixed here is what {printdate} prints, as 15/06/2005 in the first test.
    Laid laid{ReportLayout(t, t.sources.front(), data, formulas, measurer, QDate(2005, 6, 15)).run(), {}};
    for (const ReportPage& page : laid.document.pages) {
        QStringList texts;
        for (const PageItem& item : page.items)
            if (const auto* text = std::get_if<TextItem>(&item)) texts << text->text;
        laid.pages.push_back(texts);
    }
    return laid;
}

// Returns the first text item on the page equal to text, or nullptr; callers that dereference it
// rely on the text being there.
const TextItem* findText(const ReportPage& page, const QString& text) {
    for (const PageItem& item : page.items)
        if (const auto* t = std::get_if<TextItem>(&item); t && t->text == text) return t;
    return nullptr;
}

// Prefix shared by the templates here: A4 portrait, 297 mm tall, with 10 mm margins, so bands
// start 10 mm from the page top and the bottom margin begins at 287.
const QString kHead = QStringLiteral(R"(
page A4 portrait
margins 10 10 10 10
data
from Doc
)");

TEST(ReportLayout, RepeatsThePageHeaderAndNumbersThePages) {
    std::vector<std::vector<QVariant>> rows;
    // 60 rows split as 21 on page one, 24 on page two and 15 on page three.
    for (int i = 1; i <= 60; ++i) rows.push_back({1, i, 1.0, QString()});
    const Laid laid = layOut(kHead + R"(
band reportheader height 30
text 0 0 100 10 "Titolo"
band pageheader height 20
text 0 0 100 10 "Intestazione {printdate}"
band details height 10
text 0 0 100 10 "Riga {Doc.numero}"
band pagefooter height 10
text 0 0 100 10 "Pagina {page} di {pages}"
)",
                             rows);
    // First page: 297 - 10 - 10 - 30 - 20 - 10 leaves 217 mm, 21 rows; then 247 mm, 24 rows a page.
    ASSERT_EQ(laid.pages.size(), 3u);
    EXPECT_EQ(laid.pages[0].count(QStringLiteral("Titolo")), 1);
    EXPECT_EQ(laid.pages[1].count(QStringLiteral("Titolo")), 0);
    int row = 1;
    for (size_t p = 0; p < 3; ++p) {
        // Page one opens with the report header; later pages open with the page header and its
        // print date.
        EXPECT_EQ(laid.pages[p].first(), QLatin1String(p == 0 ? "Titolo" : "Intestazione 15/06/2005"));
        // {pages} already reads 3 on page one, so the total must be known before the first page's
        // footer is drawn.
        EXPECT_TRUE(laid.pages[p].contains(QStringLiteral("Pagina %1 di 3").arg(p + 1)));
        for (const QString& text : laid.pages[p]) {
            if (text.startsWith(QLatin1String("Riga "))) {
                EXPECT_EQ(text, QStringLiteral("Riga %1").arg(row++));
            }
        }
    }
    // Reaching 61 means all 60 rows appeared once each and in order across the three pages.
    EXPECT_EQ(row, 61);
    EXPECT_EQ(laid.pages[0].filter(QStringLiteral("Riga ")).size(), 21);
    const TextItem* footer = findText(laid.document.pages[1], QStringLiteral("Pagina 2 di 3"));
    ASSERT_TRUE(footer);
    // The page footer sits just above the bottom margin: 297 - 10 - 10 gives a top of 277.
    EXPECT_DOUBLE_EQ(footer->rect.top(), 277);
}

// Amounts use the money format with dot thousands and comma decimals, so 1000.5 prints as
// 1.000,50. Record 4 has a null amount: it prints as "4: " and adds nothing to the sums, but it
// still counts in its group and in the grand {count} of 4.
TEST(ReportLayout, GroupsCarryTheirOwnSumsAndTheReportTheWholeOne) {
    const Laid laid =
        layOut(kHead + R"(
group Doc.cliente
band groupheader 1 height 8
text 0 0 100 8 "Cliente {Doc.cliente}"
band details height 8
text 0 0 100 8 "{Doc.numero}: {Doc.importo:money}"
band groupfooter 1 height 8
text 0 0 100 8 "Totale {Doc.cliente}: {sum(Doc.importo):money} in {count}"
band reportfooter height 8
text 0 0 100 8 "Totale generale: {sum(Doc.importo):money} in {count}"
)",
               {{1, 1, 1000.5, {}}, {1, 2, 234.0, {}}, {2, 3, 10.0, {}}, {3, 4, QVariant(), {}}});
    ASSERT_EQ(laid.pages.size(), 1u);
    EXPECT_EQ(laid.pages[0], QStringList({"Cliente 1", "1: 1.000,50", "2: 234,00", "Totale 1: 1.234,50 in 2",
                                          "Cliente 2", "3: 10,00", "Totale 2: 10,00 in 1", "Cliente 3",
                                          "4: ", "Totale 3: 0,00 in 1", "Totale generale: 1.244,50 in 4"}));
}

// The formulas hash below uses the lower-case keys banca and piva, and still fills the formulas
// declared as Banca and PIva.
TEST(ReportLayout, BlankValuesHideBandsAndElements) {
    const QString text = kHead + R"(
formula Banca PIva
band reportheader height 10
text 0 0 50 10 "P.IVA {@PIva}" hide-if-blank
text 50 0 50 10 "fisso"
band reportheader height 10 hide-if-blank "{@Banca}"
text 0 0 100 10 "Banca: {@Banca}"
band reportheader height 10
text 0 0 100 10 "dopo"
)";
    // With no formulas passed, both values are blank. The P.IVA element vanishes while "fisso"
    // keeps its band, and the hidden band takes no height, so "dopo" starts at 10 + 10 = 20.
    const Laid without = layOut(text, {});
    EXPECT_EQ(without.pages[0], QStringList({"fisso", "dopo"}));
    EXPECT_DOUBLE_EQ(findText(without.document.pages[0], QStringLiteral("dopo"))->rect.top(), 20);

    const Laid with =
        layOut(text, {}, {{"banca", QStringLiteral("Sondrio")}, {"piva", QStringLiteral("0123")}});
    EXPECT_EQ(with.pages[0], QStringList({"P.IVA 0123", "fisso", "Banca: Sondrio", "dopo"}));
    // With the bank shown, its band takes its 10 mm again, so "dopo" moves to 30.
    EXPECT_DOUBLE_EQ(findText(with.document.pages[0], QStringLiteral("dopo"))->rect.top(), 30);
}

// A wrapped text makes its band taller; stretching rules follow, and the next band starts below.
TEST(ReportLayout, WrappedTextGrowsItsBand) {
    const Laid laid = layOut(kHead + R"(
band details height 6
text 0 1 40 4 "{Doc.descrizione}" wrap
line 0 6 190 6 stretch
line 45 0 45 6 stretch
)",
                             {{1, 1, 1.0, QStringLiteral("uno due tre quattro cinque sei sette otto nove")},
                              {1, 2, 1.0, QStringLiteral("breve")}});
    const ReportPage& page = laid.document.pages[0];
    // 20 characters a line: three lines of 4 mm from 11 mm, so the band is 13 mm tall, not 6.
    EXPECT_EQ(laid.pages[0], QStringList({"uno due tre quattro", "cinque sei sette", "otto nove", "breve"}));
    // The third wrapped line starts at 11 + 4 + 4 = 19 and ends at 23, which becomes the band's
    // bottom; "breve" then starts at 23 + 1 = 24.
    EXPECT_DOUBLE_EQ(findText(page, QStringLiteral("otto nove"))->rect.top(), 19);
    EXPECT_DOUBLE_EQ(findText(page, QStringLiteral("breve"))->rect.top(), 24);
    std::vector<LineItem> lines;
    for (const PageItem& item : page.items)
        if (const auto* line = std::get_if<LineItem>(&item)) lines.push_back(*line);
    ASSERT_EQ(lines.size(), 4u);
    // The stretched rule drawn at the band's original 6 mm bottom moves to the grown bottom, 10 +
    // 13 = 23, and the vertical rule now runs the full 10 to 23.
    EXPECT_DOUBLE_EQ(lines[0].from.y(), 23);
    EXPECT_DOUBLE_EQ(lines[0].to.y(), 23);
    EXPECT_DOUBLE_EQ(lines[1].from.y(), 10);
    EXPECT_DOUBLE_EQ(lines[1].to.y(), 23);
    // The second record's band keeps its 6 mm height, so its bottom rule lands at 23 + 6 = 29.
    EXPECT_DOUBLE_EQ(lines[2].from.y(), 29);
    // A single word wider than the box is cut by characters: 8 mm holds 4, giving abcd, efgh, ij.
    EXPECT_EQ(ReportLayout::wrap(QStringLiteral("abcdefghij"), 8, FontStyle{}, FixedMeasurer()),
              QStringList({"abcd", "efgh", "ij"}));
}

// Totals at the foot of the last page: pushed down when there is room, on a page of their own
// when the records leave none.
TEST(ReportLayout, BottomFooterSitsAboveThePageFooter) {
    const QString text = kHead + R"(
band details height 10
text 0 0 100 10 "Riga {Doc.numero}"
band reportfooter height 30 at-bottom
text 0 0 100 10 "Totali"
band reportfooter height 10 at-bottom
text 0 0 100 10 "Banca"
band pagefooter height 10
text 0 0 100 10 "Piede"
)";
    const Laid few = layOut(text, {{1, 1, 1.0, {}}});
    ASSERT_EQ(few.pages.size(), 1u);
    // The at-bottom footers stack upward from the page footer's top at 277: Banca, 10 mm tall,
    // starts at 267, and Totali, 30 mm tall, above it at 237.
    EXPECT_DOUBLE_EQ(findText(few.document.pages[0], QStringLiteral("Totali"))->rect.top(), 277 - 40);
    EXPECT_DOUBLE_EQ(findText(few.document.pages[0], QStringLiteral("Banca"))->rect.top(), 277 - 10);

    std::vector<std::vector<QVariant>> rows;
    // Page one has 277 - 10 = 267 mm for records. 25 rows of 10 mm leave 17 mm, less than the 40
    // mm the two footers need, so the footers go to a second page.
    for (int i = 1; i <= 25; ++i) rows.push_back({1, i, 1.0, QString()});
    const Laid many = layOut(text, rows);
    ASSERT_EQ(many.pages.size(), 2u);
    EXPECT_EQ(many.pages[0].filter(QStringLiteral("Riga ")).size(), 25);
    EXPECT_EQ(many.pages[1], QStringList({"Totali", "Banca", "Piede"}));
}

TEST(ReportLayout, NoRecordsStillGiveOnePageWithItsHeaders) {
    const Laid laid = layOut(kHead + R"(
band pageheader height 10
text 0 0 100 10 "Intestazione"
band details height 10
text 0 0 100 10 "Riga {Doc.numero}"
band reportfooter height 10
text 0 0 100 10 "Totale {sum(Doc.importo):money}"
)",
                             {});
    ASSERT_EQ(laid.pages.size(), 1u);
    // With no records there is still one page. The details band never appears, and a sum over
    // nothing formats as 0,00.
    EXPECT_EQ(laid.pages[0], QStringList({"Intestazione", "Totale 0,00"}));
}

}  // namespace

// A page laid out on its own, from where the counting walk found it starts, is the same page the
// whole layout gives: same items in the same places, group sums and page numbers included.
TEST(ReportLayout, PagesLaidOutOneByOneMatchTheWholeLayout) {
    const ReportTemplate t = TemplateParser::parse(kHead + R"T(
group Doc.cliente
band reportheader height 30
text 0 0 100 10 "Titolo"
band pageheader height 15
text 0 0 100 10 "Intestazione"
band groupheader 1 height 12
text 0 0 100 10 "Cliente {Doc.cliente}"
band details height 8
text 0 0 40 8 "Riga {Doc.numero}"
text 40 0 30 8 "{Doc.descrizione}" wrap
band groupfooter 1 height 10
text 0 0 100 10 "Totale {sum(Doc.importo)}"
band reportfooter height 40 at-bottom
text 0 0 100 10 "Totale generale {sum(Doc.importo)} ({count})"
band pagefooter height 10
text 0 0 100 10 "Pagina {page} di {pages}"
)T",
                                                   QStringLiteral("prova.rpt"));
    ReportData data;
    int column = 0;
    for (const char* name : {"cliente", "numero", "importo", "descrizione"})
        data.addColumn(QStringLiteral("Doc"), QStringLiteral("Doc"), QLatin1String(name), column++);
    // The customer is 1 + i / 37, so the group changes every 37 records. Every seventh record has
    // a 30-character description, which wraps in its 30 mm (15-character) box and makes its band
    // taller.
    for (int i = 1; i <= 400; ++i)
        data.rows.push_back({1 + i / 37, i, double(i),
                             i % 7 == 0 ? QStringLiteral("una descrizione lunga su righe") : QString()});
    FixedMeasurer measurer;
    const ReportDocument whole =
        ReportLayout(t, t.sources.front(), data, {}, measurer, QDate(2005, 6, 15)).run();
    // A second layout of the same inputs, so nothing computed by run can help it.
    ReportLayout paged(t, t.sources.front(), data, {}, measurer, QDate(2005, 6, 15));
    ASSERT_GT(whole.pages.size(), 10u);
    // paginate returns the page count, which must equal what the whole run produced.
    ASSERT_EQ(paged.paginate(), whole.pages.size());

    // Turns each item into its text and position, or its kind and vertical position, so two pages
    // compare as string lists and a mismatch shows which item moved.
    const auto describe = [](const ReportPage& page) {
        QStringList items;
        for (const PageItem& item : page.items) {
            if (const auto* text = std::get_if<TextItem>(&item))
                items << QStringLiteral("%1@%2,%3")
                             .arg(text->text)
                             .arg(text->rect.left())
                             .arg(text->rect.top());
            else if (const auto* line = std::get_if<LineItem>(&item))
                items << QStringLiteral("line@%1").arg(line->from.y());
            else
                items << QStringLiteral("box@%1").arg(std::get<BoxItem>(item).rect.top());
        }
        return items;
    };
    // Out of order, as a user jumps about the preview.
    std::vector<size_t> order;
    // Visits the pages from last to first, then page 3 again, so a page requested after later
    // ones, or requested twice, must still come out the same.
    for (size_t p = whole.pages.size(); p-- > 0;) order.push_back(p);
    order.push_back(3);
    for (const size_t p : order) EXPECT_EQ(describe(paged.page(p)), describe(whole.pages[p])) << "page " << p;
    // Asking for one page past the end gives an empty page.
    EXPECT_TRUE(paged.page(whole.pages.size()).items.empty());
}

namespace {

// Counts the records alive: every copy of a record carries one.
struct RecordToken {
    // alive counts the tokens in existence; peak is the highest alive has reached.
    static inline int alive = 0;
    static inline int peak = 0;
    RecordToken() { grow(); }
    RecordToken(const RecordToken&) { grow(); }
    // Assignment replaces no live copy and makes none, so it leaves the counts alone.
    RecordToken& operator=(const RecordToken&) = default;
    ~RecordToken() { --alive; }
    static void grow() { peak = std::max(peak, ++alive); }
};

// Records made as they are read, as the archive gives them: (customer, number, amount,
// description, token).
class GeneratedRecords final : public RowReader {
public:
    explicit GeneratedRecords(size_t count) : m_count(count) {}
    // Only moves the read position, so a walk can restart from any record without reading the ones
    // before it.
    void seek(size_t index) override { m_next = index; }
    bool next(std::vector<QVariant>& row) override {
        if (m_next >= m_count) return false;
        // Record numbers are 1-based, so index 0 yields record 1, the same values the earlier test
        // pushed into rows.
        const int i = int(++m_next);
        row = {1 + i / 37, i, double(i),
               i % 7 == 0 ? QStringLiteral("una descrizione lunga su righe") : QString(),
               QVariant::fromValue(RecordToken())};
        return true;
    }
    // Only counts the calls, so tests can check that each walk ends with a release.
    void release() override { ++releases; }
    int releases = 0;

private:
    size_t m_count;
    size_t m_next = 0;
};

// The same grouped template as the page-by-page test, shared by the reader tests below.
const QString kGroupedList = kHead + QStringLiteral(R"T(
group Doc.cliente
band reportheader height 30
text 0 0 100 10 "Titolo"
band pageheader height 15
text 0 0 100 10 "Intestazione"
band groupheader 1 height 12
text 0 0 100 10 "Cliente {Doc.cliente}"
band details height 8
text 0 0 40 8 "Riga {Doc.numero}"
text 40 0 30 8 "{Doc.descrizione}" wrap
band groupfooter 1 height 10
text 0 0 100 10 "Totale {sum(Doc.importo)}"
band reportfooter height 40 at-bottom
text 0 0 100 10 "Totale generale {sum(Doc.importo)} ({count})"
band pagefooter height 10
text 0 0 100 10 "Pagina {page} di {pages}"
)T");

// Declares the four named columns but leaves rows empty; the records come only from the reader,
// and their fifth value, the token, has no column.
ReportData generatedData(size_t count) {
    ReportData data;
    int column = 0;
    for (const char* name : {"cliente", "numero", "importo", "descrizione"})
        data.addColumn(QStringLiteral("Doc"), QStringLiteral("Doc"), QLatin1String(name), column++);
    data.reader = std::make_shared<GeneratedRecords>(count);
    return data;
}

QStringList textsOf(const ReportPage& page) {
    QStringList texts;
    for (const PageItem& item : page.items)
        if (const auto* text = std::get_if<TextItem>(&item)) texts << text->text;
    return texts;
}

}  // namespace

// Records from a reader, pages counted a slice at a time and laid out in one walk: the same pages
// as the whole layout of the same records held in memory.
TEST(ReportLayout, RecordsFromAReaderGiveTheSamePagesCountedInSlices) {
    const ReportTemplate t = TemplateParser::parse(kGroupedList, QStringLiteral("prova.rpt"));
    FixedMeasurer measurer;
    ReportData held = generatedData(400);
    std::vector<QVariant> row;
    while (held.reader->next(row)) held.rows.push_back(row);
    held.reader.reset();
    const ReportDocument whole =
        ReportLayout(t, t.sources.front(), held, {}, measurer, QDate(2005, 6, 15)).run();

    ReportData streamed = generatedData(400);
    auto& reader = static_cast<GeneratedRecords&>(*streamed.reader);
    ReportLayout paged(t, t.sources.front(), streamed, {}, measurer, QDate(2005, 6, 15));
    // Before the count is known the first page says so.
    EXPECT_TRUE(textsOf(paged.page(0)).contains(QStringLiteral("Pagina 1 di …")));
    EXPECT_FALSE(paged.isPaginated());
    int slices = 1;
    while (!paged.paginateSome(20)) ++slices;
    EXPECT_GT(slices, 5);
    ASSERT_EQ(paged.pagesFound(), whole.pages.size());
    std::vector<QStringList> pages;
    paged.forEachPage([&](ReportPage&& page) { pages.push_back(textsOf(page)); });
    ASSERT_EQ(pages.size(), whole.pages.size());
    for (size_t p = 0; p < pages.size(); ++p) EXPECT_EQ(pages[p], textsOf(whole.pages[p])) << "page " << p;
    // page(0), each slice, forEachPage and this last page are all separate walks, which is why at
    // least slices + 3 releases are expected.
    EXPECT_EQ(textsOf(paged.page(pages.size() - 1)), textsOf(whole.pages.back()));
    // Every walk lets the archive go when it ends.
    EXPECT_GE(reader.releases, slices + 3);
}

// A list of 200,000 records is counted, shown (first and last page) and printed whole while a few
// records at most are held at any moment.
TEST(ReportLayout, ALongListHoldsAFewRecordsAtATime) {
    const ReportTemplate t = TemplateParser::parse(kGroupedList, QStringLiteral("prova.rpt"));
    FixedMeasurer measurer;
    const ReportData data = generatedData(200000);
    // peak starts from the records alive now, so only the tokens made during this layout can raise
    // it.
    RecordToken::peak = RecordToken::alive;
    ReportLayout layout(t, t.sources.front(), data, {}, measurer, QDate(2005, 6, 15));
    // The first page is requested before any count, as a preview would show it.
    layout.page(0);
    const size_t count = layout.paginate();
    ASSERT_GT(count, 5000u);
    EXPECT_TRUE(textsOf(layout.page(count - 1)).contains(QStringLiteral("Pagina %1 di %1").arg(count)));
    size_t printed = 0;
    layout.forEachPage([&](ReportPage&&) { ++printed; });
    EXPECT_EQ(printed, count);
    // Out of 200,000 records read, fewer than 5000 were ever alive at once, and at most 10 remain
    // after printing.
    EXPECT_LT(RecordToken::peak, 5000);
    EXPECT_LE(RecordToken::alive, 10);
}
