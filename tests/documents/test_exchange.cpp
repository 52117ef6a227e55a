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

const QString kNotRecognised = "Formato file non riconosciuto. L'importazione viene sospesa.";

QString decoded(const QByteArray& bytes) {
    return decodeFile(bytes);
}

}  // namespace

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
    EXPECT_EQ(number.line, 4);
    EXPECT_EQ(columnValue(number, data::ColumnType::Real, "p"), 7.25);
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
            ADD_FAILURE() << "accepted " << c.line.toStdString();
        } catch (const FormatError& error) {
            EXPECT_TRUE(error.detail().contains(c.detail)) << error.detail().toStdString();
        }
    }
}

TEST(ExchangeCharacters, Windows1252WhenEveryCharacterFitsElseUtf8) {
    const QString italian = "Perché € 5 – “caffè”";
    const QByteArray cp1252 = encodeFile(italian);
    EXPECT_EQ(cp1252.size(), italian.size());
    EXPECT_EQ(cp1252.at(5), char(0xE9));
    EXPECT_EQ(cp1252.at(7), char(0x80));
    EXPECT_EQ(decoded(cp1252), italian);

    const QString greek = "Perché Ω";
    EXPECT_EQ(encodeFile(greek), greek.toUtf8());
    EXPECT_EQ(decoded(greek.toUtf8()), greek);
    EXPECT_EQ(decoded("\xEF\xBB\xBF\"caff\xC3\xA8\""), "\"caffè\"");
    // The bytes Windows-1252 leaves undefined read as the control characters of the same number.
    EXPECT_EQ(decoded("\x81\xE8"), QString(QChar(0x81)) + "è");
}

namespace {

class Exchange : public DocumentsFixture {
protected:
    void SetUp() override {
        vat = addVat(20, "Iva 20%");
        customer = addCustomer("Rossi \"Utensili\" S.r.l.");
        db->execute("update Anagrafica set anag_Nota = ?, anag_Fornitore = -1 where anag_Contatore = ?",
                    {"Consegna al\r\nretro", customer});
    }

