/*
 * Builds the four document search tables as function-local statics, each made once on its first
 * call and returned by reference, so DocumentSearch can hold its kind by reference for the
 * program's life. The invoice table is the base. The delivery note, quote and credit note tables
 * copy it and overwrite only what differs, so any field they do not set keeps the invoice's value.
 * documentSearchKinds hands out pointers to these same statics.
 */
#include "search/documentsearchkind.h"

namespace search {

namespace {

// The invoice and credit note lists show the payment columns; delivery notes and quotes use the
// three-column list.
const QStringList kFiveColumns = {QStringLiteral("Numero"), QStringLiteral("Data"), QStringLiteral("Cliente"),
                                  QStringLiteral("Saldata"), QStringLiteral("Data Pagamento")};
const QStringList kThreeColumns = {QStringLiteral("Numero"), QStringLiteral("Data"),
                                   QStringLiteral("Cliente")};

}  // namespace

const DocumentSearchKind& invoiceSearch() {
    // The lambda runs only on the first call, which C++ static initialisation guarantees even
    // across threads; later calls return the same object.
    static const DocumentSearchKind kind = [] {
        DocumentSearchKind k;
        k.document = &documents::invoiceKind();
        k.caption = QStringLiteral("Cerca Fattura");
        k.searchRoutine = QStringLiteral("TrovaFatture");
        k.customerTooltip = QStringLiteral("Elenco dei clienti");
        k.listName = QStringLiteral("lvwFatture");
        k.columns = kFiveColumns;
        k.notFound = QStringLiteral("Nessuna fattura trovata con le caratteristiche specificate");
        k.printTemplate = QStringLiteral("listafat.rpt");
        k.printTitle = QStringLiteral("Lista Fatture");
        k.editorNotFound = QStringLiteral("Impossibile trovare la fattura selezionata.");
        return k;
    }();
    return kind;
}

const DocumentSearchKind& deliveryNoteSearch() {
    static const DocumentSearchKind kind = [] {
        // Copying invoiceSearch() builds the invoice table first if needed; every field not
        // assigned below keeps the invoice's value.
        DocumentSearchKind k = invoiceSearch();
        k.document = &documents::deliveryNoteKind();
        k.caption = QStringLiteral("Cerca DDT");
        k.maximizeButton = false;
        k.searchRoutine = QStringLiteral("TrovaDDT");
        k.columns = kThreeColumns;
        k.rowPicture = false;
        k.notFound = QStringLiteral("Nessuna DDT trovata con le caratteristiche specificate");
        k.printTemplate = QStringLiteral("listaDDT.rpt");
        k.editorNotFound = QStringLiteral("Impossibile trovare la DDT selezionata.");
        return k;
    }();
    return kind;
}

const DocumentSearchKind& quoteSearch() {
    static const DocumentSearchKind kind = [] {
        // Quotes start from the invoice table too, but drop the paid criterion and stay visible
        // after a quote is opened.
        DocumentSearchKind k = invoiceSearch();
        k.document = &documents::quoteKind();
        k.caption = QStringLiteral("Cerca preventivo");
        k.searchRoutine = QStringLiteral("TrovaPreventivi");
        k.customerTooltip = QStringLiteral("Elenco Clienti");
        k.hasPaidState = false;
        k.columns = kThreeColumns;
        k.notFound = QStringLiteral("Nessun preventivo trovato con le caratteristiche specificate");
        k.printTemplate = QStringLiteral("listapreventivi.rpt");
        k.printTitle = QStringLiteral("Lista preventivi");
        k.editorNotFound = QStringLiteral("Impossibile trovare il preventivo selezionato.");
        k.hideAfterOpening = false;
        return k;
    }();
    return kind;
}

const DocumentSearchKind& creditNoteSearch() {
    static const DocumentSearchKind kind = [] {
        // Credit notes keep the invoice's five columns, row picture and paid criterion; only names
        // and texts change.
        DocumentSearchKind k = invoiceSearch();
        k.document = &documents::creditNoteKind();
        k.caption = QStringLiteral("Cerca Nota di Credito");
        k.searchRoutine = QStringLiteral("TrovaNoteCredito");
        k.listName = QStringLiteral("lvwNotaCredito");
        k.notFound = QStringLiteral("Nessuna NotaCredito trovata con le caratteristiche specificate");
        k.printTemplate = QStringLiteral("listaNotaCredito.rpt");
        k.printTitle = QStringLiteral("Lista Nota di Credito");
        k.editorNotFound = QStringLiteral("Impossibile trovare la NotaCredito selezionata.");
        return k;
    }();
    return kind;
}

QList<const DocumentSearchKind*> documentSearchKinds() {
    // Each call builds its table on first use, and the pointers stay valid because they point to
    // statics.
    return {&deliveryNoteSearch(), &invoiceSearch(), &creditNoteSearch(), &quoteSearch()};
}

}  // namespace search
