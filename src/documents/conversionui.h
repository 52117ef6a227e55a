#pragma once

#include "documents/conversion.h"
#include "skin/skinnedscreen.h"

#include <QDate>

class QComboBox;
class QDateEdit;
class QLabel;
class QTableWidget;

namespace documents {

// The caption of the button that makes a document of `kind`: "Crea fattura".
QString conversionCaption(const DocumentKind& kind);

// A credit note of several lines: asks which of them it corrects ("1,3", "2-4"; nothing: all of
// them) until the answer stands. False when the user gives up (nothing is made then).
bool chooseCreditedLines(data::Database& database, Conversion& conversion);

// Shows a conversion's document in its kind's editor as a new one for the user to check, its lines
// written under its number; a refusal is told instead. False when nothing was shown.
bool openConversion(Conversion& conversion);

// "Fattura differita...": a customer and a period; the customer's delivery notes of the period not
// invoiced yet, with their totals; the notes chosen become one invoice, shown in the invoice editor.
class frmFatturaDifferita : public skin::SkinnedScreen {
    Q_OBJECT
public:
    explicit frmFatturaDifferita(QWidget* parent = nullptr);

    // Lists the open delivery notes of the customer and period chosen, all of them chosen.
    void cmdCerca_Click();
    // One invoice of the notes chosen, shown in the invoice editor.
    void cmdCreaFattura_Click();
    // Chooses a customer by its code and the period.
    void choose(const QVariant& customer, const QDate& from, const QDate& to);
    QTableWidget* notes() const { return m_grdDDT; }

protected:
    void load() override;

private:
    void showChosenTotal();

    QComboBox* m_cboCliente;
    QDateEdit* m_txtDal;
    QDateEdit* m_txtAl;
    QTableWidget* m_grdDDT;
    QLabel* m_lblTotale;
    QList<OpenDeliveryNote> m_notes;
};

}  // namespace documents
