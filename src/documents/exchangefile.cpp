/*
 * Exports a document to a text file of one value per line and imports such a file into the
 * archive. layoutOf reads the column lists of the header, line and customer tables, and the file
 * follows them. writeDocument writes a section mark, the header values, a line count with the
 * lines, the customer record and a closing format number. readDocument walks the same order
 * through a Reader, checking marks, counts, bounds and numbers as it goes. importDocument then
 * refuses taken numbers and settles VAT rates, totals and the customer with the user before
 * inserting everything in one transaction. cmdEsporta and cmdImporta wrap these for the editors.
 */
#include "documents/exchangefile.h"

#include "common/money.h"
#include "data/database.h"
#include "data/recordset.h"
#include "diagnostics/trap.h"
#include "documents/documentstore.h"
#include "documents/linerules.h"
#include "documents/numbering.h"
#include "documents/vatbreakdown.h"
#include "platform/appstate.h"
#include "platform/programfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <cmath>
#include <functional>
#include <map>

namespace documents::exchange {

namespace {

const QString kDetails = QStringLiteral("[Dettagli]");
const QString kCustomer = QStringLiteral("[Anagrafica]");
const QString kCustomerTable = QStringLiteral("Anagrafica");
const QString kCustomerCounter = QStringLiteral("anag_Contatore");
const QString kLineCounter = QStringLiteral("df_Id_Dettaglio");
const QString kNumber = QStringLiteral("fat_Numero");
const QString kCustomerCode = QStringLiteral("fat_Codice_Cliente");
const QString kCustomerName = QStringLiteral("anag_Denominazione");
const QString kCustomerVatNumber = QStringLiteral("anag_Partita_Iva");
const QString kTaxable = QStringLiteral("fat_Imponibile");
const QString kTotal = QStringLiteral("fat_Totale");
// The column names the checks look up through indexOf, which compares them ignoring case.
const QString kLineVat = QStringLiteral("df_IVA");
const QString kLineAmount = QStringLiteral("df_Importo");
const QString kLineTotal = QStringLiteral("df_Totale_Ivato");
const QString kFolder = QStringLiteral("esporta");
const QString kExtension = QStringLiteral(".qrz");
const QString kNotRecognised = QStringLiteral("Formato file non riconosciuto. L'importazione viene sospesa.");
const QString kDone = QStringLiteral("L'importazione è stata completata con successo.");

// A document's lines are few; a file far larger than any of them is not an export.
constexpr qint64 kLargestFile = 32 * 1024 * 1024;
// The line count is a 16-bit whole number in the file.
constexpr int kMostLines = 32767;

// Names and types in the recordset's column order; the layout takes this order, so a file's value
// order is the table's column order.
QList<Column> columnsOf(const data::Recordset& records) {
    QList<Column> columns;
    for (const QString& name : records.columnNames()) columns.append({name, records.columnType(name)});
    return columns;
}

// Compares ignoring case and returns -1 when the name is absent, which callers test before
// indexing.
int indexOf(const QList<Column>& columns, const QString& name) {
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// Every value line ends in CR LF.
void appendLine(QString& text, const QString& line) {
    text += line;
    text += QStringLiteral("\r\n");
}

// One value line per column of the current record, in the recordset's column order.
void appendRecord(QString& text, const data::Recordset& records) {
    for (const QString& column : records.columnNames())
        appendLine(text, valueLine(records.value(column), records.columnType(column)));
}

// A record with fewer types than columns writes the missing ones with a default-constructed column
// type.
void appendRecord(QString& text, const StoredRecord& record) {
    for (int i = 0; i < record.columns.size(); ++i)
        appendLine(text, valueLine(record.values.value(i), record.types.value(i)));
}

// A section mark other than the one expected is named as such, with the line it is on.
[[noreturn]] void wrongSection(const Value& found, const QString& expected) {
    throw FormatError(QStringLiteral("Riga %1: la sezione \"%2\" non è quella attesa (\"%3\").")
                          .arg(found.line)
                          .arg(found.text, expected));
}

// Consumes one value and throws FormatError, naming the line it is on, when that value is not the
// expected mark.
void expectMark(Reader& reader, const QString& mark) {
    const Value found = reader.next();
    if (!found.isText(mark)) wrongSection(found, mark);
}

// A figure beyond what the program holds is refused: amounts outside the range of Money,
// quantities and prices beyond what a line cell takes, discounts beyond ±100.
void checkBounds(const Value& value, const QVariant& stored, const QString& column) {
    // Null values, and values that were not numbers in the file, are not checked. Column names are
    // compared ignoring case, and a column named in none of the branches is never out of bounds.
    if (stored.isNull() || value.kind != Value::Kind::Number) return;
    const double number = stored.toDouble();
    bool within = true;
    if (column.compare(QStringLiteral("df_Quantità"), Qt::CaseInsensitive) == 0)
        within = std::abs(number) <= common::kQuantityLimit;
    else if (column.compare(QStringLiteral("df_Prezzo"), Qt::CaseInsensitive) == 0)
        within = std::abs(number) <= common::kPriceLimit;
    else if (column.compare(QStringLiteral("df_Sconto"), Qt::CaseInsensitive) == 0)
        within = std::abs(number) <= common::kDiscountLimit;
    else if (column.compare(kLineAmount, Qt::CaseInsensitive) == 0 ||
             column.compare(kLineTotal, Qt::CaseInsensitive) == 0 ||
             column.compare(kTaxable, Qt::CaseInsensitive) == 0 ||
             column.compare(kTotal, Qt::CaseInsensitive) == 0)
        within = common::Money::fromDouble(number).has_value();
    if (!within)
        throw FormatError(QStringLiteral("Riga %1: il valore %2 del campo %3 è fuori dai limiti ammessi.")
                              .arg(value.line)
                              .arg(value.text, columnHeading(column)));
}

// Every value read from a file goes through here: it is converted to the column's type first, then
// checked against that column's bounds.
QVariant boundedValue(const Value& value, const Column& column) {
    const QVariant stored = columnValue(value, column.type, column.name);
    checkBounds(value, stored, column.name);
    return stored;
}

// from lets a caller read a record whose first columns it has already read, as readWith does with
// the customer counter.
QVariantList readRecord(Reader& reader, const QList<Column>& columns, int from = 0) {
    QVariantList record;
    for (int i = from; i < columns.size(); ++i) record.append(boundedValue(reader.next(), columns[i]));
    return record;
}

// Called when the lines run out before their count, or go on past it.
[[noreturn]] void countMismatch(int line, int count) {
    throw FormatError(
        QStringLiteral(
            "Riga %1: il numero di righe indicato (%2) non corrisponde alle righe presenti nel file.")
            .arg(line)
            .arg(count));
}

QString bracketed(const QString& name) {
    return QLatin1Char('[') + name + QLatin1Char(']');
}

// Inserts a record; the columns `skipped` names keep their defaults.
void insert(data::Database& database, const QString& table, const QList<Column>& columns,
            const QVariantList& values, const std::function<bool(int)>& skipped) {
    QStringList names;
    QStringList marks;
    QVariantList bound;
    for (int i = 0; i < columns.size(); ++i) {
        if (skipped(i)) continue;
        names.append(bracketed(columns[i].name));
        marks.append(QStringLiteral("?"));
        bound.append(values[i]);
    }
    database.execute(QStringLiteral("insert into ") + bracketed(table) + QStringLiteral(" (") +
                         names.join(QStringLiteral(", ")) + QStringLiteral(") values (") +
                         marks.join(QStringLiteral(", ")) + QLatin1Char(')'),
                     bound);
}

// Refuses a number that already has a header, then a number that has only lines. isNumberTaken is
// asked first, so a stored document always gets the first message.
void refuseTakenNumber(const DocumentKind& kind, data::Database& database, const QVariant& number,
                       const QString& shown) {
    if (isNumberTaken(database, kind, number))
        throw Refused(kind.messages.importNumberTaken + shown + QStringLiteral(" è gia presente nella ") +
                          QStringLiteral("base dati. Impossibile importare."),
                      platform::Icon::Warning);
    // Lines stored under the number without their header would become the imported document's.
    if (isNumberUsed(database, kind, number))
        throw Refused(QStringLiteral("L'archivio contiene righe senza documento con il numero ") + shown +
                          QStringLiteral(": il documento importato le prenderebbe come sue. Eliminarle con "
                                         "\"Ripristina Database\", poi importare di nuovo."),
                      platform::Icon::Warning);
}

// The name of a number's export file; a number that would lead the file out of its folder is refused.
QString exportFileName(const QVariant& number) {
    // "A/1" contains a slash and ".x" starts with a dot, so both are refused; so are a blank
    // number and any name holding a control character.
    const QString name = number.toString() + kExtension;
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    bool safe = !number.toString().trimmed().isEmpty() && !name.startsWith(QLatin1Char('.'));
    for (const QChar c : name)
        if (forbidden.contains(c) || c.unicode() < 0x20) safe = false;
    if (!safe)
        throw platform::Error(
            0, QStringLiteral("Il numero %1 non può dare il nome di un file.").arg(number.toString()));
    return name;
}

// A file that cannot be opened is a Refused, while an oversized one is a FormatError. Size is
// checked before reading and again on the bytes read; one byte beyond the limit is enough to tell.
QByteArray readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Refused(QStringLiteral("Impossibile leggere il file ") + QDir::toNativeSeparators(path) +
                          QLatin1Char('.'),
                      platform::Icon::Critical);
    if (file.size() > kLargestFile)
        throw FormatError(QStringLiteral("Il file è troppo grande per essere un documento esportato."));
    const QByteArray bytes = file.read(kLargestFile + 1);
    if (bytes.size() > kLargestFile)
        throw FormatError(QStringLiteral("Il file è troppo grande per essere un documento esportato."));
    return bytes;
}

// Shows the message with the application title; the default icon is Information.
void tell(const QString& text, platform::Icon icon = platform::Icon::Information) {
    platform::dialogs().message(text, platform::appState().TitoloApplicazione, icon);
}

}  // namespace

// Only the column lists of the three selects are used, never their rows. The header, line-number
// and counter positions are found by name, and each is -1 when its table lacks that column.
Layout layoutOf(const DocumentKind& kind, data::Database& database) {
    Layout layout;
    layout.sectionMark = kind.exchangeMark;
    layout.header =
        columnsOf(*database.openRecordset(QStringLiteral("select * from ") + bracketed(kind.headerTable) +
                                          QStringLiteral(" where fat_Numero is null")));
    layout.lines =
        columnsOf(*database.openRecordset(QStringLiteral("select * from ") + bracketed(kind.lineTable) +
                                          QStringLiteral(" where df_Id_Dettaglio = 0")));
    layout.customer = columnsOf(
        *database.openRecordset(QStringLiteral("select * from anagrafica where anag_Contatore = 0")));
    // A private customer's first name and surname, split from the name when they are not given, stay
    // out of the files: the layout is the one every installation reads.
    layout.customer.removeIf([](const Column& column) {
        return column.name.compare(QLatin1String("anag_Nome"), Qt::CaseInsensitive) == 0 ||
               column.name.compare(QLatin1String("anag_Cognome"), Qt::CaseInsensitive) == 0;
    });
    layout.headerNumber = indexOf(layout.header, kNumber);
    layout.lineNumber = indexOf(layout.lines, kind.lineNumberField);
    layout.lineCounter = indexOf(layout.lines, kLineCounter);
    return layout;
}

namespace {

// Reads in file order: the kind's section mark, one value per header column, [Dettagli], a line
// count, that many lines of one value per line column, [Anagrafica] and, when anything follows,
// the customer. numberLine adds the number's column index to the reader's line so that a missing
// number is reported on its own line.
Document readWith(const Layout& layout, const QString& text) {
    Reader reader(text);
    Document document;

    expectMark(reader, layout.sectionMark);
    const int numberLine = reader.lineNumber() + layout.headerNumber;
    document.header = readRecord(reader, layout.header);
    const QVariant number = document.header.value(layout.headerNumber);
    if (number.isNull() || number.toString().trimmed().isEmpty())
        throw FormatError(QStringLiteral("Riga %1: manca il numero del documento.").arg(numberLine));

    expectMark(reader, kDetails);
    const Value count = reader.next();
    // The count must be a number that is whole, not negative and at most kMostLines: 2.5, -1 and
    // 40000 are all refused.
    if (count.kind != Value::Kind::Number || count.number != std::floor(count.number) || count.number < 0 ||
        count.number > kMostLines)
        throw FormatError(
            QStringLiteral("Riga %1: il numero di righe %2 non è valido.").arg(count.line).arg(count.text));
    const int lines = static_cast<int>(count.number);
    for (int i = 0; i < lines; ++i) {
        QVariantList line;
        for (const Column& column : layout.lines) {
            const Value value = reader.next();
            // The customer mark inside a line means the file has fewer lines than its count says.
            if (value.isText(kCustomer)) countMismatch(value.line, lines);
            line.append(boundedValue(value, column));
            // As soon as the line's number column is read it must equal the header's number, so a
            // line of another document stops the read at that value.
            if (line.size() - 1 == layout.lineNumber && line.last() != number)
                throw FormatError(QStringLiteral("Riga %1: la riga appartiene a un altro documento (%2).")
                                      .arg(value.line)
                                      .arg(value.text));
        }
        document.lines.append(line);
    }
    const Value mark = reader.next();
    if (!mark.isText(kCustomer)) {
        // After lines were read, a value other than the customer mark means more lines than the
        // count. With no lines expected, a number is also a count mismatch, while any other value
        // is reported as the wrong section.
        if (lines > 0 || mark.kind == Value::Kind::Number) countMismatch(mark.line, lines);
        wrongSection(mark, kCustomer);
    }

    // A document whose customer was not in the register carries none.
    if (reader.atEnd()) return document;
    // The counter is read on its own so that a null counter, or one not above 0, can be refused.
    // readRecord then reads from index 1, so the counter must be the layout's first customer
    // column.
    const Value counter = reader.next();
    const QVariant code = columnValue(counter, layout.customer.value(0).type, kCustomerCounter);
    if (code.isNull() || code.toLongLong() <= 0) throw FormatError(refusedValue(counter, kCustomerCounter));
    document.customer = QVariantList{code} + readRecord(reader, layout.customer, 1);
    // Anything left after the customer record is refused.
    if (!reader.atEnd())
        throw FormatError(QStringLiteral("Riga %1: il file prosegue dopo i dati dell'anagrafica.")
                              .arg(reader.lineNumber()));
    return document;
}

// The layout of files written before the columns of the electronic invoice.
Layout format1Layout(const Layout& layout) {
    // Drops the columns addedInFormat2 names from each list, then finds the three positions again
    // in the shorter lists. The line number column is found by the name it has in the present
    // layout.
    const auto without = [](const QList<Column>& columns) {
        QList<Column> kept;
        for (const Column& column : columns)
            if (!addedInFormat2(column.name)) kept.append(column);
        return kept;
    };
    Layout older = layout;
    older.header = without(layout.header);
    older.lines = without(layout.lines);
    older.customer = without(layout.customer);
    older.headerNumber = indexOf(older.header, kNumber);
    older.lineNumber = indexOf(older.lines, layout.lines.value(layout.lineNumber).name);
    older.lineCounter = indexOf(older.lines, kLineCounter);
    return older;
}

// A record read in the older layout, in the present one's column order.
QVariantList widened(const QList<Column>& present, const QList<Column>& older, const QVariantList& values) {
    // An empty record, such as a missing customer, stays empty. Each present column takes the
    // older record's value of the same name; a column the older layout lacks gets indexOf's -1,
    // and value(-1) gives a null QVariant.
    if (values.isEmpty()) return values;
    QVariantList record;
    for (const Column& column : present) record.append(values.value(indexOf(older, column.name)));
    return record;
}

// The file is read against the older layout and each record is widened to the present columns.
// format 1 tells importDocument to leave the added columns to their defaults.
Document readFormat1(const Layout& layout, const QString& text) {
    const Layout older = format1Layout(layout);
    Document read = readWith(older, text);
    Document document;
    document.header = widened(layout.header, older.header, read.header);
    for (const QVariantList& line : read.lines)
        document.lines.append(widened(layout.lines, older.lines, line));
    document.customer = widened(layout.customer, older.customer, read.customer);
    document.format = 1;
    return document;
}

// The layout number a file ends with, taken off its lines; 0 when the file names none.
int takeFormat(QStringList& lines) {
    // Steps back over blank lines from an index and returns -1 when every line down to 0 is blank.
    const auto previousFilled = [&](qsizetype from) {
        while (from >= 0 && lines[from].trimmed().isEmpty()) --from;
        return from;
    };
    // The last filled line is the format number and the filled line before it must be the format
    // mark. Lines ending in the mark, then "2", then a blank give format 2 and keep only the lines
    // before the mark; without the mark the format is 0 and every line stays.
    const qsizetype last = previousFilled(lines.size() - 1);
    const qsizetype mark = previousFilled(last - 1);
    if (mark < 0 || lines[mark].trimmed() != valueLine(kFormatMark, data::ColumnType::Text)) return 0;
    bool ok = false;
    const int format = lines[last].trimmed().toInt(&ok);
    // A mark followed by anything other than a whole number from 1 up is a FormatError, not an
    // unmarked file.
    if (!ok || format < 1)
        throw FormatError(
            QStringLiteral("Riga %1: il formato %2 non è valido.").arg(last + 1).arg(lines[last].trimmed()));
    lines = lines.mid(0, mark);
    return format;
}

}  // namespace

// A blank file is refused before decoding. A format newer than kFormatVersion is refused, and the
// present format and format 1 each read with their own layout. A file without a format number, or
// with any other older one, tries the present layout first and then format 1.
Document readDocument(const Layout& layout, const QByteArray& bytes) {
    if (bytes.trimmed().isEmpty()) throw FormatError(QStringLiteral("Il file è vuoto."));
    QStringList lines = decodeFile(bytes).split(QLatin1Char('\n'));
    const int format = takeFormat(lines);
    const QString text = lines.join(QLatin1Char('\n'));
    if (format > kFormatVersion)
        throw FormatError(QStringLiteral("Il file è stato scritto da una versione più recente di Tessaro "
                                         "(formato %1): per importarlo occorre aggiornare il programma.")
                              .arg(format));
    if (format == kFormatVersion) return readWith(layout, text);
    if (format == 1) return readFormat1(layout, text);
    // A file without its layout number: the present layout, or else the older one. When neither
    // reads it, what is wrong with it is told for the present layout.
    try {
        return readWith(layout, text);
    } catch (const FormatError& error) {
        try {
            return readFormat1(layout, text);
        } catch (const FormatError&) {
            throw error;
        }
    }
}

// Writes exactly the order readWith expects, ending with the format mark and kFormatVersion. A
// document without a customer, or whose customer is gone from Anagrafica, gets [Anagrafica] with
// nothing after it; once takeFormat removes the ending, readWith takes that as no customer.
QString writeDocument(const documents::Document& document, data::Database& database) {
    QString text;
    appendLine(text, valueLine(document.kind().exchangeMark, data::ColumnType::Text));
    appendRecord(text, document.header);

    appendLine(text, valueLine(kDetails, data::ColumnType::Text));
    appendLine(text, QString::number(document.lineCount()));
    for (const StoredRecord& line : document.lines) appendRecord(text, line);

    appendLine(text, valueLine(kCustomer, data::ColumnType::Text));
    const QVariant customer = document.customer();
    if (!customer.isNull()) {
        // The customer's columns the layout carries, in its order.
        QStringList columns;
        // The columns come from layoutOf, so anag_Nome and anag_Cognome stay out and the file
        // keeps the layout's order.
        for (const Column& column : layoutOf(document.kind(), database).customer)
            columns.append(QLatin1Char('[') + column.name + QLatin1Char(']'));
        const auto record =
            database.openRecordset(QStringLiteral("select ") + columns.join(QStringLiteral(", ")) +
                                       QStringLiteral(" from [Anagrafica] where anag_Contatore = ?"),
                                   {customer.toLongLong()});
        if (!record->isEmpty()) appendRecord(text, *record);
    }
    appendLine(text, valueLine(kFormatMark, data::ColumnType::Text));
    appendLine(text, QString::number(kFormatVersion));
    return text;
}

// Loads the stored document, names the file after its number, creates the esporta folder under the
// program path when it is missing, writes through QSaveFile and returns the full path. A missing
// document, an unusable number or a folder or write failure throws platform::Error.
QString exportDocument(const DocumentKind& kind, data::Database& database, const QVariant& number) {
    const std::optional<documents::Document> document = DocumentStore(database).load(kind, number);
    if (!document)
        throw platform::Error(0, QStringLiteral("Il documento %1 non è in archivio.").arg(number.toString()));
    const QString name = exportFileName(document->number());
    const QString folder = platform::programPath(kFolder);
    if (!QDir().mkpath(folder))
        throw platform::Error(0, QStringLiteral("Impossibile creare la cartella ") +
                                     QDir::toNativeSeparators(folder) + QLatin1Char('.'));
    const QString path = QDir(folder).filePath(name);
    // The old file is replaced only once the new one is whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(encodeFile(writeDocument(*document, database))) < 0 ||
        !file.commit())
        throw platform::Error(0, QStringLiteral("Impossibile scrivere il file ") +
                                     QDir::toNativeSeparators(path) + QStringLiteral(": ") +
                                     file.errorString());
    return path;
}

