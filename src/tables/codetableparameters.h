#pragma once

#include <QString>

namespace tables {

// What a launcher tells the code-table editor before it is shown: the table, its two columns and
// how the code column behaves. The editor reads them once, while it loads.
struct CodeTableParameters {
    QString sNomeTabella;  // the table as written into the statement, "[IVA]"
    QString sTitolo;       // the caption given while loading; the skinned frame replaces it
    QString sDescrizione;  // the description column
    QString sID;           // the code column, also the order of the rows
    bool b_Codice_Visibile = true;
    bool bCodiceNumerico = false;  // only digits may be typed into the code column
    // The VAT codes' Natura (the nature of an operation without VAT), chosen from its list in a
    // third column; empty for the tables without one.
    QString natureColumn;
    // The payment types' terms (method, days, end of month, the company's IBAN) in four further
    // columns.
    bool paymentTerms = false;
};

// "select <sID> as ID , <sDescrizione> as DESCRIZIONE from <sNomeTabella> order by <sID>", with
// " , <natureColumn> as NATURA" after the description when there is one, the payment terms' columns
// (MODALITA, GIORNI, FINE_MESE, IBAN) when asked; empty text when a name
// is not a plain table or column name, so nothing but names ever reaches the statement.
QString codeTableStatement(const CodeTableParameters& parameters);

}  // namespace tables
