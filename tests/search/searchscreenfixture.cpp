/*
 * Builds the harness for the search screens. The constructor copies five resources into the
 * program folder, registers by name every screen a search can open, and shows the document area
 * until it is the active window. open keeps the screen it opens in the guarded screen pointer, and
 * field, list, rows, type and click all work on that screen, so open must be called first; rows,
 * type and click use the pointer without checking it. Input goes through real focus changes and
 * key and mouse events, so the screens react as they would to a user.
 */
#include "searchscreenfixture.h"
#include "searchtestdata.h"

#include "data/datasource.h"
#include "documents/documenteditor.h"
#include "platform/appstate.h"
#include "registry/frmanagrafica.h"
#include "registry/frmcercaanagrafica.h"
#include "search/documentsearch.h"
#include "skin/skinablebutton.h"
#include "ui/resultlistmodel.h"

#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTest>
#include <QTreeView>

namespace search_test {

namespace {

// A quote editor as the search reaches it: a screen of that name with its header record set.
class QuoteEditorStandIn : public QWidget {
public:
    // The search finds this screen and its records by these object names, so both must stay as
    // set; the records are loaded from the application's database at construction, ordered by
    // number.
    QuoteEditorStandIn() {
        setObjectName(QStringLiteral("frmPreventivo"));
        auto* records = new data::DataSource(this);
        records->setObjectName(QStringLiteral("datPrimaryRs"));
        records->setDatabaseName(platform::appState().PathDatabase);
        records->setRecordSource(QStringLiteral("select * from Preventivo order by fat_Numero"));
        records->refresh();
    }
};

}  // namespace

SearchScreenFixture::SearchScreenFixture() {
    // A resource that fails to copy is reported, but the fixture carries on.
    for (const char* resource :
         {"tspix", "fattura.rpt", "listafat.rpt", "listapreventivi.rpt", "lstclienti.rpt"})
        EXPECT_TRUE(folder.copyResource(QString::fromLatin1(resource))) << resource;
    // The invoice and registry editors open at the top left; the other screens use the default
    // placement.
    screens.registerScreen(
        QStringLiteral("frmFattura"), [] { return new documents::DocumentEditor(documents::invoiceKind()); },
        ui::Placement::TopLeft);
    screens.registerScreen(
        QStringLiteral("frmAnagrafica"), [] { return new registry::frmAnagrafica; }, ui::Placement::TopLeft);
    screens.registerScreen(QStringLiteral("frmPreventivo"), [] { return new QuoteEditorStandIn; });
    screens.registerScreen(QStringLiteral("frmCercaAnagrafica"),
                           [] { return new registry::frmCercaAnagrafica; });
    // One search screen per kind, registered under the name the kind gives; each time it opens,
    // the lambda builds the screen from the captured kind pointer.
    for (const search::DocumentSearchKind* kind : search::documentSearchKinds())
        screens.registerScreen(kind->screen(), [kind] { return new search::DocumentSearch(*kind); });
    area.resize(1100, 800);
    area.show();
    // Key and mouse events need an active window, so construction waits until the area has become
    // one.
    area.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&area));
}

SearchScreenFixture::~SearchScreenFixture() {
    // Closes every open screen while the other members still exist.
    area.closeAllSubWindows();
}

search::SearchScreen* SearchScreenFixture::open(const QString& name) {
    // qobject_cast gives null when the opened widget is not a search screen; the EXPECT records
    // that failure, but the null is still stored and returned.
    screen = qobject_cast<search::SearchScreen*>(screens.open(name));
    EXPECT_NE(screen, nullptr) << name.toStdString();
    return screen;
}

QLineEdit* SearchScreenFixture::field(const QString& name) const {
    // findChild searches every descendant of the screen by object name.
    auto* found = screen ? screen->findChild<QLineEdit*>(name) : nullptr;
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
}

QTreeView* SearchScreenFixture::list() const {
    return screen ? screen->list() : nullptr;
}

QStringList SearchScreenFixture::rows() const {
    QStringList out;
    const ui::ResultListModel& model = screen->results();
    for (int r = 0; r < model.rowCount(); ++r) {
        QStringList cells;
        // Cells are read through the model's text, so they show what the list displays.
        for (int c = 0; c < model.columnCount(); ++c) cells << model.text(r, c);
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

void SearchScreenFixture::type(const QString& name, const QString& text) {
    QLineEdit* f = field(name);
    ASSERT_TRUE(f);
    // Focusing and selecting everything, then pressing Delete, clears any earlier text before the
    // new text goes in.
    f->setFocus(Qt::MouseFocusReason);
    f->selectAll();
    QTest::keyClick(f, Qt::Key_Delete);
    // Typed when the keyboard has the keys, pasted otherwise (an emoji).
    if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 128; }))
        QTest::keyClicks(f, text);
    else
        f->insert(text);
    // Moving focus to the list makes the field lose focus, so whatever the screen does when a
    // field is left runs before the caller continues.
    screen->list()->setFocus(Qt::TabFocusReason);
}

void SearchScreenFixture::click(const QString& button) {
    auto* b = screen->findChild<skin::SkinableButton*>(button);
    ASSERT_TRUE(b) << button.toStdString();
    QTest::mouseClick(b, Qt::LeftButton);
}

void SearchScreenFixture::doubleClick(int row) {
    QTreeView* view = list();
    // visualRect gives an invalid rectangle for a row that is not laid out, and the ASSERT then
    // returns without clicking.
    const QRect cell = view->visualRect(view->model()->index(row, 0));
    ASSERT_TRUE(cell.isValid());
    // The view answers a double-click on the row its first click pressed.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
}

bool SearchScreenFixture::isShown(const QString& name) const {
    // find gives null for a screen that is not open, which counts as not shown.
    const QWidget* w = screens.find(name);
    return w && w->isVisible();
}

void SearchScreenFixture::addDocument(const QString& table, const QVariant& number, const QString& date,
                                      const QVariant& customer, const QVariant& paid) {
    // Writes through the database that the documents fixture holds.
    search_test::addDocument(*db, table, number, date, customer, paid);
}

}  // namespace search_test