namespace {

// Italian locale with the shortest digits: 22 gives "22%" and 5.5 gives "5,5%".
QString rateText(double rate) {
    return QLocale(QLocale::Italian).toString(rate, 'f', QLocale::FloatingPointShortest) + QLatin1Char('%');
}

// Trimmed text, cut to 60 characters plus an ellipsis when longer.
QString abridged(const QString& text) {
    constexpr int kShown = 60;
    const QString trimmed = text.trimmed();
    return trimmed.size() > kShown ? trimmed.left(kShown) + QStringLiteral("…") : trimmed;
}

// Whether a line's amount with VAT is its amount at the rate, to the cent (a cent apart for lines
// an older version rounded its own way).
bool agrees(double amount, double total, double rate) {
    // An amount or total outside Money's range never agrees.
    const std::optional<common::Money> net = common::Money::fromDouble(amount);
    const std::optional<common::Money> gross = common::Money::fromDouble(total);
    if (!net || !gross) return false;
    return std::llabs(amountWithVat(*net, rate).cents() - gross->cents()) <= 1;
}

// The rate a line of the file was written with, read back from its amount and amount with VAT: the
// simplest rate that gives them; nullopt for a line without an amount.
std::optional<double> rateInFile(double amount, double total) {
    // An amount below half a cent gives no rate. The exact rate is tried rounded to a whole
    // number, then to one decimal, then to two, and the first that agrees is returned. Amount 100
    // and total 104 give an exact rate close to 4, which is tried first. When none agrees, the
    // exact rate rounded to two decimals is returned.
    if (std::abs(amount) < 0.005) return std::nullopt;
    const double exact = (total / amount - 1) * 100;
    for (const double scale : {1.0, 10.0, 100.0}) {
        const double candidate = std::round(exact * scale) / scale;
        if (agrees(amount, total, candidate)) return candidate;
    }
    return std::round(exact * 100) / 100;
}

// A VAT code's rate and description in this archive.
struct LocalVat {
    double rate = 0;
    QString description;
};

// Keyed by code in ascending order, so the search for a code with the file's rate finds the lowest
// such code first.
std::map<qlonglong, LocalVat> localVatCodes(data::Database& database) {
    std::map<qlonglong, LocalVat> codes;
    const auto records = database.openReadOnlyRecordset(
        QStringLiteral("select IVA_Codice, IVA_Aliquota, IVA_Descrizione from IVA order by IVA_Codice"));
    for (records->moveFirst(); !records->eof(); records->moveNext())
        codes[records->value(QStringLiteral("IVA_Codice")).toLongLong()] = {
            records->value(QStringLiteral("IVA_Aliquota")).toDouble(),
            records->value(QStringLiteral("IVA_Descrizione")).toString()};
    return codes;
}

// Every line's VAT code must have here the rate the file's line was computed with. A code whose
// rate differs (or that this archive lacks) is named with both rates; its lines may take a code of
// this archive with the file's rate when the user agrees, otherwise nothing is imported.
void checkVatRates(data::Database& database, const Layout& layout, Document& document) {
    // When the line layout lacks the VAT, amount or total column, nothing is checked.
    const int vat = indexOf(layout.lines, kLineVat);
    const int amount = indexOf(layout.lines, kLineAmount);
    const int total = indexOf(layout.lines, kLineTotal);
    if (vat < 0 || amount < 0 || total < 0) return;
    const std::map<qlonglong, LocalVat> local = localVatCodes(database);
    // Per code of the file: whether a line disagrees with the rate here, and the line with the
    // largest amount, which tells the file's rate most exactly.
    struct Seen {
        bool disagrees = false;
        double amount = 0;
        double total = 0;
    };
    std::map<qlonglong, Seen> codes;
    for (const QVariantList& line : document.lines) {
        // Lines without a VAT code are neither checked nor mapped.
        if (line[vat].isNull()) continue;
        Seen& seen = codes[line[vat].toLongLong()];
        const auto here = local.find(line[vat].toLongLong());
        // A code this archive lacks disagrees even when its lines have no amounts.
        if (here == local.end()) seen.disagrees = true;
        if (line[amount].isNull() || line[total].isNull()) continue;
        const double lineAmount = line[amount].toDouble();
        const double lineTotal = line[total].toDouble();
        if (here != local.end() && !agrees(lineAmount, lineTotal, here->second.rate)) seen.disagrees = true;
        // The kept line is replaced only by one with a larger absolute amount, carrying the flag
        // over. A code whose lines all have null or zero amounts keeps amount 0, so rateInFile
        // gives nullopt and the import is refused.
        if (std::abs(lineAmount) > std::abs(seen.amount)) seen = {seen.disagrees, lineAmount, lineTotal};
    }
    std::map<qlonglong, qlonglong> mapped;
    // Each disagreeing code, in ascending order, either throws a Refused or, after the user says
    // yes, is mapped to a local code with the file's rate. The first refusal ends the check before
    // any line is changed.
    for (const auto& [code, seen] : codes) {
        if (!seen.disagrees) continue;
        const auto here = local.find(code);
        const std::optional<double> inFile = rateInFile(seen.amount, seen.total);
        QString what =
            here == local.end()
                ? QStringLiteral("Il codice IVA %1 delle righe del file non esiste in questo archivio")
                      .arg(code)
                : QStringLiteral("Il codice IVA %1 ha in questo archivio l'aliquota %2")
                      .arg(code)
                      .arg(rateText(here->second.rate));
        if (!inFile)
            throw Refused(what + QStringLiteral(". Impossibile importare."), platform::Icon::Warning);
        what += QStringLiteral(", nel file l'aliquota %1").arg(rateText(*inFile));
        auto same = local.end();
        // Rates within half a hundredth count as the same; the first match, the lowest code, wins.
        for (auto candidate = local.begin(); candidate != local.end() && same == local.end(); ++candidate)
            if (std::abs(candidate->second.rate - *inFile) < 0.005) same = candidate;
        if (same == local.end())
            throw Refused(what + QStringLiteral(", e nessun codice IVA di questo archivio ha l'aliquota %1. "
                                                "Impossibile importare.")
                                     .arg(rateText(*inFile)),
                          platform::Icon::Warning);
        const QString question = what + QStringLiteral(
                                            ".\nImportare queste righe con il codice IVA %1 (%2), "
                                            "che ha l'aliquota %3?")
                                            .arg(same->first)
                                            .arg(abridged(same->second.description), rateText(*inFile));
        if (platform::dialogs().message(question, platform::appState().TitoloApplicazione,
                                        platform::Icon::Question,
                                        platform::Buttons::YesNo) != platform::Answer::Yes)
            throw Refused(what + QStringLiteral(". Il documento non è stato importato."),
                          platform::Icon::Information);
        mapped[code] = same->first;
    }
    // The lines are rewritten only once every code is settled, so a refusal leaves the document as
    // it was read.
    for (QVariantList& line : document.lines)
        if (!line[vat].isNull())
            if (const auto to = mapped.find(line[vat].toLongLong()); to != mapped.end())
                line[vat] = to->second;
}

// The file's stored totals must be those of its lines: the figures of the VAT breakdown, or for
// a file of an older version the plain sums of the lines. Otherwise the user is told and may import
// the document with the totals worked out from its lines.
void checkTotals(data::Database& database, const Layout& layout, Document& document) {
    // When any of the five columns is missing from the layout, nothing is checked.
    const int taxable = indexOf(layout.header, kTaxable);
    const int total = indexOf(layout.header, kTotal);
    const int vat = indexOf(layout.lines, kLineVat);
    const int amount = indexOf(layout.lines, kLineAmount);
    const int lineTotal = indexOf(layout.lines, kLineTotal);
    if (taxable < 0 || total < 0 || vat < 0 || amount < 0 || lineTotal < 0) return;
    QVector<VatLine> lines;
    common::Money lineTotals;
    // The lines go into a VatBreakdown with this archive's VAT table, using the codes
    // checkVatRates may have mapped. The plain sum of the lines' totals is kept beside it; a sum
    // that would overflow Money keeps the previous sum.
    for (const QVariantList& line : document.lines) {
        // The bounds were checked already: every amount is one.
        lines.push_back({line[vat], common::Money::fromStored(line[amount])});
        lineTotals = lineTotals.plus(common::Money::fromStored(line[lineTotal])).value_or(lineTotals);
    }
    const VatBreakdown figures(lines, VatTable::read(database));
    const common::Money fileTaxable = common::Money::fromStored(document.header[taxable]);
    const common::Money fileTotal = common::Money::fromStored(document.header[total]);
    // The taxable total must match the breakdown's, while the total may match either the breakdown
    // or the plain sum of the line totals.
    if (fileTaxable == figures.taxableTotal() && (fileTotal == figures.total() || fileTotal == lineTotals))
        return;
    const QString what =
        QStringLiteral(
            "I totali del documento nel file (imponibile %1, totale %2) non corrispondono alle "
            "sue righe (imponibile %3, totale %4)")
            .arg(fileTaxable.toString(), fileTotal.toString(), figures.taxableTotal().toString(),
                 figures.total().toString());
    if (platform::dialogs().message(what + QStringLiteral(".\nImportare il documento con i totali calcolati "
                                                          "dalle righe?"),
                                    platform::appState().TitoloApplicazione, platform::Icon::Question,
                                    platform::Buttons::YesNo) != platform::Answer::Yes)
        throw Refused(what + QStringLiteral(". Il documento non è stato importato."),
                      platform::Icon::Information);
    // When the user agrees, both header totals are replaced with the breakdown's figures.
    document.header[taxable] = figures.taxableTotal().toDouble();
    document.header[total] = figures.total().toDouble();
}

enum class CustomerUse { None, Add, Present, AddNew };

// Upper case without spaces, so "it 12" and "IT12" compare equal.
QString comparableVatNumber(const QVariant& value) {
    QString text = value.toString().toUpper();
    text.remove(QLatin1Char(' '));
    return text;
}

// A customer whose counter is here already is the same one when name and VAT number agree;
// otherwise the user chooses between the customer here and a new one.
CustomerUse chooseCustomer(data::Database& database, const Layout& layout, const Document& document) {
    // No customer in the file gives None, and a counter missing from Anagrafica gives Add, keeping
    // the file's counter. A counter whose name (trimmed, ignoring case) and VAT number both agree
    // gives Present; only a conflict asks the user.
    if (document.customer.isEmpty()) return CustomerUse::None;
    const auto present = database.openReadOnlyRecordset(
        QStringLiteral(
            "select anag_Denominazione, anag_Partita_Iva from Anagrafica where anag_Contatore = ?"),
        {document.customer[0]});
    if (present->isEmpty()) return CustomerUse::Add;
    const QString hereName = present->value(kCustomerName).toString();
    const QVariant hereVat = present->value(kCustomerVatNumber);
    const QString fileName = document.customer.value(indexOf(layout.customer, kCustomerName)).toString();
    const QVariant fileVat = document.customer.value(indexOf(layout.customer, kCustomerVatNumber));
    if (hereName.trimmed().compare(fileName.trimmed(), Qt::CaseInsensitive) == 0 &&
        comparableVatNumber(hereVat) == comparableVatNumber(fileVat))
        return CustomerUse::Present;
    const auto vatNumber = [](const QVariant& value) {
        return value.toString().trimmed().isEmpty() ? QStringLiteral("nessuna") : abridged(value.toString());
    };
    const QString question =
        QStringLiteral(
            "Il cliente del documento ha il codice %1, che in questo archivio appartiene a un cliente "
            "diverso:\n- in questo archivio: %2, partita IVA %3\n- nel file: %4, partita IVA %5\n\n"
            "Sì: il documento va al cliente di questo archivio.\nNo: il cliente del file viene aggiunto "
            "come nuovo cliente.\nAnnulla: il documento non viene importato.")
            .arg(document.customer[0].toString(), abridged(hereName), vatNumber(hereVat), abridged(fileName),
                 vatNumber(fileVat));
    // Yes keeps this archive's customer, No adds the file's as a new one, and any other answer
    // refuses the import.
    switch (platform::dialogs().message(question, platform::appState().TitoloApplicazione,
                                        platform::Icon::Question, platform::Buttons::YesNoCancel)) {
        case platform::Answer::Yes:
            return CustomerUse::Present;
        case platform::Answer::No:
            return CustomerUse::AddNew;
        default:
            throw Refused(QStringLiteral("Il documento non è stato importato."), platform::Icon::Information);
    }
}

}  // namespace

