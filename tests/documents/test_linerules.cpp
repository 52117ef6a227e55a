/*
 * Checks the rules applied to document lines as they are typed and written: turning typed
 * quantity, price and discount into an amount rounded to the cent, refusing values out of range
 * through lineInputError, and filling a line with its number, VAT code and amount with VAT in
 * prepareLine before it is written. It also covers filling a line from an article, the amount rule
 * and Enter handling of each document kind, deleting one document's lines, and number text in the
 * user's locale. Tests on plain lines run without a database; the LineRules fixture adds one with
 * VAT codes, articles, lines and scripted dialogs.
 */
#include "documents/documentstore.h"
#include "documents/linerules.h"
#include "documents/numbertext.h"

#include <cmath>

#include "documentsfixture.h"
#include "mapline.h"

using namespace documents;
using documents_test::DocumentsFixture;
using documents_test::Line;

// Each case gives the cells as typed, as text with a comma or dot decimal or as doubles, and the
// cells expected afterwards. A null amount means computeAmount left Amount unset. For example, "3"
// x "12,5" gives 37.5 and keeps both cells as typed, while an unreadable price "abc" is rewritten
// to 0.0 and gives 0.
TEST(LineAmount, PriceTimesQuantityAsTheUserTypesThem) {
    const struct {
        QVariant quantity, price;
        QVariant amount;  // null: not computed
        QVariant quantityAfter, priceAfter;
    } cases[] = {
        {"3", "12,5", 37.5, "3", "12,5"},
        {"3", "12.5", 37.5, "3", "12.5"},
        {3.0, 12.5, 37.5, 3.0, 12.5},
        {"2", "-5", -10.0, "2", "-5"},
        // A negative price being typed waits for its digits.
        {"3", "-", {}, "3", "-"},
        {"3", " - ", {}, "3", " - "},
        // A minus typed first in the quantity is not a number yet: it becomes 0.
        {"-", "10", 0.0, 0.0, "10"},
        {"2", "abc", 0.0, "2", 0.0},
        {"", "10", {}, "", "10"},
        {"2", "", {}, "2", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.quantity.toString().toStdString() + " x " + c.price.toString().toStdString());
        Line line{{LineColumn::Quantity, c.quantity}, {LineColumn::Price, c.price}};
        computeAmount(line);
        // All three cells are checked because computeAmount may rewrite the input cells as well as
        // set Amount, as with the lone "-" quantity that becomes 0.0.
        EXPECT_EQ(line.value(LineColumn::Amount), c.amount);
        EXPECT_EQ(line.value(LineColumn::Quantity), c.quantityAfter);
        EXPECT_EQ(line.value(LineColumn::Price), c.priceAfter);
    }
}

