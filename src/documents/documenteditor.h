#pragma once

#include "data/editmode.h"
#include "documents/documentkind.h"
#include "registry/customerrequester.h"
#include "skin/skinnedscreen.h"

#include <QPointer>

class QCheckBox;
class QCloseEvent;
class QLineEdit;
class QMdiSubWindow;
class QToolBar;
class QToolButton;

namespace data {
class DataSource;
}

namespace diagnostics {
class Trap;
}

namespace skin {
class ImageToolbar;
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
// below, the image toolbar (and the hidden standard toolbar) of new, search, save, delete, print
// and the four moves, and the two customer buttons. Everything that differs between kinds comes
// from the DocumentKind it is built with.
class DocumentEditor : public skin::SkinnedScreen, public registry::CustomerRequester {
    Q_OBJECT
public:
    // The toolbar buttons, numbered as on the toolbar.
    enum Button { New = 1, Search, Save, Delete, Print, First, Previous, Next, Last };

    explicit DocumentEditor(const DocumentKind& kind, QWidget* parent = nullptr);
    ~DocumentEditor() override;

    const DocumentKind& kind() const { return m_kind; }
    data::DataSource& datPrimaryRs() const { return *m_datPrimaryRs; }
    // The header's edit state: none, editing or adding.
    data::EditMode editMode() const;

    // Loads the lines of the number shown.
    void Aggiornagrid();
    // Writes the sums of the lines shown into the header's totals.
    void CalcolaTotali();
    bool VerificaCampiObbligatori();

    bool blnRichiamata() const override { return m_blnRichiamata; }
    void setBlnRichiamata(bool value) override { m_blnRichiamata = value; }
    void receiveCustomer(const QString& code) override;

public Q_SLOTS:
    // The action of toolbar button `index` (1 to 9); the standard toolbar's buttons run the same.
    void imgToolbar1_Click(int index);
    void cmdCambiaNumero_Click();
    void cmdCercaAnagrafica_Click();
    void cmdNuovaAnagrafica_Click();
    // Export of the current document and import of a chosen file into this kind's archive; the
    // import shows the last document after it has added one.
    void cmdEsporta_Click();
    void cmdImporta_Click();

protected:
    void load() override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildScreen();
    QWidget* buildToolbar();
    QWidget* buildHeader();
    QWidget* buildExtraFields();
    QWidget* buildSideBoxes();
    QWidget* buildTotals();
    void buildStandardToolbar();
    void buildExchangeButtons();
    QToolButton* pictureButton(const QString& name, const QString& tooltip, const QString& picture);
    void watchActivation();
    void setTotal(ui::BoundLineEdit* field, double value);

    // A document of an empty archive: a new record with the first number and today's date.
    void startFirstDocument();
    void showPosition();
    void numberChanged();
    void customerCodeChanged();
    void paidBoxClicked(bool checked);

    void newDocument();
    void search(diagnostics::Trap& trap);
    void save(diagnostics::Trap& trap);
    void deleteDocument(diagnostics::Trap& trap);
    bool writeNewDocument(diagnostics::Trap& trap);
    void print(diagnostics::Trap& trap);
    void move(diagnostics::Trap& trap, int button);

    const DocumentKind& m_kind;
    data::DataSource* m_datPrimaryRs;
    data::DataSource* m_datPagamenti;
    LineGrid* m_lines = nullptr;
    skin::ImageToolbar* m_toolbar = nullptr;
    QLineEdit* m_txtToolBar = nullptr;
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
    QPointer<QMdiSubWindow> m_window;
    bool m_blnRichiamata = false;
};

}  // namespace documents
