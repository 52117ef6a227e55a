/*
 * Runs the editor of the small code tables in a DataGrid and guards its writes. The constructor
 * builds the columns from the parameters and hooks the grid's before-update, before-column-update
 * and before-delete callbacks to the checks here. load then sets the record source from the
 * parameters and reports a table that cannot be opened. Changing the rate of a VAT code that
 * documents already use is turned into adding a new code, and that addition is deferred through
 * the event queue. openCodeTable decides whether a menu entry reuses the registered editor or
 * opens a separate copy.
 */
#include "tables/codetableeditor.h"

#include "common/codelists.h"
#include "common/generalfunc.h"
#include "data/database.h"
#include "data/dberror.h"
#include "platform/appstate.h"
#include "platform/dialogs.h"
#include "skin/skinableform.h"
#include "tables/codetablerules.h"
#include "tables/refusedrow.h"
#include "ui/datagrid.h"
#include "ui/screens.h"
#include "ui/waitcursor.h"

#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableView>
#include <QVBoxLayout>

namespace tables {

namespace {

std::vector<ui::GridColumn> codeTableColumns(const CodeTableParameters& parameters) {
    // Codice (2 characters, 70 wide) and Descrizione (40 characters) always come first; the
    // optional columns are appended after them and Descrizione is narrowed to make room.
    std::vector<ui::GridColumn> columns = {
        ui::GridColumn(QStringLiteral("ID"), QStringLiteral("Codice")).withWidth(70).withMaxLength(2),
        ui::GridColumn(QStringLiteral("DESCRIZIONE"), QStringLiteral("Descrizione")).withMaxLength(40),
    };
    if (!parameters.natureColumn.isEmpty()) {
        // None is a choice too: only the 0% codes need a Natura.
        ui::ValueList natures;
        // The null entry with empty text lets a cell be left with no Natura.
        natures.add(QVariant(), QString());
        for (const common::NamedCode& nature : common::vatNatures())
            natures.add(nature.code, nature.code + QStringLiteral(" - ") + nature.name);
        columns[ColDescrizioneTabella] = columns[ColDescrizioneTabella].withWidth(220);
        columns.push_back(ui::GridColumn(QStringLiteral("NATURA"), QStringLiteral("Natura (solo IVA 0%)"))
                              .withValueList(natures));
    }
    if (parameters.paymentTerms) {
        // No method: the electronic invoice carries no payment data for the type.
        ui::ValueList methods;
        methods.add(QVariant(), QString());
        for (const common::NamedCode& method : common::paymentMethods())
            methods.add(method.code, method.code + QStringLiteral(" - ") + method.name);
        ui::ValueList yesNo;
        // The stored values 0 and -1 show as No and Sì.
        yesNo.add(0, QStringLiteral("No"));
        yesNo.add(-1, QStringLiteral("Sì"));
        columns[ColDescrizioneTabella] = columns[ColDescrizioneTabella].withWidth(200);
        columns.push_back(ui::GridColumn(QStringLiteral("MODALITA"), QStringLiteral("Modalità"))
                              .withWidth(190)
                              .withValueList(methods));
        columns.push_back(ui::GridColumn(QStringLiteral("GIORNI"), QStringLiteral("Giorni (es. 30 60 90)"))
                              .withWidth(140)
                              .withMaxLength(40));
        columns.push_back(ui::GridColumn(QStringLiteral("FINE_MESE"), QStringLiteral("Fine mese"))
                              .withWidth(70)
                              .withValueList(yesNo));
        columns.push_back(
            ui::GridColumn(QStringLiteral("IBAN"), QStringLiteral("IBAN azienda")).withValueList(yesNo));
    }
    return columns;
}

void refuseTable(const QString& table, const QString& reason) {
    QString text = QStringLiteral("Impossibile aprire la tabella %1.").arg(table);
    // A reason is added on its own line only when one is given.
    if (!reason.isEmpty()) text += QStringLiteral("\r\n") + reason;
    platform::dialogs().message(text, platform::appState().TitoloApplicazione, platform::Icon::Warning);
}

// A copy lives in its own borderless sub-window, outside the one-instance registry.
QWidget* showCopy(ui::Screens& screens, CodeTableEditor* editor) {
    // The editor and its sub-window both delete themselves on close. The copy is not registered,
    // so screens.find never returns it, and each call makes another.
    editor->setAttribute(Qt::WA_DeleteOnClose);
    QMdiSubWindow* window = screens.area()->addSubWindow(editor, Qt::FramelessWindowHint | Qt::SubWindow);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->adjustSize();
    window->show();
    screens.area()->setActiveSubWindow(window);
    return editor;
}

}  // namespace

CodeTableEditor::CodeTableEditor(const CodeTableKind& kind, QWidget* parent)
    : SkinnedScreen(kind.screenName, kind.frameCaption, false, parent),
      m_parameters(kind.parameters),
      m_usage(kind.usage),
      m_TDBGrid1(new ui::DataGrid) {
    m_TDBGrid1->setObjectName(QStringLiteral("TDBGrid1"));
    m_TDBGrid1->setColumns(codeTableColumns(m_parameters));
    QTableView* view = m_TDBGrid1->view();
    view->verticalHeader()->setVisible(true);
    view->horizontalHeader()->setStretchLastSection(true);
    // The lambda reads m_parameters on every key, so bCodiceNumerico follows the editor's current
    // parameters.
    m_TDBGrid1->setKeyFilter([this](int column, QChar key) {
        return filterCodeTableKey(column, key, m_parameters.bCodiceNumerico);
    });
    m_TDBGrid1->setBeforeUpdate([this](bool& cancel) { TDBGrid1_BeforeUpdate(cancel); });
    m_TDBGrid1->setBeforeDelete([this](bool& cancel) { TDBGrid1_BeforeDelete(cancel); });
    m_TDBGrid1->setBeforeColUpdate([this](int column, const QVariant& oldValue, bool& cancel) {
        TDBGrid1_BeforeColUpdate(column, oldValue, cancel);
    });
    m_TDBGrid1->setErrorHandler(&reportRefusedRow);

    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_TDBGrid1);
    // The width is 860 with payment terms, else 760 with a Natura column, else 460; the height is
    // always 380. Because of this resize, sizeHint keeps the size when the screen is first shown.
    resize(m_parameters.paymentTerms ? 860 : m_parameters.natureColumn.isEmpty() ? 460 : 760, 380);
}

