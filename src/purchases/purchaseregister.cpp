/*
 * Imports received electronic invoice files into the FattureRicevute tables and reads them back
 * for the register. importReceivedInvoices expands folders and reads each file (XML, .p7m or a ZIP
 * of them) through readInvoiceFile and the schema. It then finds or adds the supplier, skips
 * documents already recorded, and stores each document with the file's bytes, its VAT summary rows
 * and its instalments. The read side builds entry lists from one shared column list and returns a
 * document's summary, instalments and stored bytes. It also re-reads a document from those bytes
 * by its body number, and marks it paid or deletes it with its rows.
 */
#include "purchases/purchaseregister.h"

#include "data/database.h"
#include "data/recordset.h"
#include "einvoice/schemavalidator.h"
#include "platform/clock.h"
#include "purchases/zipreader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace purchases {

namespace {

// Import time is stored as text in this form; one value is shared by every row of an import.
const QString kTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// One file to read: its name for the messages and its bytes, or why it could not be read.
struct Source {
    QString name;
    QByteArray bytes;
};

// Matched by suffix, ignoring case, so FILE.XML and a name ending .xml.p7m both count.
bool isInvoiceName(const QString& name) {
    return name.endsWith(QStringLiteral(".xml"), Qt::CaseInsensitive) ||
           name.endsWith(QStringLiteral(".p7m"), Qt::CaseInsensitive);
}

bool isZipName(const QString& name) {
    return name.endsWith(QStringLiteral(".zip"), Qt::CaseInsensitive);
}

QString dateText(const QDate& date) {
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

// Used in the report lines, in the form "<type> n. <number> del dd/MM/yyyy di <supplier>".
QString title(const ReceivedInvoice& invoice) {
    return QStringLiteral("%1 n. %2 del %3 di %4")
        .arg(documentTypeName(invoice.type), invoice.number, dateText(invoice.date), invoice.supplier.name);
}

// The file's documents, each with the file's bytes and name, or why the file is refused.
struct ReadDocuments {
    struct Item {
        ReceivedInvoice invoice;
        QString fileName;
        QByteArray bytes;
        bool isSigned = false;
    };
    QList<Item> items;
    // A non-empty error refuses the whole file, while the notes gathered stay valid even then.
    QString error;
    QStringList notes;
};

// Gives one item per document in the file, each carrying the whole file's bytes, so a file with
// several bodies is stored once per document.
void readOne(const QString& name, const QByteArray& bytes, const einvoice::SchemaValidator& schema,
             ReadDocuments& out) {
    const ReadFile file = readInvoiceFile(bytes, schema);
    // The signature note is added before the error checks, so a refused signed file still reports
    // it.
    if (file.isSigned)
        out.notes.append(
            QStringLiteral(
                "%1: firma digitale presente, %2; l'attendibilità del certificato non è verificata")
                .arg(name, file.signedContentRead ? QStringLiteral("contenuto letto")
                                                  : QStringLiteral("contenuto non leggibile")));
    if (!file.error.isEmpty()) {
        out.error = QStringLiteral("%1: %2.").arg(name, file.error);
        return;
    }
    // A file read without error but holding no document is refused too, so every accepted file
    // adds at least one item.
    if (file.invoices.isEmpty()) {
        out.error = QStringLiteral("%1: il file non contiene documenti.").arg(name);
        return;
    }
    for (const ReceivedInvoice& invoice : file.invoices)
        out.items.append({invoice, name, bytes, file.isSigned});
}

// A file that is too large, unreadable or a bad archive sets error. A ZIP, recognised by name or
// by content, is taken all or nothing. Anything else goes to readOne whatever its suffix.
ReadDocuments readPath(const QString& path, const einvoice::SchemaValidator& schema) {
    ReadDocuments result;
    const QFileInfo info(path);
    const QString name = info.fileName();
    // The size is looked at before a byte is read.
    if (info.size() > kMaxFileSize) {
        // Sizes are shown in whole megabytes, truncated: a file of 7.9 MB reads as 7.
        result.error =
            QStringLiteral("%1: il file è troppo grande (%2 MB; una fattura elettronica non supera i %3 MB).")
                .arg(name)
                .arg(info.size() / (1024 * 1024))
                .arg(kMaxFileSize / (1024 * 1024));
        return result;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = QStringLiteral("%1: il file non si può leggere (%2).").arg(name, file.errorString());
        return result;
    }
    // Reading stops one byte past the limit, so what is read stays bounded even if the file grew
    // after the size check.
    const QByteArray bytes = file.read(kMaxFileSize + 1);
    if (isZipName(name) || looksLikeZip(bytes)) {
        const ZipContents zip = readZip(bytes, kMaxFileSize);
        if (!zip.error.isEmpty()) {
            result.error = QStringLiteral("%1: %2.").arg(name, zip.error);
            return result;
        }
        QStringList others;
        // One entry without an invoice suffix refuses the whole archive before any entry is
        // parsed, and all such names are listed.
        for (const ZipEntry& entry : zip.entries)
            if (!isInvoiceName(entry.name)) others.append(entry.name);
        if (!others.isEmpty()) {
            result.error = QStringLiteral(
                               "%1: l'archivio contiene file che non sono fatture elettroniche (%2); "
                               "non è stato importato nulla.")
                               .arg(name, others.join(QStringLiteral(", ")));
            return result;
        }
        if (zip.entries.isEmpty()) {
            result.error = QStringLiteral("%1: l'archivio è vuoto.").arg(name);
            return result;
        }
        // Entries are parsed in archive order. The first refused one clears what earlier entries
        // gave, so the archive imports whole or not at all, while its signature notes are kept.
        for (const ZipEntry& entry : zip.entries) {
            ReadDocuments one;
            readOne(entry.name, entry.data, schema, one);
            result.notes += one.notes;
            if (!one.error.isEmpty()) {
                result.error =
                    QStringLiteral("%1, %2 Non è stato importato nulla dell'archivio.").arg(name, one.error);
                result.items.clear();
                return result;
            }
            result.items += one.items;
        }
        return result;
    }
    readOne(name, bytes, schema, result);
    return result;
}

// A folder gives only its own files with an invoice or ZIP suffix, sorted by name, and not those
// in subfolders. Any other path is kept whatever its suffix. Repeated paths are not merged, so the
// documents of a file named twice are refused the second time as duplicates.
QStringList expand(const QStringList& paths) {
    QStringList files;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        if (info.isDir()) {
            const QDir dir(path);
            for (const QString& name : dir.entryList(QDir::Files, QDir::Name))
                if (isInvoiceName(name) || isZipName(name)) files.append(dir.filePath(name));
        } else {
            files.append(path);
        }
    }
    return files;
}

// The supplier of the registry with the VAT number (or, without one, the tax code); 0 when none.
qlonglong findSupplier(data::Database& database, const Supplier& supplier) {
    // Matches the value as given or with the VAT country in front, so both the bare number and IT
    // followed by it match. Only rows with anag_Fornitore set count; min picks the lowest counter
    // when several match, and an empty value never matches.
    const auto lookup = [&](const char* column, const QString& value) -> qlonglong {
        if (value.isEmpty()) return 0;
        return database
            .scalar(QStringLiteral("select min(anag_Contatore) from Anagrafica where anag_Fornitore <> 0 and "
                                   "(%1 = ? or %1 = ?)")
                        .arg(QLatin1StringView(column)),
                    {value, QString(supplier.vatCountry + value)})
            .toLongLong();
    };
    // This order decides which registry row wins when the VAT number and the tax code point to
    // different suppliers.
    if (const qlonglong id = lookup("anag_Partita_Iva", supplier.vatNumber)) return id;
    if (const qlonglong id = lookup("anag_Codice_Fiscale", supplier.taxCode)) return id;
    // A tax code that is the VAT number itself, as companies' often are.
    if (const qlonglong id = lookup("anag_Codice_Fiscale", supplier.vatNumber)) return id;
    return 0;
}

// Empty province, VAT number and tax code are stored as null, and an empty country as IT. The row
// is marked as a supplier so that findSupplier finds it next time. The new id is read back as the
// highest counter.
qlonglong addSupplier(data::Database& database, const Supplier& supplier) {
    database.execute(
        QStringLiteral("insert into Anagrafica (anag_Denominazione, anag_Indirizzo, anag_Cap, "
                       "anag_Località, anag_Provincia, anag_Nazione, anag_Partita_Iva, "
                       "anag_Codice_Fiscale, anag_Fornitore) values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {supplier.name, supplier.address, supplier.postCode, supplier.town,
         supplier.province.isEmpty() ? QVariant() : QVariant(supplier.province),
         supplier.country.isEmpty() ? QVariant(QStringLiteral("IT")) : QVariant(supplier.country),
         supplier.vatNumber.isEmpty() ? QVariant() : QVariant(supplier.vatNumber),
         supplier.taxCode.isEmpty() ? QVariant() : QVariant(supplier.taxCode), true});
    return database.scalar(QStringLiteral("select max(anag_Contatore) from Anagrafica")).toLongLong();
}

// An invalid date is stored as null rather than as text.
QVariant dateValue(const QDate& date) {
    return date.isValid() ? QVariant(date.toString(Qt::ISODate)) : QVariant();
}

// Only the first ten characters are parsed, so a stored time is dropped; null or unreadable text
// gives an invalid date.
QDate dateOf(const QVariant& value) {
    return QDate::fromString(value.toString().left(10), Qt::ISODate);
}

// Ends with a space so that a where or order by clause can follow. The left join keeps documents
// whose supplier row is gone, with an empty name and VAT number.
const QString kEntryColumns = QStringLiteral(
    "select fr_Id, fr_Fornitore, anag_Denominazione, anag_Partita_Iva, fr_Tipo, fr_Numero, fr_Data, "
    "fr_Imponibile, fr_IVA, fr_Totale, fr_Modalita_Pagamento, fr_Pagato, fr_Data_Pagamento, fr_Firmata, "
    "fr_Nome_File, fr_Corpo, fr_Data_Ora_Importazione from FattureRicevute left join Anagrafica on "
    "anag_Contatore = fr_Fornitore ");

// The clause is appended after the column list and must hold one ? per parameter, in the same
// order.
QList<RegisterEntry> readEntries(data::Database& database, const QString& where,
                                 const QVariantList& parameters) {
    QList<RegisterEntry> entries;
    const auto rs = database.openReadOnlyRecordset(kEntryColumns + where, parameters);
    for (; !rs->eof(); rs->moveNext()) {
        const auto value = [&](const char* column) { return rs->value(QString::fromLatin1(column)); };
        RegisterEntry entry;
        entry.id = value("fr_Id").toLongLong();
        entry.supplierId = value("fr_Fornitore").toLongLong();
        entry.supplierName = value("anag_Denominazione").toString();
        entry.supplierVat = value("anag_Partita_Iva").toString();
        entry.type = value("fr_Tipo").toString();
        entry.number = value("fr_Numero").toString();
        entry.date = dateOf(value("fr_Data"));
        entry.taxable = common::Money::fromStored(value("fr_Imponibile"));
        entry.vat = common::Money::fromStored(value("fr_IVA"));
        entry.total = common::Money::fromStored(value("fr_Totale"));
        entry.paymentMethod = value("fr_Modalita_Pagamento").toString();
        entry.paid = value("fr_Pagato").toInt() != 0;
        entry.paidOn = dateOf(value("fr_Data_Pagamento"));
        entry.isSigned = value("fr_Firmata").toInt() != 0;
        entry.fileName = value("fr_Nome_File").toString();
        // body is the document's position in its file, counted from 1, as documentOf uses it.
        entry.body = value("fr_Corpo").toInt();
        entry.imported = value("fr_Data_Ora_Importazione").toString();
        entries.append(entry);
    }
    return entries;
}

}  // namespace

