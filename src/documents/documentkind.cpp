#include "documents/documentkind.h"

namespace documents {

namespace {

const QString kNotSaved = QStringLiteral("I dati non sono stati salvati. Salvare prima di ");

DocumentKind makeInvoiceKind() {
    DocumentKind k;
    k.screen = QStringLiteral("frmFattura");
    k.caption = QStringLiteral("Fatture");
    k.windowTitle = QStringLiteral("Fatture");
    k.firstToolbarButton = QPoint(45, 90);
    k.standardTooltips = {QStringLiteral("Nuova Fattura"), QStringLiteral("Cerca Fattura"),
                          QStringLiteral("Prima Fattura"), QStringLiteral("Ultima Fattura")};
    k.searchScreen = QStringLiteral("frmCercaFattura");
    k.printRoutine = QStringLiteral("StampaFattura");

    k.headerTable = QStringLiteral("Fattura");
    k.lineTable = QStringLiteral("Dettaglio Fattura");
    k.lineNumberField = QStringLiteral("df_Numero_Fattura");
    k.numberType = NumberType::Text;
    k.nextNumberRoutine = QStringLiteral("CercaNumeroFattura");

    k.numberLabel = QStringLiteral("Fattura Numero");
    k.renumberTooltip = QStringLiteral("Cambia Numero di fattura");
    k.hasPayment = true;

    k.gridCaption = QStringLiteral("Dettagli Fattura");
    k.columns = {
        {LineColumn::Number, QStringLiteral("Numero Fattura"), QStringLiteral("df_Numero_Fattura")},
        {LineColumn::Description, QStringLiteral("Descrizione"), QStringLiteral("df_Descrizione")},
        {LineColumn::Quantity, QStringLiteral("Quantità"), QStringLiteral("df_Quantità")},
        {LineColumn::Price, QStringLiteral("Prezzo"), QStringLiteral("df_Prezzo")},
        {LineColumn::Amount, QStringLiteral("Importo"), QStringLiteral("df_Importo")},
        {LineColumn::Vat, QStringLiteral("IVA"), QStringLiteral("df_IVA")},
        {LineColumn::Total, QStringLiteral("Totale"), QStringLiteral("df_Totale_Ivato")},
    };
    k.vatListStatement = QStringLiteral("select * from IVA order by iva_Aliquota");
    k.defaultVatEntry = 0;

    DocumentMessages& m = k.messages;
    m.positionPrefix = QStringLiteral("Fattura: ");
    m.firstDocument =
        QStringLiteral("In questo momento non sono presenti fatture in archivio. ") +
        QStringLiteral("La prima fattura è pronta per essere inserita. ") + QStringLiteral("\r\n") +
        QStringLiteral("Completare i dati, quindi premere il tasto salva per salvare la prima fattura.");
    m.newRefused = kNotSaved + QStringLiteral("inserire") + QStringLiteral(" una nuova fattura.");
    m.searchRefused = kNotSaved + QStringLiteral("ricercare") + QStringLiteral(" una fattura.");
    m.deleteRefused = kNotSaved + QStringLiteral("cancellare") + QStringLiteral(" una fattura.");
    m.deleteQuestion = QStringLiteral("Cancellare definitivamente la fattura corrente?");
    m.savedFirst = QStringLiteral("La fattura è stata salvata");
    m.saved = QStringLiteral("La fattura è stata salvata");
    m.printRefused = QStringLiteral("E' necessario salvare la fattura prima di stampare.");
    m.alreadySaved = QStringLiteral("La fattura è già stata salvata. Impossibile cambiare il numero.");
    m.renumberPrompt = QStringLiteral("Specificare il numero di fattura che si desidera inserire");
    m.numberTakenBefore = QStringLiteral("La fattura inserita risulta già esistente. ");
    m.numberTakenAfter = QStringLiteral(" alla fattura corrente");
    m.requiredFirstLine = QStringLiteral("I campi Numero Fattura, Data e Cliente sono obbligatori.");
    m.requiredSecondLine = QStringLiteral("Impossibile salvare la fattura corrente.");
    return k;
}

}  // namespace

QString DocumentKind::headerStatement() const {
    return QStringLiteral("select * from ") + headerTable + QStringLiteral(" order by fat_Numero");
}

QString DocumentKind::linesStatement() const {
    return QStringLiteral("select * from [") + lineTable + QStringLiteral("] where ") + lineNumberField +
           QStringLiteral(" = ?");
}

int DocumentKind::columnIndex(LineColumn role) const {
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].role == role) return i;
    return -1;
}

const DocumentKind& invoiceKind() {
    static const DocumentKind kind = makeInvoiceKind();
    return kind;
}

}  // namespace documents
