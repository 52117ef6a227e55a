/*
 * Checks how selection formulas from the screens become SQL, and how formula slots are read.
 * FormulaParser::parse turns the text into a condition tree or throws a ReportError.
 * SqlCondition::from then renders that tree as statement text with "?" marks and a list of
 * parameters, using a callback that maps each field reference to a column. FormulaSlot::parse
 * reads one "name=value" slot into its name and a text or number.
 */
#include "data/database.h"
#include "reports/formulaparser.h"
#include "reports/formulaslot.h"
#include "reports/reporterror.h"
#include "reports/sqlcondition.h"

#include <gtest/gtest.h>
#include <QDate>
#include <QTemporaryDir>

using reports::FieldRef;
using reports::FormulaParser;
using reports::FormulaSlot;
using reports::ReportError;
using reports::SqlCondition;

namespace {

// Maps every field to its table and column in brackets, with no check against a real schema.
SqlCondition compile(const QString& formula) {
    return SqlCondition::from(FormulaParser::parse(formula), [](const FieldRef& f) {
        return QStringLiteral("[%1].[%2]").arg(f.table, f.column);
    });
}

// The formulas the screens write, and what reaches the database: the statement text holds marks
// only, the values travel as parameters.
TEST(FormulaParser, ReadsEveryFormOfTheScreensIntoBoundConditions) {
    struct Case {
        QString formula;
        QString sql;
        QVariantList params;
    };
    // Comparisons with true or false become constant tests with no parameters, and a bare field
    // means "not zero". An "or" run of equalities on one field collapses to an in list, while
    // mixed fields stay an "or". "and" binds tighter than "or", and only sub-conditions are
    // parenthesised. Integers bind as qlonglong, decimals as double, date(y,m,d) as QDate, and a
    // doubled quote becomes one quote.
    const std::vector<Case> cases = {
        {"{fattura.fat_Numero} ='05-00012'", "[fattura].[fat_Numero] = ?", {"05-00012"}},
        {"{DDT.fat_Numero} ='05-00012'", "[DDT].[fat_Numero] = ?", {"05-00012"}},
        {"{preventivo.fat_Numero} = 42", "[preventivo].[fat_Numero] = ?", {qlonglong(42)}},
        {"{anagrafica.anag_Fornitore} = false", "[anagrafica].[anag_Fornitore] = 0", {}},
        {"{anagrafica.anag_Fornitore} = true", "[anagrafica].[anag_Fornitore] <> 0", {}},
        {"{fattura.fat_pagato} <> TRUE", "[fattura].[fat_pagato] = 0", {}},
        {"{fattura.fat_data} >= date(2006,01,01) and {fattura.fat_data} <=  date(2006,12,31) and "
         "{fattura.fat_codice_cliente} = 17",
         "([fattura].[fat_data] >= ?) and ([fattura].[fat_data] <= ?) and ([fattura].[fat_codice_cliente] = "
         "?)",
         {QDate(2006, 1, 1), QDate(2006, 12, 31), qlonglong(17)}},
        {"{prima nota.pn_Data} >= date(2006,03,01) and {prima nota.pn_data} < date(2006,04,01)",
         "([prima nota].[pn_Data] >= ?) and ([prima nota].[pn_data] < ?)",
         {QDate(2006, 3, 1), QDate(2006, 4, 1)}},
        {"{Anagrafica.anag_Contatore} =  12 or {Anagrafica.anag_Contatore} =  15",
         "[Anagrafica].[anag_Contatore] in (?, ?)",
         {qlonglong(12), qlonglong(15)}},
        {"{fattura.fat_Numero} = '05-00001' or {fattura.fat_Numero} = '05-00002'",
         "[fattura].[fat_Numero] in (?, ?)",
         {"05-00001", "05-00002"}},
        {"{a.x} = 1 or {a.y} = 2", "([a].[x] = ?) or ([a].[y] = ?)", {qlonglong(1), qlonglong(2)}},
        {"({a.x} = 1 OR {a.x} = 2) AND {a.y} <> 'z'",
         "([a].[x] in (?, ?)) and ([a].[y] <> ?)",
         {qlonglong(1), qlonglong(2), "z"}},
        {"{a.x} = 1 or {a.y} = 2 and {a.z} > 3",
         "([a].[x] = ?) or (([a].[y] = ?) and ([a].[z] > ?))",
         {qlonglong(1), qlonglong(2), qlonglong(3)}},
        {"'05-00012' = {fattura.fat_Numero}", "? = [fattura].[fat_Numero]", {"05-00012"}},
        {"{a.x} = 'dell''IVA'", "[a].[x] = ?", {"dell'IVA"}},
        {"{a.x} >= -3.5", "[a].[x] >= ?", {-3.5}},
        {"{a.x} = 12.50", "[a].[x] = ?", {12.5}},
        {"{a.flag}", "[a].[flag] <> 0", {}},
        {"true", "1 = 1", {}},
        {"{a.x} = '; drop table Fattura'", "[a].[x] = ?", {"; drop table Fattura"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula.toStdString());
        const SqlCondition condition = compile(c.formula);
        EXPECT_EQ(condition.text, c.sql);
        EXPECT_EQ(condition.params, c.params);
    }
}

TEST(FormulaParser, RefusesMalformedTextWithAnItalianMessage) {
    // Covers empty text, unclosed quotes, braces and parentheses, fields missing a part or holding
    // bad characters, and unknown or doubled operators. It also covers impossible or malformed
    // dates, comparisons of a boolean or of two constants, chained comparisons, trailing text
    // after a condition, and double-quoted strings.
    const QStringList cases = {
        "",
        "   ",
        "{fattura.fat_Numero} = '05-00012",
        "{fattura.fat_Numero = 1",
        "{fattura} = 1",
        "{.fat_Numero} = 1",
        "{fattura.fat;Numero} = 1",
        "{fattura.fat_Numero} == 1",
        "{a.b} = 1 and",
        "({a.b} = 1",
        "{a.b} = 1)",
        "{a.b} = date(2006,02,30)",
        "{a.b} = date(2006,1)",
        "{a.b} = date(2006,1,1.5)",
        "{a.b} = maybe",
        "{a.b} > true",
        "true = false",
        "1 and {a.b} = 1",
        "{a.b} = 1 = 2",
        "'x'",
        "{a.b} = 1; drop table Fattura",
        "{a.b} = 12abc",
        "{a.b} = 1 or or {a.b} = 2",
        "{a.b} = \"x\"",
    };
    for (const QString& formula : cases) {
        SCOPED_TRACE(formula.toStdString());
        try {
            FormulaParser::parse(formula);
            // Reached only when parse returns normally, which counts as a failure.
            ADD_FAILURE() << "accepted";
        } catch (const ReportError& e) {
            // Every refusal carries the formula error number and the same Italian opening,
            // whichever rule was broken.
            EXPECT_EQ(e.number(), ReportError::BadFormula);
            EXPECT_TRUE(e.description().startsWith(QStringLiteral("Errore nella formula di selezione")));
        }
    }
}

// A search screen may list hundreds of documents: the chain is read without deep recursion and
// becomes one "in" list; parentheses nested without end are refused instead of exhausting the stack.
TEST(FormulaParser, CopesWithLongChainsAndDeepNesting) {
    QStringList terms;
    // Numbers are padded to five digits, so the 5000th term is '05-04999', which must be the last
    // parameter.
    for (int i = 0; i < 5000; ++i)
        terms << QStringLiteral("{fattura.fat_Numero} = '05-%1'").arg(i, 5, 10, QLatin1Char('0'));
    const SqlCondition condition = compile(terms.join(QStringLiteral(" or ")));
    EXPECT_TRUE(condition.text.startsWith(QStringLiteral("[fattura].[fat_Numero] in (?, ?")));
    EXPECT_EQ(condition.params.size(), 5000);
    EXPECT_EQ(condition.params.last(), QVariant(QStringLiteral("05-04999")));

    QStringList mixed;
    // Alternating fields cannot collapse into an in list, so all 3000 "and" pairs stay, with two
    // parameters each.
    for (int i = 0; i < 3000; ++i) mixed << QStringLiteral("{a.x} = %1 and {a.y} = %1").arg(i);
    EXPECT_EQ(compile(mixed.join(QStringLiteral(" or "))).params.size(), 6000);

    // The engine takes every long chain, whatever its terms.
    QTemporaryDir folder;
    // A real main database in a temporary folder, so the generated text must also be accepted by
    // the engine.
    auto db = data::openMain(folder.filePath(QStringLiteral("fatturazione.mdb")));
    db->execute(
        QStringLiteral("insert into Fattura (fat_Numero, fat_Codice_Cliente) values ('05-00007', 7), "
                       "('05-02999', 2999), ('06-00001', 1)"));
    QStringList numbersOrCustomers;
    // Customer codes 7, 2999 and 1 are all below every 100000 + i, so only number matches count.
    // '05-00007' and '05-02999' fall inside 0 to 2999, '06-00001' does not, giving 2.
    for (int i = 0; i < 3000; ++i) {
        numbersOrCustomers << QStringLiteral(
                                  "{Fattura.fat_Numero} = '05-%1' or {Fattura.fat_Codice_Cliente} > %2")
                                  .arg(i, 5, 10, QLatin1Char('0'))
                                  .arg(100000 + i);
    }
    for (const QString& formula : {numbersOrCustomers.join(QStringLiteral(" or ")),
                                   mixed.join(QStringLiteral(" or ")), terms.join(QStringLiteral(" or "))}) {
        // Sends fat_Numero to its column and every other field to the customer column, so the
        // "mixed" chain also runs against real columns.
        const SqlCondition chain = SqlCondition::from(FormulaParser::parse(formula), [](const FieldRef& f) {
            return f.column == u"fat_Numero" ? QStringLiteral("[Fattura].[fat_Numero]")
                                             : QStringLiteral("[Fattura].[fat_Codice_Cliente]");
        });
        EXPECT_NO_THROW(
            db->scalar(QStringLiteral("select count(*) from Fattura where ") + chain.text, chain.params));
    }
    const SqlCondition chain =
        SqlCondition::from(FormulaParser::parse(numbersOrCustomers.join(QStringLiteral(" or "))),
                           [](const FieldRef& f) { return QStringLiteral("[Fattura].[%1]").arg(f.column); });
    EXPECT_EQ(
        db->scalar(QStringLiteral("select count(*) from Fattura where ") + chain.text, chain.params).toInt(),
        2);

    // 10000 levels of parentheses are refused with an error, while 20 levels parse and fold away
    // to the bare comparison.
    const QString deep =
        QString(10000, QLatin1Char('(')) + QStringLiteral("{a.x} = 1") + QString(10000, QLatin1Char(')'));
    EXPECT_THROW(FormulaParser::parse(deep), ReportError);
    const QString fine =
        QString(20, QLatin1Char('(')) + QStringLiteral("{a.x} = 1") + QString(20, QLatin1Char(')'));
    EXPECT_EQ(compile(fine).text, QStringLiteral("[a].[x] = ?"));
}

TEST(FormulaSlot, ReadsNamesTextsAndNumbers) {
    struct Case {
        QString text;
        QString name;
        QVariant value;
    };
    const std::vector<Case> cases = {
        {"Descrizione_Iva_1='Aliquota ordinaria 22%'", "Descrizione_Iva_1",
         QStringLiteral("Aliquota ordinaria 22%")},
        {"Importo_IVA_1=15.00", "Importo_IVA_1", 15.0},
        {"IVA = 17.00", "IVA", 17.0},
        {"Importo_IVA_2=-3.00", "Importo_IVA_2", -3.0},
        {"Descrizione_Iva_1='Esente art. 10 dell'IVA'", "Descrizione_Iva_1",
         QStringLiteral("Esente art. 10 dell'IVA")},
        {"DatiBonifico=''", "DatiBonifico", QString()},
        {"Denominazione='A = B'", "Denominazione", QStringLiteral("A = B")},
        {"NumeroFattura='12' ", "NumeroFattura", QStringLiteral("12")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // Spaces around "=" and after the value are allowed, and an "=" inside the text is kept.
        // Quotes inside the text stay as written, and two quotes alone give an empty string.
        const std::optional<FormulaSlot> slot = FormulaSlot::parse(c.text);
        ASSERT_TRUE(slot);
        EXPECT_EQ(slot->name, c.name);
        EXPECT_EQ(slot->value, c.value);
    }
    // Empty or blank text gives no slot rather than an error.
    EXPECT_FALSE(FormulaSlot::parse(QString()));
    EXPECT_FALSE(FormulaSlot::parse(QStringLiteral("  ")));
    // A missing value, an unclosed quote, a comma decimal, a name that starts with a digit or
    // holds a blank, an empty name, a non-number, or an expression after the value all throw.
    for (const char* bad : {"Denominazione", "Denominazione='Rossi", "IVA=12,50", "1abc='x'", "IVA=abc",
                            "='x'", "Nome Cognome='x'", "IVA='x' + 1"})
        EXPECT_THROW(FormulaSlot::parse(QLatin1String(bad)), ReportError) << bad;
}

}  // namespace