QString documentTypeName(const QString& code) {
    static const QHash<QString, QString> names{
        {QStringLiteral("TD01"), QStringLiteral("Fattura")},
        {QStringLiteral("TD02"), QStringLiteral("Acconto/anticipo su fattura")},
        {QStringLiteral("TD03"), QStringLiteral("Acconto/anticipo su parcella")},
        {QStringLiteral("TD04"), QStringLiteral("Nota di credito")},
        {QStringLiteral("TD05"), QStringLiteral("Nota di debito")},
        {QStringLiteral("TD06"), QStringLiteral("Parcella")},
        {QStringLiteral("TD24"), QStringLiteral("Fattura differita")},
        {QStringLiteral("TD25"), QStringLiteral("Fattura differita (triangolazione)")},
    };
    // An unknown code is shown as it is: TD16 gives "Documento TD16".
    return names.value(code, QStringLiteral("Documento ") + code);
}

// Fills the report file by file: imported and refused lines, notes, and the count of documents
// stored. A refused file does not stop the files after it.
ImportReport importReceivedInvoices(data::Database& database, const QStringList& paths,
                                    const einvoice::SchemaValidator& schema) {
    ImportReport report;
    const QString now = platform::clock().now().toString(kTimeFormat);
    // One transaction for the whole import, one savepoint for each file: a folder of a thousand
    // files is written to disk once, not a thousand times.
    auto whole = database.transaction();
    for (const QString& path : expand(paths)) {
        const ReadDocuments read = readPath(path, schema);
        report.notes += read.notes;
        if (!read.error.isEmpty()) {
            report.refused.append(read.error);
            continue;
        }
        QStringList imported;
        QStringList refused;
        QStringList added;
        int documents = 0;
        // This savepoint groups the file's inserts, which are committed together after its loop.
        auto transaction = database.transaction();
        for (const ReadDocuments::Item& item : read.items) {
            const ReceivedInvoice& invoice = item.invoice;
            // A supplier is added only when none matches. A document of a new supplier is never a
            // duplicate, since no row refers to the new id yet.
            qlonglong supplier = findSupplier(database, invoice.supplier);
            const bool isNew = supplier == 0;
            if (isNew) supplier = addSupplier(database, invoice.supplier);
            // A duplicate is the same supplier, number and date, whether already in the register
            // or stored earlier in this run. It is reported and skipped while the file's other
            // documents go on.
            const bool duplicate =
                database
                    .scalar(QStringLiteral("select count(*) from FattureRicevute where fr_Fornitore = ? and "
                                           "fr_Numero = ? and fr_Data = ?"),
                            {supplier, invoice.number, invoice.date.toString(Qt::ISODate)})
                    .toInt() > 0;
            if (duplicate) {
                refused.append(QStringLiteral("%1 (%2): è già nel registro e non è stata importata di nuovo.")
                                   .arg(title(invoice), item.fileName));
                continue;
            }
            if (isNew)
                added.append(QStringLiteral("Fornitore aggiunto all'anagrafica: %1 (partita IVA %2).")
                                 .arg(invoice.supplier.name,
                                      invoice.supplier.vatCountry + invoice.supplier.vatNumber));
            // fr_Pagato starts at 0. The whole file's bytes and the body number are stored so that
            // documentOf can rebuild the document later.
            database.execute(
                QStringLiteral(
                    "insert into FattureRicevute (fr_Fornitore, fr_Numero, fr_Data, fr_Tipo, fr_Divisa, "
                    "fr_Imponibile, fr_IVA, fr_Totale, fr_Modalita_Pagamento, fr_Condizioni_Pagamento, "
                    "fr_Pagato, fr_Firmata, fr_Nome_File, fr_Corpo, fr_File, fr_Data_Ora_Importazione) "
                    "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?)"),
                {supplier, invoice.number, invoice.date.toString(Qt::ISODate), invoice.type, invoice.currency,
                 invoice.taxable.toDouble(), invoice.vat.toDouble(), invoice.total.toDouble(),
                 invoice.paymentMethod.isEmpty() ? QVariant() : QVariant(invoice.paymentMethod),
                 invoice.paymentTerms.isEmpty() ? QVariant() : QVariant(invoice.paymentTerms), item.isSigned,
                 item.fileName, invoice.body, item.bytes, now});
            // The new document's id is read as the highest fr_Id; the summary and instalment rows
            // below hang on it.
            const qlonglong id =
                database.scalar(QStringLiteral("select max(fr_Id) from FattureRicevute")).toLongLong();
            for (const VatSummary& summary : invoice.summary)
                database.execute(
                    QStringLiteral("insert into FattureRicevuteRiepilogo (frr_Fattura, frr_Aliquota, "
                                   "frr_Natura, frr_Imponibile, frr_Imposta, frr_Esigibilita) values "
                                   "(?, ?, ?, ?, ?, ?)"),
                    {id, summary.rate, summary.nature.isEmpty() ? QVariant() : QVariant(summary.nature),
                     summary.taxable.toDouble(), summary.tax.toDouble(),
                     summary.chargeability.isEmpty() ? QVariant() : QVariant(summary.chargeability)});
            for (const Instalment& instalment : invoice.instalments)
                database.execute(
                    QStringLiteral("insert into FattureRicevuteScadenze (frs_Fattura, frs_Modalita, "
                                   "frs_Scadenza, frs_Importo) values (?, ?, ?, ?)"),
                    {id, instalment.method, dateValue(instalment.due), instalment.amount.toDouble()});
            imported.append(QStringLiteral("%1 (%2)").arg(title(invoice), item.fileName));
            ++documents;
        }
        // The file's lists join the report only after its savepoint is committed.
        transaction.commit();
        report.imported += imported;
        report.refused += refused;
        report.notes += added;
        report.documents += documents;
    }
    // The whole import is committed here at once.
    whole.commit();
    return report;
}

