/*
 * Turns stored documents into new ones of another kind and keeps the DocumentiCollegati table,
 * which links each made document to its sources. convertDocument builds an unsaved Conversion from
 * one document and deferredInvoice builds one from several delivery notes; either returns a
 * refusal text instead when a check fails. keepChosenLines narrows the lines of a Conversion, and
 * writeConversionLines saves them under a transaction. conversionRefusal rechecks a document's
 * sources, linkSources records the links and unlinkDocument removes them. madeFrom, which keeps
 * only links whose made document still has a header, underlies every "taken up" check and the
 * state texts, while credited bounds credit notes by what already corrects an invoice.
 */
#include "documents/conversion.h"

#include "data/database.h"
#include "data/recordset.h"
#include "documents/documentstore.h"
#include "documents/numbering.h"
#include "documents/numbertext.h"

#include <QLocale>
#include <climits>
#include <numeric>

namespace documents {

namespace {

// Each row ties a made document (dc_Tipo, dc_Numero) to one source (dc_Origine_Tipo,
// dc_Origine_Numero); the types are header table names and the numbers are in linkNumber form.
const QString kLinks = QStringLiteral("DocumentiCollegati");

// Kinds are told apart by header table name, compared exactly here, while kindOfTable ignores case
// when reading stored names.
bool isQuote(const DocumentKind& kind) {
    return kind.headerTable == quoteKind().headerTable;
}
bool isDeliveryNote(const DocumentKind& kind) {
    return kind.headerTable == deliveryNoteKind().headerTable;
}
bool isInvoice(const DocumentKind& kind) {
    return kind.headerTable == invoiceKind().headerTable;
}
bool isCreditNote(const DocumentKind& kind) {
    return kind.headerTable == creditNoteKind().headerTable;
}

// Maps a stored dc_Tipo back to one of the four kinds; an unknown name gives nullptr, and madeFrom
// skips that link.
const DocumentKind* kindOfTable(const QString& table) {
    for (const DocumentKind* kind : {&invoiceKind(), &deliveryNoteKind(), &quoteKind(), &creditNoteKind()})
        if (kind->headerTable.compare(table, Qt::CaseInsensitive) == 0) return kind;
    return nullptr;
}

// The number as the links hold it: text, a quote's whole number written out.
QString linkNumber(const DocumentKind& kind, const QVariant& number) {
    return storedNumber(kind, number).toString();
}

// "la fattura n. 05-00001", "il DDT n. 05-00001".
QString named(const DocumentKind& kind, const QVariant& number) {
    const QString n = linkNumber(kind, number);
    if (isQuote(kind)) return QStringLiteral("il preventivo n. %1").arg(n);
    if (isDeliveryNote(kind)) return QStringLiteral("il DDT n. %1").arg(n);
    if (isCreditNote(kind)) return QStringLiteral("la nota di credito n. %1").arg(n);
    if (isInvoice(kind)) return QStringLiteral("la fattura n. %1").arg(n);
    // Kinds other than the four fall back to their caption, such as "Caption n. 7".
    return kind.caption + QStringLiteral(" n. ") + n;
}

QString capitalized(QString text) {
    // Only the first character changes: "la fattura n. 1" becomes "La fattura n. 1".
    if (!text.isEmpty()) text[0] = text[0].toUpper();
    return text;
}

// What a new document of a kind is called in "impossibile creare …".
QString newOne(const DocumentKind& kind) {
    // Any kind that is not a delivery note, credit note or quote is called "la fattura".
    if (isDeliveryNote(kind)) return QStringLiteral("il DDT");
    if (isCreditNote(kind)) return QStringLiteral("la nota di credito");
    if (isQuote(kind)) return QStringLiteral("il preventivo");
    return QStringLiteral("la fattura");
}

// Compares the stored form of the number, so a quote number matches however it was passed; table
// and column names go in brackets.
bool headerExists(data::Database& database, const DocumentKind& kind, const QVariant& number) {
    return database
               .scalar(QStringLiteral("select count(*) from [%1] where [%2] = ?")
                           .arg(kind.headerTable, kind.header.number),
                       {storedNumber(kind, number)})
               .toLongLong() > 0;
}

// A null, zero or negative code answers false without a query.
bool customerExists(data::Database& database, const QVariant& code) {
    if (code.isNull() || code.toLongLong() <= 0) return false;
    return database.scalar(QStringLiteral("select count(*) from Anagrafica where anag_Contatore = ?"), {code})
               .toLongLong() > 0;
}

// The document still stored that was made from a source; a link whose document was deleted by other
// means counts for nothing.
std::optional<DocumentSource> madeFrom(data::Database& database, const DocumentKind& kind,
                                       const QVariant& number) {
    // Ordered by dc_Id, so the earliest recorded link whose document still exists is the one
    // answered.
    const auto links = database.openReadOnlyRecordset(
        QStringLiteral(
            "select dc_Tipo, dc_Numero from %1 where dc_Origine_Tipo = ? and dc_Origine_Numero = ? "
            "order by dc_Id")
            .arg(kLinks),
        {kind.headerTable, linkNumber(kind, number)});
    for (links->moveFirst(); !links->eof(); links->moveNext()) {
        const DocumentKind* made = kindOfTable(links->value(QStringLiteral("dc_Tipo")).toString());
        const QVariant madeNumber = links->value(QStringLiteral("dc_Numero"));
        // A link to an unknown kind or to a deleted header is passed over, and the next one is
        // tried.
        if (made && headerExists(database, *made, madeNumber)) return DocumentSource{made, madeNumber};
    }
    return std::nullopt;
}

// A quote or a delivery note is taken up once; what it was taken up into.
QString takenUpMessage(data::Database& database, const DocumentKind& kind, const QVariant& number,
                       const DocumentKind* except = nullptr, const QVariant& exceptNumber = {}) {
    // Only quotes and delivery notes can be taken up; any other kind gives an empty text.
    if (!isQuote(kind) && !isDeliveryNote(kind)) return {};
    const std::optional<DocumentSource> made = madeFrom(database, kind, number);
    if (!made) return {};
    // The document being saved does not block its own source: when the made document is `except`
    // with the same number in link form, nothing is reported.
    if (except && made->kind == except &&
        linkNumber(*except, made->number) == linkNumber(*except, exceptNumber))
        return {};
    if (isDeliveryNote(kind))
        return capitalized(named(kind, number)) + QStringLiteral(" è già stato fatturato con ") +
               named(*made->kind, made->number) + QLatin1Char('.');
    // Only quotes reach here; a DDT made from a quote takes the masculine "creato", any other made
    // kind the feminine "creata".
    const QString created = isDeliveryNote(*made->kind) ? QStringLiteral(" è già stato creato ")
                                                        : QStringLiteral(" è già stata creata ");
    // mid(2) drops the article "il", so "il preventivo n. 7" becomes "Dal preventivo n. 7 è già
    // stata creata la fattura n. …".
    return QStringLiteral("Dal") + named(kind, number).mid(2) + created + named(*made->kind, made->number) +
           QLatin1Char('.');
}

// What the credit notes correcting an invoice come to, the one numbered `except` left out.
common::Money credited(data::Database& database, const QVariant& invoice, const QVariant& except = {}) {
    // Numbers are read out in full before any note is loaded, so the loads do not run while the
    // recordset is still being read.
    const DocumentKind& notes = creditNoteKind();
    const auto records = database.openReadOnlyRecordset(
        QStringLiteral("select fat_Numero from [%1] where fat_Numero_Fattura_Rettificata = ?")
            .arg(notes.headerTable),
        {invoice.toString()});
    QStringList numbers;
    for (records->moveFirst(); !records->eof(); records->moveNext())
        numbers.append(records->value(QStringLiteral("fat_Numero")).toString());
    DocumentStore store(database);
    common::Money sum;
    for (const QString& number : numbers) {
        // The excluded note is matched by text, ignoring case.
        if (!except.isNull() && number.compare(except.toString(), Qt::CaseInsensitive) == 0) continue;
        const std::optional<Document> note = store.load(notes, number);
        if (!note) continue;
        // Stored figures are preferred; otherwise the total is computed from the lines.
        const common::Money total = note->hasStoredFigures() ? note->storedTotal() : note->figures().total();
        // When plus gives no value the sum stays as it was, so that note adds nothing.
        sum = sum.plus(total).value_or(sum);
    }
    return sum;
}

// The same choice as in credited: stored total first, otherwise the computed one.
common::Money totalOf(const Document& document) {
    return document.hasStoredFigures() ? document.storedTotal() : document.figures().total();
}

QString euro(common::Money amount) {
    return QStringLiteral("€ ") + amount.toString();
}

// The lines of `source` as lines of `target`'s kind, each cell by what it holds. A discount the target
// has no column for is kept in the amount and named in the description.
void copyLines(const Document& source, Document& target) {
    const DocumentKind& to = target.kind();
    // Whether the target grid has a discount column to carry the value.
    const bool discountKept = to.columnIndex(LineColumn::Discount) >= 0;
    for (int row = 0; row < source.lineCount(); ++row) {
        StoredRecord line;
        // Cells are read by role, not by position, so a source with a different column layout
        // still fills the matching target columns; the Number column is not copied.
        for (const GridColumn& column : to.columns) {
            if (column.role == LineColumn::Number) continue;
            line.setValue(column.field, source.lineValue(row, column.role));
        }
        const double discount = source.lineValue(row, LineColumn::Discount).toDouble();
        // For a discount of 10.5 with no column, "Vite M6" becomes "Vite M6 (sconto 10,5%)" in the
        // Italian format; without a description column the discount goes unnamed.
        if (!discountKept && discount != 0) {
            const int description = to.columnIndex(LineColumn::Description);
            if (description >= 0) {
                const QString field = to.columns.at(description).field;
                const QString noted =
                    line.value(field).toString() +
                    QStringLiteral(" (sconto %1%)").arg(QLocale(QLocale::Italian).toString(discount));
                line.setValue(field, noted);
            }
        }
        target.lines.append(line);
    }
}

// A line that only says something: a heading over the lines that follow.
StoredRecord headingLine(const DocumentKind& kind, const QString& text, const QVariant& vat) {
    // Only the description and VAT cells are set; every other cell of the heading stays empty.
    StoredRecord line;
    for (const GridColumn& column : kind.columns) {
        if (column.role == LineColumn::Description)
            line.setValue(column.field, text);
        else if (column.role == LineColumn::Vat)
            line.setValue(column.field, vat);
    }
    return line;
}

// A new document of `kind`: its next number, the date, and the customer and payment of `source`.
Document newDocument(const DocumentKind& kind, const Document& source, const QDate& today) {
    // The number is taken when the document is built and may be used by someone else before
    // saving, which writeConversionLines checks. Payment is read under the source kind's field
    // name and written under the target's.
    Document document(kind);
    document.header.setValue(kind.header.number, nextNumber(kind));
    document.header.setValue(kind.header.date, today);
    document.header.setValue(kind.header.customer, source.customer());
    document.header.setValue(kind.header.payment, source.value(source.kind().header.payment));
    return document;
}

// A Conversion carrying only the refusal text.
Conversion refused(const QString& text) {
    Conversion conversion;
    conversion.refusal = text;
    return conversion;
}

// A value that is not a valid date is shown as its raw text.
QString dateText(const QVariant& value) {
    const QDate date = value.toDate();
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : value.toString();
}

}  // namespace

// The checks run in this order and the first that fails is the answer: the source is saved, its
// customer still exists, it has not been taken up, and for a credit note the invoice is not
// already fully credited.
Conversion convertDocument(data::Database& database, const DocumentKind& from, const QVariant& number,
                           const DocumentKind& to, const QDate& today) {
    DocumentStore store(database);
    const std::optional<Document> source = store.load(from, number);
    const QString impossible = QStringLiteral(": impossibile creare ") + newOne(to) + QLatin1Char('.');
    if (!source)
        return refused(capitalized(named(from, number)) + QStringLiteral(" non è salvato") + impossible);
    if (!customerExists(database, source->customer()))
        return refused(
            QStringLiteral("Il cliente del documento (%1) non è più in anagrafica").arg(named(from, number)) +
            impossible + QStringLiteral("\nScegliere un cliente nel documento, salvarlo e riprovare."));
    if (const QString taken = takenUpMessage(database, from, number); !taken.isEmpty())
        return refused(taken + QStringLiteral("\nImpossibile creare ") + newOne(to) + QLatin1Char('.'));
    // When notes already credit nothing, isZero skips the check, so any invoice can get a first
    // note; with a total of 100 and notes of 100 it is refused.
    if (isCreditNote(to)) {
        const common::Money already = credited(database, number);
        if (!already.isZero() && already >= totalOf(*source))
            return refused(
                capitalized(named(from, number)) +
                QStringLiteral(" è già interamente stornata da note di credito (%1).").arg(euro(already)));
    }

    Conversion conversion;
    Document document = newDocument(to, *source, today);
    // A credit note records the corrected invoice in link form, its date, and a note such as
    // "Storno la fattura n. 05-00001 del" followed by the date as dd/MM/yyyy.
    if (isCreditNote(to)) {
        document.header.setValue(QStringLiteral("fat_Numero_Fattura_Rettificata"), linkNumber(from, number));
        document.header.setValue(QStringLiteral("fat_Data_Fattura_Rettificata"), source->date());
        document.header.setValue(
            to.header.note,
            QStringLiteral("Storno %1 del %2").arg(named(from, number), dateText(source->date())));
    } else {
        // Other kinds carry over the source's note.
        document.header.setValue(to.header.note, source->value(from.header.note));
    }
    copyLines(*source, document);
    conversion.document = document;
    // The stored number is kept, so the later checks and linkSources look up the same form.
    conversion.sources = {DocumentSource{&from, storedNumber(from, number)}};
    return conversion;
}

// Every number is loaded and checked in the order given; the first missing, taken-up or
// other-customer note refuses the whole invoice.
Conversion deferredInvoice(data::Database& database, const QStringList& noteNumbers, const QDate& today) {
    const DocumentKind& notes = deliveryNoteKind();
    const DocumentKind& invoices = invoiceKind();
    if (noteNumbers.isEmpty()) return refused(QStringLiteral("Scegliere almeno un DDT da fatturare."));
    DocumentStore store(database);
    QList<Document> read;
    for (const QString& number : noteNumbers) {
        std::optional<Document> note = store.load(notes, number);
        if (!note) return refused(capitalized(named(notes, number)) + QStringLiteral(" non esiste più."));
        if (const QString taken = takenUpMessage(database, notes, number); !taken.isEmpty())
            return refused(taken);
        // Each note's customer is compared with the first note's.
        if (!read.isEmpty() && note->customer() != read.first().customer())
            return refused(
                QStringLiteral("I DDT scelti sono di clienti diversi: una fattura differita raccoglie "
                               "i DDT di un solo cliente."));
        read.append(*note);
    }
    // read is not empty here: noteNumbers was not empty, and each pass either appended a note or
    // returned.
    if (!customerExists(database, read.first().customer()))
        return refused(
            QStringLiteral("Il cliente dei DDT scelti non è più in anagrafica: impossibile creare "
                           "la fattura."));

    Conversion conversion;
    Document invoice = newDocument(invoices, read.first(), today);
    // Used only for a note that has no lines.
    const QVariant fallbackVat = settingsVatCode(database);
    for (const Document& note : read) {
        // The heading takes the VAT code of the note's first line, so that it adds no VAT group.
        const QVariant vat = note.lineCount() > 0 ? note.lineValue(0, LineColumn::Vat) : fallbackVat;
        // Each note adds a heading "DDT n. X del dd/MM/yyyy" and then its lines;
        // deliveryNotesOfInvoice finds the rows again by this exact heading text.
        invoice.lines.append(
            headingLine(invoices, deliveryNoteHeading(note.number().toString(), note.date().toDate()), vat));
        copyLines(note, invoice);
        conversion.sources.append(DocumentSource{&notes, note.number()});
    }
    conversion.document = invoice;
    return conversion;
}

// Reads a 1-based, inclusive list such as "2-4,7": with 8 lines it keeps rows 2, 3, 4 and 7. An
// empty choice, or no document, keeps all lines and answers empty. "0", "5-3", "1-2-3" or a number
// past the count refuses with a message, and the lines are left as they were.
QString keepChosenLines(data::Database& database, Conversion& conversion, const QString& chosen) {
    if (!conversion.document || chosen.trimmed().isEmpty()) return {};
    Document& document = *conversion.document;
    const int count = document.lineCount();
    QList<bool> kept(count, false);
    for (const QString& part : chosen.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList ends = part.trimmed().split(QLatin1Char('-'));
        bool firstRead = false;
        bool lastRead = false;
        const int first = ends.value(0).trimmed().toInt(&firstRead);
        const int last = ends.size() == 2 ? ends.value(1).trimmed().toInt(&lastRead) : first;
        if (ends.size() > 2 || !firstRead || (ends.size() == 2 && !lastRead) || first < 1 || last > count ||
            first > last)
            return QStringLiteral(
                       "Righe non valide: \"%1\". Indicare i numeri delle righe da 1 a %2, separati da "
                       "virgole (es. 1,3 oppure 2-4).")
                .arg(part.trimmed())
                .arg(count);
        // Overlapping parts simply mark a row twice.
        for (int line = first; line <= last; ++line) kept[line - 1] = true;
    }
    QList<StoredRecord> lines;
    for (int row = 0; row < count; ++row)
        if (kept[row]) lines.append(document.lines[row]);
    // Kept rows stay in the document's order, so "7,2" keeps row 2 before row 7.
    document.lines = lines;
    // A credit note for more than its invoice has left is refused here already.
    DocumentStore store(database);
    // The figures are recomputed so that the total counts only the kept lines.
    document.computeFigures(store.vatTable());
    for (const DocumentSource& source : conversion.sources) {
        // Only an invoice source of a credit note is checked.
        if (!source.kind || !isInvoice(*source.kind) || !isCreditNote(document.kind())) continue;
        const std::optional<Document> invoice = store.load(*source.kind, source.number);
        if (!invoice) continue;
        // With an invoice of 500 and notes of 200, left is 300, and a note of 350 is refused; when
        // minus gives no value, left is zero.
        const common::Money left =
            totalOf(*invoice).minus(credited(database, source.number)).value_or(common::Money());
        if (document.figures().total() > left)
            return QStringLiteral(
                       "La nota di credito (%1) supera quanto resta da stornare della fattura n. %2 (%3).")
                .arg(euro(document.figures().total()), linkNumber(*source.kind, source.number), euro(left));
    }
    return {};
}

// If the number was taken since the document was built, one other number is tried; when that is
// used as well, the answer is false and nothing is saved.
bool writeConversionLines(data::Database& database, Conversion& conversion) {
    if (!conversion.document) return false;
    Document& document = *conversion.document;
    const DocumentKind& kind = document.kind();
    data::Database::Transaction transaction(database);
    if (isNumberUsed(database, kind, document.number())) {
        // Another document took the number since: the next free one, if it is free here.
        const QVariant next = nextNumber(kind);
        if (isNumberUsed(database, kind, next)) return false;
        document.header.setValue(kind.header.number, next);
    }
    DocumentStore(database).saveLines(document);
    // Commit comes only after saveLines returns, so an exception from saveLines skips it.
    transaction.commit();
    return true;
}

// For each source, in order: it still exists, it was not taken up by a document other than this
// one, and a credit note does not exceed what its invoice has left.
QString conversionRefusal(data::Database& database, const DocumentKind& kind, const QVariant& number,
                          const QList<DocumentSource>& sources) {
    for (const DocumentSource& source : sources) {
        if (!source.kind) continue;
        if (!headerExists(database, *source.kind, source.number))
            return capitalized(named(*source.kind, source.number)) +
                   QStringLiteral(
                       " da cui è stato creato questo documento non esiste più. Impossibile salvare.");
        // Passing this document as the exception keeps its own link from counting as being taken
        // up.
        if (const QString taken = takenUpMessage(database, *source.kind, source.number, &kind, number);
            !taken.isEmpty())
            return taken + QStringLiteral("\nImpossibile salvare ") + named(kind, number) + QLatin1Char('.');
        if (isInvoice(*source.kind) && isCreditNote(kind)) {
            DocumentStore store(database);
            const std::optional<Document> invoice = store.load(*source.kind, source.number);
            if (!invoice) continue;
            // This note is left out by its number, so saving it again does not count it twice; its
            // own total is computed from the lines stored for it.
            const common::Money others = credited(database, source.number, number);
            const common::Money left = totalOf(*invoice).minus(others).value_or(common::Money());
            const common::Money note = store.linesOf(kind, number).figures().total();
            if (note > left)
                return QStringLiteral(
                           "La nota di credito (%1) supera quanto resta da stornare della fattura n. %2 "
                           "(%3). "
                           "Impossibile salvare.")
                    .arg(euro(note), linkNumber(*source.kind, source.number), euro(left));
        }
    }
    return {};
}

void linkSources(data::Database& database, const DocumentKind& kind, const QVariant& number,
                 const QList<DocumentSource>& sources) {
    // All links are written in one transaction; a source with no kind is skipped.
    data::Database::Transaction transaction(database);
    for (const DocumentSource& source : sources) {
        if (!source.kind) continue;
        database.execute(
            QStringLiteral("insert into %1 (dc_Tipo, dc_Numero, dc_Origine_Tipo, dc_Origine_Numero) "
                           "values (?, ?, ?, ?)")
                .arg(kLinks),
            {kind.headerTable, linkNumber(kind, number), source.kind->headerTable,
             linkNumber(*source.kind, source.number)});
    }
    transaction.commit();
}

// Removes the links where the document is the one made and those where it is the source, so its
// sources count as free again in madeFrom.
void unlinkDocument(data::Database& database, const DocumentKind& kind, const QVariant& number) {
    database.execute(
        QStringLiteral("delete from %1 where (dc_Tipo = ? and dc_Numero = ?) or "
                       "(dc_Origine_Tipo = ? and dc_Origine_Numero = ?)")
            .arg(kLinks),
        {kind.headerTable, linkNumber(kind, number), kind.headerTable, linkNumber(kind, number)});
    // What was recorded paid of its instalments goes with an invoice.
    if (isInvoice(kind))
        database.execute(QStringLiteral("delete from PagamentiRate where pr_Fattura = ?"),
                         {linkNumber(kind, number)});
}

QString sourceState(data::Database& database, const DocumentKind& kind, const QVariant& number) {
    // Only quotes and delivery notes have a state; other kinds give an empty text.
    if (!isQuote(kind) && !isDeliveryNote(kind)) return {};
    const std::optional<DocumentSource> made = madeFrom(database, kind, number);
    if (!made) return {};
    // "la fattura n. 05-00003" without its article.
    const QString what = named(*made->kind, made->number);
    // A quote reads "Accettato:", a delivery note "Fatturato:".
    return (isQuote(kind) ? QStringLiteral("Accettato: ") : QStringLiteral("Fatturato: ")) +
           what.mid(what.indexOf(QLatin1Char(' ')) + 1);
}

// Answers the number only when the document made from the note is an invoice; otherwise empty.
QString invoiceOfDeliveryNote(data::Database& database, const QVariant& number) {
    const std::optional<DocumentSource> made = madeFrom(database, deliveryNoteKind(), number);
    return made && isInvoice(*made->kind) ? made->number.toString() : QString();
}

// The first ten characters of fat_Data are compared with ISO dates, both ends included, and rows
// come ordered by date and then number. Notes that already have a made document still stored, and
// notes that no longer load, are left out.
QList<OpenDeliveryNote> openDeliveryNotes(data::Database& database, const QVariant& customer,
                                          const QDate& from, const QDate& to) {
    const DocumentKind& notes = deliveryNoteKind();
    const auto records = database.openReadOnlyRecordset(
        QStringLiteral("select fat_Numero from DDT where fat_Codice_Cliente = ? and substr(fat_Data, 1, 10) "
                       "between ? and ? order by substr(fat_Data, 1, 10), fat_Numero"),
        {customer, from.toString(Qt::ISODate), to.toString(Qt::ISODate)});
    QStringList numbers;
    for (records->moveFirst(); !records->eof(); records->moveNext())
        numbers.append(records->value(QStringLiteral("fat_Numero")).toString());
    DocumentStore store(database);
    QList<OpenDeliveryNote> open;
    for (const QString& number : numbers) {
        if (madeFrom(database, notes, number)) continue;
        const std::optional<Document> note = store.load(notes, number);
        if (!note) continue;
        open.append({number, note->date().toDate(), totalOf(*note)});
    }
    return open;
}

// The same text is written by deferredInvoice and matched by deliveryNotesOfInvoice, so both
// depend on this format.
QString deliveryNoteHeading(const QString& number, const QDate& date) {
    return QStringLiteral("DDT n. %1 del %2").arg(number, date.toString(QStringLiteral("dd/MM/yyyy")));
}

// Finds the delivery notes linked to the invoice and the invoice rows belonging to each one,
// located by matching heading text.
QList<InvoicedDeliveryNote> deliveryNotesOfInvoice(data::Database& database, const Document& invoice) {
    const DocumentKind& notes = deliveryNoteKind();
    const auto links = database.openReadOnlyRecordset(
        QStringLiteral("select dc_Origine_Numero from %1 where dc_Tipo = ? and dc_Numero = ? and "
                       "dc_Origine_Tipo = ? order by dc_Origine_Numero")
            .arg(kLinks),
        {invoice.kind().headerTable, linkNumber(invoice.kind(), invoice.number()), notes.headerTable});
    QStringList numbers;
    for (links->moveFirst(); !links->eof(); links->moveNext())
        numbers.append(links->value(QStringLiteral("dc_Origine_Numero")).toString());
    DocumentStore store(database);
    QList<InvoicedDeliveryNote> found;
    for (const QString& number : numbers)
        if (const std::optional<Document> note = store.load(notes, number))
            found.append({note->number().toString(), note->date().toDate(), {}});

    // Each heading opens the rows of its note; a heading of another note, or the end, closes them.
    QList<int> headingRow(found.size(), -1);
    // Descriptions are trimmed, and each note takes the first row matching its heading.
    for (int row = 0; row < invoice.lineCount(); ++row) {
        const QString text = invoice.lineValue(row, LineColumn::Description).toString().trimmed();
        for (int i = 0; i < found.size(); ++i)
            if (headingRow[i] < 0 && text == deliveryNoteHeading(found[i].number, found[i].date))
                headingRow[i] = row;
    }
    // A note's rows run from after its heading up to the nearest later heading of a found note, or
    // to the end: with headings at rows 0 and 4 of 9 lines, one note gets rows 1 to 3 and the
    // other rows 5 to 8.
    for (int i = 0; i < found.size(); ++i) {
        if (headingRow[i] < 0) continue;
        int end = invoice.lineCount();
        for (int j = 0; j < found.size(); ++j)
            if (headingRow[j] > headingRow[i] && headingRow[j] < end) end = headingRow[j];
        for (int row = headingRow[i] + 1; row < end; ++row) found[i].rows.append(row);
        // A note without lines of its own still points at its heading.
        if (found[i].rows.isEmpty()) found[i].rows.append(headingRow[i]);
    }
    // Notes come out in heading order; the stable sort puts notes whose heading was not found
    // last, in link order.
    QList<int> order(found.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const int ra = headingRow[a] < 0 ? INT_MAX : headingRow[a];
        const int rb = headingRow[b] < 0 ? INT_MAX : headingRow[b];
        return ra < rb;
    });
    QList<InvoicedDeliveryNote> ordered;
    for (int i : order) ordered.append(found[i]);
    return ordered;
}

}  // namespace documents
