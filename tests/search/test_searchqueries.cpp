// The statements of the searches on a real database: what each criterion finds, and that any typed
// text is searched for literally.
#include "documents/documentsfixture.h"
#include "search/documentquery.h"
#include "search/registryquery.h"
#include "search/searchsql.h"
#include "searchtestdata.h"

#include <QStringList>

namespace {

using documents_test::DocumentsFixture;
using namespace search;

// Wraps the shared insert helpers around the fixture's database. names and numbers reduce the
// search results to one column, in result order, so whole lists can be compared.
class SearchQueries : public DocumentsFixture {
protected:
    QVariant addRecord(const QString& name, bool supplier = false, const QVariant& vat = {}) {
        return search_test::addRecord(*db, name, supplier, vat);
    }
    void addDocument(const QString& table, const QVariant& number, const QString& date,
                     const QVariant& customer, const QVariant& paid = 0) {
        search_test::addDocument(*db, table, number, date, customer, paid);
    }
    QStringList names(const RegistryCriteria& criteria) {
        QStringList out;
        for (const FoundRecord& r : findRecords(criteria)) out << r.name;
        return out;
    }
    QStringList numbers(const DocumentSearchKind& kind, const DocumentCriteria& criteria) {
        QStringList out;
        for (const FoundDocument& d : findDocuments(kind, criteria)) out << d.number.toString();
        return out;
    }
    // Criteria with only the name pattern set.
    static RegistryCriteria byName(const QString& pattern) {
        RegistryCriteria c;
        c.name = pattern;
        return c;
    }
};

// Every character but the user's * and ? stands for itself, whatever the engine would make of it.
TEST_F(SearchQueries, TypedPatternsAreLiteralButForStarAndQuestionMark) {
    // The stored names include the characters LIKE treats specially (%, _, [ ]), quotes, a
    // backslash, a character outside the basic plane, an accented letter and text shaped like a
    // statement.
    const QStringList stored = {QStringLiteral("Ferramenta"),
                                QStringLiteral("Ferramenta Rossi"),
                                QStringLiteral("100%"),
                                QStringLiteral("1000"),
                                QStringLiteral("a_b"),
                                QStringLiteral("axb"),
                                QStringLiteral("[ab]"),
                                QStringLiteral("a"),
                                QStringLiteral("O'Neil \"Bar\""),
                                QStringLiteral("C:\\dati"),
                                QStringLiteral("Bar \U0001F600"),
                                QStringLiteral("Caffè Nero"),
                                QStringLiteral("x; drop table Anagrafica; --")};
    for (const QString& name : stored) addRecord(name);
    // "FERRAMENTA" shows that case is ignored; "Ferramenta" without a star must match the whole
    // name, not "Ferramenta Rossi"; "10%" must not match "100%" or "1000"; "a_b" must not match
    // "axb"; "[ab]" must not match "a"; "caffe*" shows that accents are not folded, while "CAFFÈ*"
    // shows that case folding works on È; a NUL and 10000 characters find nothing and raise no
    // error.
    const struct {
        QString typed;
        QStringList found;
    } cases[] = {
        {QStringLiteral("Ferramenta"), {QStringLiteral("Ferramenta")}},
        {QStringLiteral("FERRAMENTA"), {QStringLiteral("Ferramenta")}},
        {QStringLiteral("Ferramenta*"), {QStringLiteral("Ferramenta"), QStringLiteral("Ferramenta Rossi")}},
        {QStringLiteral("F?rramenta"), {QStringLiteral("Ferramenta")}},
        {QStringLiteral("100%"), {QStringLiteral("100%")}},
        {QStringLiteral("10%"), {}},
        {QStringLiteral("a_b"), {QStringLiteral("a_b")}},
        {QStringLiteral("[ab]"), {QStringLiteral("[ab]")}},
        {QStringLiteral("O'Neil \"Bar\""), {QStringLiteral("O'Neil \"Bar\"")}},
        {QStringLiteral("C:\\dati"), {QStringLiteral("C:\\dati")}},
        {QStringLiteral("C:\\*"), {QStringLiteral("C:\\dati")}},
        {QStringLiteral("Bar \U0001F600"), {QStringLiteral("Bar \U0001F600")}},
        {QStringLiteral("CAFFÈ*"), {QStringLiteral("Caffè Nero")}},
        {QStringLiteral("caffe*"), {}},
        {QStringLiteral("x; drop table Anagrafica; --"), {QStringLiteral("x; drop table Anagrafica; --")}},
        {QStringLiteral("'; delete from Anagrafica; --"), {}},
        {QStringLiteral("a") + QChar(0) + QStringLiteral("b"), {}},
        {QString(10000, QLatin1Char('x')), {}},
    };
    // The trace is cut to 40 characters so the 10000-character case stays readable.
    for (const auto& c : cases) EXPECT_EQ(names(byName(c.typed)), c.found) << c.typed.left(40).toStdString();
    // All 13 rows are still there, so no typed text ran as a statement.
    EXPECT_EQ(count(QStringLiteral("select count(*) from Anagrafica")), stored.size());
}

TEST_F(SearchQueries, RegistryWithoutCriteriaListsTheFirstHundredByName) {
    QStringList all;
    // The 150 inserts share one transaction, committed before anything is searched.
    auto guard = db->transaction();
    for (int i = 150; i >= 1; --i) {
        // Zero-padding to three digits makes name order match number order, Ditta 001 to Ditta
        // 150, while the rows go in from 150 down to 1.
        const QString name = QStringLiteral("Ditta %1").arg(i, 3, 10, QLatin1Char('0'));
        addRecord(name, i % 2 == 0);
        all << name;
    }
    guard.commit();
    all.sort();
    // With no criteria the result is sorted by name and cut at 100, so Ditta 001 to Ditta 100.
    EXPECT_EQ(names({}), all.mid(0, 100));

    RegistryCriteria suppliers;
    suppliers.type = registryTypeFromText(QStringLiteral("Fornitori"));
    const QStringList found = names(suppliers);
    // The even numbers were stored as suppliers, 75 out of 150, below the 100 cut.
    EXPECT_EQ(found.size(), 75);
    EXPECT_TRUE(std::all_of(found.begin(), found.end(),
                            [](const QString& n) { return n.right(3).toInt() % 2 == 0; }));
    RegistryCriteria customers;
    customers.type = registryTypeFromText(QStringLiteral("Clienti"));
    // The odd numbers are the customers, also 75.
    EXPECT_EQ(names(customers).size(), 75);
    EXPECT_EQ(registryTypeFromText(QStringLiteral("Tutte")), RegistryType::Any);
    EXPECT_EQ(registryTypeFromText(QString()), RegistryType::Any);
}

TEST_F(SearchQueries, RegistryCodeIsItsLeadingNumberAndCriteriaCombine) {
    const QVariant rossi = addRecord(QStringLiteral("Rossi"), false, QStringLiteral("01234567890"));
    addRecord(QStringLiteral("Rossetti"), true, QStringLiteral("01234567891"));
    RegistryCriteria code;
    // The code is trimmed: " N " finds the record whose counter is N.
    code.code = QStringLiteral(" %1 ").arg(rossi.toInt());
    EXPECT_EQ(names(code), QStringList{QStringLiteral("Rossi")});
    // Only the leading number counts, so "Nabc" finds the same record, while "abc", which has no
    // number, finds none rather than all.
    code.code = rossi.toString() + QStringLiteral("abc");
    EXPECT_EQ(names(code), QStringList{QStringLiteral("Rossi")});
    code.code = QStringLiteral("abc");
    EXPECT_EQ(names(code), QStringList{});

    // All the criteria must hold together: "*890" matches Rossi's VAT number but not Rossetti's,
    // which ends in 891, and changing only the type to suppliers leaves nothing.
    RegistryCriteria all;
    all.code = rossi.toString();
    all.name = QStringLiteral("Ross*");
    all.vatNumber = QStringLiteral("*890");
    all.type = RegistryType::Customers;
    EXPECT_EQ(names(all), QStringList{QStringLiteral("Rossi")});
    all.type = RegistryType::Suppliers;
    EXPECT_EQ(names(all), QStringList{});
}

TEST_F(SearchQueries, DocumentCriteria) {
    const QVariant rossi = addRecord(QStringLiteral("Rossi"));
    const QVariant bianchi = addRecord(QStringLiteral("Bianchi"));
    addDocument(QStringLiteral("Fattura"), QStringLiteral("05-00012"), QStringLiteral("2006-03-05"), rossi,
                -1);
    addDocument(QStringLiteral("Fattura"), QStringLiteral("12-00001"), QStringLiteral("2006-03-10"), bianchi,
                0);
    addDocument(QStringLiteral("Fattura"), QStringLiteral("05-00021"), QStringLiteral("2006-03-11"), rossi,
                0);
    // Customer 999 has no register record.
    addDocument(QStringLiteral("Fattura"), QStringLiteral("05-00099"), QStringLiteral("2006-03-04"), 999, 0);

    // Builds criteria in field order: number, start date, end date, customer and paid state.
    const auto criteria = [](QString number, QString start, QString end, QString customer, PaidState paid) {
        return DocumentCriteria{std::move(number), std::move(start), std::move(end), std::move(customer),
                                paid};
    };
    const QStringList all = {QStringLiteral("05-00012"), QStringLiteral("12-00001"),
                             QStringLiteral("05-00021"), QStringLiteral("05-00099")};
    // The number matches anywhere in the field: "0001" is inside 05-00012 and 12-00001; "0?1"
    // matches 0, any one character and 1, as in 001 and 021, but not in 05-00099. Dates are typed
    // day/month/year and both ends are included. "%" and customer 0 find nothing. A stored -1
    // counts as paid. The combined case leaves 05-00021, because 05-00012 is paid.
    const struct {
        const char* what;
        DocumentCriteria criteria;
        QStringList found;
    } cases[] = {
        {"nothing", {}, all},
        {"number anywhere", criteria("12", "", "", "", PaidState::Any), {all[0], all[1]}},
        {"number as typed", criteria("0001", "", "", "", PaidState::Any), {all[0], all[1]}},
        {"number with %", criteria("%", "", "", "", PaidState::Any), {}},
        {"number with ? wildcard", criteria("0?1", "", "", "", PaidState::Any), {all[0], all[1], all[2]}},
        {"both ends included",
         criteria("", "05/03/2006", "10/03/2006", "", PaidState::Any),
         {all[0], all[1]}},
        {"start only", criteria("", "11/03/2006", "", "", PaidState::Any), {all[2]}},
        {"end only", criteria("", "", "04/03/2006", "", PaidState::Any), {all[3]}},
        {"customer", criteria("", "", "", rossi.toString(), PaidState::Any), {all[0], all[2]}},
        {"customer 0", criteria("", "", "", "0", PaidState::Any), {}},
        {"paid", criteria("", "", "", "", PaidState::Paid), {all[0]}},
        {"unpaid", criteria("", "", "", "", PaidState::Unpaid), {all[1], all[2], all[3]}},
        {"all combined",
         criteria("0", "01/03/2006", "31/03/2006", rossi.toString(), PaidState::Unpaid),
         {all[2]}},
    };
    // The expected lists follow the order the rows were added, which is neither date nor number
    // order, so the order of the results is checked as well.
    for (const auto& c : cases) EXPECT_EQ(numbers(invoiceSearch(), c.criteria), c.found) << c.what;

    EXPECT_EQ(paidStateFromText(QStringLiteral("Tutte")), PaidState::Any);
    EXPECT_EQ(paidStateFromText(QString()), PaidState::Any);

    // The customer's name comes with the row; a code no record has gives an empty name.
    const std::vector<FoundDocument> found = findDocuments(invoiceSearch(), {});
    ASSERT_EQ(found.size(), 4u);
    EXPECT_EQ(found[0].customer, QStringLiteral("Rossi"));
    EXPECT_EQ(found[1].customer, QStringLiteral("Bianchi"));
    // The fourth invoice's customer 999 has no record, so its name is empty.
    EXPECT_EQ(found[3].customer, QString());
    EXPECT_EQ(found[0].date.toDate(), QDate(2006, 3, 5));
    // The paid value comes back as stored, -1.
    EXPECT_EQ(found[0].paid.toInt(), -1);
}

TEST_F(SearchQueries, EachKindSearchesItsOwnTableAndQuotesMatchTheWholeNumber) {
    const QVariant rossi = addRecord(QStringLiteral("Rossi"));
    addDocument(QStringLiteral("DDT"), QStringLiteral("05-00012"), QStringLiteral("2006-01-01"), rossi);
    addDocument(QStringLiteral("NotaCredito"), QStringLiteral("05-00112"), QStringLiteral("2006-01-01"),
                rossi);
    for (int n : {12, 112, 120})
        addDocument(QStringLiteral("Preventivo"), n, QStringLiteral("2006-01-01"), rossi);

    DocumentCriteria twelve;
    twelve.number = QStringLiteral("12");
    // The delivery note search reads only its own table, so the credit note's 05-00112, which also
    // contains "12", is not found.
    EXPECT_EQ(numbers(deliveryNoteSearch(), twelve), QStringList{QStringLiteral("05-00012")});
    EXPECT_EQ(numbers(creditNoteSearch(), twelve), QStringList{QStringLiteral("05-00112")});
    // Quote numbers are compared as whole numbers: 12 finds 12 and neither 112 nor 120.
    EXPECT_EQ(numbers(quoteSearch(), twelve), QStringList{QStringLiteral("12")});
    twelve.number = QStringLiteral("12abc");
    // As with register codes, only the leading number of "12abc" counts, and "abc" finds nothing.
    EXPECT_EQ(numbers(quoteSearch(), twelve), QStringList{QStringLiteral("12")});
    twelve.number = QStringLiteral("abc");
    EXPECT_EQ(numbers(quoteSearch(), twelve), QStringList{});
    // A paid state the quote search does not have is ignored.
    DocumentCriteria paid;
    paid.paid = PaidState::Paid;
    // All three quotes come back even though none is paid.
    EXPECT_EQ(numbers(quoteSearch(), paid).size(), 3);
}

TEST_F(SearchQueries, AtMostTwoHundredDocuments) {
    // One transaction for the 250 inserts, committed before the search.
    auto guard = db->transaction();
    for (int n = 1; n <= 250; ++n)
        addDocument(QStringLiteral("Fattura"), QStringLiteral("05-%1").arg(n, 5, 10, QLatin1Char('0')),
                    QStringLiteral("2005-06-01"), 1);
    guard.commit();
    // The 250 rows exceed the limit, so the result is exactly kDocumentLimit long.
    EXPECT_EQ(findDocuments(invoiceSearch(), {}).size(), size_t(kDocumentLimit));
}

TEST(SearchFormulas, ListPrintSelections) {
    const QStringList three = {QStringLiteral("05-00001"), QStringLiteral("05-00002"),
                               QStringLiteral("05'3")};
    // Text numbers are quoted with any apostrophe doubled (05'3 becomes '05''3'), conditions are
    // joined by " or ", and the invoice table is written in lower case.
    EXPECT_EQ(documentListFormula(invoiceSearch(), three),
              QStringLiteral("{fattura.fat_Numero} = '05-00001' or {fattura.fat_Numero} = '05-00002' or "
                             "{fattura.fat_Numero} = '05''3'"));
    EXPECT_EQ(documentListFormula(deliveryNoteSearch(), three.mid(0, 1)),
              QStringLiteral("{DDT.fat_Numero} = '05-00001'"));
    // Quote numbers are numeric and go unquoted.
    EXPECT_EQ(documentListFormula(quoteSearch(), {QStringLiteral("12"), QStringLiteral("7")}),
              QStringLiteral("{preventivo.fat_Numero} = 12 or {preventivo.fat_Numero} = 7"));
    // An empty selection gives an empty formula.
    EXPECT_EQ(documentListFormula(invoiceSearch(), {}), QString());

    // codeColumnText leaves a space for a sign on positive numbers but none when there is a minus,
    // so 12 becomes " 12" and -3 stays "-3".
    EXPECT_EQ(codeColumnText(12), QStringLiteral(" 12"));
    EXPECT_EQ(codeColumnText(-3), QStringLiteral("-3"));
    // The padded codes keep their leading space, which is why each "=" is followed by two spaces.
    EXPECT_EQ(registryListFormula({codeColumnText(12), codeColumnText(15)}),
              QStringLiteral("{Anagrafica.anag_Contatore} =  12 or {Anagrafica.anag_Contatore} =  15"));
}

}  // namespace