// The file name without its last four characters is checked first, then the number inside the
// file, and once more inside the transaction just before writing. Every FormatError, including an
// oversized file, becomes a Refused carrying the not-recognised message and its detail. All
// questions are asked before the transaction starts.
Imported importDocument(const DocumentKind& kind, data::Database& database, const QString& path) {
    const QString fileNumber =
        QFileInfo(path).fileName().chopped(std::min<qsizetype>(4, QFileInfo(path).fileName().size()));
    refuseTakenNumber(kind, database, storedNumber(kind, fileNumber), fileNumber);

    const Layout layout = layoutOf(kind, database);
    Document document;
    try {
        document = readDocument(layout, readFile(path));
    } catch (const FormatError& error) {
        throw Refused(error.detail().isEmpty() ? kNotRecognised
                                               : kNotRecognised + QStringLiteral("\r\n") + error.detail(),
                      platform::Icon::Critical);
    }

    Imported imported;
    imported.number = document.header[layout.headerNumber];
    // The name of a renamed file is not the number inside it.
    refuseTakenNumber(kind, database, imported.number, imported.number.toString());
    // The questions come before anything is written.
    checkVatRates(database, layout, document);
    checkTotals(database, layout, document);
    const CustomerUse customer = chooseCustomer(database, layout, document);

    // A file of layout 1 leaves the columns it lacks to their defaults.
    const auto missing = [&](const QList<Column>& columns, int i) {
        return document.format < 2 && addedInFormat2(columns[i].name);
    };
    // This third check runs inside the transaction, so a number taken while the user was answering
    // still stops the import before any insert.
    data::Database::Transaction transaction(database);
    refuseTakenNumber(kind, database, imported.number, imported.number.toString());
    if (customer == CustomerUse::Add || customer == CustomerUse::AddNew) {
        // A new customer takes a counter of this archive, which the header then names.
        const bool newCounter = customer == CustomerUse::AddNew;
        // Add keeps the file's counter. AddNew skips it so the table gives a new one, and the
        // header's customer code then takes max(anag_Contatore), the highest counter right after
        // that insert.
        insert(database, kCustomerTable, layout.customer, document.customer,
               [&](int i) { return (newCounter && i == 0) || missing(layout.customer, i); });
        if (newCounter)
            if (const int code = indexOf(layout.header, kCustomerCode); code >= 0)
                document.header[code] =
                    database.scalar(QStringLiteral("select max(anag_Contatore) from Anagrafica"));
    }
    imported.customerPresent = customer == CustomerUse::Present;
    // Header and lines keep the file's values except the skipped columns; each line also skips its
    // counter, so the table numbers it.
    insert(database, kind.headerTable, layout.header, document.header,
           [&](int i) { return missing(layout.header, i); });
    for (const QVariantList& line : document.lines)
        insert(database, kind.lineTable, layout.lines, line,
               [&](int i) { return i == layout.lineCounter || missing(layout.lines, i); });
    transaction.commit();
    return imported;
}

