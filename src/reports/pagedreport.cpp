#include "reports/pagedreport.h"

namespace reports {

PagedReport::PagedReport(ReportTemplate report, size_t sourceIndex, ReportData data,
                         QHash<QString, QVariant> formulas, const TextMeasurer& measurer, QDate printDate)
    : m_template(std::move(report)), m_data(std::move(data)), m_formulas(std::move(formulas)) {
    m_layout = std::make_unique<ReportLayout>(m_template, m_template.sources.at(sourceIndex), m_data,
                                              m_formulas, measurer, printDate);
    m_pageCount = m_layout->paginate();
}

ReportDocument PagedReport::document(const std::shared_ptr<PagedReport>& report, size_t eagerPages) {
    ReportDocument document{report->m_template.title, report->m_template.pageSize, {}, {}};
    if (report->pageCount() > eagerPages) {
        document.pageSource = report;
        return document;
    }
    for (size_t p = 0; p < report->pageCount(); ++p) document.pages.push_back(report->page(p));
    return document;
}

}  // namespace reports
