/*
 * Drives the articles screen, frmArticoli, over a seeded Articoli table, mostly on its own and
 * once inside an MDI area. It covers display formats, new rows with the missing price filled in,
 * typed and pasted prices, the VAT drop-down, deletion, duplicate codes, sorting by heading,
 * printing through a recording output, layout on resize and closing. The fixture inserts three
 * articles before building the screen, so the grid loads them at construction. A test that changes
 * reference data builds a new screen, and database checks bypass the grid through scalar.
 */
#include "tables/frmarticoli.h"

#include "data/database.h"
#include "platform/programfolder.h"
#include "reports/recordingoutput.h"
#include "reports/reportrequest.h"
#include "screenfixture.h"
#include "skin/skinablebutton.h"
#include "skin/skinableform.h"
#include "tables/articlerules.h"
#include "ui/datagrid.h"
#include "ui/screens.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

using namespace tables;

namespace {

// The duplicate-code refusal, compared whole with its CRLF.
const QString kDuplicate = QStringLiteral(
    "Si sta tentando di inserire un dato che ha il codice uguale ad un altro già esistente.\r\n"
    "Le modifiche non verranno salvate.");

// Three articles in an order that differs by code, by price and by VAT code (IVA codes 1 to 5 are
// 22, 10, 5, 4 and 0 per cent).
class FrmArticoliTest : public tables_test::ScreenFixture {
protected:
    // Ordered by code: A1, M5, Z9. By lire: Z9 1000, M5 2000, A1 3000. By VAT code: M5 1, Z9 2, A1
    // 5.
    FrmArticoliTest() {
        db().execute(QStringLiteral(
            "insert into Articoli (art_Codice, art_Descrizione, art_Tariffa_Lire, art_Tariffa_Euro, "
            "art_Aliquota_IVA) values ('Z9', 'Viti', 1000, 0.52, 2), ('A1', 'Bulloni', 3000, 1.55, 5), "
            "('M5', 'Dadi', 2000, 1.03, 1)"));
        // Built after the insert so the grid loads the three articles.
        m_screen = std::make_unique<frmArticoli>();
        activate(m_screen.get());
        m_grid = m_screen->grid();
    }

    int articles() { return scalar(QStringLiteral("select count(*) from Articoli")).toInt(); }
    // The column name is spliced into the text, while the code is bound as a parameter.
    QVariant stored(const QString& code, const char* column) {
        return scalar(
            QStringLiteral("select %1 from Articoli where art_Codice = ?").arg(QLatin1String(column)),
            {code});
    }
    // Uses cellValue, the stored code, in the grid's current row order.
    QStringList codesShown() const {
        QStringList codes;
        for (int row = 0; row < m_grid->recordCount(); ++row)
            codes << m_grid->cellValue(row, ColCodice).toString();
        return codes;
    }
    // Reads the model's display text, the formatted form the user sees.
    QString shown(int row, int column) const {
        return m_grid->view()->model()->index(row, column).data().toString();
    }

    std::unique_ptr<frmArticoli> m_screen;
    ui::DataGrid* m_grid = nullptr;
};

}  // namespace

TEST_F(FrmArticoliTest, ShowsTheArticlesWithTheirHeadingsFormatsAndVatDescriptions) {
    EXPECT_EQ(m_screen->objectName(), QStringLiteral("frmArticoli"));
    EXPECT_EQ(m_screen->windowTitle(), QStringLiteral("Articoli"));
    EXPECT_TRUE(m_screen->frame()->maximizeBtn());
    EXPECT_EQ(m_grid->objectName(), QStringLiteral("TDBGrid1"));
    QStringList headings;
    for (int column = 0; column < ArticleColumnCount; ++column)
        headings << m_grid->view()->model()->headerData(column, Qt::Horizontal).toString();
    EXPECT_EQ(headings,
              (QStringList{"Codice", "Descrizione", "Tariffa Lire", "Tariffa Euro", "Aliquota IVA"}));
    // The table's stored order, by key, until a heading is clicked.
    EXPECT_EQ(codesShown(), (QStringList{"A1", "M5", "Z9"}));
    EXPECT_EQ((QStringList{shown(0, 0), shown(0, 1), shown(0, 2), shown(0, 3), shown(0, 4)}),
              (QStringList{"A1", "Bulloni", "3.000", "1,55", "Esente art. 10"}));
    EXPECT_EQ(m_grid->column(ColCodice).maxLength, 5);
    EXPECT_TRUE(m_dialogs.shown().isEmpty());
}

