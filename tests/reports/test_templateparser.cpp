/*
 * Checks the report template parser. One template that uses every kind of statement is parsed, and
 * its settings, data source, band and elements are compared field by field. Each text in a table
 * of broken templates must raise a bad-template error whose description holds both the template's
 * name and a fragment of the expected message. A missing file must raise a missing-template error.
 * Every template copied from the program's resources must load with at least one band on an A4
 * page, either way up.
 */
#include "platform/programfolder.h"
#include "reports/reporterror.h"
#include "reports/templateparser.h"
#include "support/programfolderfixture.h"

#include <gtest/gtest.h>

using reports::ReportError;
using reports::TemplateBand;
using reports::TemplateParser;

namespace {

// One band and three elements, after the page, font and formula settings and a data source with a
// join, a group and an order.
TEST(TemplateParser, ReadsSettingsDataBandsAndElements) {
    // The text opens with an empty line and a # line, so the parser must skip both without
    // complaint; the second argument is the name the errors below expect to see.
    const reports::ReportTemplate t = TemplateParser::parse(QStringLiteral(R"(
# a comment
report "Prova"
page A4 landscape
margins 10 11 12 13
font "DejaVu Serif" 10
formula Uno Due
data Fattura
from Fattura as Doc
join left [Prima Nota] as Mov on Mov.pn_id = Doc.fat_Codice_Cliente and Mov.pn_Note = Doc.fat_Nota
group Doc.fat_Codice_Cliente by Mov.pn_Descrizione desc
order Doc.fat_Data desc, Doc.fat_Numero
band groupfooter 1 height 7.5 hide-if-blank "{@Uno}" at-bottom
text 1 2 30 4 "Totale {sum(Doc.fat_Totale):money} di {count}" bold size 12 align right valign middle fill #FF0000 border 0.3 pad 1 wrap hide-if-blank
line 0 7.5 180 7.5 width 0.2 color #00FF00 stretch
box 0 0 10 10 fill #0000FF border 0
)"),
                                                            QStringLiteral("prova.rpt"));
    EXPECT_EQ(t.title, QStringLiteral("Prova"));
    // The word landscape turns A4's 210 by 297 into 297 by 210.
    EXPECT_EQ(t.pageSize, QSizeF(297, 210));
    // The four margin numbers map in the order they are written to QMarginsF's left, top, right
    // and bottom.
    EXPECT_EQ(t.margins, QMarginsF(10, 11, 12, 13));
    EXPECT_EQ(t.font.family, QStringLiteral("DejaVu Serif"));
    // Formula names are kept in the order they were written.
    EXPECT_EQ(t.formulas, QStringList({"Uno", "Due"}));
    ASSERT_EQ(t.sources.size(), 1u);
    const reports::DataSource& s = t.sources.front();
    EXPECT_EQ(s.from.name, QStringLiteral("Fattura"));
    ASSERT_EQ(s.joins.size(), 1u);
    EXPECT_EQ(s.joins[0].table.name, QStringLiteral("Prima Nota"));
    // A left join is stored as inner being false.
    EXPECT_FALSE(s.joins[0].inner);
    // The two conditions joined by "and" become two entries in the join's on list.
    EXPECT_EQ(s.joins[0].on.size(), 2u);
    ASSERT_EQ(s.groups.size(), 1u);
    // The desc after the group's by word marks its first sort key as descending.
    EXPECT_TRUE(s.groups[0].sort.at(0).descending);
    ASSERT_EQ(s.order.size(), 2u);
    // Order keys are split at the comma, and a key without desc is ascending.
    EXPECT_TRUE(s.order[0].descending);
    EXPECT_FALSE(s.order[1].descending);
    // A table is found by its bracketed name or by its alias, in any letter case: "prima nota"
    // finds "Prima Nota" and "mov" finds "Mov".
    EXPECT_TRUE(s.table(QStringLiteral("prima nota")));
    EXPECT_TRUE(s.table(QStringLiteral("mov")));

    // The three element lines all come after the one band line, so they all land in that band.
    ASSERT_EQ(t.bands.size(), 1u);
    const TemplateBand& band = t.bands.front();
    EXPECT_EQ(band.kind, TemplateBand::Kind::GroupFooter);
    EXPECT_EQ(band.height, 7.5);
    EXPECT_TRUE(band.atBottom);
    ASSERT_EQ(band.elements.size(), 3u);
    const reports::TemplateElement& text = band.elements[0];
    // The text splits into four pieces: "Totale ", the sum with its money format, " di " and the
    // count.
    EXPECT_EQ(text.content.size(), 4u);
    EXPECT_EQ(text.content[1].kind, reports::ContentPiece::Kind::Sum);
    EXPECT_EQ(text.content[1].format, QStringLiteral("money"));
    EXPECT_TRUE(text.font.bold);
    EXPECT_EQ(text.font.size, 12);
    EXPECT_EQ(text.align, reports::HAlign::Right);
    // A #RRGGBB colour is read as the hexadecimal number that Rgb takes.
    EXPECT_EQ(text.fill, reports::Rgb(0xFF0000));
    EXPECT_TRUE(text.wrap && text.hideIfBlank);
    // The stretch option belongs to the line, the second element.
    EXPECT_TRUE(band.elements[1].stretch);
    // An explicit border 0 on the box is read as zero.
    EXPECT_EQ(band.elements[2].border, 0);
}

// A mistake in a template names the template and the line, and nothing is printed from it.
TEST(TemplateParser, RefusesMistakesNamingTheLine) {
    // One broken template and a fragment that its error description must contain.
    struct Case {
        const char* text;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"from Fattura\nband details\ntext 0 0 10 5 \"{@Nome}\"", "non è dichiarata"},
        {"band details\ntext 0 0 10 5 \"x\"", "from"},
        {"from Fattura\nband details\ntext 0 0 10 \"a\"", "riga 3"},
        {"from Fattura\nband ovunque", "tipo di banda sconosciuto"},
        {"from Fattura\nband details\ntext 0 0 10 5 \"{Altra.col}\"", "nomina una tabella"},
        {"from Fattura\nband details\ntext 0 0 10 5 \"{Fattura.col:euro}\"", "formato sconosciuto"},
        {"from Fattura\nband details\ntext 0 0 10 5 \"abc", "virgolette"},
        {"from Fattura\nband details\ntext 0 0 10 5 \"{Fattura.col\"", "graffa"},
        {"from Fattura\ntext 0 0 1 1 \"a\"", "dentro una banda"},
        {"from Fattura\nband groupfooter 1", "group"},
        {"from Fattura\nband details\nbox 0 0 1 1 fill rosso", "colore non valido"},
        {"from Fattura\nband details\nline 0 0 1 1 bold", "opzione sconosciuta"},
        {"from Fattura\njoin outer IVA on IVA.a = Fattura.b", "inner o left"},
        {"from Fattura\njoin left IVA on IVA.a", "A.x = B.y"},
        {"from [Prima Nota\n", "parentesi quadra"},
        {"page A3", "formato di pagina"},
        {"stampa tutto", "istruzione sconosciuta"},
    };
    // SCOPED_TRACE puts the broken text on any failure reported inside this iteration.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            TemplateParser::parse(QString::fromUtf8(c.text), QStringLiteral("prova.rpt"));
            // Reached only when parse returns without throwing.
            ADD_FAILURE() << "accepted";
        } catch (const ReportError& e) {
            // Every kind of mistake carries the same error number, so only the description tells
            // them apart.
            EXPECT_EQ(e.number(), ReportError::BadTemplate);
            // The name passed to parse must appear in the description, whatever the mistake.
            EXPECT_TRUE(e.description().contains(QStringLiteral("prova.rpt")))
                << e.description().toStdString();
            EXPECT_TRUE(e.description().contains(QString::fromUtf8(c.message)))
                << e.description().toStdString();
        }
    }
}

