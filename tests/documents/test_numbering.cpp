/*
 * Checks how document numbers are made and checked. A sequence and a year prefix are formatted as
 * "YY-NNNNN", and the next or a free number is found from both the stored headers and lines left
 * without a header, by year for invoices and as whole numbers for integer kinds. A user-typed
 * number is checked for range and for already being taken, and lines without a header are removed
 * only after a Yes. The fixture supplies the database, a clock that gives the prefix "05" unless
 * it is set, and scripted dialogs and log.
 */
#include "documents/numbering.h"
#include "documents/orphanlines.h"

#include "documentsfixture.h"

using namespace documents;
using documents_test::DocumentsFixture;

namespace {

// The same editor rules applied to quotes: whole numbers in table Preventivo.
DocumentKind quoteLike() {
    // Copies the invoice rules and changes only the screen, the table, the number type and the
    // routine name. This shows that the fields of a kind, not the invoice kind itself, drive
    // numbering.
    DocumentKind kind = invoiceKind();
    kind.screen = QStringLiteral("frmPreventivo");
    kind.headerTable = QStringLiteral("Preventivo");
    kind.numberType = NumberType::Integer;
    kind.nextNumberRoutine = QStringLiteral("CercaNumeroPreventivo");
    return kind;
}

}  // namespace

// The sequence is padded to five digits but never cut, so 123456 gives "07-123456". Without a
// prefix, the year prefix comes from the fixed clock, "05".
TEST(FormattaNumeroFattura, PadsTheSequenceToFiveDigitsWithoutCutting) {
    testing_support::FixedClock clock;
    EXPECT_EQ(FormattaNumeroFattura(12, "05"), "05-00012");
    EXPECT_EQ(FormattaNumeroFattura(123456, "07"), "07-123456");
    EXPECT_EQ(FormattaNumeroFattura(1), "05-00001");
}

class Numbering : public DocumentsFixture {};

TEST_F(Numbering, EmptyArchiveStartsAtOneOfTheCurrentYear) {
    EXPECT_EQ(CercaNumeroFattura(), "05-00001");
    EXPECT_EQ(nextNumber(quoteLike()), QVariant(qlonglong(1)));
}

// With the clock moved to 2006, the prefix becomes "06" while the sequence goes on from 123 to
// 124.
TEST_F(Numbering, SequenceRunsOnAcrossAChangeOfYear) {
    addInvoice("05-00122");
    addInvoice("05-00123");
    clock.set(QDateTime(QDate(2006, 1, 2), QTime(9, 0)));
    EXPECT_EQ(CercaNumeroFattura(), "06-00124");
    addInvoice("06-00124");
    EXPECT_EQ(CercaNumeroFattura(), "06-00125");
}

// "05-00003" is greater than "04-00999" as text, so the next number is 00004 of year 05 and not
// 01000.
TEST_F(Numbering, GreatestNumberIsFoundAsText) {
    addInvoice("04-00999");
    addInvoice("05-00003");
    EXPECT_EQ(CercaNumeroFattura(), "05-00004");
}

// An orphan line numbered 05-00007, above the last header 05-00003, pushes the next invoice to
// 00008. An orphan quote line numbered 50 gives 51 in the same way.
TEST_F(Numbering, LinesWithoutAHeaderKeepTheirNumberTaken) {
    addInvoice("05-00003");
    addLine("05-00007", "Rimasta", 1, 10, 10, 12.2);
    EXPECT_EQ(CercaNumeroFattura(), "05-00008");
    db->execute(
        "insert into [Dettaglio Preventivo] (df_Numero_Preventivo, df_Descrizione) values (50, 'Rimasta')");
    EXPECT_EQ(nextNumber(quoteKind()).toLongLong(), 51);
}