void cmdEsporta(const DocumentKind& kind, const QVariant& number) {
    // Opens a new connection inside a Trap step and tells the kind's exported message once the
    // file is written; failures go to the Trap.
    diagnostics::Trap trap{kind.routineLabel(QStringLiteral("cmdEsporta_Click - "))};
    trap.step([&] {
        exportDocument(kind, *openMainDatabase(), number);
        tell(kind.messages.exported);
    });
}

// Returns false when no file was chosen. A Refused is shown with its own icon and leaves added
// false, while other errors go to the Trap. added becomes true as soon as importDocument returns,
// before any message is shown.
bool cmdImporta(const DocumentKind& kind) {
    const auto chosen =
        platform::dialogs().openFile(QString(), platform::programFolder(), kind.exchangeFilter);
    if (!chosen || chosen->isEmpty()) return false;
    diagnostics::Trap trap{kind.routineLabel(QStringLiteral("cmdImporta_Click"))};
    bool added = false;
    trap.step([&] {
        try {
            const Imported imported = importDocument(kind, *openMainDatabase(), *chosen);
            added = true;
            if (imported.customerPresent) tell(kind.messages.importCustomerPresent);
            tell(kDone);
        } catch (const Refused& refused) {
            tell(refused.message(), refused.icon());
        }
    });
    return added;
}

}  // namespace documents::exchange