// Amounts are rounded to the cent, halves away from zero: 1 x "1,005" gives 1.01 and -1 x "1,005"
// gives -1.01. Thousands separators and a trailing "€" are read, and a discount of "10" takes 10%
// off 2 x 10 = 20 to give 18. An overflowing quantity or price, 1e308, a discount of 150, or a
// product of about 1e18 from 999999999 x 999999999 must leave Amount null with a reason.
TEST(LineAmount, ToTheCentByOneRuleAndNeverOutsideTheRange) {
    const struct {
        QVariant quantity, price, discount;
        QVariant amount;  // null: left empty for the check before storing to name
    } cases[] = {
        // Halves away from zero, whatever the binary fraction of the product.
        {"1", "1,005", {}, 1.01},
        {"1", "1,015", {}, 1.02},
        {"1", "0,285", {}, 0.29},
        {"-1", "1,005", {}, -1.01},
        {"3", "0,333", {}, 1.0},
        {"1", "1.234.567,891", {}, 1234567.89},
        {"2", "12,50 €", {}, 25.0},
        {"1", "-0", {}, 0.0},
        {"2", "10", "10", 18.0},
        {"1", "99999999999999999999", {}, {}},
        {"1", "1e308", {}, {}},
        {"99999999999999999999", "1", {}, {}},
        {"2", "10", "150", {}},
        // Each in bounds, their product is not an amount.
        {"999999999", "999999999", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.quantity.toString().toStdString() + " x " + c.price.toString().toStdString());
        Line line{{LineColumn::Quantity, c.quantity}, {LineColumn::Price, c.price}};
        if (!c.discount.isNull()) line.setValue(LineColumn::Discount, c.discount);
        // computeDiscountedAmount takes the Discount cell into account, which is set only for the
        // cases that give one.
        computeDiscountedAmount(line);
        if (c.amount.isNull()) {
            EXPECT_TRUE(line.value(LineColumn::Amount).isNull())
                << line.value(LineColumn::Amount).toString().toStdString();
            EXPECT_FALSE(lineInputError(line).isEmpty());
        } else {
            EXPECT_DOUBLE_EQ(line.value(LineColumn::Amount).toDouble(), c.amount.toDouble());
            // The "-0" price must not give a negative zero amount, so the sign bit is checked
            // whenever the expected amount is 0.
            EXPECT_FALSE(std::signbit(line.value(LineColumn::Amount).toDouble()) && c.amount.toDouble() == 0);
            EXPECT_EQ(lineInputError(line), QString());
        }
    }
}

class LineRules : public DocumentsFixture {};

// The line keeps its own VAT code even though 99 is passed as the default; prepareLine stamps the
// number and adds the amount with VAT, 37.5 x 1.20 = 45.
TEST_F(LineRules, BeforeWritingTheLineBelongsToTheNumberAndGetsItsAmountWithVat) {
    const QVariant twenty = addVat(20, "Aliquota 20%");
    Line line{{LineColumn::Vat, twenty}, {LineColumn::Price, 12.5}, {LineColumn::Quantity, 3.0}};
    computeAmount(line);
    prepareLine(line, "05-00012", 99);
    EXPECT_EQ(line.value(LineColumn::Number), "05-00012");
    EXPECT_EQ(line.value(LineColumn::Vat), twenty);
    EXPECT_DOUBLE_EQ(line.value(LineColumn::Amount).toDouble(), 37.5);
    EXPECT_DOUBLE_EQ(line.value(LineColumn::Total).toDouble(), 45);

    // Written to the cent.
    Line third{{LineColumn::Vat, twenty}, {LineColumn::Amount, 1.0 / 3}};
    // The amount 1/3 is written as 0.33, and the total comes from the rounded amount: 0.33 x 1.20
    // = 0.396, which gives 0.40.
    prepareLine(third, "05-00012", 99);
    EXPECT_DOUBLE_EQ(third.value(LineColumn::Amount).toDouble(), 0.33);
    EXPECT_DOUBLE_EQ(third.value(LineColumn::Total).toDouble(), 0.40);
}

// Without a VAT cell the default passed in is used; the bad price "abc" is stored as 0.0, and the
// given amount 100 at 20% gives 120.
TEST_F(LineRules, ALineWithoutVatCodeTakesTheDefaultAndABadPriceBecomesZero) {
    const QVariant twenty = addVat(20, "Aliquota 20%");
    Line line{{LineColumn::Price, "abc"}, {LineColumn::Amount, 100.0}};
    prepareLine(line, "05-00012", twenty);
    EXPECT_EQ(line.value(LineColumn::Vat), twenty);
    EXPECT_EQ(line.value(LineColumn::Price), 0.0);
    EXPECT_DOUBLE_EQ(line.value(LineColumn::Total).toDouble(), 120);
}