    // A document of the kind with every header column filled but the payment date, and `lines`
    // lines; answers its number.
    QVariant addDocument(const DocumentKind& kind, int lines = 2) {
        const QVariant number =
            kind.numberType == NumberType::Integer ? QVariant(qlonglong(12)) : QVariant("05-00012");
        db->execute("insert into [" + kind.headerTable +
                        "] (fat_Numero, fat_Data, fat_Codice_Cliente, fat_Descrizione_Pagamento, fat_Nota, "
                        "fat_Pagato, fat_Imponibile, fat_Totale) values (?, ?, ?, ?, ?, ?, ?, ?)",
                    {number, QDate(2005, 6, 1), customer, "Bonifico", "Nota \"urgente\"\r\nseconda riga", -1,
                     187.5, 225.0});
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
        bool operator==(const Counts&) const = default;
    };
    Counts counts(const DocumentKind& kind) {
        return {count("select count(*) from [" + kind.headerTable + "]"),
                count("select count(*) from [" + kind.lineTable + "]"),
                count("select count(*) from Anagrafica")};
    }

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

TEST_F(Exchange, ExportWritesHeaderLinesAndCustomerOneValueALine) {
    addDocument(invoiceKind());
    const QString path = exportFile(invoiceKind());
    EXPECT_EQ(path, folder.file("esporta/05-00012.qrz"));
    const QStringList lines = decoded(bytesOf(path)).split("\r\n");
    const QStringList expected = {"\"[Fattura]\"",  "\"05-00012\"",
                                  "#2005-06-01#",   QString::number(customer.toLongLong()),
                                  "\"Bonifico\"",   "\\\"Nota \\\"urgente\\\"\\r\\nseconda riga\"",
                                  "#TRUE#",         "\"\"",
                                  "187.5",          "225",
                                  "\"[Dettagli]\"", "2"};
    EXPECT_EQ(lines.mid(0, expected.size()), expected);
    const int customerMark = lines.indexOf("\"[Anagrafica]\"");
    ASSERT_EQ(customerMark, expected.size() + 2 * 8);
    EXPECT_EQ(lines[customerMark + 1], QString::number(customer.toLongLong()));
    EXPECT_EQ(lines[customerMark + 2], "\\\"Rossi \\\"Utensili\\\" S.r.l.\"");
    EXPECT_EQ(lines.last(), "");  // every line ends with CR LF
    const int customerColumns = db->openRecordset("select * from Anagrafica")->columnNames().size();
    EXPECT_EQ(lines.size(), customerMark + 1 + customerColumns + 1);
}

TEST_F(Exchange, ExportWithoutLinesOrCustomerAndExportingTwice) {
    addDocument(invoiceKind(), 0);
    db->execute("update Fattura set fat_Codice_Cliente = 999");
    const QString path = exportFile(invoiceKind());
    QStringList lines = decoded(bytesOf(path)).split("\r\n");
    EXPECT_EQ(lines.mid(10), (QStringList{"\"[Dettagli]\"", "0", "\"[Anagrafica]\"", ""}));

    // The second export replaces the first file.
    db->execute("update Fattura set fat_Nota = 'altra'");
    EXPECT_EQ(exportFile(invoiceKind()), path);
    lines = decoded(bytesOf(path)).split("\r\n");
    EXPECT_EQ(lines[5], "\"altra\"");
    EXPECT_EQ(QDir(folder.file("esporta")).entryList(QDir::Files).size(), 1);
}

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

TEST_F(Exchange, AnImportedCustomerWhoseCounterIsTakenIsTheCustomerPresent) {
    addDocument(invoiceKind());
    const QString path = exportFile(invoiceKind());
    removeDocument(invoiceKind(), "05-00012");
    db->execute("update Anagrafica set anag_Denominazione = 'Rossi SpA'");

    const Imported imported = importDocument(invoiceKind(), *db, path);
    EXPECT_TRUE(imported.customerPresent);
    EXPECT_EQ(count("select count(*) from Anagrafica"), 1);
    EXPECT_EQ(db->scalar("select anag_Denominazione from Anagrafica").toString(), "Rossi SpA");
    EXPECT_EQ(count("select count(*) from Fattura"), 1);
}

TEST_F(Exchange, RefusedImportsAddNothingAndSayWhy) {
    addDocument(invoiceKind());
    const QString good = decoded(bytesOf(exportFile(invoiceKind())));
    removeDocument(invoiceKind(), "05-00012");
    db->execute("delete from Anagrafica");
    const Counts before = counts(invoiceKind());

    QStringList lines = good.split("\r\n");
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
        {"wrong header mark", with(0, "\"[Preventivo]\""), kNotRecognised},
        {"missing lines mark", without(10), kNotRecognised},
        {"price abc", with(16, "\"abc\""), "Riga 17: il valore abc non è valido per il campo df_Prezzo."},
        {"date that does not exist", with(2, "#2026-02-31#"), "Riga 3: la data #2026-02-31# non è valida."},
        {"number out of range", with(8, "1e999"), "Riga 9: il numero 1e999 è fuori misura."},
        {"two billion lines", with(11, "2000000000"), "Riga 12: il numero di righe 2000000000 non è valido."},
        {"count above the lines", with(11, "3"), "Riga 29: il numero di righe indicato (3) non corrisponde"},
        {"count below the lines", with(11, "1"), "Riga 21: il numero di righe indicato (1) non corrisponde"},
        {"line of another document", with(13, "\"05-00013\""), "Riga 14: la riga appartiene a un altro"},
        {"customer value refused half-way", with(customerMark + 13, "\"forse\""),
         "il valore forse non è valido per il campo anag_Fornitore."},
        {"customer counter zero", with(customerMark + 1, "0"), "il campo anag_Contatore."},
        {"truncated", good.left(good.size() / 2).toUtf8(), "Il file è incompleto"},
        {"text after the customer", (good + "\"altro\"\r\n").toUtf8(), "il file prosegue dopo"},
        {"empty", QByteArray(), "Il file è vuoto."},
        {"blank lines", QByteArray("\r\n  \r\n"), "Il file è vuoto."},
        {"number missing", with(1, "\"\""), "Riga 2: manca il numero del documento."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString message = refusal(invoiceKind(), writeFile(c.bytes));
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
    EXPECT_EQ(refusal(invoiceKind(), writeFile(file, "05-00012.qrz")),
              "La fattura numero 05-00012 è gia presente nella base dati. Impossibile importare.");
    // A file renamed after its export still holds 05-00012.
    EXPECT_EQ(refusal(invoiceKind(), writeFile(file, "copia.qrz")),
              "La fattura numero 05-00012 è gia presente nella base dati. Impossibile importare.");
    EXPECT_EQ(counts(invoiceKind()), before);

    // Quotes are looked up by the whole number the file's name starts with.
    addDocument(quoteKind());
    EXPECT_EQ(refusal(quoteKind(), writeFile("x", "12.qrz")),
              "Il Preventivo numero 12 è gia presente nella base dati. Impossibile importare.");
}

TEST_F(Exchange, OddFilesAreRefusedQuickly) {
    QRandomGenerator random(20051215);
    QByteArray noise(64 * 1024, Qt::Uninitialized);
    for (char& b : noise) b = char(random.bounded(256));
    const QString huge = folder.file("grande.qrz");
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(100 * 1024 * 1024));
    }
    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(refusal(invoiceKind(), writeFile(noise)).startsWith(kNotRecognised));
    EXPECT_EQ(refusal(invoiceKind(), huge),
              kNotRecognised + "\r\nIl file è troppo grande per essere un documento esportato.");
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
            const exchange::Document document = readDocument(layout, bytes);
            ++read;
            ASSERT_EQ(document.header.size(), layout.header.size());
            for (const QVariantList& line : document.lines) {
                ASSERT_EQ(line.size(), layout.lines.size());
                ASSERT_EQ(line[layout.lineNumber], document.header[layout.headerNumber]);
            }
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
    EXPECT_EQ(dialogs.texts(),
              (QStringList{"L'anagrafica della fattura importata è già presente nel database.",
                           "L'importazione è stata completata con successo."}));
    dialogs.clear();

    dialogs.answerFile(folder.file("esporta/05-00012.qrz"));
    EXPECT_FALSE(cmdImporta(invoiceKind()));
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.last().icon, platform::Icon::Warning);
    EXPECT_EQ(dialogs.last().title, "Tessaro");

    // The quote's file choice shows exchange files only.
    dialogs.answerFile(std::nullopt);
    cmdImporta(quoteKind());
    EXPECT_EQ(dialogs.lastFilter(), "File di QRZ 2000(*.qrz)");
}
