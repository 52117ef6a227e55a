/*
 * Checks the invoice header rules one at a time. It covers the required-field check and the single
 * information dialog it raises, and the customer name looked up by code. It also covers the
 * payment date filled in by the paid box and the toolbar's position text.
 */
#include "documents/headerrules.h"

#include "documentsfixture.h"

using namespace documents;
using documents_test::DocumentsFixture;

class HeaderRules : public DocumentsFixture {};

TEST_F(HeaderRules, RequiredFieldsNeedMoreThanBlanks) {
    const QString message =
        "I campi Numero Fattura, Data e Cliente sono obbligatori.\r\n"
        "Impossibile salvare la fattura corrente.";
    // Each row gives the three required fields and whether the check should pass. The date made
    // only of spaces shows that blanks count as empty.
    const struct {
        QString number, date, customer;
        bool ok;
    } cases[] = {
        {"05-00001", "15/06/2005", "Rossi S.r.l.", true},
        {"", "15/06/2005", "Rossi S.r.l.", false},
        {"05-00001", "   ", "Rossi S.r.l.", false},
        {"05-00001", "15/06/2005", "", false},
    };
    for (const auto& c : cases) {
        // Cleared for each case, so the one-dialog assertion sees only this call's message.
        dialogs.clear();
        EXPECT_EQ(VerificaCampiObbligatori(invoiceKind(), c.number, c.date, c.customer), c.ok);
        if (c.ok) {
            EXPECT_TRUE(dialogs.shown().isEmpty());
        } else {
            ASSERT_EQ(dialogs.shown().size(), 1);
            EXPECT_EQ(dialogs.last().text, message);
            EXPECT_EQ(dialogs.last().icon, platform::Icon::Information);
        }
    }
}

TEST_F(HeaderRules, CustomerNameOfAKnownCodeOnly) {
    const QVariant code = addCustomer("Rossi S.r.l.");
    EXPECT_EQ(customerName(code.toString()), "Rossi S.r.l.");
    for (const QString& unknown : {QString("0"), QString(), QString("999"), QString("abc")})
        EXPECT_EQ(customerName(unknown), QString()) << unknown.toStdString();
}

TEST(PaidBox, CheckingFillsAnEmptyPaymentDateOnly) {
    // The clock is held at one day, and that day is what turns an empty date into 15/06/2005. A
    // date already typed, or an unticked box, leaves the text as it was given.
    testing_support::FixedClock clock;
    EXPECT_EQ(paymentDateAfterPaidClick(true, ""), "15/06/2005");
    EXPECT_EQ(paymentDateAfterPaidClick(true, "01/02/2005"), "01/02/2005");
    EXPECT_EQ(paymentDateAfterPaidClick(false, ""), "");
}

TEST(PositionText, CountsFromOneAndReadsZeroForANewDocument) {
    // The position counts from zero, so 2 reads as 3 and 0 as 1. The -1 of a document not yet
    // stored reads as 0.
    EXPECT_EQ(positionText(invoiceKind(), 2, 10), "Fattura: 3 di 10");
    EXPECT_EQ(positionText(invoiceKind(), 0, 10), "Fattura: 1 di 10");
    EXPECT_EQ(positionText(invoiceKind(), -1, 10), "Fattura: 0 di 10");
}
