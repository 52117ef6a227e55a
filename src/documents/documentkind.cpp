/*
 * Builds the four DocumentKind tables (invoice, delivery note, quote, credit note) that one editor
 * is driven by, and hands each out as a function-local static. The invoice table is filled in
 * full. The other three start from a copy of it and overwrite only what differs, so any field a
 * later maker leaves alone keeps the invoice's value: header columns, newDateFormat,
 * firstToolbarButton and, for the delivery note and credit note, the VAT list statement. Small
 * helpers build grid columns and the shared refusal and first-document texts. The member functions
 * at the end derive SQL statements and column positions from a finished table.
 */
#include "documents/documentkind.h"

#include "documents/linerules.h"

namespace documents {

namespace {

// Shared start of the three refusals; it ends in "di " so the verb can follow at once.
const QString kNotSaved = QStringLiteral("I dati non sono stati salvati. Salvare prima di ");

// Headings and field names hold accented letters such as "Quantità", so the literals are read as
// UTF-8 to keep them whole.
GridColumn column(LineColumn role, const char* heading, const char* field) {
    return {role, QString::fromUtf8(heading), QString::fromUtf8(field)};
}

// The columns of the invoice, the quote and the credit note after their number column.
QList<GridColumn> plainLineColumns(const GridColumn& number) {
    // Seven columns with the number first, so Description sits at index 1 for the three kinds
    // built with this list.
    return {
        number,
        column(LineColumn::Description, "Descrizione", "df_Descrizione"),
        column(LineColumn::Quantity, "Quantità", "df_Quantità"),
        column(LineColumn::Price, "Prezzo", "df_Prezzo"),
        column(LineColumn::Amount, "Importo", "df_Importo"),
        column(LineColumn::Vat, "IVA", "df_IVA"),
        column(LineColumn::Total, "Totale", "df_Totale_Ivato"),
    };
}

// The three refusals of an editor whose document is changed, after "Salvare prima di ".
void refusals(DocumentMessages& m, const QString& newObject, const QString& object) {
    // Each object text carries its own leading space: "inserire" + " una nuova fattura." reads
    // "...Salvare prima di inserire una nuova fattura.".
    m.newRefused = kNotSaved + QStringLiteral("inserire") + newObject;
    m.searchRefused = kNotSaved + QStringLiteral("ricercare") + object;
    m.deleteRefused = kNotSaved + QStringLiteral("cancellare") + object;
}

// The situation and the instruction are joined by "\r\n", so they show as two lines of one
// message.
QString firstDocumentMessage(const QString& parts, const QString& last) {
    return parts + QStringLiteral("\r\n") +
           QStringLiteral("Completare i dati, quindi premere il tasto salva per salvare ") + last;
}

// The only kind built from nothing; the delivery note, quote and credit note makers each begin
// with a copy of this table.
DocumentKind makeInvoiceKind() {
    DocumentKind k;
    k.screen = QStringLiteral("frmFattura");
    k.caption = QStringLiteral("Fatture");
    k.windowTitle = QStringLiteral("Fatture");
    k.firstToolbarButton = QPoint(45, 90);
    k.standardTooltips = {QStringLiteral("Nuova Fattura"), QStringLiteral("Cerca Fattura"),
                          QStringLiteral("Prima Fattura"), QStringLiteral("Ultima Fattura")};
    k.searchScreen = QStringLiteral("frmCercaFattura");

    k.headerTable = QStringLiteral("Fattura");
    k.lineTable = QStringLiteral("Dettaglio Fattura");
    k.lineNumberField = QStringLiteral("df_Numero_Fattura");
    k.numberType = NumberType::Text;
    k.nextNumberRoutine = QStringLiteral("CercaNumeroFattura");

    k.numberLabel = QStringLiteral("Fattura Numero");
    k.renumberTooltip = QStringLiteral("Cambia Numero di fattura");

    k.gridCaption = QStringLiteral("Dettagli Fattura");
    k.columns = plainLineColumns(column(LineColumn::Number, "Numero Fattura", "df_Numero_Fattura"));
    k.vatListStatement = QStringLiteral("select * from IVA order by iva_Aliquota");
    // The invoice's rule for a line's amount; the delivery note and quote replace it, while the
    // credit note keeps it through the copy.
    k.amountRule = &computeAmount;

    DocumentMessages& m = k.messages;
    m.positionPrefix = QStringLiteral("Fattura: ");
    m.firstDocument =
        firstDocumentMessage(QStringLiteral("In questo momento non sono presenti fatture in archivio. ") +
                                 QStringLiteral("La prima fattura è pronta per essere inserita. "),
                             QStringLiteral("la prima fattura."));
    refusals(m, QStringLiteral(" una nuova fattura."), QStringLiteral(" una fattura."));
    m.deleteQuestion = QStringLiteral("Cancellare definitivamente la fattura corrente?");
    m.savedFirst = QStringLiteral("La fattura è stata salvata");
    // Both texts are the same for the invoice; only the quote gives them different wording.
    m.saved = m.savedFirst;
    m.printRefused = QStringLiteral("E' necessario salvare la fattura prima di stampare.");
    m.alreadySaved = QStringLiteral("La fattura è già stata salvata. Impossibile cambiare il numero.");
    m.renumberPrompt = QStringLiteral("Specificare il numero di fattura che si desidera inserire");
    m.numberTakenBefore = QStringLiteral("La fattura inserita risulta già esistente. ");
    m.numberTakenAfter = QStringLiteral(" alla fattura corrente");
    m.requiredFirstLine = QStringLiteral("I campi Numero Fattura, Data e Cliente sono obbligatori.");
    m.requiredSecondLine = QStringLiteral("Impossibile salvare la fattura corrente.");

    // In DocumentPrint order: selection table, template, window title, all eight letterhead
    // formulas, the bank line alone when only the bank is printed, and the printed-number formula.
    k.print = {QStringLiteral("fattura"),
               QStringLiteral("fattura.rpt"),
               QStringLiteral("Stampa della fattura numero "),
               8,
               true,
               QStringLiteral("NumeroFattura")};
    k.exchangeMark = QStringLiteral("[Fattura]");
    k.exportTooltip = QStringLiteral("Esporta la fattura corrente");
    k.importTooltip = QStringLiteral("Importa fattura da file");
    m.exported = QStringLiteral("La fattura corrente è stata esportata.");
    m.importNumberTaken = QStringLiteral("La fattura numero ");
    m.importCustomerPresent =
        QStringLiteral("L'anagrafica della fattura importata è già presente nel database.");
    return k;
}

DocumentKind makeDeliveryNoteKind() {
    // Starts as a full invoice table, so lineNumberField stays "df_Numero_Fattura" and numberType
    // stays Text unless set below.
    DocumentKind k = makeInvoiceKind();
    k.screen = QStringLiteral("frmDDT");
    k.caption = QStringLiteral("Documento di Trasporto");
    k.windowTitle = k.caption;
    k.standardTooltips = {QStringLiteral("Nuova DDT"), QStringLiteral("Cerca DDT"),
                          QStringLiteral("Prima DDT"), QStringLiteral("Ultima DDT")};
    k.searchScreen = QStringLiteral("frmCercaDDT");
    k.headerTable = QStringLiteral("DDT");
    k.lineTable = QStringLiteral("Dettaglio DDT");
    k.nextNumberRoutine = QStringLiteral("CercaNumeroDDT");
    k.numberLabel = QStringLiteral("DDT Numero");
    k.renumberTooltip = QStringLiteral("Cambia Numero di DDT");
    // No "Nuova Anagrafica" button for delivery notes.
    k.hasNewCustomer = false;
    k.extraFieldsCaption = QStringLiteral("Trasporto");
    // txtFields(4) to txtFields(11), after the four common header fields. Each entry gives index,
    // label, column, maximum length, visibility, date check and the default New writes. The two
    // expense fields are bound but not shown, and only the pickup date is checked as a date.
    k.extraFields = {
        {4, QStringLiteral("Aspetto"), QStringLiteral("fat_Aspetto"), 50, true, false,
         QStringLiteral("Esteriore")},
        {5, QStringLiteral("Colli"), QStringLiteral("fat_Colli"), 5, true, false, QStringLiteral("1")},
        {6, QStringLiteral("Causale "), QStringLiteral("fat_Causale"), 50, true, false,
         QStringLiteral("Vendita")},
        {7, QStringLiteral("Data"), QStringLiteral("fat_Data_Ritiro"), 20, true, true, {}},
        {8, QStringLiteral("Ora"), QStringLiteral("fat_Ora_Ritiro"), 20, true, false, {}},
        {9, QStringLiteral("Spese Trasporto"), QStringLiteral("fat_Spese_Trasporto"), 10, false, false, {}},
        {10, QStringLiteral("Spese Varie"), QStringLiteral("fat_Spese_Varie"), 10, false, false, {}},
        {11, QStringLiteral("Mezzo"), QStringLiteral("fat_Mezzo"), 50, true, false,
         QStringLiteral("Destinatario")},
    };

    k.gridCaption = QStringLiteral("Dettagli Documento di Trasporto");
    // Nine columns with an article code second and a discount after the price, so Description sits
    // at index 2 here instead of 1. This is why rules look columns up by role.
    k.columns = {
        column(LineColumn::Number, "Numero Fattura", "df_Numero_Fattura"),
        column(LineColumn::ArticleCode, "Codice", "df_Codice_Articolo"),
        column(LineColumn::Description, "Descrizione", "df_Descrizione"),
        column(LineColumn::Quantity, "Quantità", "df_Quantità"),
        column(LineColumn::Price, "Prezzo", "df_Prezzo"),
        column(LineColumn::Discount, "Sconto %", "df_Sconto"),
        column(LineColumn::Amount, "Importo", "df_Importo"),
        column(LineColumn::Vat, "IVA", "df_IVA"),
        column(LineColumn::Total, "Totale", "df_Totale_Ivato"),
    };
    // The VAT list entry used for a line without a VAT code when the settings name none; the other
    // kinds keep entry 0.
    k.defaultVatEntry = 2;
    k.amountRule = &computeDiscountedAmount;
    // Only keys typed into the article code column go through entryKey; keys in every other column
    // pass as typed.
    k.gridKeys = [](LineColumn column, QChar key) {
        return column == LineColumn::ArticleCode ? entryKey(key) : GridKey::Pass;
    };

    DocumentMessages& m = k.messages;
    m.positionPrefix = QStringLiteral("DDT: ");
    m.firstDocument =
        firstDocumentMessage(QStringLiteral("In questo momento non sono presenti DDT in archivio. ") +
                                 QStringLiteral("Il primo DDT è pronto per essere inserito. "),
                             QStringLiteral("il primo DDT."));
    refusals(m, QStringLiteral(" una nuova DDT."), QStringLiteral(" un DDT."));
    m.deleteQuestion = QStringLiteral("Cancellare definitivamente il DDT corrente?");
    m.savedFirst = QStringLiteral("Il DDT è stato salvato");
    m.saved = m.savedFirst;
    m.printRefused = QStringLiteral("E' necessario salvare il DDT prima di stampare.");
    m.alreadySaved = QStringLiteral("Il DDT è già stato salvato. Impossibile cambiare il numero.");
    m.renumberPrompt = QStringLiteral("Specificare il numero di DDT che si desidera inserire");
    m.numberTakenBefore = QStringLiteral("Il DDT inserito risulta già esistente. ");
    m.numberTakenAfter = QStringLiteral(" al DDT corrente");
    m.requiredFirstLine = QStringLiteral("I campi Numero DDT, Data e Cliente sono obbligatori.");
    m.requiredSecondLine = QStringLiteral("Impossibile salvare il DDT corrente.");

    // Seven letterhead formulas and no bank line on its own; the number formula is the invoice's.
    k.print = {QStringLiteral("DDT"),
               QStringLiteral("DDT.rpt"),
               QStringLiteral("Stampa del Documento di Trasporto numero "),
               7,
               false,
               QStringLiteral("NumeroFattura")};
    k.exchangeMark = QStringLiteral("[DDT]");
    k.exportTooltip = QStringLiteral("Esporta la DDT corrente");
    k.importTooltip = QStringLiteral("Importa DDT da file");
    // The hidden exchange buttons stand on the image toolbar's panel, and the import button does
    // not import.
    k.exchangeOnPanel = true;
    k.importButtonImports = false;
    k.copiesHighlighted = false;
    // The editor offers no import of delivery notes; the texts keep the operation whole all the same.
    m.exported = QStringLiteral("Il DDT corrente è stato esportato.");
    m.importNumberTaken = QStringLiteral("Il DDT numero ");
    m.importCustomerPresent = QStringLiteral("L'anagrafica del DDT importato è già presente nel database.");
    return k;
}

DocumentKind makeQuoteKind() {
    DocumentKind k = makeInvoiceKind();
    k.screen = QStringLiteral("frmPreventivo");
    k.caption = QStringLiteral("Preventivo");
    k.windowTitle = k.caption;
    k.standardTooltips = {QStringLiteral("Nuova Preventivo"), QStringLiteral("Cerca Preventivo"),
                          QStringLiteral("Prima Preventivo"), QStringLiteral("Ultima Preventivo")};
    k.searchScreen = QStringLiteral("frmCercaPreventivo");
    // The quote's search screen opens where it is placed instead of at the top-left corner.
    k.searchMovedToCorner = false;
    k.headerTable = QStringLiteral("Preventivo");
    k.lineTable = QStringLiteral("Dettaglio Preventivo");
    k.lineNumberField = QStringLiteral("df_Numero_Preventivo");
    // Quote numbers are whole numbers, unlike the "yy-nnnnn" text numbers of the other kinds.
    k.numberType = NumberType::Integer;
    k.nextNumberRoutine = QStringLiteral("CercaNumeroPreventivo");
    k.numberLabel = QStringLiteral("Numero Preventivo");
    k.renumberTooltip = QStringLiteral("Cambia Numero di Preventivo");
    // No payment box and a single-line note. With firstDocumentNumbered false, a first quote in an
    // empty archive gets no number or date.
    k.hasPayment = false;
    k.multiLineNote = false;
    k.firstDocumentNumbered = false;

    k.gridCaption = QStringLiteral("Dettagli Preventivo");
    // The number column is bound to the quote's own line field.
    k.columns = plainLineColumns(column(LineColumn::Number, "Numero Fattura", "df_Numero_Preventivo"));
    k.vatListStatement = QStringLiteral("select * from IVA");
    k.amountRule = &computePlainAmount;

    DocumentMessages& m = k.messages;
    m.positionPrefix = QStringLiteral("Preventivo: ");
    // Cleared, so opening on an empty quote archive shows no message, matching
    // firstDocumentNumbered being false.
    m.firstDocument.reset();
    refusals(m, QStringLiteral(" un nuovo Preventivo."), QStringLiteral(" un Preventivo."));
    m.deleteQuestion = QStringLiteral("Cancellare definitivamente il Preventivo corrente?");
    m.savedFirst = QStringLiteral("Il preventivo è stato salvato");
    // Unlike the other kinds, the first quote's saved text and every later one's differ in
    // wording.
    m.saved = QStringLiteral("Il Preventivo è stato salvato");
    m.printRefused = QStringLiteral("E' necessario salvare il Preventivo prima di stampare.");
    m.alreadySaved = QStringLiteral("Il Preventivo è già stato salvato. Impossibile cambiare il numero.");
    m.renumberPrompt = QStringLiteral("Specificare il numero di Preventivo che si desidera inserire");
    m.numberTakenBefore = QStringLiteral("Il Preventivo inserita risulta già esistente. ");
    m.numberTakenAfter = QStringLiteral(" alla Preventivo corrente");
    m.requiredFirstLine = QStringLiteral("I campi Numero Preventivo, Data e Cliente sono obbligatori.");
    m.requiredSecondLine = QStringLiteral("Impossibile salvare il Preventivo corrente.");

    // Six letterhead formulas and an empty number formula, so no printed-number formula is set for
    // quotes.
    k.print = {QStringLiteral("preventivo"),
               QStringLiteral("preventivo.rpt"),
               QStringLiteral("Stampa del preventivo numero "),
               6,
               false,
               QString()};
    k.exchangeMark = QStringLiteral("[Preventivo]");
    k.exportTooltip = QStringLiteral("Esporta la Preventivo corrente");
    k.importTooltip = QStringLiteral("Importa Preventivo da file");
    k.noteHighlighted = false;
    k.copiesHighlighted = false;
    k.hasDraftBox = true;
    // Only the quote's import narrows the file choice, to *.qrz files. Every other kind keeps the
    // filter the dialog had, since its exchangeFilter stays empty.
    k.exchangeFilter = QStringLiteral("File di QRZ 2000") + QStringLiteral("(*.qrz)");
    m.exported = QStringLiteral("Il Preventivo corrente è stato esportato.");
    m.importNumberTaken = QStringLiteral("Il Preventivo numero ");
    m.importCustomerPresent =
        QStringLiteral("L'anagrafica del Preventivo importata è già presente nel database.");
    return k;
}

DocumentKind makeCreditNoteKind() {
    DocumentKind k = makeInvoiceKind();
    k.screen = QStringLiteral("frmNotaCredito");
    k.caption = QStringLiteral("Nota di Credito");
    // The window's own caption stays the invoice's "Fatture", while the skinned caption names the
    // credit note.
    k.windowTitle = QStringLiteral("Fatture");
    // With no tooltips, hasStandardToolbar() is false, so credit notes are shown without the
    // standard toolbar.
    k.standardTooltips.clear();
    k.searchScreen = QStringLiteral("frmCercaNotaCredito");
    k.headerTable = QStringLiteral("NotaCredito");
    k.lineTable = QStringLiteral("Dettaglio Nota Credito");
    k.lineNumberField = QStringLiteral("df_Numero_NotaCredito");
    k.nextNumberRoutine = QStringLiteral("CercaNumeroNotaCredito");
    k.numberLabel = QStringLiteral("Nota Credito Numero");
    // The invoice the credit note corrects, which its electronic invoice names.
    k.extraFieldsCaption = QStringLiteral("Fattura rettificata");
    // txtFields(4) and txtFields(5); the corrected invoice's date is checked as a date when left,
    // like the document date.
    k.extraFields = {
        {4, QStringLiteral("Numero"), QStringLiteral("fat_Numero_Fattura_Rettificata"), 20, true, false, {}},
        {5, QStringLiteral("Data"), QStringLiteral("fat_Data_Fattura_Rettificata"), 10, true, true, {}},
    };

    k.gridCaption = QStringLiteral("Dettagli Nota Credito");
    k.columns = plainLineColumns(column(LineColumn::Number, "Numero NotaCredito", "df_Numero_NotaCredito"));
    // Every key typed into the VAT column is dropped. Keys in the number column go through
    // entryKey, and the rest pass.
    k.gridKeys = [](LineColumn column, QChar key) {
        if (column == LineColumn::Vat) return GridKey::Discard;
        return column == LineColumn::Number ? entryKey(key) : GridKey::Pass;
    };

    DocumentMessages& m = k.messages;
    m.positionPrefix = QStringLiteral("NotaCredito: ");
    m.firstDocument = firstDocumentMessage(
        QStringLiteral("In questo momento non sono presenti note di credito in archivio. ") +
            QStringLiteral("La prima nota di credito è pronta per essere inserita. "),
        QStringLiteral("la prima nota di credito."));
    refusals(m, QStringLiteral(" una nuova nota di credito."), QStringLiteral(" una nota di credito."));
    m.deleteQuestion = QStringLiteral("Cancellare definitivamente la nota di credito corrente?");
    m.savedFirst = QStringLiteral("la nota di credito è stata salvata");
    m.saved = m.savedFirst;
    m.printRefused = QStringLiteral("E' necessario salvare la nota di credito prima di stampare.");
    m.alreadySaved =
        QStringLiteral("La nota di credito è già stata salvata. Impossibile cambiare il numero.");
    m.renumberPrompt = QStringLiteral("Specificare il numero di nota credito che si desidera inserire");
    m.numberTakenBefore = QStringLiteral("La nota di credito inserita risulta già esistente. ");
    m.numberTakenAfter = QStringLiteral(" alla nota di credito corrente");
    m.requiredFirstLine = QStringLiteral("I campi Numero Nota Credito, Data e Cliente sono obbligatori.");
    m.requiredSecondLine = QStringLiteral("Impossibile salvare la nota credito corrente.");

    k.print = {QStringLiteral("NotaCredito"),
               QStringLiteral("NotaCredito.rpt"),
               QStringLiteral("Stampa della Nota di Credito numero "),
               8,
               false,
               QStringLiteral("NumeroNotaCredito")};
    k.exchangeMark = QStringLiteral("[NotaCredito]");
    // Export and import without any button.
    k.exportTooltip.clear();
    k.importTooltip.clear();
    m.exported = QStringLiteral("La nota di credito corrente è stata esportata.");
    m.importNumberTaken = QStringLiteral("La nota di credito numero ");
    m.importCustomerPresent =
        QStringLiteral("L'anagrafica della nota di credito importata è già presente nel database.");
    return k;
}

}  // namespace

// The header table name is used unbracketed. For the invoice this gives "select * from Fattura
// order by fat_Numero", so records are ordered by number.
QString DocumentKind::headerStatement() const {
    return QStringLiteral("select * from ") + headerTable + QStringLiteral(" order by ") + header.number;
}

// The line table is bracketed because its name has spaces, e.g. "select * from [Dettaglio Fattura]
// where df_Numero_Fattura = ?". The number is bound to the single placeholder.
QString DocumentKind::linesStatement() const {
    return QStringLiteral("select * from [") + lineTable + QStringLiteral("] where ") + lineNumberField +
           QStringLiteral(" = ?");
}

// Linear search returning the first column with that role. For example, ArticleCode gives 1 for
// the delivery note and -1 for the invoice, which has no such column.
int DocumentKind::columnIndex(LineColumn role) const {
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].role == role) return i;
    return -1;
}

// Built once, on the first call, and kept for the program's life. This matters because
// DocumentEditor holds the kind by reference, which needs to outlive every editor.
const DocumentKind& invoiceKind() {
    static const DocumentKind kind = makeInvoiceKind();
    return kind;
}

const DocumentKind& deliveryNoteKind() {
    static const DocumentKind kind = makeDeliveryNoteKind();
    return kind;
}

const DocumentKind& quoteKind() {
    static const DocumentKind kind = makeQuoteKind();
    return kind;
}

const DocumentKind& creditNoteKind() {
    static const DocumentKind kind = makeCreditNoteKind();
    return kind;
}

}  // namespace documents
