/*
 * Owns a report's template, records and formula values and builds one ReportLayout over them;
 * document() decides from a first partial count whether to lay out every page at once or to hand
 * the report itself to the document as a page source.
 */
#include "reports/pagedreport.h"

namespace reports {

namespace {

// How many records are counted before a report is known to be short enough to lay out whole.
constexpr size_t kRecordsCountedFirst = 4000;

}  // namespace

PagedReport::PagedReport(ReportTemplate report, size_t sourceIndex, ReportData data,
                         QHash<QString, QVariant> formulas, const TextMeasurer& measurer, QDate printDate)
    : m_template(std::move(report)), m_data(std::move(data)), m_formulas(std::move(formulas)) {
    // The layout is given the members, not the moved-from parameters.
    m_layout = std::make_unique<ReportLayout>(m_template, m_template.sources.at(sourceIndex), m_data,
                                              m_formulas, measurer, printDate);
}

std::optional<size_t> PagedReport::knownPageCount() const {
    if (!m_layout->isPaginated()) return std::nullopt;
    return m_layout->pagesFound();
}

ReportDocument PagedReport::document(const std::shared_ptr<PagedReport>& report, size_t eagerPages) {
    ReportDocument document{report->m_template.title, report->m_template.pageSize, {}, {}};
    document.table = [report] { return report->table(); };
    // Stays lazy when 4000 records do not finish the count, or when they already give more than
    // eagerPages pages: with eagerPages 10 and 12 pages found, the pages are drawn on demand.
    if (!report->countPages(kRecordsCountedFirst) || report->m_layout->pagesFound() > eagerPages) {
        document.pageSource = report;
        return document;
    }
    report->forEachPage([&](ReportPage&& page) { document.pages.push_back(std::move(page)); });
    return document;
}

}  // namespace reports
