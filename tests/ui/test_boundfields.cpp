/*
 * Exercises the bound line edit, text edit, check box and combo box on a DataSource over the
 * Fattura table. It checks what each widget shows as the source moves and what is written back
 * when the record is left or updated. The fixture seeds two invoices, binds one widget per column
 * and fills the combo from a second source over pagamenti. Only then does it refresh the main
 * source. Text set from code is not an edit, while typing and clicking are. Pending changes are
 * written by updateRecord or by a move, since the leave guard always proceeds.
 */
#include "data/database.h"
#include "data/datasource.h"
#include "data/recordset.h"
#include "support/programfolderfixture.h"
#include "ui/boundcheckbox.h"
#include "ui/boundcombobox.h"
#include "ui/boundlineedit.h"
#include "ui/boundtextedit.h"

#include <gtest/gtest.h>
#include <QDate>
#include <QTest>
#include <QTextCursor>
#include <memory>

using data::EditMode;
using ui::BoundCheckBox;
using ui::BoundComboBox;
using ui::BoundLineEdit;
using ui::BoundTextEdit;
using ui::DisplayFormat;

namespace {

// An invoice header screen in miniature: two invoices, one field of each kind.
class BoundFieldsTest : public ::testing::Test {
protected:
    // The database is seeded and closed, formats are set, widgets bound and the combo list filled,
    // and only then is m_source refreshed. This way the first record appears already formatted and
    // with the payment list in place.
    BoundFieldsTest() {
        m_path = m_folder.file(QStringLiteral("fatturazione.mdb"));
        auto db = data::openMain(m_path);
        // Dates use the #month/day/year# form. The second invoice leaves date, note and total null
        // and Pagato at 0, to test how empty values are displayed.
        db->execute(QStringLiteral(
            "insert into Fattura (fat_Numero, fat_Data, fat_Descrizione_Pagamento, fat_Nota, fat_Pagato, "
            "fat_Imponibile) values ('05-00001', #06/15/2005#, 'Rimessa diretta', 'prima', -1, 1234.5), "
            "('05-00002', null, 'Contanti alla consegna', null, 0, null)"));
        db->close();

        m_date.setFormat(DisplayFormat::date());
        // With this pattern, 1234.5 shows as 1.234,50 and 37.456 as 37,46, as the tests expect.
        m_total.setFormat(DisplayFormat::number(QStringLiteral("#,##0.00")));
        m_number.bind(&m_source, QStringLiteral("fat_Numero"));
        m_date.bind(&m_source, QStringLiteral("fat_Data"));
        m_total.bind(&m_source, QStringLiteral("fat_Imponibile"));
        m_note.bind(&m_source, QStringLiteral("fat_Nota"));
        m_paid.bind(&m_source, QStringLiteral("fat_Pagato"));
        m_payment.bind(&m_source, QStringLiteral("fat_Descrizione_Pagamento"));

        m_payments.setDatabaseName(m_path);
        m_payments.setRecordSource(QStringLiteral("select * from pagamenti"));
        m_payments.refresh();
        m_payment.fillList(*m_payments.recordset(), QStringLiteral("pag_Descrizione"));

        m_source.setDatabaseName(m_path);
        m_source.setRecordSource(QStringLiteral("select * from Fattura order by fat_Numero"));
        // The screen's role: what is pending is written when the record is left.
        m_source.setLeaveGuard([] { return data::DataSource::LeaveAnswer::Proceed; });
        m_source.refresh();
    }

    // Opens a new connection for each read. The column name is spliced into the SQL, while the
    // invoice number is bound as a parameter.
    QVariant stored(const char* number, const char* column) {
        return data::Database::open(m_path)->scalar(
            QStringLiteral("select %1 from Fattura where fat_Numero = ?").arg(QString::fromUtf8(column)),
            {QString::fromUtf8(number)});
    }