TEST_F(FrmArticoliTest, ANewRowIsStoredWithCapitalsAndTheMissingPriceFilledIn) {
    const struct {
        QStringList typed;  // Codice, Descrizione, Tariffa Lire, Tariffa Euro
        QString code;
        // The expected values fit conversion at 1936.27 lire per euro, euro to two decimals and
        // lire to the nearest 50. For example 2 euro is 3872.54 lire, stored as 3850. Both prices
        // typed stay as typed, and zeros stay zero.
        double lire, euro;
    } cases[] = {
        {{"a1b", "Rondelle", "10000"}, "A1B", 10000, 5.16}, {{"b2", "Chiodi", "", "2"}, "B2", 3850, 2},
        {{"c3", "Tasselli", "10000", "6"}, "C3", 10000, 6}, {{"d4", "Ganci", "0", "0"}, "D4", 0, 0},
        {{"e5", "Staffe", "", "1,5"}, "E5", 2900, 1.5},
    };
    int expected = articles();
    for (const auto& c : cases) {
        typeNewRow(m_grid, c.typed);
        ++expected;
        // Each row is written after the fact, so the count is polled. The code comes back in
        // capitals.
        EXPECT_TRUE(QTest::qWaitFor([&] { return articles() == expected; })) << c.code.toStdString();
        EXPECT_EQ(stored(c.code, "art_Codice").toString(), c.code);
        EXPECT_DOUBLE_EQ(stored(c.code, "art_Tariffa_Lire").toDouble(), c.lire) << c.code.toStdString();
        EXPECT_DOUBLE_EQ(stored(c.code, "art_Tariffa_Euro").toDouble(), c.euro) << c.code.toStdString();
    }
    EXPECT_TRUE(m_dialogs.shown().isEmpty()) << m_dialogs.texts().join('|').toStdString();
}

TEST_F(FrmArticoliTest, ARowWithoutDescriptionIsRefusedAndKeptForCorrection) {
    // Code with no description: refused with a warning, and the grid stays on the new row in
    // Adding mode.
    typeNewRow(m_grid, {"f6", "", "500"});
    ASSERT_EQ(m_dialogs.shown().size(), 1);
    EXPECT_EQ(m_dialogs.last().text, QStringLiteral("I campi Codice e Descrizione sono obbligatori.\r\n"
                                                    "Il dato inserito non può essere salvato."));
    EXPECT_EQ(m_dialogs.last().icon, platform::Icon::Warning);
    EXPECT_EQ(m_dialogs.last().title, QStringLiteral("Tessaro"));
    EXPECT_EQ(articles(), 3);
    EXPECT_EQ(m_grid->editMode(), data::EditMode::Adding);
    EXPECT_EQ(m_grid->currentRowPosition(), 3) << "the user stays on the row";

    // Supplying the description and leaving the row writes it under the capitalised code F6.
    typeInCell(m_grid, 3, ColDescrizione, QStringLiteral("Molle"));
    press(Qt::Key_Return);
    press(Qt::Key_Down);
    EXPECT_TRUE(QTest::qWaitFor([&] { return articles() == 4; }));
    EXPECT_EQ(stored(QStringLiteral("F6"), "art_Descrizione").toString(), QStringLiteral("Molle"));
}