// Whatever else the archive holds, New after New offers free numbers of the current year, in order.
TEST_F(Numbering, NumbersOfALaterYearOrAnotherFormNeverGiveATakenNumber) {
    // The clock gives the prefix "26". Later years such as "27-00001" and numbers of other forms
    // are not used as the greatest number. Orphan lines count as taken. A new year continues the
    // sequence of the latest earlier year, so 25-00010 leads to 26-00011, even when only the lines
    // carry that year.
    clock.set(QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
    const struct {
        QStringList stored;
        QStringList orphanLines;
        QStringList offered;
    } cases[] = {
        {{"26-00001", "26-00002", "26-00003", "27-00001"}, {}, {"26-00004", "26-00005"}},
        {{"26-00001", "26-00002", "26-00003", "FT-0001"}, {}, {"26-00004", "26-00005"}},
        {{"26-00001", "26-00002", "26-00003", "A-12"}, {}, {"26-00004", "26-00005"}},
        {{"26-00001", "27-00001"}, {}, {"26-00002", "26-00003"}},
        // A line left without its header keeps its number taken.
        {{"26-00001", "27-00001"}, {"26-00002"}, {"26-00003", "26-00004"}},
        {{"26-00001", "a-99999"}, {"26-00002", "26-00004"}, {"26-00005", "26-00006"}},
        // A new year runs on from the latest earlier one, not from a later one.
        {{"24-00300", "25-00010", "27-00001"}, {}, {"26-00011", "26-00012"}},
        // ... past texts of other forms below the year, and from the lines when only they have one.
        {{"24-00300", "25-00010", "25-0001a", "25-", "25x"}, {}, {"26-00011", "26-00012"}},
        {{"23-00005"}, {"25-00007", "25-0009x"}, {"26-00008", "26-00009"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.join(' ').toStdString());
        db->execute("delete from Fattura");
        db->execute("delete from [Dettaglio Fattura]");
        for (const QString& number : c.stored) addInvoice(number);
        for (const QString& number : c.orphanLines) addLine(number, "Rimasta", 1, 10, 10, 12.2);
        for (const QString& expected : c.offered) {
            // Each number offered is then added as a header, so the next call must move past it.
            // Every offered number is also checked to be absent from both the headers and the
            // lines.
            const std::optional<QVariant> number = freeNumber(invoiceKind());
            ASSERT_TRUE(number);
            EXPECT_EQ(*number, expected);
            EXPECT_EQ(count("select count(*) from Fattura where fat_Numero = ?", {*number}), 0);
            EXPECT_EQ(
                count("select count(*) from [Dettaglio Fattura] where df_Numero_Fattura = ?", {*number}), 0);
            addInvoice(number->toString());
        }
    }
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

// The text 'A-12' is skipped for a whole-number kind, and the orphan line numbered 4 pushes the
// next quote to 5.
TEST_F(Numbering, QuotesSkipNumbersThatAreNotWholeNumbers) {
    for (int n = 1; n <= 3; ++n) db->execute("insert into Preventivo (fat_Numero) values (?)", {n});
    db->execute(
        "insert into [Dettaglio Preventivo] (df_Numero_Preventivo, df_Descrizione) values ('A-12', "
        "'Strana')");
    EXPECT_EQ(nextNumber(quoteKind()).toLongLong(), 4);
    db->execute(
        "insert into [Dettaglio Preventivo] (df_Numero_Preventivo, df_Descrizione) values (4, 'Rimasta')");
    EXPECT_EQ(nextNumber(quoteKind()).toLongLong(), 5);
}

TEST_F(Numbering, QuotesTakeTheGreatestNumberPlusOne) {
    for (int n = 1; n <= 41; ++n) db->execute("insert into Preventivo (fat_Numero) values (?)", {n});
    EXPECT_EQ(nextNumber(quoteLike()).toLongLong(), 42);
}

// The missing table "Fatture" makes the lookup fail. It shows one dialog titled "Errore", writes
// one log line ending with the screen and routine name, and falls back to the first number
// "05-00001".
TEST_F(Numbering, AFailureIsReportedUnderTheKindsLabelAndGivesTheFirstNumber) {
    addInvoice("05-00040");
    DocumentKind broken = invoiceKind();
    broken.headerTable = QStringLiteral("Fatture");
    EXPECT_EQ(nextNumber(broken), "05-00001");
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.last().title, "Errore");
    ASSERT_EQ(logLines().size(), 1);
    EXPECT_TRUE(logLines().first().endsWith("<frmFattura.CercaNumeroFattura>"));
}

class Renumbering : public DocumentsFixture {};

// renumber asks for the number once. Cancel or an empty answer returns nothing without a message.
// Text, 0, negatives, 12ab and anything above 99999 get the range warning, while " 12 " is trimmed
// and gives "05-00012". A number taken by a header (7) or by an orphan line (9) is refused with
// the taken message.
TEST_F(Renumbering, AnswersTheCandidateOrKeepsTheNumber) {
    addInvoice("05-00007");
    addLine("05-00009", "Rimasta senza testata", 1, 10, 10, 12.2);
    const QString taken =
        "La fattura inserita risulta già esistente. Impossibile assegnare il numero 05-00007 "
        "alla fattura corrente";
    const QString linesLeft =
        "La fattura inserita risulta già esistente. Impossibile assegnare il numero 05-00009 "
        "alla fattura corrente";
    const QString range = "Il numero deve essere un numero intero da 1 a 99999.";
    const struct {
        std::optional<QString> typed;
        QVariant expected;  // null: the number stays
        QString message;    // empty: no message
    } cases[] = {
        {std::nullopt, {}, {}},    {"", {}, {}},
        {"abc", {}, range},        {"0", {}, range},
        {"-5", {}, range},         {"12ab", {}, range},
        {"100000", {}, range},     {"99999999999", {}, range},
        {"12", "05-00012", {}},    {" 12 ", "05-00012", {}},
        {"99999", "05-99999", {}}, {"7", {}, taken},
        {"9", {}, linesLeft},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.value_or("<Cancel>").toStdString());
        dialogs.clear();
        dialogs.answerInput(c.typed);
        const std::optional<QVariant> result = renumber(invoiceKind(), true);
        EXPECT_EQ(result.value_or(QVariant()), c.expected);
        EXPECT_EQ(dialogs.prompts(),
                  QStringList{"Specificare il numero di fattura che si desidera inserire"});
        if (c.message.isEmpty()) {
            EXPECT_TRUE(dialogs.shown().isEmpty());
        } else {
            ASSERT_EQ(dialogs.shown().size(), 1);
            EXPECT_EQ(dialogs.last().text, c.message);
            EXPECT_EQ(dialogs.last().icon, platform::Icon::Warning);
            EXPECT_EQ(dialogs.last().title, "Tessaro");
        }
    }
}

// Passing false means the document is already written, so nothing is asked: a warning is shown and
// no number is returned.
TEST_F(Renumbering, AWrittenDocumentKeepsItsNumberWithoutBeingAsked) {
    dialogs.answerInput("12");
    EXPECT_FALSE(renumber(invoiceKind(), false));
    EXPECT_TRUE(dialogs.prompts().isEmpty());
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.last().text, "La fattura è già stata salvata. Impossibile cambiare il numero.");
    EXPECT_EQ(dialogs.last().icon, platform::Icon::Warning);
}

