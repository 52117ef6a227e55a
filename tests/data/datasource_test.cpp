/*
 * Tests DataSource, which keeps a recordset current for bound fields. It shows each column's value
 * in its binding, writes changed bindings back when the current record is left, and asks a leave
 * guard what to do with pending changes. The fixture seeds the database, closes its own connection
 * so the source opens the file by name, and binds a name field and a note field. It also installs
 * a guard that counts questions and returns a chosen answer. stored reads through a fresh
 * connection each time, so checks see only what was actually written to the file.
 */
#include "data/datasource.h"
#include "data/fieldbinding.h"
#include "data/recordset.h"
#include "datafixture.h"

#include <QSignalSpy>
#include <functional>

using data::DbError;
using data::EditMode;

namespace {

// A bound field as a widget would be: shows a value, remembers what the user typed.
class FakeField : public data::FieldBinding {
public:
    explicit FakeField(QString column) : m_column(std::move(column)) {}
    QString column() const override { return m_column; }
    // Holds the value the source last pushed; it is null past the end or at the start of an
    // addition.
    void showValue(const QVariant& value) override { m_shown = value; }
    bool isChanged() const override { return m_changed; }
    QVariant editedValue() const override { return m_typed; }
    void clearChanged() override { m_changed = false; }

    // Mimics a user edit. The value becomes the editedValue the source reads, and the flag stays
    // set until the source calls clearChanged after a write or discard.
    void type(const QVariant& value) {
        m_typed = value;
        m_changed = true;
    }
    QVariant shown() const { return m_shown; }

private:
    QString m_column;
    QVariant m_shown;
    QVariant m_typed;
    bool m_changed = false;
};

class DataSourceTest : public testing_support::DataFixture {
protected:
    // The bindings and the guard are set before refresh, so the first record is shown in both
    // fields as soon as construction ends.
    DataSourceTest() : m_name(QStringLiteral("anag_Denominazione")), m_note(QStringLiteral("anag_nota")) {
        seed();
        m_db->close();
        m_source.setDatabaseName(m_path);
        m_source.setRecordSource(QStringLiteral("select * from Anagrafica order by anag_Contatore"));
        m_source.addBinding(&m_name);
        m_source.addBinding(&m_note);
        // The screen's role: write what is pending, and count the questions.
        m_source.setLeaveGuard([this] {
            ++m_asked;
            return m_answer;
        });
        m_source.refresh();
    }

    // The column name is pasted into the text, while the counter is bound as a parameter.
    QVariant stored(qlonglong counter, const char* column) {
        return data::Database::open(m_path)->scalar(
            QStringLiteral("select %1 from Anagrafica where anag_Contatore = ?")
                .arg(QString::fromUtf8(column)),
            {counter});
    }