// Filters left empty are skipped, text filters are trimmed, and the dates are inclusive. For
// example, supplier " abc " matches names containing abc or a VAT number equal to abc. With no
// filter, every document is listed.
QList<RegisterEntry> registerEntries(data::Database& database, const RegisterFilter& filter) {
    QStringList conditions;
    QVariantList parameters;
    if (!filter.supplier.trimmed().isEmpty()) {
        conditions.append(QStringLiteral("(anag_Denominazione like ? or anag_Partita_Iva = ?)"));
        // Two parameters for the one condition, in the order of its placeholders.
        parameters << QString(u'%' + filter.supplier.trimmed() + u'%') << filter.supplier.trimmed();
    }
    if (!filter.number.trimmed().isEmpty()) {
        conditions.append(QStringLiteral("fr_Numero like ?"));
        parameters << QString(u'%' + filter.number.trimmed() + u'%');
    }
    if (filter.from.isValid()) {
        conditions.append(QStringLiteral("fr_Data >= ?"));
        parameters << filter.from.toString(Qt::ISODate);
    }
    if (filter.to.isValid()) {
        conditions.append(QStringLiteral("fr_Data <= ?"));
        parameters << filter.to.toString(Qt::ISODate);
    }
    const QString where = conditions.isEmpty()
                              ? QString()
                              : QString(QStringLiteral("where ") + conditions.join(QStringLiteral(" and ")));
    // Documents of the same date are listed by id.
    return readEntries(database, where + QStringLiteral(" order by fr_Data, fr_Id"), parameters);
}

