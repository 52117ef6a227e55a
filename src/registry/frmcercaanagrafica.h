#pragma once

#include "search/searchscreen.h"

class QComboBox;
class QLineEdit;

namespace registry {

// The registry search: customers and suppliers by code, name pattern, VAT-number pattern and type,
// at most 100 listed by name; the listed records printed; a double-click shows the record in the
// registry editor and hides the search, which keeps its criteria and rows for the next opening.
class frmCercaAnagrafica : public search::SearchScreen {
    Q_OBJECT
public:
    explicit frmCercaAnagrafica(QWidget* parent = nullptr);

public Q_SLOTS:
    void TrovaAnagrafica();
    void PulisciRicerca();
    void cmdStampa_Click();
    void cmdEsci_Click();

protected:
    void runSearch() override { TrovaAnagrafica(); }
    void pick(int row) override;

private:
    QLineEdit* m_txtCodice;
    QComboBox* m_cboTipo;
    QLineEdit* m_txtDenominazione;
    QLineEdit* m_txtPartitaIva;
};

}  // namespace registry
