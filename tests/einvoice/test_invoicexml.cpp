/*
 * Tests the writing of an invoice as XML and the checks around it. Each test starts from
 * sampleInvoice(), changes or spoils some fields, and then looks at one or more of these: the
 * user-facing messages of invoiceProblems, fileProblems, the text invoiceXml writes, and the coded
 * problems arithmeticProblems finds in that text. Covered are escaping and trimming of awkward
 * texts, the splitting of the note into Causale pieces, credit notes, negative quantities, foreign
 * and private buyers, the exchange system's rounding tolerances and the stamp-duty threshold. No
 * test shares state with another, since each builds its own invoice.
 */
#include "einvoice/arithmeticchecks.h"
#include "einvoice/invoicechecks.h"
#include "einvoice/invoicexml.h"
#include "einvoice/schematext.h"
#include "sampleinvoice.h"

#include <gtest/gtest.h>
#include <QRegularExpression>

using namespace einvoice;
using einvoice_test::fileProblems;
using einvoice_test::sampleInvoice;

namespace {

// Puts one problem per line, so a failed expectation prints a readable list in gtest's output.
std::string joined(const QStringList& lines) {
    return lines.join(QLatin1Char('\n')).toStdString();
}

}  // namespace

// The load error is streamed into the failure so the reason the schema did not load shows in the
// test log.
TEST(InvoiceXml, TheSchemaIsShippedAndLoads) {
    ASSERT_TRUE(einvoice_test::builtSchema().isLoaded())
        << einvoice_test::builtSchema().loadError().toStdString();
}

// The buyer's name mixes markup characters, a curly apostrophe, an emoji and 300 letters. The
// description holds a CDATA terminator, a newline and 1200 letters. The invoice must still pass
// both checks and be written.
TEST(InvoiceXml, AwkwardTextsGiveValidFiles) {
    Invoice invoice = sampleInvoice();
    invoice.buyer.name = QStringLiteral("Bianchi & <Figli> \"L\u2019Ape\" \U0001F41D ") + QString(300, u'z');
    invoice.buyer.address.street = QString(200, u'V');
    invoice.lines[0].description =
        QStringLiteral("Riga con ]]> & < > ' \" e \U0001F600\n") + QString(1200, u'd');
    invoice.sender.name = QString(120, u'S');
    invoice.sender.reaOffice = QStringLiteral("mi");
    invoice.sender.reaNumber = QStringLiteral("123456");
    invoice.buyer.pec = QStringLiteral("bianchi@pec.it");
    // ASSERT rather than EXPECT: if the user-level checks refuse the invoice, the file
    // expectations after it would mean nothing.
    ASSERT_TRUE(invoiceProblems(invoice).isEmpty()) << joined(invoiceProblems(invoice));
    EXPECT_TRUE(fileProblems(invoice).isEmpty()) << joined(fileProblems(invoice));
    const QByteArray xml = invoiceXml(invoice, QStringLiteral("00001"));
    // In the expected text, & < > and " are escaped and the curly apostrophe becomes a plain one.
    // The bee is dropped, and the blank before it and the one after it become a single blank. Only
    // the name's start is matched, so this does not depend on how the z's are shortened.
    EXPECT_TRUE(xml.contains("<Denominazione>Bianchi &amp; &lt;Figli&gt; &quot;L'Ape&quot; zzz"))
        << xml.constData();
    EXPECT_TRUE(xml.contains("<PECDestinatario>bianchi@pec.it</PECDestinatario>"));
    // The REA office typed in lower case ("mi") is written in upper case.
    EXPECT_TRUE(xml.contains("<Ufficio>MI</Ufficio>"));
}