void CodeTableEditor::AttivaSkin() {
    frame()->LoadSkin(this);
}

void CodeTableEditor::load() {
    // The parameters are read here, on first show, so a setParameters call before then decides the
    // table.
    const QString statement = codeTableStatement(m_parameters);
    setWindowTitle(m_parameters.sTitolo);
    m_TDBGrid1->setColumnVisible(ColCodiceTabella, m_parameters.b_Codice_Visibile);
    // An empty statement is refused without a reason, and the grid is disabled so nothing can be
    // typed into it.
    if (statement.isEmpty()) {
        refuseTable(m_parameters.sNomeTabella, {});
        m_TDBGrid1->setEnabled(false);
    } else {
        m_TDBGrid1->setRecordSource(statement);
        try {
            m_TDBGrid1->refresh();
        } catch (const data::DbError& e) {
            refuseTable(m_parameters.sNomeTabella, e.description());
            m_TDBGrid1->setEnabled(false);
        }
    }
    ui::CursoreNormale();
    // The frame is laid out again after loading, which gives the screen the frame's caption.
    AttivaSkin();
}

void CodeTableEditor::TDBGrid1_BeforeUpdate(bool& cancel) {
    const bool newRow = m_TDBGrid1->editMode() == data::EditMode::Adding;
    CodeTableRowCheck check = checkCodeTableRow(m_TDBGrid1->cellValue(ColDescrizioneTabella), newRow);
    // Payment terms are checked only when the description check has not refused the row. Only a
    // Refuse from the terms replaces the first verdict.
    if (m_parameters.paymentTerms && check.verdict != CodeTableRowCheck::Verdict::Refuse) {
        const CodeTableRowCheck terms =
            checkPaymentTerms(m_TDBGrid1->cellValue(ColModalita), m_TDBGrid1->cellValue(ColGiorni),
                              m_TDBGrid1->cellValue(ColIban));
        if (terms.verdict == CodeTableRowCheck::Verdict::Refuse) check = terms;
    }
    const QString& title = platform::appState().TitoloApplicazione;
    switch (check.verdict) {
        case CodeTableRowCheck::Verdict::Refuse:
            platform::dialogs().message(check.text, title, platform::Icon::Warning);
            cancel = true;
            break;
        case CodeTableRowCheck::Verdict::Ask:
            // An Ask verdict cancels the write unless the user answers Yes.
            cancel = platform::dialogs().message(check.text, title, platform::Icon::Question,
                                                 platform::Buttons::YesNo) != platform::Answer::Yes;
            break;
        case CodeTableRowCheck::Verdict::Write:
            break;
    }
}

