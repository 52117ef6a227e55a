/*
 * Works out the instalments each invoice still owes and records payments against them. What an
 * invoice owes is its total less its credit notes, split into instalments by the payment terms its
 * description names. Payments stored in PagamentiRate are matched to instalments by due date.
 * openInstalments does this for every invoice not marked paid and keeps the instalments with
 * something left. recordPayment and cancelPayments change PagamentiRate in a transaction, then
 * followInstalments rewrites the invoice's paid flag and drops payments whose due date no longer
 * exists.
 */
#include "receivables/receivables.h"

#include "common/csvfile.h"
#include "data/database.h"
#include "data/recordset.h"
#include "documents/documentstore.h"
#include "einvoice/paymentterms.h"

#include <QHash>
#include <map>

namespace receivables {

namespace {

// Keyed by the trimmed, case-folded description, the same form instalmentsOf looks up, so " 30 GG
// " finds "30 gg". When two rows share a description, the later one wins.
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

// Uses the totals stored with the document when it has them; otherwise computes them from its
// figures.
common::Money totalOf(const documents::Document& document) {
    return document.hasStoredFigures() ? document.storedTotal() : document.figures().total();
}

}  // namespace

namespace {

// The payments recorded of an invoice's instalments, by due date.
struct Payment {
    common::Money amount;
    QDate last;
};
// Several payments on the same due date add up, and last keeps the latest payment date among them.
// Dates are read from the first ten characters as ISO, so a stored date-time still gives its day.
QHash<QDate, Payment> paymentsOf(data::Database& database, const QString& invoice) {
    QHash<QDate, Payment> payments;
    const auto rows = database.openReadOnlyRecordset(
        QStringLiteral("select pr_Scadenza, pr_Data_Pagamento, pr_Importo from PagamentiRate where "
                       "pr_Fattura = ? order by pr_Id"),
        {invoice});
    for (rows->moveFirst(); !rows->eof(); rows->moveNext()) {
        const QDate due =
            QDate::fromString(rows->value(QStringLiteral("pr_Scadenza")).toString().left(10), Qt::ISODate);
        const QDate on = QDate::fromString(
            rows->value(QStringLiteral("pr_Data_Pagamento")).toString().left(10), Qt::ISODate);
        Payment& p = payments[due];
        // A sum that plus cannot give leaves the amount unchanged.
        p.amount = p.amount.plus(common::Money::fromStored(rows->value(QStringLiteral("pr_Importo"))))
                       .value_or(p.amount);
        if (!p.last.isValid() || on > p.last) p.last = on;
    }
    return payments;
}

// The instalments of one invoice as its stored figures, credit notes and payment terms give them,
// with what was paid of each.
QList<OpenInstalment> instalmentsOf(data::Database& database, documents::DocumentStore& store,
                                    const QHash<QString, einvoice::PaymentTerms>& terms,
                                    const QString& number, const QString& name, const QDate& today) {
    const std::optional<documents::Document> invoice = store.load(documents::invoiceKind(), number);
    // An invoice the store cannot load has no instalments.
    if (!invoice) return {};
    common::Money owed = totalOf(*invoice);
    // What credit notes gave back is no longer owed.
    const auto notes = database.openReadOnlyRecordset(
        QStringLiteral("select fat_Numero from NotaCredito where fat_Numero_Fattura_Rettificata = ?"),
        {number});
    // Credit note numbers are collected first. A note that does not load is simply not subtracted.
    QStringList noteNumbers;
    for (notes->moveFirst(); !notes->eof(); notes->moveNext())
        noteNumbers.append(notes->value(QStringLiteral("fat_Numero")).toString());
    for (const QString& noteNumber : noteNumbers)
        if (const auto note = store.load(documents::creditNoteKind(), noteNumber))
            owed = owed.minus(totalOf(*note)).value_or(owed);
    // An invoice with nothing owed, such as one fully credited, gives no instalments at all.
    if (owed.cents() <= 0) return {};
    const QDate date = invoice->date().toDate();
    // A description with no matching terms gets default-built PaymentTerms from QHash::value.
    const einvoice::PaymentTerms t = terms.value(
        invoice->value(QStringLiteral("fat_Descrizione_Pagamento")).toString().trimmed().toCaseFolded());
    // Splits the net amount in cents, not the invoice total, so the instalments add up to what is
    // owed after credit notes.
    const QList<einvoice::Instalment> parts = einvoice::instalments(t, date, owed.cents());
    const QHash<QDate, Payment> payments = paymentsOf(database, number);
    QList<OpenInstalment> result;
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
        // A payment counts only for the instalment with exactly its due date. Payments on other
        // dates are ignored here.
        if (const auto paid = payments.constFind(o.due); paid != payments.constEnd()) {
            o.paid = paid->amount;
            o.paidOn = paid->last;
        }
        // Example: due ten days before today gives 10; due today or later gives 0.
        o.daysOverdue = o.due.isValid() && o.due < today ? int(o.due.daysTo(today)) : 0;
        result.append(o);
    }
    return result;
}

// Left join, so an invoice with no customer record gives an empty name.
QString customerName(data::Database& database, const QString& invoice) {
    return database
        .scalar(QStringLiteral("select a.anag_Denominazione from Fattura f left join Anagrafica a on "
                               "a.anag_Contatore = f.fat_Codice_Cliente where f.fat_Numero = ?"),
                {invoice})
        .toString();
}

// After a payment was recorded or forgotten: payments of due dates gone are dropped, and the
// invoice's "Pagata" follows its instalments. Inside the caller's transaction.
void followInstalments(data::Database& database, const QString& invoice, const QDate& today) {
    // Recomputed inside the caller's transaction, so the payment just written or deleted is
    // already counted.
    const QList<OpenInstalment> all = invoiceInstalments(database, invoice, today);
    QStringList dues;
    // Settled only when there is at least one instalment and none still owes anything. An invoice
    // with no instalments stays unpaid.
    bool settled = !all.isEmpty();
    QDate last;
    for (const OpenInstalment& o : all) {
        dues.append(o.due.toString(Qt::ISODate));
        if (o.owed().cents() > 0) settled = false;
        if (o.paidOn.isValid() && (!last.isValid() || o.paidOn > last)) last = o.paidOn;
    }
    // One placeholder for each due date still existing, bound after the invoice number.
    QStringList marks(dues.size(), QStringLiteral("?"));
    QVariantList params{invoice};
    for (const QString& due : dues) params.append(due);
    // Deletes the invoice's payments on dates no longer among its instalments. When it has no
    // instalments, all its payments go. Example: if the terms now give one instalment instead of
    // two, payments on the old second date are removed.
    database.execute(
        QStringLiteral("delete from PagamentiRate where pr_Fattura = ?") +
            (dues.isEmpty() ? QString()
                            : QStringLiteral(" and pr_Scadenza not in (%1)").arg(marks.join(u','))),
        params);
    // The two columns of the header that say whether it was paid; its figures are not touched.
    database.execute(
        QStringLiteral("update Fattura set fat_Pagato = ?, fat_Data_Pagamento = ? where fat_Numero = ?"),
        {settled ? -1 : 0, settled && last.isValid() ? QVariant(last) : QVariant(), invoice});
}

}  // namespace

