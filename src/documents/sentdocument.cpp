/*
 * Checks whether a document already has an electronic invoice in a sent state, and if so turns
 * that into a Yes/No warning before the document is changed or deleted. sentFileOf runs the lookup
 * in FattureElettroniche. confirmChangeOfSentDocument calls it and asks the user only when it
 * returns a file name.
 */
#include "documents/sentdocument.h"

#include "data/database.h"
#include "data/recordset.h"
#include "documents/documentkind.h"
#include "platform/appstate.h"
#include "platform/dialogs.h"

namespace documents {

QString sentFileOf(data::Database& database, const DocumentKind& kind, const QString& number) {
    // fe_Tipo is matched against the kind's header table, so the same number under another kind is
    // not found. Ordering by fe_Id descending puts the newest matching record first, and only that
    // first row is read.
    const auto rs = database.openReadOnlyRecordset(
        QStringLiteral(
            "select fe_File, fe_Stato from FattureElettroniche where fe_Tipo = ? and fe_Numero = ? "
            "and fe_Stato in ('Inviata', 'Consegnata', 'Non consegnata') order by fe_Id desc"),
        {kind.headerTable, number});
    if (rs->eof()) return {};
    return rs->value(QStringLiteral("fe_File")).toString() + QStringLiteral(" (") +
           rs->value(QStringLiteral("fe_Stato")).toString() + u')';
}

bool confirmChangeOfSentDocument(data::Database& database, const DocumentKind& kind, const QString& number,
                                 bool deleting) {
    // An empty number is a document not yet stored, so nothing can have been sent and the change
    // goes ahead without a question.
    if (number.isEmpty()) return true;
    const QString file = sentFileOf(database, kind, number);
    if (file.isEmpty()) return true;
    const QString question =
        QStringLiteral(
            "La fattura elettronica di questo documento è già stata inviata al Sistema di "
            "Interscambio (file %1).\n%2 non cambia il documento che il cliente ha ricevuto: "
            "l'archivio e la fattura inviata non corrisponderebbero più. Per correggerlo si "
            "emette una nota di credito.\n\n%3")
            .arg(file,
                 deleting ? QStringLiteral("Eliminarlo dall'archivio") : QStringLiteral("Modificarlo qui"),
                 deleting ? QStringLiteral("Eliminare comunque il documento?")
                          : QStringLiteral("Modificare comunque il documento?"));
    // Only an explicit Yes lets the change go on; No returns false and the caller leaves the
    // document as it is.
    return platform::dialogs().message(question, platform::appState().TitoloApplicazione,
                                       platform::Icon::Warning,
                                       platform::Buttons::YesNo) == platform::Answer::Yes;
}

}  // namespace documents