// A Total already present (5.0) is cleared when there is no Amount, and a VAT code that was never
// added to the table also leaves Total null.
TEST_F(LineRules, NoAmountOrNoRateLeavesTheAmountWithVatEmpty) {
    const QVariant twenty = addVat(20, "Aliquota 20%");
    Line withoutAmount{
        {LineColumn::Vat, twenty}, {LineColumn::Description, "Nota"}, {LineColumn::Total, 5.0}};
    prepareLine(withoutAmount, "05-00012", twenty);
    EXPECT_TRUE(withoutAmount.value(LineColumn::Total).isNull());
    Line unknownVat{{LineColumn::Vat, 999}, {LineColumn::Amount, 10.0}};
    prepareLine(unknownVat, "05-00012", twenty);
    EXPECT_TRUE(unknownVat.value(LineColumn::Total).isNull());
}

// The article overwrites the old description, sets quantity 1, its price and VAT code, and an
// amount of 1.125 rounded to 1.13. The discount of 15 is not checked for invoices.
TEST_F(LineRules, AChosenArticleFillsTheLineWithTheColumnsOfItsKind) {
    const QVariant ten = addVat(10, "Aliquota 10%");
    addArticle("VT12", "Vite a testa piana", 1.125, ten);
    Line line{{LineColumn::Description, "vecchia"}, {LineColumn::Discount, 15.0}};
    fillFromArticle(invoiceKind(), line, "VT12", "Vite a testa piana");
    EXPECT_EQ(line.value(LineColumn::Description), "Vite a testa piana");
    EXPECT_EQ(cellText(line.value(LineColumn::Quantity)), "1");
    EXPECT_EQ(line.value(LineColumn::Price), 1.125);
    EXPECT_EQ(line.value(LineColumn::Vat).toLongLong(), ten.toLongLong());
    EXPECT_DOUBLE_EQ(line.value(LineColumn::Amount).toDouble(), 1.13) << "to the cent, halves away from zero";

    // The delivery note also takes the code and starts without a discount.
    Line note{{LineColumn::Discount, 15.0}};
    // For a delivery note the article code is written too and the discount of 15 is reset to 0.
    fillFromArticle(deliveryNoteKind(), note, "VT12", "Vite a testa piana");
    EXPECT_EQ(note.value(LineColumn::ArticleCode), "VT12");
    EXPECT_EQ(note.value(LineColumn::Discount), 0.0);
    EXPECT_DOUBLE_EQ(note.value(LineColumn::Amount).toDouble(), 1.13);
}

// Each kind's amountRule is called directly. A delivery note applies the discount as a percentage,
// 3 x 10 less 10% = 27, and ignores an unreadable discount, 2 x 100 = 200. A quote turns a bad
// price into 0 and leaves the amount null when the quantity is empty.
TEST(LineAmount, EachKindHasItsOwnRule) {
    const struct {
        const DocumentKind& kind;
        QVariant quantity, price, discount;
        QVariant amount;
    } cases[] = {
        {deliveryNoteKind(), "3", "10", "10", 27.0},
        {deliveryNoteKind(), "2", "100", "25", 150.0},
        {deliveryNoteKind(), "2", "100", "abc", 200.0},
        {quoteKind(), "2", "abc", {}, 0.0},
        {quoteKind(), "2", "-5", {}, -10.0},
        {quoteKind(), "", "5", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind.screen.toStdString() + " " + c.price.toString().toStdString());
        Line line{{LineColumn::Quantity, c.quantity},
                  {LineColumn::Price, c.price},
                  {LineColumn::Discount, c.discount}};
        c.kind.amountRule(line);
        EXPECT_EQ(line.value(LineColumn::Amount), c.amount);
    }
}