QList<OpenInstalment> invoiceInstalments(data::Database& database, const QString& invoice,
                                         const QDate& today) {
    // The store works on the same connection, so inside a transaction it sees the rows not yet
    // committed.
    documents::DocumentStore store(database);
    return instalmentsOf(database, store, paymentTerms(database), invoice, customerName(database, invoice),
                         today);
}

QString recordPayment(data::Database& database, const QString& invoice, const QDate& due, const QDate& paidOn,
                      common::Money amount, const QDate& today) {
    const QList<OpenInstalment> all = invoiceInstalments(database, invoice, today);
    // Finds the instalment by due date; if two share a date, the first is used.
    const auto it =
        std::find_if(all.begin(), all.end(), [&](const OpenInstalment& o) { return o.due == due; });
    if (it == all.end())
        return QStringLiteral("La fattura n. %1 non ha una rata in scadenza il %2.")
            .arg(invoice, due.toString(QStringLiteral("dd/MM/yyyy")));
    // Checks run in this order, and the first failure is the one returned. An amount equal to what
    // is left is accepted.
    if (!paidOn.isValid()) return QStringLiteral("Indicare la data del pagamento.");
    if (paidOn < it->invoiceDate)
        return QStringLiteral("La data del pagamento (%1) precede quella della fattura (%2).")
            .arg(paidOn.toString(QStringLiteral("dd/MM/yyyy")),
                 it->invoiceDate.toString(QStringLiteral("dd/MM/yyyy")));
    if (amount.cents() <= 0) return QStringLiteral("L'importo pagato deve essere maggiore di zero.");
    if (amount > it->owed())
        return QStringLiteral("L'importo pagato (€ %1) supera quanto resta della rata (€ %2).")
            .arg(amount.toString(), it->owed().toString());
    // The insert and the follow-up are committed together, only after both have run.
    data::Database::Transaction transaction(database);
    database.execute(QStringLiteral("insert into PagamentiRate (pr_Fattura, pr_Scadenza, pr_Data_Pagamento, "
                                    "pr_Importo) values (?, ?, ?, ?)"),
                     {invoice, due.toString(Qt::ISODate), paidOn.toString(Qt::ISODate), amount.toDouble()});
    followInstalments(database, invoice, today);
    transaction.commit();
    // An empty text means the payment was recorded.
    return {};
}

