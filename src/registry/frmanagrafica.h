#pragma once

#include "skin/skinnedscreen.h"

#include <QPointer>
#include <array>

class QCloseEvent;
class QFrame;
class QLineEdit;
class QMdiSubWindow;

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
}

namespace registry {

class CustomerRequester;

// The registry editor: one customer or supplier at a time, bound to "select * from Anagrafica order
// by anag_Contatore", with the image toolbar of new, search, save, delete, print, the four moves and
// the hand-back of a new customer to the invoice that asked for it.
class frmAnagrafica : public skin::SkinnedScreen {
    Q_OBJECT
public:
    // The toolbar buttons, numbered as on the toolbar.
    enum Button { New = 1, Search, Save, Delete, Print, First, Previous, Next, Last, HandBack };

    explicit frmAnagrafica(QWidget* parent = nullptr);
    ~frmAnagrafica() override;

    // A document editor that opened this editor for a new customer starts the new record here
    // (callable by name, so that the document editors need not link the registry).
    Q_INVOKABLE void startNewRecord();
    // Makes the record with that counter current; false (and nothing moves) when there is none.
    bool showCustomer(qlonglong code);

    // The required-field check of Save: shows why and answers false when a required field is blank.
    bool VerificaCampiObbligatori();
    // Shows the registry search in the top-left corner of the main window.
    void ApriRicercaAnagrafica();
    // Builds the toolbar and covers the hand-back button.
    void PopolaToolBar();

    data::DataSource& datPrimaryRs() const { return *m_datPrimaryRs; }

public Q_SLOTS:
    // The action of toolbar button `index` (1 to 10), as a click runs it.
    void Toolbar_Buttonclick(int index);

protected:
    void load() override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static constexpr int kFieldCount = 16;

    void buildFields();
    void buildShortcuts();
    QWidget* field(int index) const { return m_fields.at(static_cast<size_t>(index)); }
    QString fieldText(int index) const;
    void showPosition();
    void focusDenominazione();
    void warnLength(int index);
    void watchActivation();
    static CustomerRequester* invoiceEditor();

    void newRecord(diagnostics::Trap& trap);
    void search();
    void save(diagnostics::Trap& trap);
    void deleteRecord(diagnostics::Trap& trap);
    void print(diagnostics::Trap& trap);
    void moveRecord(diagnostics::Trap& trap, int button);
    void handBack(diagnostics::Trap& trap);

    data::DataSource* m_datPrimaryRs;
    std::array<QWidget*, kFieldCount> m_fields{};
    ui::BoundCheckBox* m_chkFornitore = nullptr;
    skin::ImageToolbar* m_toolbar = nullptr;
    QLineEdit* m_txtToolBar = nullptr;
    QFrame* m_framePecetta = nullptr;
    QPointer<QMdiSubWindow> m_window;
};

}  // namespace registry
