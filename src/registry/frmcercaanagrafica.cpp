/*
 * Sets up the registry search window on the shared search screen: code, type, name and VAT-number
 * criteria, four buttons, and a four-column result list whose widths are designed in twips. A
 * search fills the list through the query layer, and printing sends every listed code to a list
 * report. Picking a row calls the record up by the code in its first column and hides the window.
 */
#include "registry/frmcercaanagrafica.h"

#include "diagnostics/trap.h"
#include "platform/appstate.h"
#include "platform/dialogs.h"
#include "registry/richiamaanagrafica.h"
#include "search/registryquery.h"
#include "skin/colours.h"
#include "skin/skinablebutton.h"
#include "skin/skinfolder.h"
#include "skin/twips.h"
#include "ui/resultlistmodel.h"
#include "ui/screens.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTreeView>

namespace registry {

namespace {

// Designed size of the window and the list's bottom margin, in twips.
constexpr int kWidth = 9000;
constexpr int kHeight = 7500;
constexpr int kListMargin = 2990;
// The list's columns, in twips.
constexpr int kColumnWidths[] = {1000, 2800, 1400, 1400};

const QStringList kColumns = {QStringLiteral("Codice"), QStringLiteral("Denominazione"),
                              QStringLiteral("Stato"), QStringLiteral("Partita IVA")};

}  // namespace

frmCercaAnagrafica::frmCercaAnagrafica(QWidget* parent)
    : SearchScreen(QStringLiteral("frmCercaAnagrafica"), QStringLiteral("Ricerca Anagrafica"), true,
                   QStringLiteral("lvwAnagrafica"), kColumns, {QSize(kWidth, kHeight), kListMargin, 0},
                   parent),
      m_txtCodice(addField(QStringLiteral("txtCodice"), QStringLiteral("Codice"), 10, 0, 0)),
      m_cboTipo(addChoice(QStringLiteral("cboTipo"), QStringLiteral("Tipo"),
                          {QStringLiteral("Tutte"), QStringLiteral("Clienti"), QStringLiteral("Fornitori")},
                          0, 2)),
      m_txtDenominazione(
          addField(QStringLiteral("txtDenominazione"), QStringLiteral("Denominazione"), 120, 1, 0, 3)),
      m_txtPartitaIva(addField(QStringLiteral("txtPartitaIva"), QStringLiteral("Partita Iva"), 16, 2, 0)) {
    m_txtCodice->setFixedWidth(90);
    m_txtDenominazione->setMinimumWidth(300);
    m_txtPartitaIva->setFixedWidth(150);
    for (QLineEdit* field : {m_txtCodice, m_txtDenominazione, m_txtPartitaIva}) selectAllOnEntering(field);
    setFirstField(m_txtCodice);

    const struct {
        const char* name;
        const char* caption;
        void (frmCercaAnagrafica::*action)();
    } buttons[] = {{"cmdTrova", "Trova", &frmCercaAnagrafica::TrovaAnagrafica},
                   {"cmdCancella", "Nuova Ricerca", &frmCercaAnagrafica::PulisciRicerca},
                   {"cmdStampa", "Stampa", &frmCercaAnagrafica::cmdStampa_Click},
                   {"cmdEsci", "Esci", &frmCercaAnagrafica::cmdEsci_Click}};
    // Each button's Click goes to its member slot; cmdTrova, for example, runs TrovaAnagrafica.
    for (const auto& b : buttons)
        connect(addButton(QString::fromLatin1(b.name), QString::fromLatin1(b.caption)),
                &skin::SkinableButton::Click, this, b.action);

    // Widths are converted from twips to pixels column by column. The loop walks kColumns and
    // indexes kColumnWidths, so both must keep the same number of entries.
    for (int c = 0; c < int(kColumns.size()); ++c)
        list()->setColumnWidth(c, skin::twipsToPixels(kColumnWidths[c]));
    results().setRowIcon(QIcon(QDir(skin::resolveSkinFolder(QLatin1String(skin::kSkinFolder)))
                                   .filePath(QStringLiteral("anagrafica.png"))));
}

void frmCercaAnagrafica::TrovaAnagrafica() {
    // The list is emptied first, so a failed or empty search leaves no rows from the previous
    // search.
    results().clear();
    search::RegistryCriteria criteria;
    criteria.code = m_txtCodice->text();
    criteria.name = m_txtDenominazione->text();
    criteria.vatNumber = m_txtPartitaIva->text();
    criteria.type = search::registryTypeFromText(m_cboTipo->currentText());

    diagnostics::Trap trap{QStringLiteral("frmCercaAnagrafica.TrovaAnagrafica")};
    std::vector<search::FoundRecord> found;
    // A false step ends the search with the list left empty.
    if (!trap.step([&] { found = search::findRecords(criteria); })) return;
    if (found.empty()) {
        platform::dialogs().message(
            QStringLiteral("Nessuna anagrafica trovata con le caratteristiche specificate"),
            platform::appState().TitoloApplicazione, platform::Icon::Information);
        return;
    }
    std::vector<ui::ResultListModel::Row> rows;
    rows.reserve(found.size());
    for (const search::FoundRecord& r : found) {
        const QString code = search::codeColumnText(r.code);
        // Each row's key is the letter A followed by the trimmed code, so a code text of "  42"
        // gives "A42"; the shown code keeps its padding.
        rows.push_back({QLatin1Char('A') + code.trimmed(), {code, r.name, r.state, r.vatNumber}});
    }
    results().setRows(std::move(rows));
}

void frmCercaAnagrafica::PulisciRicerca() {
    // The type choice stays as it was; only the text criteria and the list are cleared.
    for (QLineEdit* field : {m_txtCodice, m_txtDenominazione, m_txtPartitaIva}) field->clear();
    m_txtCodice->setFocus(Qt::OtherFocusReason);
    results().clear();
}

void frmCercaAnagrafica::cmdStampa_Click() {
    // Nothing is printed for an empty list. Otherwise every listed code, taken from column 0, goes
    // into the report's selection formula.
    if (results().rowCount() == 0) return;
    QStringList codes;
    for (int row = 0; row < results().rowCount(); ++row) codes << results().text(row, 0);
    printList(QStringLiteral("frmCercaAnagrafica.cmdStampa_Click"), QStringLiteral("lstclienti.rpt"),
              QStringLiteral("Lista Clienti"), search::registryListFormula(codes));
}

void frmCercaAnagrafica::cmdEsci_Click() {
    ui::Screens::close(this);
}

void frmCercaAnagrafica::pick(int row) {
    // Column 0 holds the code, which RichiamaAnagrafica receives as text. The search is then
    // hidden rather than closed.
    RichiamaAnagrafica(results().text(row, 0));
    hideScreen();
}

}  // namespace registry