void cancelPayments(data::Database& database, const QString& invoice, const QDate& due, const QDate& today) {
    data::Database::Transaction transaction(database);
    // Removes every payment of that due date, however many were recorded.
    database.execute(QStringLiteral("delete from PagamentiRate where pr_Fattura = ? and pr_Scadenza = ?"),
                     {invoice, due.toString(Qt::ISODate)});
    followInstalments(database, invoice, today);
    transaction.commit();
}

QList<OpenInstalment> openInstalments(data::Database& database, const QDate& today) {
    const auto terms = paymentTerms(database);
    // Only invoices not marked paid, in number order.
    const auto rows = database.openReadOnlyRecordset(
        QStringLiteral("select f.fat_Numero, a.anag_Denominazione from Fattura f left join Anagrafica a on "
                       "a.anag_Contatore = "
                       "f.fat_Codice_Cliente where coalesce(f.fat_Pagato, 0) = 0 order by f.fat_Numero"));
    // The numbers and names are gathered first, then each invoice is loaded and split.
    QList<std::pair<QString, QString>> invoices;
    for (rows->moveFirst(); !rows->eof(); rows->moveNext())
        invoices.append({rows->value(QStringLiteral("fat_Numero")).toString(),
                         rows->value(QStringLiteral("anag_Denominazione")).toString()});

    documents::DocumentStore store(database);
    QList<OpenInstalment> open;
    // Instalments already fully paid are left out, while partly paid ones stay with what they
    // still owe.
    for (const auto& [number, name] : invoices)
        for (const OpenInstalment& o : instalmentsOf(database, store, terms, number, name, today))
            if (o.owed().cents() > 0) open.append(o);
    // A stable sort by due date keeps invoice-number order among instalments falling due on the
    // same day.
    std::stable_sort(open.begin(), open.end(),
                     [](const OpenInstalment& a, const OpenInstalment& b) { return a.due < b.due; });
    return open;
}

// Subtotals stay in first-seen order. They are keyed by the customer's name, so two customers with
// the same name share a row.
QList<Subtotal> totalsByCustomer(const QList<OpenInstalment>& instalments) {
    QList<Subtotal> totals;
    for (const OpenInstalment& o : instalments) {
        auto it = std::find_if(totals.begin(), totals.end(),
                               [&](const Subtotal& s) { return s.key == o.customerName; });
        if (it == totals.end()) it = totals.insert(totals.end(), Subtotal{o.customerName, {}, {}});
        it->amount = it->amount.plus(o.owed()).value_or(it->amount);
        if (o.daysOverdue > 0) it->overdue = it->overdue.plus(o.owed()).value_or(it->overdue);
    }
    return totals;
}

QList<Subtotal> totalsByMonth(const QList<OpenInstalment>& instalments) {
    std::map<QString, Subtotal> months;
    for (const OpenInstalment& o : instalments) {
        // "yyyy-MM" keys sort chronologically as text, so the std::map gives the months in date
        // order.
        const QString key = o.due.toString(QStringLiteral("yyyy-MM"));
        Subtotal& s = months[key];
        s.key = key;
        s.amount = s.amount.plus(o.owed()).value_or(s.amount);
        if (o.daysOverdue > 0) s.overdue = s.overdue.plus(o.owed()).value_or(s.overdue);
    }
    QList<Subtotal> totals;
    for (const auto& [key, s] : months) totals.append(s);
    return totals;
}

// The same columns as the screen's grid, with amounts written by csvAmount. Unlike the grid, the
// paid amount is written even when it is zero.
QList<QStringList> instalmentRows(const QList<OpenInstalment>& instalments) {
    QList<QStringList> rows = {
        {QStringLiteral("Scadenza"), QStringLiteral("Fattura"), QStringLiteral("Data fattura"),
         QStringLiteral("Cliente"), QStringLiteral("Rata"), QStringLiteral("Importo"),
         QStringLiteral("Giorni di ritardo"), QStringLiteral("Pagato"), QStringLiteral("Da incassare")}};
    for (const OpenInstalment& o : instalments)
        rows.append({o.due.toString(QStringLiteral("dd/MM/yyyy")), o.invoice,
                     o.invoiceDate.toString(QStringLiteral("dd/MM/yyyy")), o.customerName,
                     QStringLiteral("%1/%2").arg(o.instalment).arg(o.instalments),
                     common::csvAmount(o.amount),
                     o.daysOverdue > 0 ? QString::number(o.daysOverdue) : QString(),
                     common::csvAmount(o.paid), common::csvAmount(o.owed())});
    return rows;
}

}  // namespace receivables
