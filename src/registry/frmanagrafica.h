#pragma once

#include "skin/recordscreen.h"

#include <array>

class QFrame;

namespace ui {
class BoundCheckBox;
}

namespace registry {

class CustomerRequester;

// The registry editor: one customer or supplier at a time, bound to "select * from Anagrafica order
// by anag_Contatore", with the image toolbar of new, search, save, delete, print, the four moves and
// the hand-back of a new customer to the invoice that asked for it.
class frmAnagrafica : public skin::RecordScreen {
    Q_OBJECT
public:
    // The hand-back button, after the nine of the record screen.
    static constexpr int HandBack = Last + 1;

    explicit frmAnagrafica(QWidget* parent = nullptr);
    ~frmAnagrafica() override;

    // A document editor that opened this editor for a new customer starts the new record here
    // (callable by name, so that the document editors need not link the registry).
    Q_INVOKABLE void startNewRecord();
    // Makes the record with that counter current; false (and nothing moves) when there is none.
    bool showCustomer(qlonglong code);

    // The required-field check of Save: shows why and answers false when a required field is blank.
    using skin::RecordScreen::VerificaCampiObbligatori;
    // Shows the registry search in the top-left corner of the main window.
    void ApriRicercaAnagrafica();
    // Builds the toolbar and covers the hand-back button.
    void PopolaToolBar();

public Q_SLOTS:
    // The action of toolbar button `index` (1 to 10), as a click runs it.
    void Toolbar_Buttonclick(int index) { runAction(index); }

protected:
    void load() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    bool requiredFieldsFilled() const override;
    QString requiredFieldsMessage() const override;
    bool worthKeeping() const override;
    void startNewRecord(diagnostics::Trap& trap) override;
    void openSearch() override;
    void deleteRecord(data::Database& database) override;
    void printRecord(diagnostics::Trap& trap) override;
    QString positionText(int position, int count) const override;
    void extraAction(int index, diagnostics::Trap& trap) override;
    void firstRecordSaved() override;
    void activated() override;

private:
    static constexpr int kFieldCount = 18;

    void buildFields();
    QWidget* field(int index) const { return m_fields.at(static_cast<size_t>(index)); }
    QString fieldText(int index) const;
    void focusDenominazione();
    void warnLength(int index);
    // The first name and surname a private person's empty fields stand for, split from the name.
    void showNameSplit();
    static CustomerRequester* invoiceEditor();
    void handBack(diagnostics::Trap& trap);

    std::array<QWidget*, kFieldCount> m_fields{};
    ui::BoundCheckBox* m_chkFornitore = nullptr;
    QFrame* m_framePecetta = nullptr;
};

}  // namespace registry
