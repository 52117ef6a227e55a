#pragma once

#include "common/money.h"
#include "data/editmode.h"
#include "documents/conversion.h"
#include "documents/documentkind.h"
#include "registry/customerrequester.h"
#include "skin/recordscreen.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QToolBar;
class QToolButton;

namespace data {
class DataSource;
}

namespace ui {
class BoundCheckBox;
class BoundComboBox;
class BoundLineEdit;
class BoundTextEdit;
}  // namespace ui

namespace documents {

class LineGrid;

// The editor of one kind of document: its header bound to the kind's table, its lines in the grid
// below, the record screen's toolbar (and the hidden standard toolbar) and the two customer
// buttons. Everything that differs between kinds comes from the DocumentKind it is built with.
class DocumentEditor : public skin::RecordScreen, public registry::CustomerRequester {
    Q_OBJECT
public:
    explicit DocumentEditor(const DocumentKind& kind, QWidget* parent = nullptr);
    ~DocumentEditor() override;

    const DocumentKind& kind() const { return m_kind; }

    // Loads the lines of the number shown.
    void Aggiornagrid();
    // Shows the totals: a stored document's as its header holds them, a new one's from its lines.
    // Nothing is written here.
    void CalcolaTotali();
    using skin::RecordScreen::VerificaCampiObbligatori;

    bool blnRichiamata() const override { return m_blnRichiamata; }
    void setBlnRichiamata(bool value) override { m_blnRichiamata = value; }
    void receiveCustomer(const QString& code) override;

    // Documents made from others (documents/conversion.h).
    QString shownNumber() const;
    // Whether a new document may be shown now: an untouched new one gives way; a changed one stays
    // and the user is told to save it first.
    bool readyForNewDocument();
    // Shows a document made from `sources`, whose lines are written already, as a new one for the user
    // to check: the sources are taken up when it is written, not before.
    void showNewDocument(const Document& document, const QList<DocumentSource>& sources);

public Q_SLOTS:
    // The action of toolbar button `index` (1 to 9); the standard toolbar's buttons run the same.
    void imgToolbar1_Click(int index) { runAction(index); }
    void cmdCambiaNumero_Click();
    void cmdCercaAnagrafica_Click();
    void cmdNuovaAnagrafica_Click();
    // Export of the current document and import of a chosen file into this kind's archive; the
    // import shows the last document after it has added one.
    void cmdEsporta_Click();
    // "Invia per e-mail": the stored document's PDF (and electronic invoice) to the customer.
    void cmdInviaEmail_Click();
    void cmdImporta_Click();
    // A document of another kind made from the one shown.
    void createFromShown(const DocumentKind& kind);

protected:
    void load() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    bool requiredFieldsFilled() const override;
    QString requiredFieldsMessage() const override;
    bool worthKeeping() const override;
    void startNewRecord(diagnostics::Trap& trap) override;
    void startFirstRecord() override;
    void openSearch() override;
    void deleteRecord(data::Database& database) override;
    void printRecord(diagnostics::Trap& trap) override;
    QString positionText(int position, int count) const override;
    bool commitPending() override;
    bool hasPendingBeside() const override;
    void discardPending() override;
    void discardNewRecord() override;
    bool writeNewRecord(diagnostics::Trap& trap) override;
    void recordShown() override;
    void activated() override;

private:
    void buildScreen();
    QWidget* buildHeader();
    QWidget* buildExtraFields();
    QWidget* buildSideBoxes();
    QWidget* buildTotals();
    void buildStandardToolbar();
    void buildExchangeButtons();
    QWidget* buildConversionButtons();
    bool sourcesRefused(data::Database& database, const QString& number);
    void takeUpSources(data::Database& database, const QString& number);
    QToolButton* pictureButton(const QString& name, const QString& tooltip, const QString& picture);
    void setTotal(ui::BoundLineEdit* field, common::Money value);

    void numberChanged();
    void newRecordLeft(data::EditMode mode);
    // Stores the new document on screen before its first line, as Save would; false when it may
    // not be stored (the user has been told) or the number is another document's.
    bool storeHeaderFirst(const QString& number);
    void customerCodeChanged();
    void paidBoxClicked(bool checked);

    const DocumentKind& m_kind;
    data::DataSource* m_datPagamenti;
    LineGrid* m_lines = nullptr;
    QToolBar* m_toolbar1 = nullptr;
    ui::BoundLineEdit* m_number = nullptr;        // txtFields(0)
    ui::BoundLineEdit* m_date = nullptr;          // txtFields(1)
    ui::BoundLineEdit* m_customerCode = nullptr;  // txtFields(2)
    ui::BoundLineEdit* m_paymentDate = nullptr;   // txtFields(3)
    QLineEdit* m_txtCliente = nullptr;
    ui::BoundComboBox* m_dbcboPagamenti = nullptr;
    ui::BoundTextEdit* m_txtNota = nullptr;
    ui::BoundCheckBox* m_chkPagata = nullptr;
    ui::BoundLineEdit* m_txtTotale = nullptr;
    ui::BoundLineEdit* m_txtTotaleIvato = nullptr;
    QCheckBox* m_chkAnteprima = nullptr;
    QCheckBox* m_chkBozza = nullptr;
    QLineEdit* m_txtCopie = nullptr;
    QList<ui::BoundLineEdit*> m_extraFields;  // the kind's own fields, in its order
    QList<QObject*> m_dateFields;             // checked as dates when left
    bool m_blnRichiamata = false;
    QString m_newNumber;              // the number of the new document shown, until it is written or dropped
    bool m_sameDocument = false;      // the number changes, the document shown does not
    QList<DocumentSource> m_sources;  // what the new document shown is made from
    QLabel* m_lblStato = nullptr;     // what became of the quote or delivery note shown
};

}  // namespace documents