// A point is the decimal separator where the text has no comma, typed or pasted; a pasted text that
// is no number is refused at once and the cell keeps its value.
TEST_F(FrmArticoliTest, PricesTakeDigitsAndADecimalSeparatorAndRefusePastedText) {
    // The letter is dropped and the point becomes a comma, giving 2,5.
    typeInCell(m_grid, 0, ColTariffaEuro, QStringLiteral("2.a5"));
    press(Qt::Key_Return);
    EXPECT_EQ(m_grid->cellText(0, ColTariffaEuro), QStringLiteral("2,5"));
    press(Qt::Key_Down);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return stored(QStringLiteral("A1"), "art_Tariffa_Euro").toDouble() == 2.5; }));

    // Opens the cell editor with F2, replaces its whole text through the clipboard, then leaves
    // the cell and the row.
    const auto paste = [&](int row, int column, const QString& text) {
        m_grid->setCurrentCell(row, column);
        m_grid->view()->setFocus();
        press(Qt::Key_F2);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QApplication::clipboard()->setText(text);
        editor->paste();
        press(Qt::Key_Return);
        press(Qt::Key_Down);
    };
    const struct {
        QString pasted;
        double stored;
        bool refused;
    } cases[] = {
        {QStringLiteral("12.50"), 12.5, false},
        {QStringLiteral("1.234,5"), 1234.5, false},
        {QStringLiteral("12abc.5"), 1234.5, true},
        {QStringLiteral("1,2,3"), 1234.5, true},
    };
    for (const auto& c : cases) {
        m_dialogs.clear();
        paste(1, ColTariffaEuro, c.pasted);
        if (c.refused) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return !m_dialogs.shown().isEmpty(); }))
                << c.pasted.toStdString();
            EXPECT_EQ(m_dialogs.last().text,
                      QStringLiteral("Il testo incollato non è un numero: la cella mantiene il suo valore."));
            EXPECT_EQ(m_dialogs.last().icon, platform::Icon::Warning);
        } else {
            EXPECT_TRUE(m_dialogs.shown().isEmpty()) << m_dialogs.last().text.toStdString();
        }
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return stored(QStringLiteral("M5"), "art_Tariffa_Euro").toDouble() == c.stored;
        })) << c.pasted.toStdString();
    }
    // Changing the euro price of a stored article leaves its lire price as it was.
    EXPECT_DOUBLE_EQ(stored(QStringLiteral("M5"), "art_Tariffa_Lire").toDouble(), 2000);
}

TEST_F(FrmArticoliTest, TheVatListShowsAtMostTenEntriesAtOnce) {
    // Adds eight rates to the five seeded ones, for 13 entries. A new screen is built because the
    // list is loaded when the screen is made.
    for (int rate = 30; rate < 38; ++rate)
        db().execute(QStringLiteral("insert into IVA (IVA_Aliquota, IVA_Descrizione) values (?, ?)"),
                     {rate, QStringLiteral("Aliquota %1%").arg(rate)});
    m_screen = std::make_unique<frmArticoli>();
    activate(m_screen.get());
    m_grid = m_screen->grid();
    m_grid->setCurrentCell(0, ColAliquotaIva);
    m_grid->view()->setFocus();
    press(Qt::Key_F2);
    auto* list = qobject_cast<QComboBox*>(QApplication::focusWidget());
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 13);
    list->showPopup();
    QAbstractItemView* view = list->view();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->isVisible(); }));
    // Visible rows are the viewport height over one row's height. A scroll range above zero shows
    // that the rest is scrolled to.
    const int shownRows = view->viewport()->height() / view->sizeHintForRow(0);
    EXPECT_LE(shownRows, 10);
    EXPECT_GT(view->verticalScrollBar()->maximum(), 0);
    list->hidePopup();
}

// Lines keep their own description and price, so an article goes once the user confirms.
TEST_F(FrmArticoliTest, DeletingAnArticleAsksFirst) {
    // An invoice line holding only a description, matching article Z9's text, not M5's code.
    db().execute(
        QStringLiteral("insert into [Dettaglio Fattura] (df_Numero_Fattura, df_Descrizione) "
                       "values ('05-00001', 'Viti')"));
    for (const platform::Answer answer : {platform::Answer::No, platform::Answer::Yes}) {
        m_dialogs.clear();
        m_dialogs.answer(answer);
        // The row is found by code, since the grid order comes from the table.
        m_grid->view()->selectRow(int(codesShown().indexOf(QStringLiteral("M5"))));
        m_grid->view()->setFocus();
        press(Qt::Key_Delete);
        ASSERT_EQ(m_dialogs.shown().size(), 1);
        EXPECT_EQ(m_dialogs.last().text, QStringLiteral("Eliminare la riga selezionata?"));
        EXPECT_EQ(m_dialogs.last().buttons, platform::Buttons::YesNo);
        EXPECT_EQ(articles(), answer == platform::Answer::Yes ? 2 : 3);
    }
    // With no row left the query gives an invalid QVariant.
    EXPECT_FALSE(stored(QStringLiteral("M5"), "art_Codice").isValid());
    EXPECT_FALSE(codesShown().contains(QStringLiteral("M5")));
    EXPECT_EQ(codesShown().size(), 2);
}