    data::DataSource m_source;
    FakeField m_name;
    FakeField m_note;
    int m_asked = 0;
    data::DataSource::LeaveAnswer m_answer = data::DataSource::LeaveAnswer::Proceed;
};

TEST_F(DataSourceTest, ChangedFieldsAreWrittenWhenTheSourceMoves) {
    EXPECT_EQ(m_name.shown(), QVariant(QStringLiteral("Ferramenta Rossi")));
    QSignalSpy leaving(&m_source, &data::DataSource::aboutToLeaveRecord);
    QSignalSpy moved(&m_source, &data::DataSource::currentChanged);

    // Only the note is typed, yet moving writes the row: the note changes and the name stays as it
    // was. One aboutToLeaveRecord and one currentChanged signal accompany the move.
    m_note.type(QStringLiteral("Cliente storico"));
    m_source.moveNext();
    EXPECT_EQ(stored(1, "anag_Nota"), QVariant(QStringLiteral("Cliente storico")));
    EXPECT_EQ(stored(1, "anag_Denominazione"), QVariant(QStringLiteral("Ferramenta Rossi")));
    EXPECT_EQ(m_name.shown(), QVariant(QStringLiteral("Bianchi srl")));
    EXPECT_FALSE(m_note.isChanged());
    EXPECT_EQ(leaving.count(), 1);
    EXPECT_EQ(moved.count(), 1);

    // Moving without changes writes nothing.
    m_source.moveNext();
    // With nothing typed, the move starts no edit.
    EXPECT_EQ(m_source.editMode(), EditMode::None);
    m_source.moveNext();
    // Past the third and last row the recordset is at eof, and bindings are shown null.
    EXPECT_TRUE(m_source.recordset()->eof());
    EXPECT_TRUE(m_name.shown().isNull());

    m_source.moveFirst();
    m_name.type(QStringLiteral("Ferramenta Rossi & figli"));
    // updateRecord writes the pending change without moving.
    m_source.updateRecord();
    EXPECT_EQ(stored(1, "anag_Denominazione"), QVariant(QStringLiteral("Ferramenta Rossi & figli")));
}

TEST_F(DataSourceTest, NewRecordIsWrittenWhenLeftAndDroppedWhenUntouched) {
    QSignalSpy modes(&m_source, &data::DataSource::editModeChanged);
    // addNew starts an empty addition. Leaving it with a typed name writes a fourth row, and
    // editModeChanged fires twice, first Adding and then None.
    m_source.addNew();
    EXPECT_EQ(m_source.editMode(), EditMode::Adding);
    EXPECT_TRUE(m_name.shown().isNull());
    m_name.type(QStringLiteral("Nuovo cliente"));
    m_source.moveFirst();
    EXPECT_EQ(m_source.recordset()->recordCount(), 4);
    EXPECT_EQ(m_source.editMode(), EditMode::None);
    ASSERT_EQ(modes.count(), 2);
    EXPECT_EQ(modes[1][0].value<EditMode>(), EditMode::None);

    // An addition left with nothing typed is dropped, so the count stays at four.
    m_source.addNew();
    m_source.moveFirst();
    EXPECT_EQ(m_source.recordset()->recordCount(), 4);

    m_source.addNew();
    m_name.type(QStringLiteral("Ripensamento"));
    // cancel drops the typed name and shows again the record that was current before addNew.
    m_source.cancel();
    EXPECT_EQ(m_name.shown(), QVariant(QStringLiteral("Ferramenta Rossi")));
    EXPECT_FALSE(m_name.isChanged());
    EXPECT_EQ(m_source.recordset()->recordCount(), 4);
}

TEST_F(DataSourceTest, RefusedWriteKeepsTheRecordAndItsChanges) {
    // The source is pointed at articles with a single code binding. The seed holds A1 and A2.
    m_source.setRecordSource(QStringLiteral("select * from Articoli order by art_Codice"));
    m_source.removeBinding(&m_name);
    m_source.removeBinding(&m_note);
    FakeField code(QStringLiteral("art_Codice"));
    m_source.addBinding(&code);
    m_source.refresh();
    EXPECT_EQ(code.shown(), QVariant(QStringLiteral("A1")));

    QSignalSpy errors(&m_source, &data::DataSource::error);
    // "a2" collides with A2 even though the case differs. The move throws, error is emitted once,
    // and the source stays on row 0 in Editing with the change still pending.
    code.type(QStringLiteral("a2"));
    try {
        m_source.moveNext();
        ADD_FAILURE() << "duplicate code written";
    } catch (const DbError& error) {
        EXPECT_TRUE(error.isDuplicateKey());
    }
    EXPECT_EQ(errors.count(), 1);
    EXPECT_EQ(m_source.recordset()->absolutePosition(), 0);
    EXPECT_EQ(m_source.editMode(), EditMode::Editing);
    EXPECT_TRUE(code.isChanged());

    // Once corrected to A3, the same move writes the row and shows A2.
    code.type(QStringLiteral("A3"));
    m_source.moveNext();
    EXPECT_EQ(code.shown(), QVariant(QStringLiteral("A2")));
    EXPECT_EQ(m_source.editMode(), EditMode::None);
}

// Every way of leaving a changed record asks the guard, and does what it answers; without a guard a
// changed record is never left, and nothing is written.
TEST_F(DataSourceTest, EveryLeaveAsksTheGuardAndNothingIsWrittenWithoutAnAnswer) {
    using Answer = data::DataSource::LeaveAnswer;
    const struct {
        const char* name;
        std::function<bool(data::DataSource&)> leave;
    } paths[] = {
        {"moveNext", [](data::DataSource& s) { return s.moveNext(); }},
        {"moveLast", [](data::DataSource& s) { return s.moveLast(); }},
        {"moveTo", [](data::DataSource& s) { return s.moveTo(2); }},
        {"findFirst", [](data::DataSource& s) { return s.findFirst(QStringLiteral("anag_Contatore = 3")); }},
        {"addNew", [](data::DataSource& s) { return s.addNew(); }},
        {"refresh", [](data::DataSource& s) { return s.refresh(); }},
        {"close", [](data::DataSource& s) { return s.close(); }},
        {"leaveCurrentRecord", [](data::DataSource& s) { return s.leaveCurrentRecord(); }},
    };
    // Each way of leaving is tried with each answer, from the first record with a typed note. Stay
    // must return false and keep both the position and the change. Discard and Proceed return true
    // and clear the change, but only Proceed stores the note. The guard is removed while
    // resetting, so the reset move asks nothing.
    for (const auto& path : paths) {
        SCOPED_TRACE(path.name);
        for (const Answer answer : {Answer::Stay, Answer::Discard, Answer::Proceed}) {
            m_source.setLeaveGuard({});
            // close leaves no recordset, so the source is refreshed before the next round.
            if (!m_source.recordset()) m_source.refresh();
            m_source.moveFirst();
            m_source.setLeaveGuard([&] {
                ++m_asked;
                return answer;
            });
            m_asked = 0;
            // The note text carries the answer's number, so a value stored by an earlier round
            // cannot pass for this one.
            m_note.type(QStringLiteral("nota %1").arg(int(answer)));
            const bool left = path.leave(m_source);
            EXPECT_EQ(m_asked, 1);
            EXPECT_EQ(left, answer != Answer::Stay);
            const QVariant stored1 = stored(1, "anag_Nota");
            if (answer == Answer::Proceed)
                EXPECT_EQ(stored1, QVariant(QStringLiteral("nota %1").arg(int(answer))));
            else
                EXPECT_NE(stored1, QVariant(QStringLiteral("nota %1").arg(int(answer))));
            if (answer == Answer::Stay) {
                EXPECT_EQ(m_source.recordset()->absolutePosition(), 0);
                EXPECT_TRUE(m_note.isChanged());
            } else {
                EXPECT_FALSE(m_note.isChanged());
            }
            m_note.clearChanged();
            // Stay can leave an edit open, and cancel ends it before the next round.
            if (m_source.editMode() != EditMode::None) m_source.cancel();
        }
    }

    // No guard: the record is kept, the change too, and the failure says so.
    m_source.setLeaveGuard({});
    if (!m_source.recordset()) m_source.refresh();
    m_source.moveFirst();
    m_note.type(QStringLiteral("senza risposta"));
    try {
        // Without a guard, a pending change makes the move throw DbError with number
        // PendingNotAnswered.
        m_source.moveNext();
        ADD_FAILURE() << "left without an answer";
    } catch (const DbError& error) {
        EXPECT_EQ(error.number(), data::DataSource::PendingNotAnswered);
    }
    EXPECT_EQ(m_source.recordset()->absolutePosition(), 0);
    EXPECT_TRUE(m_note.isChanged());
    EXPECT_NE(stored(1, "anag_Nota"), QVariant(QStringLiteral("senza risposta")));
    // Nothing pending: no question, no failure.
    m_note.clearChanged();
    EXPECT_TRUE(m_source.moveNext());
}

TEST_F(DataSourceTest, FindFirstAndDeleteShowTheNewCurrentRecord) {
    // findFirst takes a condition with bound values. On a miss it returns false and keeps the
    // current record shown.
    ASSERT_TRUE(m_source.findFirst(QStringLiteral("anag_Contatore = ?"), {3}));
    EXPECT_EQ(m_name.shown(), QVariant(QStringLiteral("Àrea Verde")));
    EXPECT_FALSE(m_source.findFirst(QStringLiteral("anag_Contatore = 99")));
    EXPECT_EQ(m_name.shown(), QVariant(QStringLiteral("Àrea Verde")));
    // Position 1 is counter 2. After deleteCurrent, the bindings show the following record and the
    // row is gone from the file.
    m_source.moveTo(1);
    m_source.deleteCurrent();
    EXPECT_EQ(m_name.shown(), QVariant(QStringLiteral("Àrea Verde")));
    EXPECT_TRUE(stored(2, "anag_Contatore").isNull());
}

}  // namespace
