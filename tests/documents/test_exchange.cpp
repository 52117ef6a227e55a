/*
 * Tests the exchange file used to export one document, with its lines and customer, to a .qrz file
 * and to import it into another archive. The first tests cover single values: how each column type
 * is written one value per line, how older layouts are still read, which values are refused with
 * their line number, and the choice between Windows-1252 and UTF-8. The Exchange fixture then
 * builds full documents, exports them through exportDocument and imports them through
 * importDocument, catching Refused to obtain the message. The fixture's dialogs stub records every
 * message shown and returns answers prepared beforehand. Every refused import is checked to leave
 * the header, line and customer counts exactly as they were.
 */
#include "data/recordset.h"
#include "documents/exchangefile.h"
#include "documents/exchangeformat.h"

#include "documentsfixture.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>

using namespace documents;
using namespace documents::exchange;
using documents_test::DocumentsFixture;

namespace {

// Every refusal of a file that cannot be read as a document starts with this text.
const QString kNotRecognised = "Formato file non riconosciuto. L'importazione viene sospesa.";

QString decoded(const QByteArray& bytes) {
    return decodeFile(bytes);
}

}  // namespace

// Each case is written with valueLine, compared with the expected line, and then read back to the
// same value, so writing and reading are checked as a pair.
TEST(ExchangeValues, EachValueComesBackAsWritten) {
    using data::ColumnType;
    const struct {
        QVariant value;
        ColumnType type;
        QString line;
    } cases[] = {
        {QString("Vite M6"), ColumnType::Text, "\"Vite M6\""},
        {QString("C:\\prezzi 1/2"), ColumnType::Text, "\"C:\\prezzi 1/2\""},
        {QString("Detto \"bene\""), ColumnType::Text, "\\\"Detto \\\"bene\\\"\""},
        {QString("riga 1\r\nriga 2\nfine \\ "), ColumnType::Text, "\\\"riga 1\\r\\nriga 2\\nfine \\\\ \""},
        {qlonglong(42), ColumnType::Integer, "42"},
        {12.5, ColumnType::Real, "12.5"},
        {-0.1, ColumnType::Real, "-0.1"},
        {1e20, ColumnType::Real, "100000000000000000000"},
        {QDate(2005, 3, 12), ColumnType::Date, "#2005-03-12#"},
        {QDateTime(QDate(2005, 3, 12), QTime(10, 5, 0)), ColumnType::Date, "#2005-03-12 10:05:00#"},
        {-1, ColumnType::Boolean, "#TRUE#"},
        {0, ColumnType::Boolean, "#FALSE#"},
    };
    for (const auto& c : cases) {
        const QString line = valueLine(c.value, c.type);
        EXPECT_EQ(line, c.line);
        // The trailing CRLF mimics a line as it sits in a file; atEnd confirms the reader took
        // exactly one value.
        Reader reader(line + "\r\n");
        EXPECT_EQ(columnValue(reader.next(), c.type, "campo"), c.value) << line.toStdString();
        EXPECT_TRUE(reader.atEnd());
    }
    // A column without value is written as empty text and read back as no value, whatever its type.
    EXPECT_EQ(valueLine(QVariant(), ColumnType::Date), "\"\"");
    for (ColumnType type : {ColumnType::Text, ColumnType::Integer, ColumnType::Date, ColumnType::Boolean})
        EXPECT_TRUE(columnValue(Reader("\"\"").next(), type, "campo").isNull());
}

TEST(ExchangeValues, PlainLayoutOfOlderFilesStillReads) {
    // Undoubled quotes, and a text whose line break an older installation wrote as it was.
    Reader reader("\"Detto \"bene\"\"\r\n\"prima riga\r\nseconda riga\"\r\n 7.25 \r\n#false#\r\n");
    EXPECT_EQ(reader.next().text, "Detto \"bene\"");
    EXPECT_EQ(reader.next().text, "prima riga\r\nseconda riga");
    const Value number = reader.next();
    // Value.line counts the file's lines, not its values; this is the third value but the fourth
    // line.
    EXPECT_EQ(number.line, 4);
    EXPECT_EQ(columnValue(number, data::ColumnType::Real, "p"), 7.25);
    // The lowercase #false# is accepted and reads as 0.
    EXPECT_EQ(columnValue(reader.next(), data::ColumnType::Boolean, "b"), 0);
    EXPECT_TRUE(reader.atEnd());
}

