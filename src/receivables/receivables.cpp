#include "receivables/receivables.h"

#include "data/database.h"
#include "data/recordset.h"
#include "documents/documentstore.h"
#include "einvoice/paymentterms.h"
#include "receivables/csvfile.h"

#include <QHash>
#include <map>

namespace receivables {

namespace {

QHash<QString, einvoice::PaymentTerms> paymentTerms(data::Database& database) {
    QHash<QString, einvoice::PaymentTerms> terms;
    const auto rows = database.openReadOnlyRecordset(
        QStringLiteral("select pag_Descrizione, pag_Giorni, pag_Fine_Mese from Pagamenti"));
    for (rows->moveFirst(); !rows->eof(); rows->moveNext()) {
        einvoice::PaymentTerms t;
        t.description = rows->value(QStringLiteral("pag_Descrizione")).toString().trimmed();
        t.days = einvoice::paymentDays(rows->value(QStringLiteral("pag_Giorni")).toString());
        t.endOfMonth = rows->value(QStringLiteral("pag_Fine_Mese")).toLongLong() != 0;
        terms.insert(t.description.toCaseFolded(), t);
    }
    return terms;
}

common::Money totalOf(const documents::Document& document) {
    return document.hasStoredFigures() ? document.storedTotal() : document.figures().total();
}

}  // namespace

QList<OpenInstalment> openInstalments(data::Database& database, const QDate& today) {
    const auto terms = paymentTerms(database);
    const auto rows = database.openReadOnlyRecordset(
        QStringLiteral("select f.fat_Numero, a.anag_Denominazione from Fattura f left join Anagrafica a on "
                       "a.anag_Contatore = "
                       "f.fat_Codice_Cliente where coalesce(f.fat_Pagato, 0) = 0 order by f.fat_Numero"));
    QList<std::pair<QString, QString>> invoices;
    for (rows->moveFirst(); !rows->eof(); rows->moveNext())
        invoices.append({rows->value(QStringLiteral("fat_Numero")).toString(),
                         rows->value(QStringLiteral("anag_Denominazione")).toString()});

    documents::DocumentStore store(database);
    QList<OpenInstalment> open;
    for (const auto& [number, name] : invoices) {
        const std::optional<documents::Document> invoice = store.load(documents::invoiceKind(), number);
        if (!invoice) continue;
        common::Money owed = totalOf(*invoice);
        // What credit notes gave back is no longer owed.
        const auto notes = database.openReadOnlyRecordset(
            QStringLiteral("select fat_Numero from NotaCredito where fat_Numero_Fattura_Rettificata = ?"),
            {number});
        QStringList noteNumbers;
        for (notes->moveFirst(); !notes->eof(); notes->moveNext())
            noteNumbers.append(notes->value(QStringLiteral("fat_Numero")).toString());
        for (const QString& noteNumber : noteNumbers)
            if (const auto note = store.load(documents::creditNoteKind(), noteNumber))
                owed = owed.minus(totalOf(*note)).value_or(owed);
        if (owed.cents() <= 0) continue;
        const QDate date = invoice->date().toDate();
        const einvoice::PaymentTerms t = terms.value(
            invoice->value(QStringLiteral("fat_Descrizione_Pagamento")).toString().trimmed().toCaseFolded());
        const QList<einvoice::Instalment> parts = einvoice::instalments(t, date, owed.cents());
        for (int i = 0; i < parts.size(); ++i) {
            OpenInstalment o;
            o.invoice = number;
            o.invoiceDate = date;
            o.customer = invoice->customer();
            o.customerName = name;
            o.instalment = i + 1;
            o.instalments = int(parts.size());
            o.due = parts[i].due;
            o.amount = common::Money::fromCents(parts[i].cents).value_or(common::Money());
            o.daysOverdue = o.due.isValid() && o.due < today ? int(o.due.daysTo(today)) : 0;
            open.append(o);
        }
    }
    std::stable_sort(open.begin(), open.end(),
                     [](const OpenInstalment& a, const OpenInstalment& b) { return a.due < b.due; });
    return open;
}

QList<Subtotal> totalsByCustomer(const QList<OpenInstalment>& instalments) {
    QList<Subtotal> totals;
    for (const OpenInstalment& o : instalments) {
        auto it = std::find_if(totals.begin(), totals.end(),
                               [&](const Subtotal& s) { return s.key == o.customerName; });
        if (it == totals.end()) it = totals.insert(totals.end(), Subtotal{o.customerName, {}, {}});
        it->amount = it->amount.plus(o.amount).value_or(it->amount);
        if (o.daysOverdue > 0) it->overdue = it->overdue.plus(o.amount).value_or(it->overdue);
    }
    return totals;
}

QList<Subtotal> totalsByMonth(const QList<OpenInstalment>& instalments) {
    std::map<QString, Subtotal> months;
    for (const OpenInstalment& o : instalments) {
        const QString key = o.due.toString(QStringLiteral("yyyy-MM"));
        Subtotal& s = months[key];
        s.key = key;
        s.amount = s.amount.plus(o.amount).value_or(s.amount);
        if (o.daysOverdue > 0) s.overdue = s.overdue.plus(o.amount).value_or(s.overdue);
    }
    QList<Subtotal> totals;
    for (const auto& [key, s] : months) totals.append(s);
    return totals;
}

QList<QStringList> instalmentRows(const QList<OpenInstalment>& instalments) {
    QList<QStringList> rows = {{QStringLiteral("Scadenza"), QStringLiteral("Fattura"),
                                QStringLiteral("Data fattura"), QStringLiteral("Cliente"),
                                QStringLiteral("Rata"), QStringLiteral("Importo"),
                                QStringLiteral("Giorni di ritardo")}};
    for (const OpenInstalment& o : instalments)
        rows.append({o.due.toString(QStringLiteral("dd/MM/yyyy")), o.invoice,
                     o.invoiceDate.toString(QStringLiteral("dd/MM/yyyy")), o.customerName,
                     QStringLiteral("%1/%2").arg(o.instalment).arg(o.instalments), csvAmount(o.amount),
                     o.daysOverdue > 0 ? QString::number(o.daysOverdue) : QString()});
    return rows;
}

}  // namespace receivables
