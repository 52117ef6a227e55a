/*
 * Adds to a stored invoice the line that charges the stamp duty to the customer, and tells whether
 * that line is already there. A line is recognised by isStampDutyLine together with the Natura of
 * its VAT code, looked up per line in the table IVA. addStampDutyLine loads the invoice, copies
 * its last line as a template with every value cleared, and fills the columns the kind has. It
 * then saves the whole invoice inside one transaction, together with any VAT code it had to
 * create.
 */
#include "documents/stampduty.h"

#include "common/paymentterms.h"
#include "common/settings.h"
#include "data/database.h"
#include "data/recordset.h"
#include "documents/document.h"
#include "documents/documentkind.h"
#include "documents/documentprinting.h"
#include "documents/documentstore.h"

namespace documents {

namespace {

// A null code gives an empty Natura without touching the database; otherwise the code's IVA_Natura
// is returned as text.
QString naturaOf(data::Database& database, const QVariant& code) {
    if (code.isNull()) return {};
    return database.scalar(QStringLiteral("select IVA_Natura from IVA where IVA_Codice = ?"), {code})
        .toString();
}

// The VAT code the stamp line takes: the first without VAT of Natura N1, made when there is none.
QVariant stampDutyVatCode(data::Database& database) {
    const QString find = QStringLiteral(
        "select IVA_Codice from IVA where IVA_Aliquota = 0 and upper(trim(IVA_Natura)) = 'N1' order by "
        "IVA_Codice limit 1");
    // After the insert the same query runs again, so the returned code is whatever key the
    // database gave the new record.
    QVariant code = database.scalar(find);
    if (!code.isNull()) return code;
    database.execute(QStringLiteral(
        "insert into IVA (IVA_Aliquota, IVA_Descrizione, IVA_Natura) values (0, 'Escluso art. 15', 'N1')"));
    return database.scalar(find);
}

}  // namespace

bool stampDutyCharged(data::Database& database) {
    return common::Settings::read(database).flag(QStringLiteral("imp_Bollo_Cliente"));
}

// Stops at the first matching row; each row checked costs one query for its Natura.
bool hasStampDutyLine(data::Database& database, const Document& document) {
    for (int row = 0; row < document.lineCount(); ++row)
        if (isStampDutyLine(document, row, naturaOf(database, document.lineValue(row, LineColumn::Vat))))
            return true;
    return false;
}

bool addStampDutyLine(data::Database& database, const QVariant& number) {
    data::Database::Transaction transaction(database);
    DocumentStore store(database);
    std::optional<Document> invoice = store.load(invoiceKind(), number);
    // A missing invoice, one with no lines (there is no line to copy the record's shape from) or
    // one that already has the line is left untouched, and the transaction is not committed.
    if (!invoice || invoice->lineCount() == 0 || hasStampDutyLine(database, *invoice)) return false;
    const DocumentKind& kind = invoice->kind();
    // The last line is copied only for its shape, meaning its fields. They are cleared next, so no
    // value of the original line carries over.
    StoredRecord line = invoice->lines.last();
    for (QVariant& value : line.values) value = QVariant();
    // Columns the kind lacks, where columnIndex is below 0, are skipped, so the line is still
    // added with the columns that do exist.
    const auto set = [&](LineColumn role, const QVariant& value) {
        const int column = kind.columnIndex(role);
        if (column >= 0) line.setValue(kind.columns.at(column).field, value);
    };
    // kStampDutyCents as euros in a double: 200 cents, the 2,00 the header gives, becomes 2.0.
    const double stamp = double(common::kStampDutyCents) / 100;
    set(LineColumn::Description, common::kStampDutyLine);
    set(LineColumn::Quantity, 1.0);
    set(LineColumn::Price, stamp);
    set(LineColumn::Amount, stamp);
    set(LineColumn::Vat, stampDutyVatCode(database));
    set(LineColumn::Total, stamp);
    invoice->lines.append(line);
    // The new VAT code, when one was made, is in the table the figures are worked out by.
    DocumentStore(database).save(*invoice);
    // Committed only after the save, so the VAT code made by stampDutyVatCode and the rewritten
    // invoice go in the same transaction.
    transaction.commit();
    return true;
}

}  // namespace documents