TEST(ExchangeValues, ValuesAColumnCannotTakeAreRefusedWithTheirLine) {
    using data::ColumnType;
    const struct {
        QString line;
        ColumnType type;
        QString detail;  // part of the message
    } cases[] = {
        {"\"abc\"", ColumnType::Real, "Riga 1: il valore abc non è valido per il campo campo."},
        {"#2026-02-31#", ColumnType::Date, "Riga 1: la data #2026-02-31# non è valida."},
        {"1e999", ColumnType::Real, "Riga 1: il numero 1e999 è fuori misura."},
        {"1e300", ColumnType::Integer, "Riga 1: il valore 1e300 non è valido per il campo campo."},
        {"12,5", ColumnType::Real, "Riga 1: valore non riconosciuto."},
        {"#TRUE#", ColumnType::Date, "non è valido per il campo campo"},
        {"#2005-01-01#", ColumnType::Real, "non è valido per il campo campo"},
        {"\\\"non chiuso", ColumnType::Text, "Riga 1: valore non riconosciuto."},
        {"\\\"a\\tb\"", ColumnType::Text, "Riga 1: valore non riconosciuto."},
        {"\"aperto", ColumnType::Text, "Riga 1: valore non riconosciuto."},
    };
    for (const auto& c : cases) {
        try {
            Reader reader(c.line);
            columnValue(reader.next(), c.type, "campo");
            // Reaching this point means the reader accepted a value it should have refused.
            ADD_FAILURE() << "accepted " << c.line.toStdString();
        } catch (const FormatError& error) {
            EXPECT_TRUE(error.detail().contains(c.detail)) << error.detail().toStdString();
        }
    }
}

// The file is one byte per character when all of it fits Windows-1252; a single character outside
// it turns the whole file into UTF-8.
TEST(ExchangeCharacters, Windows1252WhenEveryCharacterFitsElseUtf8) {
    const QString italian = "Perché € 5 – “caffè”";
    const QByteArray cp1252 = encodeFile(italian);
    EXPECT_EQ(cp1252.size(), italian.size());
    // Byte 5 is the é and byte 7 the euro sign, each a single byte in Windows-1252.
    EXPECT_EQ(cp1252.at(5), char(0xE9));
    EXPECT_EQ(cp1252.at(7), char(0x80));
    EXPECT_EQ(decoded(cp1252), italian);

    const QString greek = "Perché Ω";
    EXPECT_EQ(encodeFile(greek), greek.toUtf8());
    EXPECT_EQ(decoded(greek.toUtf8()), greek);
    // A leading UTF-8 byte order mark is dropped and the rest is read as UTF-8.
    EXPECT_EQ(decoded("\xEF\xBB\xBF\"caff\xC3\xA8\""), "\"caffè\"");
    // The bytes Windows-1252 leaves undefined read as the control characters of the same number.
    EXPECT_EQ(decoded("\x81\xE8"), QString(QChar(0x81)) + "è");
}

namespace {

// The fixture adds a 20% VAT code and a customer whose name has quotes and whose note has a line
// break, so an export uses the escaped text form. The supplier flag is set to -1.
class Exchange : public DocumentsFixture {
protected:
    void SetUp() override {
        vat = addVat(20, "Iva 20%");
        customer = addCustomer("Rossi \"Utensili\" S.r.l.");
        db->execute("update Anagrafica set anag_Nota = ?, anag_Fornitore = -1 where anag_Contatore = ?",
                    {"Consegna al\r\nretro", customer});
    }

    // A document of the kind with every header column filled but the payment date, and `lines`
    // lines at 20%, its totals theirs; answers its number.
    QVariant addDocument(const DocumentKind& kind, int lines = 2) {
        // Quotes are keyed by an integer and the other kinds by text, so each kind gets a number
        // of its own type.
        const QVariant number =
            kind.numberType == NumberType::Integer ? QVariant(qlonglong(12)) : QVariant("05-00012");
        db->execute("insert into [" + kind.headerTable +
                        "] (fat_Numero, fat_Data, fat_Codice_Cliente, fat_Descrizione_Pagamento, fat_Nota, "
                        "fat_Pagato, fat_Imponibile, fat_Totale) values (?, ?, ?, ?, ?, ?, ?, ?)",
                    {number, QDate(2005, 6, 1), customer, "Bonifico", "Nota \"urgente\"\r\nseconda riga", -1,
                     37.5 * lines, 45.0 * lines});
        // Only delivery notes have these columns; the update fills them so the round trip covers
        // them too.
        if (kind.headerTable == "DDT")
            db->execute(
                "update DDT set fat_Aspetto = 'Esteriore', fat_Colli = '3', fat_Data_Ritiro = '01/07/2005'");
        for (int i = 0; i < lines; ++i)
            db->execute(
                "insert into [" + kind.lineTable + "] (" + kind.lineNumberField +
                    ", df_Descrizione, df_Quantità, df_Prezzo, df_Importo, df_IVA, df_Totale_Ivato) "
                    "values (?, ?, ?, ?, ?, ?, ?)",
                {number, i == 0 ? "Vite \"M6\" 50% *_'" : "Dado\r\nzincato", 3.0, 12.5 + i, 37.5, vat, 45.0});
        return number;
    }

