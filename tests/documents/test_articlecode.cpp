/*
 * Checks how a line is filled from the article whose code it carries, using the map-backed Line in
 * place of a grid row. The first test looks codes up through CaricaArticolo: codes holding quote,
 * percent, underscore and star characters must each match their own article, and codes that could
 * match only as patterns, an unknown code and the empty code must leave the line as it was. The
 * second test runs completeFromArticleCode and then prepareLine with a fallback VAT code on a bare
 * code, on a fully typed line and on an unknown code.
 */
#include "documents/articlecode.h"
#include "documents/linerules.h"

#include "documentsfixture.h"
#include "mapline.h"

using namespace documents;
using documents_test::DocumentsFixture;
using documents_test::Line;

class ArticleCode : public DocumentsFixture {};

TEST_F(ArticleCode, CodesAreFoundLiterally) {
    const QVariant vat = addVat(20, "Iva 20%");
    addArticle("O'BRIEN \"1\"", "Chiave inglese", 12.5, vat);
    addArticle("50%_*", "Sconto speciale", 3, vat);
    addArticle("AB", "Altro", 1, vat);
    for (const QString code : {"O'BRIEN \"1\"", "50%_*"}) {
        Line line{{LineColumn::Description, "vecchia"}, {LineColumn::Discount, "10"}};
        // A successful load replaces the description, sets the quantity to the string "1", resets
        // the typed discount to the number 0.0 and gives the article's VAT code. With one unit and
        // no discount, the amount equals the price.
        ASSERT_TRUE(CaricaArticolo(deliveryNoteKind(), line, code)) << code.toStdString();
        EXPECT_EQ(line.value(LineColumn::ArticleCode), code);
        EXPECT_NE(line.value(LineColumn::Description), "vecchia");
        EXPECT_EQ(line.value(LineColumn::Quantity), "1");
        EXPECT_EQ(line.value(LineColumn::Discount), 0.0);
        EXPECT_EQ(line.value(LineColumn::Vat), vat);
        EXPECT_EQ(line.value(LineColumn::Amount), line.value(LineColumn::Price));
    }
    // Patterns are no patterns: nothing matches "A*", "A_" or "A%".
    for (const QString code : {"A*", "A_", "A%", "ZZ", ""}) {
        Line line{{LineColumn::Description, "vecchia"}};
        EXPECT_FALSE(CaricaArticolo(deliveryNoteKind(), line, code));
        EXPECT_EQ(line.value(LineColumn::Description), "vecchia");
        // A failed lookup writes no cell, so Quantity is still an invalid QVariant.
        EXPECT_FALSE(line.value(LineColumn::Quantity).isValid());
    }
}

TEST_F(ArticleCode, ALineWithACodeAndNoDescriptionIsFilledBeforeItIsStored) {
    const QVariant twenty = addVat(20, "Iva 20%");
    const QVariant four = addVat(4, "Iva 4%");
    addArticle("V6", "Vite M6", 100, twenty);
    const DocumentKind& kind = deliveryNoteKind();

    Line known{{LineColumn::ArticleCode, " V6 "}};
    completeFromArticleCode(kind, known);
    // The article's 20% code wins over the fallback 4% passed here. 100 x 1 plus 20% gives the
    // expected total of 120.
    prepareLine(known, "05-00001", four);
    EXPECT_EQ(known.value(LineColumn::Description), "Vite M6");
    EXPECT_EQ(known.value(LineColumn::Vat), twenty);
    EXPECT_EQ(known.value(LineColumn::Total), 120.0);

    // 100 x 2 less 25% is 150, with VAT at 20% 180; a described line keeps what was typed.
    Line typed{{LineColumn::ArticleCode, "V6"}, {LineColumn::Description, "a mano"},
               {LineColumn::Quantity, "2"},     {LineColumn::Price, "100"},
               {LineColumn::Discount, "25"},    {LineColumn::Vat, twenty}};
    // amountRule derives Amount from quantity, price and discount before completion runs.
    // Completion then keeps this line's description because one was typed.
    kind.amountRule(typed);
    completeFromArticleCode(kind, typed);
    prepareLine(typed, "05-00001", four);
    EXPECT_EQ(typed.value(LineColumn::Amount), 150.0);
    EXPECT_EQ(typed.value(LineColumn::Total), 180.0);
    EXPECT_EQ(typed.value(LineColumn::Description), "a mano");

    // A code no article has leaves description and price as typed; the line takes the third VAT code.
    Line unknown{{LineColumn::ArticleCode, "ZZ"}, {LineColumn::Price, "7"}};
    completeFromArticleCode(kind, unknown);
    prepareLine(unknown, "05-00001", four);
    EXPECT_FALSE(unknown.value(LineColumn::Description).isValid());
    EXPECT_EQ(unknown.value(LineColumn::Price), "7");
    // Neither the line nor an article gives a VAT code, so prepareLine stores the fallback four.
    EXPECT_EQ(unknown.value(LineColumn::Vat), four);
}