// The taken message is built from numberTakenBefore, a fixed middle, the number as typed ("7") and
// numberTakenAfter. A free "8" comes back as the integer 8.
TEST_F(Renumbering, QuotesAreLookedUpAsWholeNumbersAndNamedAsTyped) {
    db->execute("insert into Preventivo (fat_Numero) values (7)");
    DocumentKind quote = quoteLike();
    quote.messages.numberTakenBefore = "Il Preventivo inserita risulta già esistente. ";
    quote.messages.numberTakenAfter = " alla Preventivo corrente";
    dialogs.answerInput("7");
    EXPECT_FALSE(renumber(quote, true));
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.last().text,
              "Il Preventivo inserita risulta già esistente. Impossibile assegnare il numero 7 alla "
              "Preventivo corrente");
    dialogs.answerInput("8");
    EXPECT_EQ(renumber(quote, true).value_or(QVariant()).toLongLong(), 8);
}

class LinesWithoutHeader : public DocumentsFixture {};

// Lines whose number matches no header are counted across the invoice, delivery note and quote
// line tables, and listed per table with their number and line count. A line with no number is
// listed too. On No, nothing is deleted and 0 is returned.
TEST_F(LinesWithoutHeader, AreNamedAndRemovedOnlyWhenTheUserAgrees) {
    addInvoice("05-00001");
    addLine("05-00001", "Sua", 1, 10, 10, 12.2);
    addLine("05-00002", "Rimasta", 1, 10, 10, 12.2);
    addLine("05-00002", "Rimasta anche lei", 1, 10, 10, 12.2);
    db->execute("insert into [Dettaglio DDT] (df_Descrizione) values ('Senza numero')");
    db->execute("insert into Preventivo (fat_Numero) values (3)");
    db->execute(
        "insert into [Dettaglio Preventivo] (df_Numero_Preventivo, df_Descrizione) values (3, 'Sua')");
    db->execute(
        "insert into [Dettaglio Preventivo] (df_Numero_Preventivo, df_Descrizione) values (7, 'Rimasta')");
    const auto lines = [&] {
        return count("select count(*) from [Dettaglio Fattura]") +
               count("select count(*) from [Dettaglio DDT]") +
               count("select count(*) from [Dettaglio Preventivo]");
    };

    EXPECT_EQ(offerOrphanLineRemoval(*db), 0);  // the scripted user says No
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.last().buttons, platform::Buttons::YesNo);
    EXPECT_TRUE(dialogs.last().text.contains(
        "\nFatture: 05-00002 (2 righe)\nDDT: senza numero (1 riga)\nPreventivi: 7 (1 riga)\n"))
        << dialogs.last().text.toStdString();
    EXPECT_EQ(lines(), 6);

    dialogs.answer(platform::Answer::Yes);
    // On Yes, the four orphan lines are deleted: two invoice lines, one delivery note line and one
    // quote line. The two lines that belong to a header stay.
    EXPECT_EQ(offerOrphanLineRemoval(*db), 4);
    EXPECT_EQ(lines(), 2);
    EXPECT_EQ(count("select count(*) from [Dettaglio Fattura] where df_Numero_Fattura = '05-00001'"), 1);
    EXPECT_EQ(count("select count(*) from [Dettaglio Preventivo] where df_Numero_Preventivo = 3"), 1);

    // Nothing left, nothing asked.
    dialogs.clear();
    EXPECT_EQ(offerOrphanLineRemoval(*db), 0);
    EXPECT_TRUE(dialogs.shown().isEmpty());
}
