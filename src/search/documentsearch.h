#pragma once

#include "search/documentsearchkind.h"
#include "search/searchscreen.h"

class QComboBox;
class QLineEdit;
class QToolButton;

namespace search {

// The search screen of one kind of document (frmCercaFattura, frmCercaDDT, frmCercaPreventivo,
// frmCercaNotaCredito): number, date range, customer and paid state; at most 200 documents listed;
// the list printed; a listed document opened in its editor, which the screens registry finds by
// name. Everything that differs between kinds comes from the DocumentSearchKind.
class DocumentSearch : public SearchScreen {
    Q_OBJECT
public:
    explicit DocumentSearch(const DocumentSearchKind& kind, QWidget* parent = nullptr);

    const DocumentSearchKind& kind() const { return m_kind; }

public Q_SLOTS:
    // "Trova": the kind's search routine (TrovaFatture, TrovaDDT, TrovaPreventivi, TrovaNoteCredito).
    void Trova();
    void NuovaRicerca();
    void cmdStampa_Click();
    void cmdHelp_Click();
    // Opens the document of a row in its editor.
    void apriDocumento(int row);

protected:
    void runSearch() override { Trova(); }
    void pick(int row) override { apriDocumento(row); }

private:
    void buildCriteria();

    const DocumentSearchKind& m_kind;
    QLineEdit* m_txtNumero = nullptr;
    QLineEdit* m_txtDataInizio = nullptr;
    QLineEdit* m_txtDataFine = nullptr;
    QComboBox* m_cboSaldata = nullptr;
    QToolButton* m_cmdHelp = nullptr;
    QLineEdit* m_txtCodiceCliente = nullptr;
    QLineEdit* m_txtCliente = nullptr;
};

}  // namespace search