// The note goes into Causale in pieces of at most 200 characters, cut after a blank where one
// falls within them (a long word is cut where it must), and read one after another they give it.
TEST(InvoiceXml, TheNoteIsTheCausaleInPiecesOfTwoHundred) {
    // Each repetition is 41 characters (eight words and blanks, one of them €), so 492 in all: at
    // least three pieces.
    const QString words = QStringLiteral("Consegna presso il magazzino di via Po \u20ac ").repeated(12);
    // The 250 x's hold no blank, so the first piece has to be cut inside the word.
    const QString oneWord = QString(250, u'x') + QStringLiteral(" fine\nriga");
    for (const QString& note : {words, oneWord}) {
        const QStringList pieces = causalePieces(note);
        ASSERT_GE(pieces.size(), 2);
        // The pieces are compared with latinText(note, 10000), not with the note itself, so the €
        // and the newline are compared as that function renders them.
        EXPECT_EQ(pieces.join(QString()), latinText(note, 10000));
        for (const QString& piece : pieces) EXPECT_LE(piece.size(), 200);
        // The `note == words` condition stops the loop for oneWord, whose first piece is cut
        // mid-word. The last piece is never checked, since `i + 1 < size` excludes it.
        for (qsizetype i = 0; i + 1 < pieces.size() && note == words; ++i)
            EXPECT_TRUE(pieces.at(i).endsWith(u' '));
        Invoice invoice = sampleInvoice();
        invoice.note = note;
        const QByteArray xml = invoiceXml(invoice, QStringLiteral("00001"));
        // One Causale element is written per piece, in the same count.
        EXPECT_EQ(xml.count("<Causale>"), pieces.size());
        EXPECT_TRUE(fileProblems(invoice).isEmpty()) << joined(fileProblems(invoice));
    }
    // 200 characters is still one piece: the limit is inclusive.
    EXPECT_EQ(causalePieces(QString(200, u'y')).size(), 1);
    // A note of only blanks and a newline gives no pieces at all.
    EXPECT_TRUE(causalePieces(QStringLiteral(" \n ")).isEmpty());
    EXPECT_FALSE(invoiceXml(sampleInvoice(), QStringLiteral("00001")).contains("<Causale>"));
}