    // The number of the kind's first document.
    QVariant firstNumber(const DocumentKind& kind) {
        return db->openRecordset(kind.headerStatement())->value("fat_Numero");
    }

    // Every row of a table, lines without their counters, as text.
    QStringList rows(const QString& table, const QString& skipped = {}) {
        QStringList out;
        auto records = db->openRecordset("select * from [" + table + "]");
        for (; !records->eof(); records->moveNext()) {
            QStringList values;
            for (const QString& column : records->columnNames())
                if (column != skipped) values << column + "=" + records->value(column).toString();
            out << values.join('|');
        }
        return out;
    }

    struct Counts {
        int headers, lines, customers;
        // The defaulted comparison lets EXPECT_EQ compare all three counts at once.
        bool operator==(const Counts&) const = default;
    };
    Counts counts(const DocumentKind& kind) {
        return {count("select count(*) from [" + kind.headerTable + "]"),
                count("select count(*) from [" + kind.lineTable + "]"),
                count("select count(*) from Anagrafica")};
    }

    // exportDocument answers the path it wrote, in the folder's esporta subfolder.
    QString exportFile(const DocumentKind& kind) { return exportDocument(kind, *db, firstNumber(kind)); }

    QByteArray bytesOf(const QString& path) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    // A file in the program folder named after the document it claims to hold.
    QString writeFile(const QByteArray& bytes, const QString& name = "05-00099.qrz") {
        const QString path = folder.file(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    void removeDocument(const DocumentKind& kind, const QVariant& number) {
        // Lines go first, then the header, leaving no lines behind without a document.
        db->execute("delete from [" + kind.lineTable + "] where " + kind.lineNumberField + " = ?", {number});
        db->execute("delete from [" + kind.headerTable + "] where fat_Numero = ?", {number});
    }

    // The import's message when refused, empty when it went through.
    QString refusal(const DocumentKind& kind, const QString& path) {
        try {
            importDocument(kind, *db, path);
            return {};
        } catch (const Refused& refused) {
            return refused.message();
        }
    }

    QVariant vat;
    QVariant customer;
};

}  // namespace

// The file starts with the [Fattura] mark, then the nine header values in column order, then the
// [Dettagli] mark and the line count.
TEST_F(Exchange, ExportWritesHeaderLinesAndCustomerOneValueALine) {
    addDocument(invoiceKind());
    const QString path = exportFile(invoiceKind());
    EXPECT_EQ(path, folder.file("esporta/05-00012.qrz"));
    const QStringList lines = decoded(bytesOf(path)).split("\r\n");
    const QStringList expected = {"\"[Fattura]\"",
                                  "\"05-00012\"",
                                  "#2005-06-01#",
                                  QString::number(customer.toLongLong()),
                                  "\"Bonifico\"",
                                  "\\\"Nota \\\"urgente\\\"\\r\\nseconda riga\"",
                                  "#TRUE#",
                                  "\"\"",
                                  "75",
                                  "90",
                                  "\"[Dettagli]\"",
                                  "2"};
    EXPECT_EQ(lines.mid(0, expected.size()), expected);
    const int customerMark = lines.indexOf("\"[Anagrafica]\"");
    // The marks and header take 12 lines and each of the two lines writes 8 values, so the
    // customer mark is at index 28.
    ASSERT_EQ(customerMark, expected.size() + 2 * 8);
    EXPECT_EQ(lines[customerMark + 1], QString::number(customer.toLongLong()));
    EXPECT_EQ(lines[customerMark + 2], "\\\"Rossi \\\"Utensili\\\" S.r.l.\"");
    // The layout number closes the file, after everything an older installation reads.
    // Every column of the register but a private customer's first name and surname, which stay out.
    const int customerColumns = db->openRecordset("select * from Anagrafica")->columnNames().size() - 2;
    // After the customer's values come [Formato] and the layout number 2; the empty string comes
    // from the final CRLF.
    EXPECT_EQ(lines.mid(customerMark + 1 + customerColumns), (QStringList{"\"[Formato]\"", "2", ""}));
}

TEST_F(Exchange, ExportWithoutLinesOrCustomerAndExportingTwice) {
    addDocument(invoiceKind(), 0);
    // Customer 999 does not exist, so the [Anagrafica] mark is followed directly by [Formato].
    db->execute("update Fattura set fat_Codice_Cliente = 999");
    const QString path = exportFile(invoiceKind());
    QStringList lines = decoded(bytesOf(path)).split("\r\n");
    // Index 10 is the [Dettagli] mark; a count of 0 leaves no line values between it and
    // [Anagrafica].
    EXPECT_EQ(lines.mid(10),
              (QStringList{"\"[Dettagli]\"", "0", "\"[Anagrafica]\"", "\"[Formato]\"", "2", ""}));

    // The second export replaces the first file.
    db->execute("update Fattura set fat_Nota = 'altra'");
    EXPECT_EQ(exportFile(invoiceKind()), path);
    lines = decoded(bytesOf(path)).split("\r\n");
    // Index 5 is the note, so the second export carries the changed text.
    EXPECT_EQ(lines[5], "\"altra\"");
    // Only one file is left in the folder, so the second export overwrote the first.
    EXPECT_EQ(QDir(folder.file("esporta")).entryList(QDir::Files).size(), 1);
}

// Each kind is exported, removed together with the whole customer register, and imported again;
// rows must match, apart from line counters.
TEST_F(Exchange, EveryKindComesBackExactlyInAnEmptyArchive) {
    for (const DocumentKind* kind : {&invoiceKind(), &deliveryNoteKind(), &quoteKind(), &creditNoteKind()}) {
        SCOPED_TRACE(kind->screen.toStdString());
        const QVariant number = addDocument(*kind);
        const QStringList headers = rows(kind->headerTable);
        const QStringList lines = rows(kind->lineTable, "df_Id_Dettaglio");
        const QStringList customers = rows("Anagrafica");
        const QString path = exportFile(*kind);

        removeDocument(*kind, number);
        db->execute("delete from Anagrafica");
        // A line of another document holds the counters the file's lines had.
        db->execute("insert into [" + kind->lineTable + "] (df_Descrizione) values ('altra')");
        db->execute("insert into [" + kind->lineTable + "] (df_Descrizione) values ('altra')");
        db->execute("insert into [" + kind->lineTable + "] (df_Descrizione) values ('altra')");
        db->execute("delete from [" + kind->lineTable + "]");

        const Imported imported = importDocument(*kind, *db, path);
        EXPECT_EQ(imported.number, number);
        // The register was emptied, so the file's customer is added rather than matched.
        EXPECT_FALSE(imported.customerPresent);
        EXPECT_EQ(rows(kind->headerTable), headers);
        EXPECT_EQ(rows(kind->lineTable, "df_Id_Dettaglio"), lines);
        // The lines take counters of this archive, never those of the file.
        EXPECT_EQ(count("select min(df_Id_Dettaglio) from [" + kind->lineTable + "]"), 6);
        // The customer keeps its counter, so the header still names it.
        EXPECT_EQ(rows("Anagrafica"), customers);
        removeDocument(*kind, number);
    }
}

// A customer whose counter is here already is the same one when name and VAT number agree;
// otherwise the user chooses between that customer and a new one.
TEST_F(Exchange, ACustomerWhoseCounterIsTakenIsTheSameOneOnlyWhenNameAndVatNumberAgree) {
    // The VAT number is set before the export so the file carries it.
    db->execute("update Anagrafica set anag_Partita_Iva = '01234567890'");
    addDocument(invoiceKind());
    const QString path = exportFile(invoiceKind());
    using platform::Answer;
    const struct {
        const char* name;
        QString presentName;
        QString presentVat;
        std::optional<Answer> answer;  // nullopt: no question
        bool imported;
        bool added;
    } cases[] = {
        {"same, written otherwise", "ROSSI \"UTENSILI\" S.R.L. ", "01234 567890", std::nullopt, true, false},
        {"another name, kept", "Bianchi SpA", "01234567890", Answer::Yes, true, false},
        {"another VAT number, added", "Rossi \"Utensili\" S.r.l.", "99999999999", Answer::No, true, true},
        {"another name, cancelled", "Bianchi SpA", "01234567890", Answer::Cancel, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round starts from the same state: no imported invoice, only the original customer,
        // and that case's name and VAT number.
        removeDocument(invoiceKind(), "05-00012");
        db->execute("delete from Anagrafica where anag_Contatore <> ?", {customer});
        db->execute("update Anagrafica set anag_Denominazione = ?, anag_Partita_Iva = ?",
                    {c.presentName, c.presentVat});
        dialogs.clear();
        if (c.answer) dialogs.answer(*c.answer);

        const QString message = refusal(invoiceKind(), path);
        EXPECT_EQ(message.isEmpty(), c.imported) << message.toStdString();
        EXPECT_EQ(dialogs.shown().size(), c.answer ? 1 : 0);
        if (c.answer) {
            EXPECT_EQ(dialogs.shown().first().buttons, platform::Buttons::YesNoCancel);
            // The question shows the present name trimmed.
            EXPECT_TRUE(
                dialogs.shown().first().text.contains("- in questo archivio: " + c.presentName.trimmed()));
        }
        EXPECT_EQ(count("select count(*) from Fattura"), c.imported ? 1 : 0);
        EXPECT_EQ(count("select count(*) from Anagrafica"), c.added ? 2 : 1);
        // The customer here is never changed; a new one takes a counter of this archive.
        EXPECT_EQ(
            db->scalar("select anag_Denominazione from Anagrafica where anag_Contatore = ?", {customer}),
            c.presentName);
        if (c.imported) {
            const QVariant named = db->scalar("select fat_Codice_Cliente from Fattura");
            // The header points to a new counter exactly when the file's customer was added.
            EXPECT_EQ(named.toLongLong() != customer.toLongLong(), c.added);
            EXPECT_EQ(
                db->scalar("select anag_Denominazione from Anagrafica where anag_Contatore = ?", {named}),
                c.added ? "Rossi \"Utensili\" S.r.l." : c.presentName);
        }
    }
}

TEST_F(Exchange, RefusedImportsAddNothingAndSayWhy) {
    addDocument(invoiceKind());
    const QString good = decoded(bytesOf(exportFile(invoiceKind())));
    removeDocument(invoiceKind(), "05-00012");
    db->execute("delete from Anagrafica");
    // The register and invoice tables are empty, so every refused case must leave these same
    // counts.
    const Counts before = counts(invoiceKind());

    QStringList lines = good.split("\r\n");
    // Each lambda changes or drops one line of a good export and encodes the result as UTF-8,
    // which decodeFile reads.
    const auto with = [&](int index, const QString& line) {
        QStringList changed = lines;
        changed[index] = line;
        return changed.join("\r\n").toUtf8();
    };
    const auto without = [&](int index) {
        QStringList changed = lines;
        changed.removeAt(index);
        return changed.join("\r\n").toUtf8();
    };
    const int customerMark = lines.indexOf("\"[Anagrafica]\"");
    const struct {
        const char* name;
        QByteArray bytes;
        QString message;
    } cases[] = {
        {"wrong header mark", with(0, "\"[Preventivo]\""),
         "Riga 1: la sezione \"[Preventivo]\" non è quella attesa (\"[Fattura]\")."},
        {"missing lines mark", without(10), kNotRecognised},
        {"price abc", with(16, "\"abc\""), "Riga 17: il valore abc non è valido per il campo Prezzo."},
        {"date that does not exist", with(2, "#2026-02-31#"), "Riga 3: la data #2026-02-31# non è valida."},
        {"number out of range", with(8, "1e999"), "Riga 9: il numero 1e999 è fuori misura."},
        {"two billion lines", with(11, "2000000000"), "Riga 12: il numero di righe 2000000000 non è valido."},
        {"count above the lines", with(11, "3"), "Riga 29: il numero di righe indicato (3) non corrisponde"},
        {"count below the lines", with(11, "1"), "Riga 21: il numero di righe indicato (1) non corrisponde"},
        {"line of another document", with(13, "\"05-00013\""), "Riga 14: la riga appartiene a un altro"},
        {"customer value refused half-way", with(customerMark + 13, "\"forse\""),
         "il valore forse non è valido per il campo Fornitore."},
        {"customer counter zero", with(customerMark + 1, "0"), "il campo Codice cliente."},
        {"truncated", good.left(good.size() / 2).toUtf8(), "Il file è incompleto"},
        {"text after the customer", (good + "\"altro\"\r\n").toUtf8(), "il file prosegue dopo"},
        {"empty", QByteArray(), "Il file è vuoto."},
        {"blank lines", QByteArray("\r\n  \r\n"), "Il file è vuoto."},
        {"number missing", with(1, "\"\""), "Riga 2: manca il numero del documento."},
        {"price beyond what the program holds", with(16, "9223372036854775807"),
         "Riga 17: il valore 9223372036854775807 del campo Prezzo è fuori dai limiti ammessi."},
        {"quantity beyond a line cell", with(15, "1e10"), "Riga 16: il valore 1e10 del campo Quantità"},
        {"amount beyond money", with(17, "-1000000000000"),
         "Riga 18: il valore -1000000000000 del campo Importo"},
        {"stored total beyond money", with(9, "1e15"), "Riga 10: il valore 1e15 del campo Totale"},
        {"layout of a newer version", with(lines.size() - 2, "3"),
         "versione più recente di Tessaro (formato 3)"},
        {"layout number that is none", with(lines.size() - 2, "0"), "il formato 0 non è valido"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString message = refusal(invoiceKind(), writeFile(c.bytes));
        // Each refusal message starts with the generic text and adds the detail for that case.
        EXPECT_TRUE(message.startsWith(kNotRecognised)) << message.toStdString();
        EXPECT_TRUE(message.contains(c.message)) << message.toStdString();
        EXPECT_EQ(counts(invoiceKind()), before);
    }
    // The refused files were whole once: the same file unchanged goes in.
    EXPECT_EQ(refusal(invoiceKind(), writeFile(good.toUtf8())), "");
}

TEST_F(Exchange, APresentNumberIsRefusedByNameAndByContent) {
    addDocument(invoiceKind());
    const QByteArray file = bytesOf(exportFile(invoiceKind()));
    const Counts before = counts(invoiceKind());
    // A file named after a present number is refused by its name.
    EXPECT_EQ(refusal(invoiceKind(), writeFile(file, "05-00012.qrz")),
              "La fattura numero 05-00012 è gia presente nella base dati. Impossibile importare.");
    // A file renamed after its export still holds 05-00012.
    EXPECT_EQ(refusal(invoiceKind(), writeFile(file, "copia.qrz")),
              "La fattura numero 05-00012 è gia presente nella base dati. Impossibile importare.");
    EXPECT_EQ(counts(invoiceKind()), before);

    // Lines left under the number without their header would be adopted: refused as well.
    db->execute("delete from Fattura");
    // Once the header is deleted the lines remain, and an import would take them as its own, so it
    // is refused and the orphan lines are kept.
    EXPECT_EQ(refusal(invoiceKind(), writeFile(file, "copia.qrz")),
              "L'archivio contiene righe senza documento con il numero 05-00012: il documento importato le "
              "prenderebbe come sue. Eliminarle con \"Ripristina Database\", poi importare di nuovo.");
    EXPECT_EQ(counts(invoiceKind()), (Counts{0, before.lines, before.customers}));

    // Quotes are looked up by the whole number the file's name starts with.
    addDocument(quoteKind());
    // The content "x" is not a document, yet the message is about the number, so the quote number
    // in the file name is checked before the content is read.
    EXPECT_EQ(refusal(quoteKind(), writeFile("x", "12.qrz")),
              "Il Preventivo numero 12 è gia presente nella base dati. Impossibile importare.");
}

// Files written before the columns of the electronic invoice, with or without their layout number,
// still import; the columns they lack take their defaults.
TEST_F(Exchange, FilesOfTheLayoutBeforeTheElectronicInvoiceStillImport) {
    for (const DocumentKind* kind : {&invoiceKind(), &creditNoteKind()}) {
        SCOPED_TRACE(kind->screen.toStdString());
        const QVariant number = addDocument(*kind);
        const QStringList headers = rows(kind->headerTable);
        QStringList lines = decoded(bytesOf(exportFile(*kind))).split("\r\n");
        removeDocument(*kind, number);
        // The present file less its layout number and the newer columns.
        const Layout layout = layoutOf(*kind, *db);
        const int customerMark = lines.indexOf("\"[Anagrafica]\"");
        // The last three entries are [Formato], the layout number and the empty string after the
        // final CRLF; the empty string is put back so the file still ends with CRLF.
        lines = lines.mid(0, lines.size() - 3) + QStringList{""};
        // Columns are removed from the last one back so earlier indices stay valid. The customer
        // goes first because it lies after the header, and removing it does not shift header
        // positions.
        for (int i = layout.customer.size() - 1; i >= 0; --i)
            if (addedInFormat2(layout.customer[i].name)) lines.removeAt(customerMark + 1 + i);
        for (int i = layout.header.size() - 1; i >= 0; --i)
            if (addedInFormat2(layout.header[i].name)) lines.removeAt(1 + i);
        const QByteArray older = lines.join("\r\n").toUtf8();

        // The same older file is tried without a layout number and with layout number 1.
        for (const QByteArray& file : {older, QByteArray(older + "\"[Formato]\"\r\n1\r\n")}) {
            db->execute("delete from Anagrafica");
            EXPECT_EQ(refusal(*kind, writeFile(file)), "");
            EXPECT_EQ(rows(kind->headerTable), headers);
            // The customer columns the older file lacks take these defaults.
            EXPECT_EQ(db->scalar("select anag_Nazione || '/' || anag_Codice_Destinatario from Anagrafica"),
                      "IT/0000000");
            removeDocument(*kind, number);
        }
    }
}

// A line's VAT code with another rate here than in the file, and stored totals that are not those
// of the lines: named before anything is stored, refused or changed only as the user says.
TEST_F(Exchange, RatesAndTotalsThatDisagreeAreNamedBeforeAnythingIsStored) {
    addDocument(invoiceKind());
    const QString good = decoded(bytesOf(exportFile(invoiceKind())));
    removeDocument(invoiceKind(), "05-00012");
    QStringList changed = good.split("\r\n");
    // Index 9 is the stored total: 100 instead of the 90 of the lines.
    changed[9] = "100";
    const QString wrongTotal = changed.join("\r\n");
    using platform::Answer;
    const struct {
        const char* name;
        QString file;
        double rateHere;  // of the file's code; 0: the code is not here
        bool another20;   // another code has the file's 20%
        std::optional<Answer> answer;
        QString said;  // %1 the file's code, %2 the other code
        bool imported;
    } cases[] = {
        {"rate changed here, no code with the file's", good, 22, false, std::nullopt,
         "Il codice IVA %1 ha in questo archivio l'aliquota 22%, nel file l'aliquota 20%, e nessun codice "
         "IVA "
         "di questo archivio ha l'aliquota 20%. Impossibile importare.",
         false},
        {"rate changed here, declined", good, 22, true, Answer::No,
         "Il codice IVA %1 ha in questo archivio l'aliquota 22%, nel file l'aliquota 20%.\nImportare queste "
         "righe con il codice IVA %2 (Vecchia 20%), che ha l'aliquota 20%?",
         false},
        {"rate changed here, mapped", good, 22, true, Answer::Yes, "con il codice IVA %2", true},
        {"code not here, mapped", good, 0, true, Answer::Yes,
         "Il codice IVA %1 delle righe del file non esiste in questo archivio, nel file l'aliquota 20%.",
         true},
        {"totals, declined", wrongTotal, 20, false, Answer::No,
         "I totali del documento nel file (imponibile 75,00, totale 100,00) non corrispondono alle sue righe "
         "(imponibile 75,00, totale 90,00).",
         false},
        {"totals, recomputed", wrongTotal, 20, false, Answer::Yes, "non corrispondono alle sue righe", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db->execute("delete from Fattura");
        db->execute("delete from [Dettaglio Fattura]");
        // Each round deletes the fixture's code and any code after it, then recreates it at
        // rateHere; a rateHere of 0 leaves it missing.
        db->execute("delete from IVA where IVA_Codice >= ?", {vat});
        if (c.rateHere != 0)
            db->execute("insert into IVA (IVA_Codice, IVA_Aliquota, IVA_Descrizione) values (?, ?, 'Iva')",
                        {vat, c.rateHere});
        // This code has the file's 20%, so it can be offered in place of the file's code.
        const QVariant other = c.another20 ? addVat(20, "Vecchia 20%") : QVariant();
        const QString said = QString(c.said).replace("%1", vat.toString()).replace("%2", other.toString());
        dialogs.clear();
        if (c.answer) dialogs.answer(*c.answer);

        const QString message = refusal(invoiceKind(), writeFile(c.file.toUtf8()));
        // The explanation may arrive as a dialog or as the refusal message, so the expected text
        // is looked for in both.
        const QStringList told = message.isEmpty() ? dialogs.texts() : dialogs.texts() + QStringList{message};
        EXPECT_TRUE(told.join('|').contains(said)) << told.join('|').toStdString();
        EXPECT_EQ(dialogs.shown().size(), c.answer ? 1 : 0);
        EXPECT_EQ(count("select count(*) from Fattura"), c.imported ? 1 : 0);
        EXPECT_EQ(count("select count(*) from [Dettaglio Fattura]"), c.imported ? 2 : 0);
        if (!c.imported) continue;
        // Mapped lines take the other code; otherwise they keep the file's code.
        EXPECT_EQ(count("select count(*) from [Dettaglio Fattura] where df_IVA = ?",
                        {other.isNull() ? vat : other}),
                  2);
        // When the totals are recomputed, the stored total is 90 from the lines, not the file's
        // 100.
        EXPECT_EQ(db->scalar("select fat_Imponibile || '/' || fat_Totale from Fattura"), "75.0/90.0");
    }
}

TEST_F(Exchange, OddFilesAreRefusedQuickly) {
    QRandomGenerator random(20051215);
    QByteArray noise(64 * 1024, Qt::Uninitialized);
    // The fixed seed makes the noise the same on every run.
    for (char& b : noise) b = char(random.bounded(256));
    const QString huge = folder.file("grande.qrz");
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // A 100 MiB file is refused as too large, and the timer bounds how long the three refusals
        // take.
        ASSERT_TRUE(file.resize(100 * 1024 * 1024));
    }
    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(refusal(invoiceKind(), writeFile(noise)).startsWith(kNotRecognised));
    EXPECT_EQ(refusal(invoiceKind(), huge),
              kNotRecognised + "\r\nIl file è troppo grande per essere un documento esportato.");
    // A file that cannot be opened gets a message of its own, with the native path and without the
    // generic prefix.
    EXPECT_EQ(refusal(invoiceKind(), folder.file("manca.qrz")),
              "Impossibile leggere il file " + QDir::toNativeSeparators(folder.file("manca.qrz")) + ".");
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_EQ(count("select count(*) from Fattura"), 0);
}

// Files damaged at random: each is either read whole or refused with a message; nothing else.
TEST_F(Exchange, RandomlyDamagedFilesAreReadWholeOrRefused) {
    addDocument(invoiceKind(), 3);
    const QByteArray good = bytesOf(exportFile(invoiceKind()));
    removeDocument(invoiceKind(), "05-00012");
    const Layout layout = layoutOf(invoiceKind(), *db);
    // These pieces insert quotes, escapes, marks, breaks, out-of-range numbers, a lone UTF-8 lead
    // byte and a NUL into the file.
    const QList<QByteArray> pieces = {"\"",
                                      "\\",
                                      "#",
                                      "\r\n",
                                      "\n",
                                      "\"[Anagrafica]\"\r\n",
                                      "1e999",
                                      "-",
                                      ".",
                                      "\xC3",
                                      QByteArray(1, '\0'),
                                      "#TRUE#",
                                      "2000000000"};

    QRandomGenerator random(4242);
    int read = 0;
    int refused = 0;
    QElapsedTimer timer;
    timer.start();
    for (int round = 0; round < 4000; ++round) {
        QByteArray bytes = good;
        // Each round makes one to four changes: overwrite a byte, delete up to 20 bytes, insert a
        // piece, truncate, or copy up to 39 bytes from elsewhere.
        const int changes = 1 + random.bounded(4);
        for (int c = 0; c < changes && !bytes.isEmpty(); ++c) {
            const int at = random.bounded(bytes.size());
            switch (random.bounded(5)) {
                case 0:
                    bytes[at] = char(random.bounded(256));
                    break;
                case 1:
                    bytes.remove(at, 1 + random.bounded(20));
                    break;
                case 2:
                    bytes.insert(at, pieces[random.bounded(pieces.size())]);
                    break;
                case 3:
                    bytes.truncate(at);
                    break;
                default:
                    bytes.insert(at, bytes.mid(random.bounded(bytes.size()), random.bounded(40)));
            }
        }
        try {
            // readDocument either returns a document shaped by the layout or throws FormatError;
            // any other exception fails the test.
            const exchange::Document document = readDocument(layout, bytes);
            ++read;
            ASSERT_EQ(document.header.size(), layout.header.size());
            for (const QVariantList& line : document.lines) {
                ASSERT_EQ(line.size(), layout.lines.size());
                // Every line read carries the header's own number.
                ASSERT_EQ(line[layout.lineNumber], document.header[layout.headerNumber]);
            }
            // The customer is either missing entirely or has every column, never part of them.
            ASSERT_TRUE(document.customer.isEmpty() || document.customer.size() == layout.customer.size());
        } catch (const FormatError&) {
            ++refused;
        }
        // A few go all the way into the archive: whole documents or nothing.
        if (round % 20 == 0) {
            const Counts before = counts(invoiceKind());
            const QString message = refusal(invoiceKind(), writeFile(bytes));
            const Counts after = counts(invoiceKind());
            if (message.isEmpty()) {
                EXPECT_EQ(after.headers, before.headers + 1);
                db->execute("delete from Fattura");
                db->execute("delete from [Dettaglio Fattura]");
            } else {
                EXPECT_EQ(after, before) << message.toStdString();
            }
        }
    }
    EXPECT_GT(read, 0);
    // Most damaged files must be refused, but some must still read, so the damage is neither
    // harmless nor always fatal.
    EXPECT_GT(refused, read);
    EXPECT_LT(timer.elapsed(), 30000);
}

TEST_F(Exchange, TheEditorsOperationsTellTheUser) {
    addDocument(invoiceKind());
    cmdEsporta(invoiceKind(), firstNumber(invoiceKind()));
    EXPECT_EQ(dialogs.texts(), QStringList{"La fattura corrente è stata esportata."});
    dialogs.clear();

    // Cancelling the file choice does nothing at all.
    EXPECT_FALSE(cmdImporta(invoiceKind()));
    EXPECT_TRUE(dialogs.shown().isEmpty());

    removeDocument(invoiceKind(), "05-00012");
    dialogs.answerFile(folder.file("esporta/05-00012.qrz"));
    EXPECT_TRUE(cmdImporta(invoiceKind()));
    // The customer the export came from is still here, so the import says so before reporting
    // success.
    EXPECT_EQ(dialogs.texts(),
              (QStringList{"L'anagrafica della fattura importata è già presente nel database.",
                           "L'importazione è stata completata con successo."}));
    dialogs.clear();

    dialogs.answerFile(folder.file("esporta/05-00012.qrz"));
    // The document is now present, so a second import is refused with one warning.
    EXPECT_FALSE(cmdImporta(invoiceKind()));
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.last().icon, platform::Icon::Warning);
    EXPECT_EQ(dialogs.last().title, "Tessaro");

    // The quote's file choice shows exchange files only.
    dialogs.answerFile(std::nullopt);
    cmdImporta(quoteKind());
    EXPECT_EQ(dialogs.lastFilter(), "File di QRZ 2000(*.qrz)");
}