// Stored documents keep the amounts their VAT codes gave them: the rate of a code they use is not
// changed unasked, and a new code with the new rate is offered instead.
void CodeTableEditor::TDBGrid1_BeforeColUpdate(int column, const QVariant& oldValue, bool& cancel) {
    // Only the VAT editor's code column is guarded; that column holds the rate, as newRate shows.
    if (m_usage != CodeUsage::VatCode || column != ColCodiceTabella) return;
    // New rows and cells that were empty have nothing stored against them, so the edit goes
    // through.
    if (m_TDBGrid1->editMode() == data::EditMode::Adding || oldValue.isNull()) return;
    const QVariant newRate = m_TDBGrid1->cellValue(ColCodiceTabella);
    if (newRate.toString() == oldValue.toString()) return;
    const QVariant description = m_TDBGrid1->cellValue(ColDescrizioneTabella);
    int lines = 0;
    {
        const auto database = data::openMainDatabase();
        lines = vatCodeLines(*database, oldValue, description);
    }
    // A rate no document line uses changes without a question.
    if (lines == 0) return;
    const platform::Answer answer = platform::dialogs().message(
        vatRateChangeQuestion(lines, description, oldValue, newRate), platform::appState().TitoloApplicazione,
        platform::Icon::Question, platform::Buttons::YesNoCancel);
    // No keeps the edit. Cancel and Yes both undo it, and Yes also queues addVatCode so that it
    // runs after the grid has finished this callback.
    if (answer == platform::Answer::No) return;
    cancel = true;
    if (answer == platform::Answer::Yes)
        QMetaObject::invokeMethod(
            this, [this, newRate] { addVatCode(newRate); }, Qt::QueuedConnection);
}

void CodeTableEditor::addVatCode(const QVariant& rate) {
    // The edited row goes back to what it was; the new code takes the new rate.
    m_TDBGrid1->cancelRow();
    const QString text = QStringLiteral("Aliquota %1%").arg(rate.toString());
    QString newDescription = text;
    try {
        const auto database = data::openMainDatabase();
        // Two codes with the same rate and description could not be told apart.
        for (int n = 2; database
                            ->scalar(QStringLiteral("select count(*) from IVA where IVA_Aliquota = ? and "
                                                    "IVA_Descrizione = ?"),
                                     {rate, newDescription})
                            .toInt() > 0;
             ++n)
            newDescription = text + QStringLiteral(" (%1)").arg(n);
        database->execute(QStringLiteral("insert into IVA (IVA_Aliquota, IVA_Descrizione) values (?, ?)"),
                          {rate, newDescription});
        m_TDBGrid1->refresh();
    } catch (const data::DbError& e) {
        // On a database error the refusal is reported and no row is selected.
        reportRefusedRow(e);
        return;
    }
    // The new row is found by its unique description after the refresh. If no row matches, the
    // current cell stays where it was.
    for (int row = 0; row < m_TDBGrid1->recordCount(); ++row)
        if (m_TDBGrid1->cellText(row, ColDescrizioneTabella) == newDescription) {
            m_TDBGrid1->setCurrentCell(row, ColDescrizioneTabella);
            break;
        }
}

void CodeTableEditor::TDBGrid1_BeforeDelete(bool& cancel) {
    const auto database = data::openMainDatabase();
    // A non-empty refusal text means the code is in use, so the deletion is cancelled without
    // asking for confirmation.
    const QString refusal = refusalToDelete(*database, m_usage, m_TDBGrid1->cellValue(ColCodiceTabella),
                                            m_TDBGrid1->cellValue(ColDescrizioneTabella));
    if (!refusal.isEmpty()) {
        platform::dialogs().message(refusal, platform::appState().TitoloApplicazione,
                                    platform::Icon::Warning);
        cancel = true;
        return;
    }
    cancel = !common::confirmRowDeletion();
}

QWidget* openCodeTable(ui::Screens& screens, const CodeTableKind& kind) {
    // The wait pointer is restored by the screen's loading on first show. The branch that reuses
    // an open editor runs no loading, so it restores the pointer itself.
    ui::CursoreAttesa();
    if (kind.separateCopies) return showCopy(screens, new CodeTableEditor(kind));
    if (auto* open = qobject_cast<CodeTableEditor*>(screens.find(kind.screenName))) {
        // The open editor has already loaded, so the new parameters do not change the table its
        // grid shows.
        open->setParameters(kind.parameters);
        screens.open(kind.screenName);
        open->AttivaSkin();
        ui::CursoreNormale();
        return open;
    }
    auto* editor = new CodeTableEditor(kind);
    // The editor is registered and placed at the top left. Its skin is laid out again once it is
    // shown.
    screens.show(editor, ui::Placement::TopLeft);
    editor->AttivaSkin();
    return editor;
}

}  // namespace tables