// nullopt when no row has the id.
std::optional<RegisterEntry> registerEntry(data::Database& database, qlonglong id) {
    const QList<RegisterEntry> entries = readEntries(database, QStringLiteral("where fr_Id = ?"), {id});
    if (entries.isEmpty()) return std::nullopt;
    return entries.first();
}

// Rows come in the order they were inserted, which is the order of the file at import.
QList<VatSummary> summaryOf(data::Database& database, qlonglong id) {
    QList<VatSummary> result;
    const auto rs = database.openReadOnlyRecordset(
        QStringLiteral("select frr_Aliquota, frr_Natura, frr_Imponibile, frr_Imposta, frr_Esigibilita from "
                       "FattureRicevuteRiepilogo where frr_Fattura = ? order by frr_Id"),
        {id});
    for (; !rs->eof(); rs->moveNext()) {
        VatSummary summary;
        summary.rate = rs->value(QStringLiteral("frr_Aliquota")).toDouble();
        summary.nature = rs->value(QStringLiteral("frr_Natura")).toString();
        summary.taxable = common::Money::fromStored(rs->value(QStringLiteral("frr_Imponibile")));
        summary.tax = common::Money::fromStored(rs->value(QStringLiteral("frr_Imposta")));
        summary.chargeability = rs->value(QStringLiteral("frr_Esigibilita")).toString();
        result.append(summary);
    }
    return result;
}

