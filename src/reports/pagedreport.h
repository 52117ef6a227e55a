#pragma once

#include "reports/reportdata.h"
#include "reports/reportdocument.h"
#include "reports/reportlayout.h"
#include "reports/reporttemplate.h"

#include <QDate>
#include <QHash>
#include <QVariant>
#include <memory>

namespace reports {

class TextMeasurer;

// A report whose pages are laid out when they are asked for: it keeps the template, the records (or
// their reader) and the formula values, counts the pages as far as it is asked to, and lays out any
// page by walking from where it starts. The measurer is the output's and must outlive it.
class PagedReport final : public PageSource {
public:
    PagedReport(ReportTemplate report, size_t sourceIndex, ReportData data, QHash<QString, QVariant> formulas,
                const TextMeasurer& measurer, QDate printDate);

    size_t pageCount() const override { return m_layout->paginate(); }
    ReportPage page(size_t index) const override { return m_layout->page(index); }
    std::optional<size_t> knownPageCount() const override;
    bool countPages(size_t records) const override { return m_layout->paginateSome(records); }
    void forEachPage(const std::function<void(ReportPage&&)>& sink) const override {
        m_layout->forEachPage(sink);
    }

    QList<QStringList> table() const { return m_layout->table(); }

    // A document of the report: every page laid out at once when the first records show that it
    // has at most eagerPages, otherwise pages drawn from the report as they are needed.
    static ReportDocument document(const std::shared_ptr<PagedReport>& report, size_t eagerPages);

private:
    ReportTemplate m_template;
    ReportData m_data;
    QHash<QString, QVariant> m_formulas;
    std::unique_ptr<ReportLayout> m_layout;
};

}  // namespace reports
