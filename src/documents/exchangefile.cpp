#include "documents/exchangefile.h"

#include "data/database.h"
#include "data/recordset.h"
#include "diagnostics/trap.h"
#include "documents/documentstore.h"
#include "platform/appstate.h"
#include "platform/programfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace documents::exchange {

namespace {

const QString kDetails = QStringLiteral("[Dettagli]");
const QString kCustomer = QStringLiteral("[Anagrafica]");
const QString kCustomerTable = QStringLiteral("Anagrafica");
const QString kCustomerCounter = QStringLiteral("anag_Contatore");
const QString kLineCounter = QStringLiteral("df_Id_Dettaglio");
const QString kNumber = QStringLiteral("fat_Numero");
const QString kCustomerCode = QStringLiteral("fat_Codice_Cliente");
const QString kFolder = QStringLiteral("esporta");
const QString kExtension = QStringLiteral(".qrz");
const QString kNotRecognised = QStringLiteral("Formato file non riconosciuto. L'importazione viene sospesa.");
const QString kDone = QStringLiteral("L'importazione è stata completata con successo.");

// A document's lines are few; a file far larger than any of them is not an export.
constexpr qint64 kLargestFile = 32 * 1024 * 1024;
// The line count is a 16-bit whole number in the file.
constexpr int kMostLines = 32767;

QList<Column> columnsOf(const data::Recordset& records) {
    QList<Column> columns;
    for (const QString& name : records.columnNames()) columns.append({name, records.columnType(name)});
    return columns;
}

int indexOf(const QList<Column>& columns, const QString& name) {
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

void appendLine(QString& text, const QString& line) {
    text += line;
    text += QStringLiteral("\r\n");
}

void appendRecord(QString& text, const data::Recordset& records) {
    for (const QString& column : records.columnNames())
        appendLine(text, valueLine(records.value(column), records.columnType(column)));
}

void appendRecord(QString& text, const StoredRecord& record) {
    for (int i = 0; i < record.columns.size(); ++i)
        appendLine(text, valueLine(record.values.value(i), record.types.value(i)));
}

void expectMark(Reader& reader, const QString& mark) {
    if (!reader.next().isText(mark)) throw FormatError();
}

QVariantList readRecord(Reader& reader, const QList<Column>& columns, int from = 0) {
    QVariantList record;
    for (int i = from; i < columns.size(); ++i) {
        const Value value = reader.next();
        record.append(columnValue(value, columns[i].type, columns[i].name));
    }
    return record;
}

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

void insert(data::Database& database, const QString& table, const QList<Column>& columns,
            const QVariantList& values, int skipped = -1) {
    QStringList names;
    QStringList marks;
    QVariantList bound;
    for (int i = 0; i < columns.size(); ++i) {
        if (i == skipped) continue;
        names.append(bracketed(columns[i].name));
        marks.append(QStringLiteral("?"));
        bound.append(values[i]);
    }
    database.execute(QStringLiteral("insert into ") + bracketed(table) + QStringLiteral(" (") +
                         names.join(QStringLiteral(", ")) + QStringLiteral(") values (") +
                         marks.join(QStringLiteral(", ")) + QLatin1Char(')'),
                     bound);
}

bool exists(data::Database& database, const QString& table, const QString& column, const QVariant& key) {
    return database
               .scalar(QStringLiteral("select count(*) from ") + bracketed(table) +
                           QStringLiteral(" where ") + column + QStringLiteral(" = ?"),
                       {key})
               .toInt() > 0;
}

void refuseTakenNumber(const DocumentKind& kind, data::Database& database, const QVariant& number,
                       const QString& shown) {
    if (exists(database, kind.headerTable, kNumber, number))
        throw Refused(kind.messages.importNumberTaken + shown + QStringLiteral(" è gia presente nella ") +
                          QStringLiteral("base dati. Impossibile importare."),
                      platform::Icon::Warning);
}

// The name of a number's export file; a number that would lead the file out of its folder is refused.
QString exportFileName(const QVariant& number) {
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

void tell(const QString& text, platform::Icon icon = platform::Icon::Information) {
    platform::dialogs().message(text, platform::appState().TitoloApplicazione, icon);
}

}  // namespace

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
    layout.headerNumber = indexOf(layout.header, kNumber);
    layout.lineNumber = indexOf(layout.lines, kind.lineNumberField);
    layout.lineCounter = indexOf(layout.lines, kLineCounter);
    return layout;
}

Document readDocument(const Layout& layout, const QByteArray& bytes) {
    if (bytes.trimmed().isEmpty()) throw FormatError(QStringLiteral("Il file è vuoto."));
    Reader reader(decodeFile(bytes));
    Document document;

    expectMark(reader, layout.sectionMark);
    const int numberLine = reader.lineNumber() + layout.headerNumber;
    document.header = readRecord(reader, layout.header);
    const QVariant number = document.header.value(layout.headerNumber);
    if (number.isNull() || number.toString().trimmed().isEmpty())
        throw FormatError(QStringLiteral("Riga %1: manca il numero del documento.").arg(numberLine));

    expectMark(reader, kDetails);
    const Value count = reader.next();
    if (count.kind != Value::Kind::Number || count.number != std::floor(count.number) || count.number < 0 ||
        count.number > kMostLines)
        throw FormatError(
            QStringLiteral("Riga %1: il numero di righe %2 non è valido.").arg(count.line).arg(count.text));
    const int lines = static_cast<int>(count.number);
    for (int i = 0; i < lines; ++i) {
        QVariantList line;
        for (const Column& column : layout.lines) {
            const Value value = reader.next();
            if (value.isText(kCustomer)) countMismatch(value.line, lines);
            line.append(columnValue(value, column.type, column.name));
            if (line.size() - 1 == layout.lineNumber && line.last() != number)
                throw FormatError(QStringLiteral("Riga %1: la riga appartiene a un altro documento (%2).")
                                      .arg(value.line)
                                      .arg(value.text));
        }
        document.lines.append(line);
    }
    const Value mark = reader.next();
    if (!mark.isText(kCustomer)) {
        if (lines > 0 || mark.kind == Value::Kind::Number) countMismatch(mark.line, lines);
        throw FormatError();
    }

    // A document whose customer was not in the register carries none.
    if (reader.atEnd()) return document;
    const Value counter = reader.next();
    const QVariant code = columnValue(counter, layout.customer.value(0).type, kCustomerCounter);
    if (code.isNull() || code.toLongLong() <= 0) throw FormatError(refusedValue(counter, kCustomerCounter));
    document.customer = QVariantList{code} + readRecord(reader, layout.customer, 1);
    if (!reader.atEnd())
        throw FormatError(QStringLiteral("Riga %1: il file prosegue dopo i dati dell'anagrafica.")
                              .arg(reader.lineNumber()));
    return document;
}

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
        const auto record = database.openRecordset(
            QStringLiteral("select * from [Anagrafica] where anag_Contatore = ?"), {customer.toLongLong()});
        if (!record->isEmpty()) appendRecord(text, *record);
    }
    return text;
}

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
    data::Database::Transaction transaction(database);
    // The name of a renamed file is not the number inside it.
    refuseTakenNumber(kind, database, imported.number, imported.number.toString());
    insert(database, kind.headerTable, layout.header, document.header);
    for (const QVariantList& line : document.lines)
        insert(database, kind.lineTable, layout.lines, line, layout.lineCounter);
    if (!document.customer.isEmpty()) {
        imported.customerPresent = exists(database, kCustomerTable, kCustomerCounter, document.customer[0]);
        if (!imported.customerPresent) insert(database, kCustomerTable, layout.customer, document.customer);
    }
    transaction.commit();
    return imported;
}

void cmdEsporta(const DocumentKind& kind, const QVariant& number) {
    diagnostics::Trap trap{kind.routineLabel(QStringLiteral("cmdEsporta_Click - "))};
    trap.step([&] {
        exportDocument(kind, *openMainDatabase(), number);
        tell(kind.messages.exported);
    });
}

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