// A credit note is written as TD04. Its IdDocumento and Data carry the number and date of the
// invoice it corrects.
TEST(InvoiceXml, CreditNoteNamesTheInvoiceItCorrects) {
    Invoice note = sampleInvoice();
    note.type = DocumentType::CreditNote;
    note.correctedNumber = QStringLiteral("26-00007");
    note.correctedDate = QDate(2026, 2, 1);
    EXPECT_TRUE(fileProblems(note).isEmpty()) << joined(fileProblems(note));
    const QString xml = QString::fromUtf8(invoiceXml(note, QStringLiteral("00002")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<TipoDocumento>TD04</TipoDocumento>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<IdDocumento>26-00007</IdDocumento>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<Data>2026-02-01</Data>")));
}

// The return line has quantity -2, price 25 and amount -50. It is written as quantity 2.00 and
// price -25.00, so 2 × -25 still gives -50. The zero-price line and the totals (-50 taxable, -11
// tax at 22%, -61 total) keep the file consistent.
TEST(InvoiceXml, NegativeQuantityCarriesTheSignOnThePrice) {
    Invoice invoice = sampleInvoice();
    invoice.lines = {{QStringLiteral("Reso"), -2, 25, -50, 22, {}, QStringLiteral("IVA 22%")},
                     {QStringLiteral("Omaggio"), 1, 0, 0, 22, {}, QStringLiteral("IVA 22%")}};
    invoice.summaries = {{22, {}, QStringLiteral("IVA 22%"), -50, -11}};
    invoice.total = -61;
    EXPECT_TRUE(fileProblems(invoice).isEmpty()) << joined(fileProblems(invoice));
    const QByteArray xml = invoiceXml(invoice, QStringLiteral("00003"));
    EXPECT_TRUE(xml.contains("<Quantita>2.00</Quantita>"));
    EXPECT_TRUE(xml.contains("<PrezzoUnitario>-25.00</PrezzoUnitario>"));
}

// With a German VAT number and address, the recipient code is written as seven X's. The foreign
// postcode "D-80331" is written as 00000.
TEST(InvoiceXml, ForeignBuyerGetsThePlaceholders) {
    Invoice invoice = sampleInvoice();
    invoice.buyer.vatNumber = QStringLiteral("DE123456789");
    invoice.buyer.address = {QStringLiteral("Hauptstraße 5"), QStringLiteral("D-80331"),
                             QStringLiteral("München"), QStringLiteral("BY"), QStringLiteral("de")};
    ASSERT_TRUE(invoiceProblems(invoice).isEmpty()) << joined(invoiceProblems(invoice));
    EXPECT_TRUE(fileProblems(invoice).isEmpty()) << joined(fileProblems(invoice));
    const QByteArray xml = invoiceXml(invoice, QStringLiteral("00004"));
    EXPECT_TRUE(xml.contains("<CodiceDestinatario>XXXXXXX</CodiceDestinatario>"));
    EXPECT_TRUE(xml.contains("<CAP>00000</CAP>"));
    // The country typed before the number is written once, as IdPaese.
    EXPECT_TRUE(xml.contains("<IdPaese>DE</IdPaese>\n                    <IdCodice>123456789</IdCodice>"))
        << xml.toStdString();
    // A lower-case prefix with blanks between the digits gives the same split: DE, and the digits
    // without blanks.
    invoice.buyer.vatNumber = QStringLiteral("de 129 273 398");
    EXPECT_TRUE(invoiceXml(invoice, QStringLiteral("00005"))
                    .contains("<IdPaese>DE</IdPaese>\n                    <IdCodice>129273398</IdCodice>"));
    // With the prefix "el" and the country GR, only the prefix's removal from IdCodice is checked
    // here; IdPaese is not.
    invoice.buyer.vatNumber = QStringLiteral("el 094259216");
    invoice.buyer.address.country = QStringLiteral("GR");
    EXPECT_TRUE(invoiceXml(invoice, QStringLiteral("00005")).contains("<IdCodice>094259216</IdCodice>"));
}

// A private person is named by first name and surname: as the register has them, or split from the
// name the way the tax code reads it. A company, or a person with a VAT number, keeps its name.
TEST(InvoiceXml, APrivatePersonIsWrittenWithFirstNameAndSurname) {
    struct Case {
        const char* name;
        const char* firstName;  // as the register has them
        const char* lastName;
        const char* taxCode;
        const char* vatNumber;
        const char* written;  // the Anagrafica element's content, blanks dropped
    };
    // The rows show several rules. "Rossi Mario" and "Mario Rossi" are both split as Mario/Rossi,
    // even with a lower-case tax code. The two-word surname De Rossi is kept whole. The register's
    // own first name and surname win over the typed name. A VAT number keeps the typed name as
    // Denominazione.
    const Case cases[] = {
        {"Rossi Mario", "", "", "RSSMRA85T10A562S", "", "<Nome>Mario</Nome><Cognome>Rossi</Cognome>"},
        {"Mario Rossi", "", "", "rssmra85t10a562s", "", "<Nome>Mario</Nome><Cognome>Rossi</Cognome>"},
        {"De Rossi Giovanni", "", "", "DRSGNN80A01H501L", "",
         "<Nome>Giovanni</Nome><Cognome>DeRossi</Cognome>"},
        {"Elisa Verdi", "", "", "VRDLSE90M41F205X", "", "<Nome>Elisa</Nome><Cognome>Verdi</Cognome>"},
        {"Bianchi M. Luisa", "Maria Luisa", "Bianchi", "BNCMRA85T10A562Y", "",
         "<Nome>MariaLuisa</Nome><Cognome>Bianchi</Cognome>"},
        {"Rossi Mario", "", "", "RSSMRA85T10A562S", "12345678903",
         "<Denominazione>RossiMario</Denominazione>"},
    };
    for (const Case& c : cases) {
        Invoice invoice = sampleInvoice();
        invoice.buyer.name = QString::fromUtf8(c.name);
        invoice.buyer.firstName = QString::fromUtf8(c.firstName);
        invoice.buyer.lastName = QString::fromUtf8(c.lastName);
        invoice.buyer.taxCode = QString::fromUtf8(c.taxCode);
        invoice.buyer.vatNumber = QString::fromUtf8(c.vatNumber);
        ASSERT_TRUE(invoiceProblems(invoice).isEmpty()) << c.name << ": " << joined(invoiceProblems(invoice));
        EXPECT_TRUE(fileProblems(invoice).isEmpty()) << c.name << ": " << joined(fileProblems(invoice));
        QString xml = QString::fromUtf8(invoiceXml(invoice, QStringLiteral("00001")));
        // All whitespace is removed so indentation plays no part. This is also why the table's
        // expected values are written without blanks ("MariaLuisa", "DeRossi").
        xml.remove(QRegularExpression(QStringLiteral("\\s")));
        // The search starts at the buyer's element, so the seller's own Anagrafica earlier in the
        // file cannot match.
        const qsizetype buyer = xml.indexOf(QStringLiteral("<CessionarioCommittente>"));
        EXPECT_TRUE(xml.indexOf(QStringLiteral("<Anagrafica>") + QString::fromUtf8(c.written) +
                                    QStringLiteral("</Anagrafica>"),
                                buyer) > buyer)
            << c.name << ": " << xml.mid(buyer, 400).toStdString();
    }
    // A one-word name with a tax code and no VAT number cannot be split. The comparison is to the
    // whole list, so asking for first name and surname must be the only problem.
    Invoice oneWord = sampleInvoice();
    oneWord.buyer.vatNumber.clear();
    oneWord.buyer.name = QStringLiteral("Mario");
    oneWord.buyer.taxCode = QStringLiteral("RSSMRA85T10A562S");
    EXPECT_EQ(
        invoiceProblems(oneWord),
        QStringList{QStringLiteral("Il cliente Mario è una persona fisica (codice fiscale senza partita "
                                   "IVA): indicarne il nome e il cognome (Anagrafiche)")});
}

// Each case spoils one thing and expects its message among the problems. `contains` is used
// because one spoil may raise more messages than the one tested.
TEST(InvoiceChecks, BadInputIsNamedInTheUsersWords) {
    struct Case {
        const char* name;
        std::function<void(Invoice&)> spoil;
        QString expected;
    };
    // Some cases test edge inputs. A VAT number of a single blank counts as missing. A name of
    // only an emoji counts as no name. A lower-case Natura is reported in upper case, as N6.
    const std::vector<Case> cases = {
        {"customer without numbers", [](Invoice& i) { i.buyer.vatNumber.clear(); },
         QStringLiteral("Il cliente Bianchi S.r.l. non ha né partita IVA né codice fiscale (Anagrafiche)")},
        {"company without VAT number", [](Invoice& i) { i.sender.vatNumber = QStringLiteral(" "); },
         QStringLiteral("L'azienda non ha la partita IVA (Sistema, Impostazioni)")},
        {"wrong check digit", [](Invoice& i) { i.buyer.vatNumber = QStringLiteral("12345678901"); },
         QStringLiteral(
             "Il cliente Bianchi S.r.l. ha una partita IVA non valida (\"12345678901\") (Anagrafiche)")},
        {"no lines",
         [](Invoice& i) {
             i.lines.clear();
             i.summaries.clear();
         },
         QStringLiteral("Il documento non ha righe")},
        {"0% without Natura",
         [](Invoice& i) {
             i.lines[0].rate = 0;
             i.lines[0].vatDescription = QStringLiteral("Esente");
         },
         QStringLiteral(
             "Il codice IVA \"Esente\" è allo 0% ma non ha la natura dell'operazione (Sistema, Codici IVA)")},
        {"postcode", [](Invoice& i) { i.buyer.address.postcode = QStringLiteral("1012"); },
         QStringLiteral(
             "Il cliente Bianchi S.r.l. ha un CAP non valido (\"1012\"): servono 5 cifre (Anagrafiche)")},
        {"recipient code", [](Invoice& i) { i.buyer.recipientCode = QStringLiteral("ABC"); },
         QStringLiteral(
             "Il cliente Bianchi S.r.l. ha un codice destinatario non valido (\"ABC\"): servono 7 lettere o "
             "cifre, 0000000 se non ne ha uno (Anagrafiche)")},
        {"emoji name", [](Invoice& i) { i.buyer.name = QStringLiteral("\U0001F600"); },
         QStringLiteral("Il cliente non ha la denominazione (Anagrafiche)")},
        {"no customer", [](Invoice& i) { i.buyer = {}; },
         QStringLiteral("Il documento non ha un cliente dell'anagrafica")},
        {"withdrawn Natura",
         [](Invoice& i) {
             i.lines[0].rate = 0;
             i.lines[0].natura = QStringLiteral("N2");
             i.lines[0].vatDescription = QStringLiteral("Non soggetta");
         },
         QStringLiteral(
             "Il codice IVA \"Non soggetta\" ha la natura N2, che non è più in uso: sostituirla con "
             "N2.1, N2.2 (Sistema, Codici IVA)")},
        {"withdrawn reverse-charge Natura",
         [](Invoice& i) {
             i.lines[0].rate = 0;
             i.lines[0].natura = QStringLiteral("n6");
             i.lines[0].vatDescription = QStringLiteral("Inversione contabile");
         },
         QStringLiteral(
             "Il codice IVA \"Inversione contabile\" ha la natura N6, che non è più in uso: sostituirla "
             "con N6.1, N6.2, N6.3, N6.4, N6.5, N6.6, N6.7, N6.8, N6.9 (Sistema, Codici IVA)")},
        {"REA half given", [](Invoice& i) { i.sender.reaOffice = QStringLiteral("MI"); },
         QStringLiteral(
             "L'azienda deve indicare sia l'ufficio sia il numero REA, o nessuno dei due (Sistema, "
             "Impostazioni)")},
    };
    // Each case works on a fresh sample invoice, so one spoil never leaks into the next.
    for (const Case& c : cases) {
        Invoice invoice = sampleInvoice();
        c.spoil(invoice);
        const QStringList problems = invoiceProblems(invoice);
        EXPECT_TRUE(problems.contains(c.expected)) << c.name << ":\n" << joined(problems);
    }
    // The unspoiled sample gives no problems, so each message above comes from its own spoil.
    EXPECT_TRUE(invoiceProblems(sampleInvoice()).isEmpty());
}

// arithmeticProblems reads the written XML, not the Invoice, so the spoiled figures reach it as
// they were written. A case passes if any problem starts with its code.
TEST(ArithmeticChecks, CatchFiguresThatDoNotAddUp) {
    struct Case {
        const char* code;
        std::function<void(Invoice&)> spoil;
    };
    const std::vector<Case> cases = {
        {"00400", [](Invoice& i) { i.lines[0].rate = 0; }},
        {"00401", [](Invoice& i) { i.summaries[0].rate = 0; }},
        {"00419", [](Invoice& i) { i.summaries[0].rate = 10, i.summaries[0].tax = 10; }},
        {"00421", [](Invoice& i) { i.summaries[0].tax = 22.02; }},
        {"00422", [](Invoice& i) { i.summaries[0].taxable = 101.5, i.summaries[0].tax = 22.33; }},
        {"00423", [](Invoice& i) { i.lines[0].amount = 100.02; }},
        {"00417", [](Invoice& i) { i.buyer.vatNumber.clear(); }},
        {"00305", [](Invoice& i) { i.buyer.vatNumber = QStringLiteral("12345678901"); }},
        {"00427", [](Invoice& i) { i.buyer.recipientCode = QStringLiteral("ABCDEF"); }},
    };
    for (const Case& c : cases) {
        Invoice invoice = sampleInvoice();
        c.spoil(invoice);
        // No invoiceProblems call comes first: the inconsistent invoice is written anyway, so its
        // figures can be checked.
        const QStringList problems = arithmeticProblems(invoiceXml(invoice, QStringLiteral("1")));
        const bool found = std::any_of(problems.cbegin(), problems.cend(), [&](const QString& p) {
            return p.startsWith(QLatin1StringView(c.code));
        });
        EXPECT_TRUE(found) << c.code << ": " << joined(problems);
    }
    EXPECT_TRUE(arithmeticProblems(invoiceXml(sampleInvoice(), QStringLiteral("1"))).isEmpty());
}

// The exchange system's tolerances, to the cent: a cent either way on a line's total and on a
// summary's tax (the tax rounded to the cent first), a euro on a rate's taxable.
TEST(ArithmeticChecks, AcceptExactlyTheExchangeSystemsTolerances) {
    // The case names imply a sample line of 100,00 with 22,00 of tax at 22%. Each change moves a
    // single figure by a cent or a euro from that.
    struct Case {
        const char* name;
        std::function<void(Invoice&)> change;
        const char* refusedWith;  // nullptr: accepted
    };
    // Replaces the first line with a single item priced at `taxable` and sets the summary and
    // total to match, so only the tax is off.
    const auto cheap = [](Invoice& i, double taxable, double tax) {
        i.lines[0] = {QStringLiteral("Penna"), 1, taxable, taxable, 22, {}, QStringLiteral("IVA 22%")};
        i.summaries[0].taxable = taxable;
        i.summaries[0].tax = tax;
        i.total = taxable + tax;
    };
    const std::vector<Case> cases = {
        {"line a cent over", [](Invoice& i) { i.lines[0].amount = 100.01; }, nullptr},
        {"line a cent under", [](Invoice& i) { i.lines[0].amount = 99.99; }, nullptr},
        {"line two cents over", [](Invoice& i) { i.lines[0].amount = 100.02; }, "00423"},
        {"tax a cent over", [](Invoice& i) { i.summaries[0].tax = 22.01; }, nullptr},
        {"tax two cents under", [](Invoice& i) { i.summaries[0].tax = 21.98; }, "00421"},
        // 0,25 at 22% is 0,055, which is 0,06 to the cent: 0,07 is a cent off, 0,04 two.
        {"half-cent tax a cent over the rounded", [&](Invoice& i) { cheap(i, 0.25, 0.07); }, nullptr},
        {"half-cent tax two cents under the rounded", [&](Invoice& i) { cheap(i, 0.25, 0.04); }, "00421"},
        {"taxable a euro over",
         [](Invoice& i) {
             // 101 × 22% = 22,22, so the tax agrees with the new taxable. Only the 1,00 gap from
             // the lines is tested, and it is accepted.
             i.summaries[0].taxable = 101;
             i.summaries[0].tax = 22.22;
         },
         nullptr},
        {"taxable a euro and a cent over",
         [](Invoice& i) {
             // 101,01 × 22% still rounds to 22,22, so only the 1,01 gap counts, and it is refused.
             i.summaries[0].taxable = 101.01;
             i.summaries[0].tax = 22.22;
         },
         "00422"},
        {"large line a cent over",
         [](Invoice& i) {
             // 3 × 33333333,33 = 99999999,99, so 100000000,00 is a cent over and accepted. At this
             // size a cent must still be told apart.
             i.lines[0] = {QStringLiteral("Impianto"), 3, 33333333.33, 100000000.00, 22, {}, {}};
             i.summaries[0].taxable = 100000000.00;
             i.summaries[0].tax = 22000000.00;
         },
         nullptr},
        {"large line two cents over",
         [](Invoice& i) {
             // 100000000,01 is two cents over the 99999999,99 of quantity × price. The tax of
             // 22000000,00 still matches that taxable to the cent.
             i.lines[0] = {QStringLiteral("Impianto"), 3, 33333333.33, 100000000.01, 22, {}, {}};
             i.summaries[0].taxable = 100000000.01;
             i.summaries[0].tax = 22000000.00;
         },
         "00423"},
    };
    for (const Case& c : cases) {
        Invoice invoice = sampleInvoice();
        c.change(invoice);
        const QStringList problems = arithmeticProblems(invoiceXml(invoice, QStringLiteral("1")));
        if (!c.refusedWith) {
            EXPECT_TRUE(problems.isEmpty()) << c.name << ": " << joined(problems);
            continue;
        }
        // A refused case must give exactly one problem, so the change trips only the tolerance
        // under test.
        EXPECT_EQ(problems.size(), 1) << c.name << ": " << joined(problems);
        EXPECT_TRUE(!problems.isEmpty() && problems.first().startsWith(QLatin1StringView(c.refusedWith)))
            << c.name << ": " << joined(problems);
    }
}

// The stamp duty: above 77,47 euro of exempt lines (and the like), not at it; exports do not count.
TEST(InvoiceXml, TheStampDutyIsOwedAbove7747OfExemptLines) {
    // Rows test the boundaries. 77,47 is at the threshold and owes nothing, while 77,48 does. N2.2
    // and N3.5 count. N3.1 does not count even at 500.
    struct Case {
        double exempt;
        const char* natura;
        bool owed;
    };
    const Case cases[] = {{77.47, "N4", false},
                          {77.48, "N4", true},
                          {77.48, "N2.2", true},
                          {500, "N3.1", false},
                          {77.48, "N3.5", true}};
    for (const Case& c : cases) {
        Invoice invoice = sampleInvoice();
        const QString natura = QString::fromLatin1(c.natura);
        // A 0% line, its summary and the total are all added together, so the file stays
        // consistent and fileProblems stays empty.
        invoice.lines.append(
            {QStringLiteral("Corso"), 1, c.exempt, c.exempt, 0, natura, QStringLiteral("Esente")});
        invoice.summaries.append({0, natura, QStringLiteral("Esente"), c.exempt, 0});
        invoice.total += c.exempt;
        EXPECT_EQ(owesStampDuty(invoice), c.owed) << c.exempt << " " << c.natura;
        const QByteArray xml = invoiceXml(invoice, QStringLiteral("00001"));
        EXPECT_EQ(xml.contains("<BolloVirtuale>SI</BolloVirtuale>"), c.owed) << c.exempt << " " << c.natura;
        EXPECT_TRUE(fileProblems(invoice).isEmpty()) << joined(fileProblems(invoice));
    }
    // The stamp charged to the customer is no exempt sale of its own: 76,00 and the 2,00 stamp owe nothing.
    Invoice charged = sampleInvoice();
    // The sample's own line is lines[0], so the N4 course is lines[1] and the stamp is lines[2].
    charged.lines.append(
        {QStringLiteral("Corso"), 1, 76, 76, 0, QStringLiteral("N4"), QStringLiteral("Esente")});
    charged.lines.append({QStringLiteral("Imposta di bollo"), 1, 2, 2, 0, QStringLiteral("N1"),
                          QStringLiteral("Escluso art. 15")});
    // 76,00 + 2,00 exceeds 77,47, yet nothing is owed: the N1 stamp line is not added to the
    // exempt amount.
    EXPECT_FALSE(owesStampDuty(charged));
    // This raises the N4 course line, not the stamp line, to 77,48, which is over the threshold on
    // its own.
    charged.lines[1].amount = 77.48;
    EXPECT_TRUE(owesStampDuty(charged));
}
