#include "reports/reportrequest.h"

#include "data/database.h"
#include "platform/appstate.h"
#include "platform/clock.h"
#include "reports/formulaparser.h"
#include "reports/formulaslot.h"
#include "reports/output.h"
#include "reports/pagedreport.h"
#include "reports/reporterror.h"
#include "reports/reportquery.h"
#include "reports/templateparser.h"

#include <QFileInfo>
#include <QHash>

namespace reports {

namespace {

ReportRequest g_defaultRequest;
ReportRequest* g_request = nullptr;

void tablesOf(const FormulaExpression& e, QStringList& tables) {
    if (e.kind == FormulaExpression::Kind::Field) tables << e.field.table;
    for (const FormulaExpression& operand : e.operands) tablesOf(operand, tables);
}

// Reports of up to this many pages are laid out whole; longer ones page by page as they are drawn.
constexpr size_t kPagesLaidOutAtOnce = 40;

// The first source that reads every table the selection names; the first source otherwise, whose
// query then reports the table it does not know.
size_t sourceFor(const ReportTemplate& report, const FormulaExpression* selection) {
    QStringList tables;
    if (selection) tablesOf(*selection, tables);
    for (size_t i = 0; i < report.sources.size(); ++i)
        if (std::all_of(tables.begin(), tables.end(),
                        [&](const QString& t) { return report.sources[i].table(t) != nullptr; }))
            return i;
    return 0;
}

std::vector<FieldRef> fieldsOf(const ReportTemplate& report, const DataSource& source) {
    std::vector<FieldRef> fields;
    const auto add = [&](const Content& content) {
        for (const ContentPiece& piece : content)
            if (piece.kind == ContentPiece::Kind::Field || piece.kind == ContentPiece::Kind::Sum)
                fields.push_back(piece.field);
    };
    for (const TemplateBand& band : report.bands) {
        add(band.hideIfBlank);
        for (const TemplateElement& element : band.elements) add(element.content);
    }
    for (const GroupKey& group : source.groups) fields.push_back(group.field);
    return fields;
}

}  // namespace

void ReportRequest::PulisciFormule() {
    // Every slot, not just the first 21: a long request (many VAT codes) must not leave values
    // behind for the next one.
    m_formulas.clear();
    m_selectionFormula.clear();
}

void ReportRequest::setFormula(int slot, const QString& text) {
    if (slot < 0) return;
    while (m_formulas.size() <= slot) m_formulas << QString();
    m_formulas[slot] = text;
}

QStringList ReportRequest::formulas() const {
    QStringList texts;
    for (const QString& text : m_formulas)
        if (!text.isEmpty()) texts << text;
    return texts;
}

ReportDocument ReportRequest::render(const TextMeasurer& measurer) const {
    ReportTemplate report = TemplateParser::load(m_templatePath);
    const QString templateName = QFileInfo(m_templatePath).fileName();

    QHash<QString, QVariant> values;
    for (const QString& text : m_formulas) {
        const std::optional<FormulaSlot> slot = FormulaSlot::parse(text);
        if (!slot) continue;
        if (!declaresFormula(report.formulas, slot->name))
            throw ReportError(ReportError::BadFormula,
                              QStringLiteral("Il modello di stampa %1 non ha la formula %2.")
                                  .arg(templateName, slot->name));
        values.insert(slot->name.toLower(), slot->value);
    }
    // A list's heading says what was selected: unless the caller gives it, the title of the window
    // the list is shown in (without the program's name before it), or the template's own.
    if (declaresFormula(report.formulas, QStringLiteral("Titolo")) &&
        !values.contains(QStringLiteral("titolo"))) {
        QString title = m_windowTitle.trimmed();
        const QString program = platform::appState().TitoloApplicazione + QStringLiteral(" - ");
        if (!platform::appState().TitoloApplicazione.isEmpty() && title.startsWith(program))
            title = title.mid(program.size()).trimmed();
        values.insert(QStringLiteral("titolo"), title.isEmpty() ? report.title : title);
    }

    std::optional<FormulaExpression> selection;
    if (!m_selectionFormula.trimmed().isEmpty()) selection = FormulaParser::parse(m_selectionFormula);
    const size_t sourceIndex = sourceFor(report, selection ? &*selection : nullptr);
    const DataSource& source = report.sources.at(sourceIndex);
    const ReportQuery query(source, fieldsOf(report, source), selection ? &*selection : nullptr);

    // The archive is opened now, so that a logon it refuses is told at once and not at the first page.
    data::openMainDatabase(m_logon)->close();
    ReportData records = query.stream(m_logon);

    const auto paged = std::make_shared<PagedReport>(std::move(report), sourceIndex, std::move(records),
                                                     std::move(values), measurer, platform::clock().today());
    return PagedReport::document(paged, kPagesLaidOutAtOnce);
}

void ReportRequest::run() {
    Output& out = output();
    ReportJob job;
    job.document = render(out.measurer());
    job.windowTitle = m_windowTitle;
    job.destination = m_destination;
    job.copies = m_copies;
    job.windowState = m_windowState;
    job.windowLeft = m_windowLeft;
    job.windowTop = m_windowTop;
    out.deliver(job);
}

ReportRequest& Report() {
    return g_request ? *g_request : g_defaultRequest;
}

void setReport(ReportRequest* request) {
    g_request = request;
}

}  // namespace reports