TEST_F(FrmArticoliTest, AnExistingCodeGetsTheDuplicateWarningAndIsNotSaved) {
    // "m5" is capitalised to M5, which already exists.
    typeNewRow(m_grid, {"m5", "Altri dadi", "100"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return !m_dialogs.shown().isEmpty(); }));
    EXPECT_EQ(m_dialogs.last().text, kDuplicate);
    EXPECT_EQ(m_dialogs.last().icon, platform::Icon::Warning);
    EXPECT_EQ(articles(), 3);
    EXPECT_EQ(stored(QStringLiteral("M5"), "art_Descrizione").toString(), QStringLiteral("Dadi"));
}

TEST_F(FrmArticoliTest, AClickOnAHeadingSortsByItsColumn) {
    QHeaderView* header = m_grid->view()->horizontalHeader();
    // Clicks 10 pixels into the column's heading section.
    auto clickHeading = [&](int column) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 10, header->height() / 2));
    };
    clickHeading(ColAliquotaIva);
    // The grid's statement is replaced with an order by the clicked column.
    EXPECT_EQ(m_grid->recordSource(), QStringLiteral("select * from articoli order by art_Aliquota_IVA"));
    EXPECT_EQ(codesShown(), (QStringList{"M5", "Z9", "A1"}));
    clickHeading(ColTariffaLire);
    EXPECT_EQ(codesShown(), (QStringList{"Z9", "M5", "A1"}));
    clickHeading(ColTariffaLire);
    // A second click on the same heading does not reverse the order.
    EXPECT_EQ(codesShown(), (QStringList{"Z9", "M5", "A1"})) << "always ascending";
    clickHeading(ColCodice);
    EXPECT_EQ(codesShown(), (QStringList{"A1", "M5", "Z9"}));
    EXPECT_TRUE(m_dialogs.shown().isEmpty());
}

TEST_F(FrmArticoliTest, StampaPrintsTheWholeListOnACleanRequest) {
    // Puts the report template into the program folder. The formula and selection are set
    // beforehand so the test can see that cmdStampa clears them.
    ASSERT_TRUE(m_folder.copyResource(QStringLiteral("articoli.rpt")));
    reports_test::RecordingOutput output;
    reports::ReportRequest request;
    reports::setReport(&request);
    request.setFormula(0, QStringLiteral("Denominazione='Rossi'"));
    request.setSelectionFormula(QStringLiteral("{Fattura.fat_Numero} = '05-00001'"));

    QTest::mouseClick(m_screen->findChild<skin::SkinableButton*>(QStringLiteral("cmdStampa")),
                      Qt::LeftButton);
    // Uninstalled right after the click so later tests print to no request.
    reports::setReport(nullptr);

    EXPECT_TRUE(m_dialogs.shown().isEmpty()) << m_dialogs.texts().join('|').toStdString();
    EXPECT_EQ(request.templatePath(), platform::programPath(QStringLiteral("articoli.rpt")));
    EXPECT_EQ(request.windowTitle(), QStringLiteral("Articoli"));
    EXPECT_TRUE(request.formulas().isEmpty());
    EXPECT_TRUE(request.selectionFormula().isEmpty());
    ASSERT_EQ(output.jobs.size(), 1u);
    EXPECT_EQ(output.jobs[0].windowTitle, QStringLiteral("Articoli"));
    QStringList texts;
    // Collects the text items of every page of the single job.
    for (const auto& page : output.jobs[0].document.pages)
        for (const auto& item : page.items)
            if (const auto* text = std::get_if<reports::TextItem>(&item)) texts << text->text;
    // The VAT description comes from the lookup, not from the stored code.
    for (const char* expected : {"Bulloni", "Dadi", "Viti", "Aliquota ridotta 10%"})
        EXPECT_TRUE(texts.contains(QLatin1String(expected))) << expected;
}