// gridKeys maps a column and a key to an action. In a credit note's Number column, a carriage
// return (13) is discarded while a line feed (10) stores and moves on; other columns pass the key
// through or discard it. The invoice kind has no gridKeys function at all.
TEST(GridKeys, EnterAndCtrlEnterInTheEntryColumnOfEachKind) {
    const struct {
        const DocumentKind& kind;
        LineColumn column;
        QChar key;
        GridKey action;
    } cases[] = {
        {creditNoteKind(), LineColumn::Vat, QChar('a'), GridKey::Discard},
        {creditNoteKind(), LineColumn::Number, QChar(13), GridKey::Discard},
        {creditNoteKind(), LineColumn::Number, QChar(10), GridKey::StoreAndMoveOn},
        {creditNoteKind(), LineColumn::Description, QChar(10), GridKey::Pass},
        {deliveryNoteKind(), LineColumn::ArticleCode, QChar(10), GridKey::StoreAndMoveOn},
        {deliveryNoteKind(), LineColumn::ArticleCode, QChar('x'), GridKey::Pass},
        {deliveryNoteKind(), LineColumn::Vat, QChar('x'), GridKey::Pass},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.kind.gridKeys(c.column, c.key), c.action) << c.kind.screen.toStdString();
    EXPECT_FALSE(invoiceKind().gridKeys);
}

// The second number holds quote characters and a comparison text; its line must survive, because
// only lines whose number equals "05-00001" exactly are deleted, leaving 2 of the 3 lines.
TEST_F(LineRules, CancellaDettagliRemovesTheLinesOfOneNumberOnly) {
    addLine("05-00001", "a", 1, 1, 1, 1);
    addLine("05-00001\" or \"1\"=\"1", "b", 1, 1, 1, 1);
    addLine("05-00002", "c", 1, 1, 1, 1);
    CancellaDettagli(*db, invoiceKind(), "05-00001");
    EXPECT_EQ(count("select count(*) from [Dettaglio Fattura]"), 2);
    EXPECT_EQ(count("select count(*) from [Dettaglio Fattura] where df_Numero_Fattura = ?", {"05-00001"}), 0);
}

// Up to fifteen significant digits with the locale's decimal comma and no thousands separator, so
// 0.75 / 100 x 120 shows as 0,9 even if the double product is not exactly 0.9.
TEST(PlainNumberText, FifteenDigitsInTheUsersLocale) {
    EXPECT_EQ(plainNumberText(37.5), "37,5");
    EXPECT_EQ(plainNumberText(1234567.25), "1234567,25");
    EXPECT_EQ(plainNumberText(0), "0");
    EXPECT_EQ(plainNumberText(-0.1), "-0,1");
    EXPECT_EQ(plainNumberText(0.75 / 100 * 120), "0,9");
}

// For a price out of bounds, prepareLine returns false, shows one dialog whose text starts with
// the column name "Prezzo", and leaves Number and Total unset.
TEST_F(LineRules, ALineOutOfBoundsIsRefusedWithItsReasonAndNotStored) {
    const QVariant twenty = addVat(20, "Aliquota 20%");
    const struct {
        QString price, expected;
    } cases[] = {
        {"99999999999999999999", "Prezzo"},
        {"1e308", "Prezzo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.price.toStdString());
        // The dialogs are cleared so that each case counts only its own message.
        dialogs.clear();
        Line line{{LineColumn::Vat, twenty}, {LineColumn::Price, c.price}, {LineColumn::Quantity, "1"}};
        computeAmount(line);
        EXPECT_FALSE(prepareLine(line, "05-00012", twenty));
        ASSERT_EQ(dialogs.shown().size(), 1);
        EXPECT_TRUE(dialogs.last().text.startsWith(c.expected)) << dialogs.last().text.toStdString();
        EXPECT_TRUE(line.value(LineColumn::Number).isNull());
        EXPECT_TRUE(line.value(LineColumn::Total).isNull());
    }
    // A price pasted with its currency sign is read, not made 0.
    Line pasted{{LineColumn::Vat, twenty}, {LineColumn::Price, "12,50 €"}, {LineColumn::Quantity, "2"}};
    // 2 x 12.5 = 25 at 20% gives the total of 30.
    computeAmount(pasted);
    EXPECT_TRUE(prepareLine(pasted, "05-00012", twenty));
    EXPECT_DOUBLE_EQ(pasted.value(LineColumn::Price).toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(pasted.value(LineColumn::Total).toDouble(), 30);
}