    testing_support::ProgramFolderFixture m_folder;
    QString m_path;
    // Declared before the widgets, so that with destruction in reverse order each bound widget
    // goes before the source it refers to.
    data::DataSource m_source;
    data::DataSource m_payments;
    BoundLineEdit m_number;
    BoundLineEdit m_date;
    BoundLineEdit m_total;
    BoundTextEdit m_note;
    BoundCheckBox m_paid;
    BoundComboBox m_payment;
};

TEST_F(BoundFieldsTest, ShowTheCurrentRecordOnEveryMove) {
    struct Shown {
        QString number, date, total, note, payment;
        bool paid;
    };
    const auto shown = [&] {
        return Shown{m_number.text(),      m_date.text(),           m_total.text(),
                     m_note.toPlainText(), m_payment.currentText(), m_paid.isChecked()};
    };
    auto first = shown();
    EXPECT_EQ(first.number, "05-00001");
    EXPECT_EQ(first.date, "15/06/2005");
    EXPECT_EQ(first.total, "1.234,50");
    EXPECT_EQ(first.note, "prima");
    EXPECT_EQ(first.payment, "Rimessa diretta");
    EXPECT_TRUE(first.paid);

    // A payment type the list no longer offers shows no choice, and stays as stored.
    m_source.moveNext();
    auto second = shown();
    EXPECT_EQ(second.number, "05-00002");
    EXPECT_EQ(second.date, "");
    EXPECT_EQ(second.total, "");
    EXPECT_EQ(second.note, "");
    // -1 means no list entry is selected, while editedValue still holds the stored text.
    EXPECT_EQ(m_payment.currentIndex(), -1);
    EXPECT_EQ(m_payment.editedValue(), QStringLiteral("Contanti alla consegna"));
    EXPECT_FALSE(second.paid);

    // A new record blanks every field and marks none of them as changed.
    m_source.addNew();
    auto added = shown();
    EXPECT_EQ(added.number + added.date + added.total + added.note, "");
    EXPECT_EQ(m_payment.currentIndex(), -1);
    EXPECT_FALSE(added.paid);
    EXPECT_FALSE(m_number.isChanged() || m_date.isChanged() || m_note.isChanged() || m_paid.isChanged());
}

TEST_F(BoundFieldsTest, TypingStartsEditingAndLeavingTheRecordWritesIt) {
    m_note.setPlainText(QStringLiteral("set in code"));
    m_number.setText(QStringLiteral("05-00009"));
    // setText and setPlainText from code neither open an edit nor mark a field changed.
    EXPECT_EQ(m_source.editMode(), EditMode::None) << "text set in code is not an edit";
    EXPECT_FALSE(m_number.isChanged());

    m_note.moveCursor(QTextCursor::End);
    QTest::keyClicks(&m_note, QStringLiteral("!"));
    EXPECT_EQ(m_source.editMode(), EditMode::Editing);
    m_date.selectAll();
    QTest::keyClicks(&m_date, QStringLiteral("01/02/2006"));

    // Moving on writes the pending record. The note gains the typed exclamation mark, and the date
    // 01/02/2006 is stored as 1 February. fat_Numero keeps its stored value even though the field
    // showed 05-00009.
    m_source.moveNext();
    EXPECT_EQ(stored("05-00001", "fat_Nota"), QStringLiteral("set in code!"));
    EXPECT_EQ(stored("05-00001", "fat_Data"), QDate(2006, 2, 1));
    EXPECT_EQ(stored("05-00001", "fat_Numero"), QStringLiteral("05-00001"))
        << "untouched fields are not written";
    EXPECT_EQ(m_source.editMode(), EditMode::None);
}

TEST_F(BoundFieldsTest, TypedDatesAndNumbersAreStoredAsValues) {
    const struct {
        BoundLineEdit* field;
        const char* column;
        const char* typed;
        QVariant stored;
    } cases[] = {
        {&m_date, "fat_Data", "1/2/2006", QDate(2006, 2, 1)}, {&m_date, "fat_Data", "", QVariant()},
        {&m_total, "fat_Imponibile", "1.234,75", 1234.75},    {&m_total, "fat_Imponibile", "12,5", 12.5},
        {&m_total, "fat_Imponibile", "", QVariant()},
    };
    for (const auto& c : cases) {
        c.field->clear();
        QTest::keyClicks(c.field, QString::fromUtf8(c.typed));
        // keyClicks of nothing types nothing: clearing counts as the user's edit here.
        if (!*c.typed) Q_EMIT c.field->textEdited(QString());
        // Each case is written at once with updateRecord, staying on the first invoice.
        m_source.updateRecord();
        EXPECT_EQ(stored("05-00001", c.column), c.stored) << c.typed;
    }
    // Moving away and back reloads the record, whose last written date and total were both null.
    m_source.moveNext();
    m_source.movePrevious();
    EXPECT_EQ(m_total.text(), "");
    EXPECT_EQ(m_date.text(), "");
}

TEST_F(BoundFieldsTest, TextThatIsNotAValueIsRefusedNotLost) {
    m_date.selectAll();
    QTest::keyClicks(&m_date, QStringLiteral("domani"));
    // updateRecord throws DbError on text it cannot parse. It keeps the typed text and its changed
    // mark, and the stored date stays as it was.
    EXPECT_THROW(m_source.updateRecord(), data::DbError);
    EXPECT_EQ(m_date.text(), "domani");
    EXPECT_TRUE(m_date.isChanged());
    EXPECT_EQ(stored("05-00001", "fat_Data"), QDate(2005, 6, 15));
}

TEST_F(BoundFieldsTest, CheckBoxStoresMinusOneAndZero) {
    m_source.moveNext();
    // click() counts as an edit; checked is stored as -1 and unchecked as 0.
    m_paid.click();
    EXPECT_EQ(m_source.editMode(), EditMode::Editing);
    m_source.updateRecord();
    EXPECT_EQ(stored("05-00002", "fat_Pagato").toInt(), -1);
    m_paid.click();
    m_source.updateRecord();
    EXPECT_EQ(stored("05-00002", "fat_Pagato").toInt(), 0);
}

TEST_F(BoundFieldsTest, DropDownListStoresTheChosenText) {
    // The list holds one entry per pagamenti row read by the second source.
    EXPECT_EQ(m_payment.count(), 3);
    m_payment.setFocus();
    // The down arrow picks the entry after Rimessa diretta and opens an edit. The move then stores
    // the chosen text, not its index.
    QTest::keyClick(&m_payment, Qt::Key_Down);
    EXPECT_EQ(m_payment.currentText(), "Bonifico bancario 30 gg");
    EXPECT_EQ(m_source.editMode(), EditMode::Editing);
    m_source.moveNext();
    EXPECT_EQ(stored("05-00001", "fat_Descrizione_Pagamento"), QStringLiteral("Bonifico bancario 30 gg"));
}

TEST_F(BoundFieldsTest, ValuesSetInCodeAreWrittenExactly) {
    // A total computed by the screen keeps its decimals, whatever the field shows.
    m_total.setValueByCode(37.456);
    EXPECT_EQ(m_total.text(), "37,46");
    EXPECT_EQ(m_source.editMode(), EditMode::Editing);
    // The customer code picked from a list: marked for writing, without opening an edit.
    m_source.moveNext();
    // With StartEditing::No the mode stays None, but the fields are marked changed, so
    // updateRecord still writes them. The number changes, hence the lookup by 05-00007. The
    // two-digit year 05 is read as 2005.
    m_number.setValueByCode(QStringLiteral("05-00007"), ui::StartEditing::No);
    m_date.setValueByCode(QStringLiteral("15/06/05"), ui::StartEditing::No);
    EXPECT_EQ(m_source.editMode(), EditMode::None);
    EXPECT_TRUE(m_number.isChanged());
    m_source.updateRecord();

    EXPECT_EQ(stored("05-00001", "fat_Imponibile"), 37.456);
    EXPECT_EQ(stored("05-00007", "fat_Data"), QDate(2005, 6, 15));
}

TEST_F(BoundFieldsTest, NoteKeepsToItsLength) {
    // setMaxLength caps typing: of twelve keys only the first eight are kept, and that is what
    // gets stored.
    m_note.setMaxLength(8);
    m_note.clear();
    QTest::keyClicks(&m_note, QStringLiteral("abcdefghijkl"));
    EXPECT_EQ(m_note.toPlainText(), "abcdefgh");
    m_source.updateRecord();
    EXPECT_EQ(stored("05-00001", "fat_Nota"), QStringLiteral("abcdefgh"));
}

TEST_F(BoundFieldsTest, AFieldThatIsGoneIsNotWrittenThrough) {
    auto extra = std::make_unique<BoundLineEdit>();
    extra->bind(&m_source, QStringLiteral("fat_Nota"));
    // The edit typed into a field that is destroyed before the move is dropped, so the note keeps
    // its stored value prima.
    QTest::keyClicks(extra.get(), QStringLiteral("x"));
    extra.reset();
    m_source.moveNext();
    EXPECT_EQ(stored("05-00001", "fat_Nota"), QStringLiteral("prima"));
}

}  // namespace
