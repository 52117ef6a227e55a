#pragma once

#include "reports/reportdata.h"
#include "reports/reportdocument.h"
#include "reports/reporttemplate.h"
#include "reports/textmeasurer.h"

#include <QDate>
#include <QHash>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

namespace reports {

// Lays a template's bands out over its records, page by page: report header and page header at the
// top of the first page, the page header again on every page, group headers and footers around
// each group with its sums, a detail band per record, the report footer after the last record, the
// page footer at the foot of every page. A band never splits: one that does not fit below the last
// goes to a new page. Page numbers ("Pagina {page} di {pages}") are filled in once all pages exist.
//
// A long report need not be held whole: paginate() walks the records once, measuring only what
// decides a band's height, and remembers where each page starts; page() then lays out any one page
// by walking again from there; forEachPage() lays the pages out in one walk, handing each on as it
// is finished and keeping none. All give exactly the pages run() gives. Records come from the
// data's rows or, when it has one, from its reader, which is read in order and never held whole:
// a walk holds the record being placed and the one before it.
class ReportLayout {
public:
    // formulas: the request's formula values by lower-case name. Everything is referenced, not
    // copied, and must outlive the layout.
    ReportLayout(const ReportTemplate& report, const DataSource& source, const ReportData& data,
                 const QHash<QString, QVariant>& formulas, const TextMeasurer& measurer, QDate printDate);

    // Every page at once.
    ReportDocument run();
    // The number of pages, found without laying them out.
    size_t paginate();
    // Goes on counting pages from where counting stopped, over at most `records` more records;
    // true once every page is counted. pagesFound() pages are known meanwhile.
    bool paginateSome(size_t records);
    size_t pagesFound() const { return m_pageStarts.size(); }
    bool isPaginated() const { return m_paginated; }
    // One page (0-based); an empty page past the last. Pages not yet counted are counted first,
    // as far as that page. The page count on it ("di {pages}") is "…" while not known.
    ReportPage page(size_t index);
    // Every page in order, each handed on once laid out; the pages are counted first.
    void forEachPage(const std::function<void(ReportPage&&)>& sink);

    // The records as a table for a spreadsheet: a column for each text of the group headers and the
    // detail band that shows a field (group headers first, then across the page), headed by the
    // page header's caption above it; a row for each record, its texts whole.
    QList<QStringList> table();

    // Breaks text into lines no wider than width (explicit line breaks kept, a word too long for a
    // line broken where it must).
    static QStringList wrap(const QString& text, double width, const FontStyle& font,
                            const TextMeasurer& measurer);

    // The text whole when it fits in width, otherwise its longest start that fits with "…" after it.
    static QString elide(const QString& text, double width, const FontStyle& font,
                         const TextMeasurer& measurer);

private:
    struct PreparedElement {
        const TemplateElement* element;
        QStringList lines;
        double height;  // the element's own height once its text is laid out
    };
    struct PreparedBand {
        const TemplateBand* band;
        double height;
        double growth;  // how much taller than the template says, for stretching elements
        std::vector<PreparedElement> elements;
    };
    struct Context {
        const ReportData::Row* row;
        int sumLevel;   // 0 the whole report, n the group of level n
        int index = 0;  // the "#" of formula names inside a repeated band
    };
    // Everything the walk over the records carries from one record to the next, taken before a
    // record is placed: walking again from it places that record and the following ones the same way.
    // The record before it is read again from the records when a walk starts there.
    struct ResumePoint {
        size_t row = 0;  // the record about to be placed; the number of records for the report's end
        int page = -1;   // the page being filled; -1 before the first
        double y = 0;
        double bodyTop = 0;
        std::vector<std::vector<double>> sums;
        std::vector<int> counts;
    };
    // Which pages a walk keeps; Stream hands each one on as it is finished.
    enum class Keep { All, One, None, Stream };

    // Walks from the point; with a limit, stops before the limit-th record (returns false then).
    bool walk(const ResumePoint& from, size_t limit = 0);
    RowReader& reader();
    void handOn();
    void takeResumePoint(size_t row);
    const QStringList& wrapped(const TemplateElement& element, const QString& text) const;
    void fillPageNumbers(ReportPage& page, size_t number, size_t count) const;
    void fillPageNumbers(ReportPage& page, const QString& numberText, const QString& countText) const;

    QString expand(const Content& content, const Context& context) const;
    // True when every value of the content ({...}) comes out blank; text around them does not
    // count, so "P.IVA {x}" is blank when x is.
    bool valuesBlank(const Content& content, const Context& context) const;
    std::optional<PreparedBand> prepare(const TemplateBand& band, const Context& context) const;
    std::vector<PreparedBand> prepareAll(TemplateBand::Kind kind, int level, const Context& context) const;
    void draw(const PreparedBand& band, double top);
    void place(const PreparedBand& band);
    void placeAll(TemplateBand::Kind kind, int level, const Context& context);
    void placeReportFooter();
    void ensureRoom(double height);
    void newPage();
    void finishPage();
    double footerTop() const;
    int breakLevel(const ReportData::Row& row) const;
    void accumulate(const ReportData::Row& row);
    void resetSums(int level);

    const ReportTemplate& m_template;
    const ReportData& m_data;
    const QHash<QString, QVariant>& m_formulas;
    const TextMeasurer& m_measurer;
    QDate m_printDate;

    ReportDocument m_document;
    Keep m_keep = Keep::All;
    size_t m_wanted = 0;                       // the page kept by Keep::One
    std::vector<PageItem>* m_items = nullptr;  // where the current page's items go; null: dropped
    int m_page = -1;                           // the page being filled
    bool m_done = false;                       // the wanted page is complete
    ResumePoint m_resume;                      // taken before the record being placed
    std::vector<ResumePoint> m_pageStarts;     // per page, the point to walk from to lay it out
    ResumePoint m_start;                       // before the first page
    ResumePoint m_counted;                     // where counting the pages goes on from
    bool m_paginated = false;                  // every page is counted
    std::function<void(ReportPage&&)> m_sink;  // where Keep::Stream hands pages on
    std::unique_ptr<RowReader> m_heldRows;     // reads the data's rows when it has no reader
    double m_y = 0;
    double m_bodyTop = 0;                        // where the current page's records start, below its headers
    int m_openGroups = 0;                        // the group levels begun and not yet closed by their footers
    const ReportData::Row* m_current = nullptr;  // &m_currentRow
    const ReportData::Row* m_last = nullptr;     // &m_lastRow once a record is placed
    ReportData::Row m_currentRow;
    ReportData::Row m_lastRow;
    std::vector<int> m_groupColumns;
    std::vector<FieldRef> m_sumFields;
    std::vector<int> m_sumColumns;  // where each sum field sits in a row
    mutable QHash<const TemplateElement*, QHash<QString, QStringList>> m_wraps;
    std::vector<std::vector<double>> m_sums;  // [level][sum field]
    std::vector<int> m_counts;                // [level]
};

}  // namespace reports