QList<Instalment> instalmentsOf(data::Database& database, qlonglong id) {
    QList<Instalment> result;
    const auto rs = database.openReadOnlyRecordset(
        QStringLiteral("select frs_Modalita, frs_Scadenza, frs_Importo from FattureRicevuteScadenze where "
                       "frs_Fattura = ? order by frs_Id"),
        {id});
    for (; !rs->eof(); rs->moveNext())
        result.append({rs->value(QStringLiteral("frs_Modalita")).toString(),
                       dateOf(rs->value(QStringLiteral("frs_Scadenza"))),
                       common::Money::fromStored(rs->value(QStringLiteral("frs_Importo"))),
                       {}});
    return result;
}

// The bytes stored for the document at import.
QByteArray originalFile(data::Database& database, qlonglong id) {
    return database.scalar(QStringLiteral("select fr_File from FattureRicevute where fr_Id = ?"), {id})
        .toByteArray();
}

// Re-reads the stored file with the schema and picks the document by its 1-based body number: body
// 2 gives invoices.at(1). A missing row, a read error or a body outside 1 to the count gives
// nullopt.
std::optional<ReceivedInvoice> documentOf(data::Database& database, qlonglong id,
                                          const einvoice::SchemaValidator& schema) {
    const std::optional<RegisterEntry> entry = registerEntry(database, id);
    if (!entry) return std::nullopt;
    const ReadFile file = readInvoiceFile(originalFile(database, id), schema);
    if (!file.error.isEmpty() || entry->body < 1 || entry->body > file.invoices.size()) return std::nullopt;
    return file.invoices.at(entry->body - 1);
}

// Marking a document not paid clears the date; marking it paid with an invalid date stores a null
// date.
void setPaid(data::Database& database, qlonglong id, bool paid, const QDate& on) {
    database.execute(
        QStringLiteral("update FattureRicevute set fr_Pagato = ?, fr_Data_Pagamento = ? where fr_Id = ?"),
        {paid, paid ? dateValue(on) : QVariant(), id});
}

// The summary and instalment rows are deleted first, then the document, all in one transaction
// committed after the three deletes.
void removeEntry(data::Database& database, qlonglong id) {
    auto transaction = database.transaction();
    database.execute(QStringLiteral("delete from FattureRicevuteRiepilogo where frr_Fattura = ?"), {id});
    database.execute(QStringLiteral("delete from FattureRicevuteScadenze where frs_Fattura = ?"), {id});
    database.execute(QStringLiteral("delete from FattureRicevute where fr_Id = ?"), {id});
    transaction.commit();
}

}  // namespace purchases