TEST_F(FrmArticoliTest, AMissingTemplateIsReportedNotFatal) {
    // No template is copied: the click gives one error dialog and no print job.
    reports_test::RecordingOutput output;
    QTest::mouseClick(m_screen->findChild<skin::SkinableButton*>(QStringLiteral("cmdStampa")),
                      Qt::LeftButton);
    ASSERT_EQ(m_dialogs.shown().size(), 1);
    EXPECT_EQ(m_dialogs.last().title, QStringLiteral("Errore"));
    EXPECT_TRUE(output.jobs.empty());
}

TEST_F(FrmArticoliTest, ResizingKeepsTheGridAndButtonsInTheWindow) {
    auto* chiudi = m_screen->findChild<skin::SkinableButton*>(QStringLiteral("cmdChiudi"));
    auto* stampa = m_screen->findChild<skin::SkinableButton*>(QStringLiteral("cmdStampa"));
    // For 780x520 the grid is 420 high, both buttons start at y 480, and Stampa starts at x 680.
    for (const QSize size : {QSize(780, 520), QSize(1100, 760), QSize(620, 420)}) {
        m_screen->resize(size);
        const QRect grid(m_grid->mapTo(m_screen.get(), QPoint()), m_grid->size());
        const QRect left(chiudi->mapTo(m_screen.get(), QPoint()), chiudi->size());
        const QRect right(stampa->mapTo(m_screen.get(), QPoint()), stampa->size());
        EXPECT_EQ(grid.height(), size.height() - 100);
        EXPECT_GT(grid.width(), size.width() - 40);
        EXPECT_EQ(left.top(), size.height() - 40);
        EXPECT_EQ(left.left(), 13);
        EXPECT_EQ(right.left(), size.width() - 100);
        EXPECT_EQ(right.top(), left.top());
        EXPECT_LT(grid.bottom(), left.top());
        EXPECT_LE(right.right(), size.width() - 10);
    }
}

TEST_F(FrmArticoliTest, ChiudiClosesTheScreen) {
    QTest::mouseClick(m_screen->findChild<skin::SkinableButton*>(QStringLiteral("cmdChiudi")),
                      Qt::LeftButton);
    EXPECT_FALSE(m_screen->isVisible());
}

using FrmArticoliLoadingTest = tables_test::ScreenFixture;

TEST_F(FrmArticoliLoadingTest, WithoutVatTableTheGridStillWorks) {
    // Without IVA the screen reports one error, yet still loads the article, with an empty VAT
    // list.
    db().execute(QStringLiteral("drop table IVA"));
    db().execute(QStringLiteral("insert into Articoli (art_Codice, art_Descrizione) values ('A1', 'Viti')"));
    frmArticoli screen;
    activate(&screen);
    ASSERT_EQ(m_dialogs.shown().size(), 1);
    EXPECT_EQ(m_dialogs.last().title, QStringLiteral("Errore"));
    EXPECT_EQ(screen.grid()->recordCount(), 1);
    EXPECT_TRUE(screen.grid()->column(ColAliquotaIva).valueList.isEmpty());
}

using FrmArticoliClosingTest = tables_test::ScreenFixture;

TEST_F(FrmArticoliClosingTest, ClosingWithARowBeingTypedChecksItOnce) {
    QMdiArea area;
    ui::Screens screens(&area);
    area.resize(1000, 700);
    activate(&area);
    // Shown through Screens in an MDI area so that close goes the way a menu-opened screen does.
    // This fixture seeds no articles.
    QPointer<QWidget> screen = screens.show(new frmArticoli, ui::Placement::Top);
    auto* grid = static_cast<frmArticoli*>(screen.data())->grid();
    // A new row with only a code, being typed when the screen closes.
    typeInCell(grid, grid->recordCount(), ColCodice, QStringLiteral("x1"));
    ui::Screens::close(screen);
    EXPECT_TRUE(QTest::qWaitFor([&] { return screen.isNull(); }));
    // One refusal, and nothing was written.
    EXPECT_EQ(m_dialogs.shown().size(), 1) << m_dialogs.texts().join('|').toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from Articoli")).toInt(), 0);
}