TEST(TemplateParser, MissingFileIsAMissingTemplate) {
    // The fixture provides an empty program folder, and nothing is copied into it, so fattura.rpt
    // does not exist there.
    testing_support::ProgramFolderFixture folder;
    try {
        TemplateParser::load(platform::programPath(QStringLiteral("fattura.rpt")));
        ADD_FAILURE() << "loaded";
    } catch (const ReportError& e) {
        // A file that cannot be found gets its own number, separate from BadTemplate.
        EXPECT_EQ(e.number(), ReportError::MissingTemplate);
        EXPECT_TRUE(e.description().contains(QStringLiteral("fattura.rpt")));
    }
}

TEST(TemplateParser, EveryShippedTemplateReads) {
    testing_support::ProgramFolderFixture folder;
    for (const char* name : {"fattura.rpt", "DDT.rpt", "NotaCredito.rpt", "preventivo.rpt", "bozza.rpt",
                             "lstclienti.rpt", "clienti.rpt", "iva.rpt", "pagamenti.rpt", "banche.rpt",
                             "listafat.rpt", "listaDDT.rpt", "listaNotaCredito.rpt", "listapreventivi.rpt",
                             "articoli.rpt", "prinota.rpt", "fatturaricevuta.rpt", "registroacquisti.rpt"}) {
        SCOPED_TRACE(name);
        // ASSERT ends the whole test at the first resource that cannot be copied, since nothing
        // after it could load.
        ASSERT_TRUE(folder.copyResource(QLatin1String(name)));
        const reports::ReportTemplate t = TemplateParser::load(folder.file(QLatin1String(name)));
        // A template that parses but has no bands counts as a failure.
        EXPECT_FALSE(t.bands.empty());
        // A4, upright or on its side.
        EXPECT_TRUE(t.pageSize == QSizeF(210, 297) || t.pageSize == QSizeF(297, 210)) << t.pageSize.width();
    }
}

}  // namespace
