/*
 * Exercises a recordset as a cursor over a statement's rows: moving to either end, reading by
 * absolute position, finding, and adding, editing, deleting or cancelling with a pending state.
 * The fixture seeds the archive and opens the invoices in number order, which puts 05-00012,
 * 05-00013 and 06-00001 at positions 0 to 2. failureOf turns a thrown DbError into its kind, so
 * each test can tell NotFound (no such record or column) from Other (an operation refused in the
 * current state). Other tests show that sets follow rows changed by other connections and refuse
 * to write into a row whose identity now belongs to another.
 */
#include "data/recordset.h"
#include "data/dberror.h"
#include "datafixture.h"

#include <QDate>
#include <QDateTime>
#include <climits>

using data::DbError;
using data::EditMode;

namespace {

class RecordsetTest : public testing_support::DataFixture {
protected:
    RecordsetTest() {
        seed();
        m_invoices = m_db->openRecordset(QStringLiteral("select * from Fattura order by fat_Numero"));
    }

    QString number() const { return m_invoices->value(QStringLiteral("fat_Numero")).toString(); }

    // If the action returns normally, ADD_FAILURE already fails the test. The Other returned
    // afterwards is only a placeholder that lets the caller's comparison complete.
    static DbError::Kind failureOf(const std::function<void()>& action) {
        try {
            action();
        } catch (const DbError& error) {
            return error.kind();
        }
        ADD_FAILURE() << "no failure";
        return DbError::Kind::Other;
    }

    std::unique_ptr<data::Recordset> m_invoices;
};

// Positions count from 0. Moving past the last record sets eof and position -1. Reading or moving
// on at eof throws NotFound, while movePrevious from eof returns to the last record.
TEST_F(RecordsetTest, MovesThroughTheRecordsInStatementOrder) {
    data::Recordset& rs = *m_invoices;
    EXPECT_TRUE(rs.isUpdatable());
    EXPECT_EQ(rs.table(), QStringLiteral("Fattura"));
    EXPECT_EQ(rs.recordCount(), 3);
    EXPECT_FALSE(rs.bof() || rs.eof());
    EXPECT_EQ(rs.absolutePosition(), 0);
    EXPECT_EQ(number(), QStringLiteral("05-00012"));

    rs.moveLast();
    EXPECT_EQ(rs.absolutePosition(), 2);
    EXPECT_EQ(number(), QStringLiteral("06-00001"));
    rs.moveNext();
    EXPECT_TRUE(rs.eof());
    EXPECT_FALSE(rs.bof());
    EXPECT_EQ(rs.absolutePosition(), -1);
    EXPECT_EQ(failureOf([&] { rs.value(QStringLiteral("fat_Numero")); }), DbError::Kind::NotFound);
    EXPECT_EQ(failureOf([&] { rs.moveNext(); }), DbError::Kind::NotFound);
    rs.movePrevious();
    EXPECT_EQ(number(), QStringLiteral("06-00001"));

    rs.moveFirst();
    rs.movePrevious();
    EXPECT_TRUE(rs.bof());
    EXPECT_EQ(failureOf([&] { rs.movePrevious(); }), DbError::Kind::NotFound);
    rs.moveTo(1);
    EXPECT_EQ(number(), QStringLiteral("05-00013"));
    EXPECT_EQ(failureOf([&] { rs.moveTo(4); }), DbError::Kind::NotFound);
    // valueAt reads another row by index, with the column name in any case, and leaves the current
    // position at 1.
    EXPECT_EQ(rs.valueAt(2, QStringLiteral("FAT_NUMERO")), QVariant(QStringLiteral("06-00001")));
    EXPECT_EQ(rs.absolutePosition(), 1);
}

// An empty set is at bof and eof together. Moving to either end does not throw there, edit reports
// NotFound, and the column names are still known from the statement.
TEST_F(RecordsetTest, EmptySetStandsAtBothEnds) {
    auto rs = m_db->openRecordset(QStringLiteral("select * from DDT order by fat_Numero"));
    EXPECT_TRUE(rs->isEmpty());
    EXPECT_TRUE(rs->bof());
    EXPECT_TRUE(rs->eof());
    EXPECT_EQ(rs->absolutePosition(), -1);
    rs->moveFirst();
    rs->moveLast();
    EXPECT_TRUE(rs->bof() && rs->eof());
    EXPECT_EQ(failureOf([&] { rs->edit(); }), DbError::Kind::NotFound);
    EXPECT_EQ(rs->columnNames().size(), 17);
}

// findFirst always searches from the first record. After standing at position 2, it still finds
// customer 1 at position 0. Criteria accept the dialect's double-quoted strings and true, and a
// failed search leaves the position where it was.
TEST_F(RecordsetTest, FindFirstMakesTheMatchCurrentOrStaysPut) {
    data::Recordset& rs = *m_invoices;
    ASSERT_TRUE(rs.findFirst(QStringLiteral("fat_Numero = \"06-00001\"")));
    EXPECT_EQ(rs.absolutePosition(), 2);
    ASSERT_TRUE(rs.findFirst(QStringLiteral("fat_Codice_Cliente = ?"), {1}));
    EXPECT_EQ(number(), QStringLiteral("05-00012"));
    rs.moveLast();
    EXPECT_FALSE(rs.findFirst(QStringLiteral("fat_Numero = ?"), {QStringLiteral("99-99999")}));
    EXPECT_EQ(rs.absolutePosition(), 2);
    EXPECT_TRUE(rs.findFirst(QStringLiteral("fat_Pagato = true")));
    EXPECT_EQ(number(), QStringLiteral("05-00013"));

    auto registry =
        m_db->openRecordset(QStringLiteral("select * from Anagrafica order by anag_Denominazione"));
    ASSERT_TRUE(registry->findFirst(QStringLiteral("anag_Contatore = 1")));
    EXPECT_EQ(registry->value(QStringLiteral("anag_Denominazione")),
              QVariant(QStringLiteral("Ferramenta Rossi")));
}

// Values arrive typed: dates as QDate, yes/no as 0 or -1, integer columns as long long, and empty
// fields as null. setValue converts text the Italian way: "1.234,5" becomes 1234.5, "01/02/2005"
// is read day first as 1 February, and an empty string stores null. true reads back at once as -1.
TEST_F(RecordsetTest, ReadsAndWritesValuesInTheProgramsTypes) {
    data::Recordset& rs = *m_invoices;
    EXPECT_EQ(rs.value(QStringLiteral("fat_Data")), QVariant(QDate(2005, 3, 12)));
    EXPECT_EQ(rs.value(QStringLiteral("fat_Pagato")), QVariant(0));
    EXPECT_EQ(rs.value(QStringLiteral("fat_Totale")).typeId(), QMetaType::Double);
    EXPECT_EQ(rs.value(QStringLiteral("fat_Codice_Cliente")), QVariant(1LL));
    EXPECT_TRUE(rs.value(QStringLiteral("fat_Data_Pagamento")).isNull());
    EXPECT_TRUE(rs.value(QStringLiteral("fat_Nota")).isNull());

    rs.edit();
    EXPECT_EQ(rs.editMode(), EditMode::Editing);
    rs.setValue(QStringLiteral("fat_Pagato"), true);
    rs.setValue(QStringLiteral("fat_Data_Pagamento"), QDateTime(QDate(2005, 4, 1), QTime(9, 30, 0)));
    rs.setValue(QStringLiteral("fat_Imponibile"), QStringLiteral("1.234,5"));
    rs.setValue(QStringLiteral("fat_Totale"), QString());
    rs.setValue(QStringLiteral("fat_Data"), QStringLiteral("01/02/2005"));
    rs.setValue(QStringLiteral("fat_Nota"), QStringLiteral("àèìòù"));
    EXPECT_EQ(rs.value(QStringLiteral("fat_Pagato")), QVariant(-1));
    rs.update();
    EXPECT_EQ(rs.editMode(), EditMode::None);

    auto raw = [&](const char* expression) {
        return m_db->scalar(QStringLiteral("select %1 from Fattura where fat_Numero = '05-00012'")
                                .arg(QString::fromUtf8(expression)));
    };
    // Adding 0 forces a numeric result, showing that -1 is stored as an integer. Dates are stored
    // as 10-character text, and date-times as 'YYYY-MM-DD HH:MM:SS'.
    EXPECT_EQ(raw("fat_Pagato + 0"), QVariant(-1LL));
    EXPECT_EQ(raw("fat_Data_Pagamento = '2005-04-01 09:30:00'"), QVariant(1LL));
    EXPECT_EQ(raw("length(fat_Data) || typeof(fat_Data)"), QVariant(QStringLiteral("10text")));
    EXPECT_EQ(raw("fat_Imponibile"), QVariant(1234.5));
    EXPECT_TRUE(raw("fat_Totale").isNull());

    auto reread = m_db->openRecordset(QStringLiteral("select * from Fattura where fat_Numero = ?"),
                                      {QStringLiteral("05-00012")});
    EXPECT_EQ(reread->value(QStringLiteral("fat_Data_Pagamento")),
              QVariant(QDateTime(QDate(2005, 4, 1), QTime(9, 30, 0))));
    EXPECT_EQ(reread->value(QStringLiteral("fat_Data")), QVariant(QDate(2005, 2, 1)));
    EXPECT_EQ(reread->value(QStringLiteral("FAT_NOTA")), QVariant(QStringLiteral("àèìòù")));

    // Text that is not a number and the impossible date 31 February are refused as Other; an
    // unknown column is refused as NotFound.
    reread->edit();
    EXPECT_EQ(failureOf([&] { reread->setValue(QStringLiteral("fat_Totale"), QStringLiteral("dodici")); }),
              DbError::Kind::Other);
    EXPECT_EQ(failureOf([&] { reread->setValue(QStringLiteral("fat_Data"), QStringLiteral("31/02/2005")); }),
              DbError::Kind::Other);
    EXPECT_EQ(failureOf([&] { reread->setValue(QStringLiteral("fat_Inesistente"), 1); }),
              DbError::Kind::NotFound);
}

// A lower-case bracketed table name and an upper-case accented column name both resolve. hasColumn
// ignores case, accented letters included, while columnNames keeps the schema's spelling.
TEST_F(RecordsetTest, AccentedColumnNamesInAnyCase) {
    auto lines =
        m_db->openRecordset(QStringLiteral("select * from [dettaglio fattura] where DF_QUANTITÀ > ?"), {5});
    ASSERT_EQ(lines->recordCount(), 1);
    EXPECT_EQ(lines->value(QStringLiteral("DF_QUANTITÀ")), QVariant(10.0));
    EXPECT_TRUE(lines->hasColumn(QStringLiteral("df_quantità")));
    EXPECT_TRUE(lines->columnNames().contains(QStringLiteral("df_Quantità")));
}

// addNew fills defaults, so fat_Pagato reads 0. cancelUpdate leaves the count at 3 and returns to
// the record that was current before.
TEST_F(RecordsetTest, AddEditDeleteAndCancel) {
    data::Recordset& rs = *m_invoices;
    rs.addNew();
    EXPECT_EQ(rs.editMode(), EditMode::Adding);
    EXPECT_EQ(rs.value(QStringLiteral("fat_Pagato")), QVariant(0));
    rs.setValue(QStringLiteral("fat_Numero"), QStringLiteral("06-00002"));
    rs.cancelUpdate();
    EXPECT_EQ(rs.editMode(), EditMode::None);
    EXPECT_EQ(rs.recordCount(), 3);
    EXPECT_EQ(number(), QStringLiteral("05-00012"));

    rs.addNew();
    rs.setValue(QStringLiteral("fat_Numero"), QStringLiteral("04-00001"));
    rs.update();
    EXPECT_EQ(rs.recordCount(), 4);
    // The set here holds 05-00012, 05-00013, 06-00001 and 04-00001, in that order.
    EXPECT_EQ(rs.absolutePosition(), 3);  // added at the end until requeried
    EXPECT_EQ(number(), QStringLiteral("04-00001"));

    rs.moveFirst();
    rs.edit();
    rs.setValue(QStringLiteral("fat_Nota"), QStringLiteral("changed"));
    rs.moveNext();  // a move drops the pending edit
    EXPECT_EQ(rs.editMode(), EditMode::None);
    EXPECT_EQ(rs.valueAt(0, QStringLiteral("fat_Nota")), QVariant());
    // Once the move has dropped the edit, setValue and update are refused as Other until edit is
    // called again.
    EXPECT_EQ(failureOf([&] { rs.setValue(QStringLiteral("fat_Nota"), QStringLiteral("x")); }),
              DbError::Kind::Other);
    EXPECT_EQ(failureOf([&] { rs.update(); }), DbError::Kind::Other);

    rs.moveTo(1);
    // Deleting position 1 removes 05-00013, leaving 05-00012, 06-00001 and 04-00001.
    rs.deleteCurrent();  // the following record becomes current
    EXPECT_EQ(rs.recordCount(), 3);
    EXPECT_EQ(number(), QStringLiteral("06-00001"));
    rs.moveLast();
    // Removes 04-00001 and leaves two records.
    rs.deleteCurrent();  // the last one: EOF
    EXPECT_TRUE(rs.eof());

    rs.moveFirst();
    rs.addNew();
    rs.deleteCurrent();  // drops the pending addition only
    EXPECT_EQ(rs.editMode(), EditMode::None);
    EXPECT_EQ(rs.recordCount(), 2);

    // Running the statement again confirms the two deletions reached the table: 05-00012, then
    // 06-00001.
    rs.requery();
    EXPECT_EQ(rs.recordCount(), 2);
    EXPECT_EQ(number(), QStringLiteral("05-00012"));
    EXPECT_EQ(rs.valueAt(1, QStringLiteral("fat_Numero")), QVariant(QStringLiteral("06-00001")));
}

// Another connection changes one row and deletes another. Moving rereads the current row, so the
// new note is seen, and the deleted row reads as null.
TEST_F(RecordsetTest, SeesOtherConnectionsChangesToItsRows) {
    auto other = data::Database::open(m_path);
    other->execute(
        QStringLiteral("update Fattura set fat_Nota = 'from elsewhere' where fat_Numero = '05-00013'"));
    other->execute(QStringLiteral("delete from Fattura where fat_Numero = '06-00001'"));

    m_invoices->moveNext();
    EXPECT_EQ(m_invoices->value(QStringLiteral("fat_Nota")), QVariant(QStringLiteral("from elsewhere")));
    EXPECT_TRUE(m_invoices->valueAt(2, QStringLiteral("fat_Numero")).isNull());
    m_invoices->moveLast();
    // Editing the deleted row is refused rather than silently recreating it.
    EXPECT_EQ(failureOf([&] { m_invoices->edit(); }), DbError::Kind::NotFound);

    other->execute(QStringLiteral("insert into Fattura (fat_Numero) values ('05-00014')"));
    // Rows inserted elsewhere appear only after requery. The set then holds 05-00012, 05-00013 and
    // 05-00014.
    m_invoices->requery();
    EXPECT_EQ(m_invoices->recordCount(), 3);
    EXPECT_EQ(m_invoices->valueAt(2, QStringLiteral("fat_Numero")), QVariant(QStringLiteral("05-00014")));
}

TEST_F(RecordsetTest, NeverWritesIntoARecordThatTookADeletedOnesPlace) {
    // Fattura has no counter: a new row may get the identity of the last row deleted.
    auto other = data::Database::open(m_path);
    m_invoices->moveLast();
    ASSERT_EQ(number(), QStringLiteral("06-00001"));
    other->execute(QStringLiteral("delete from Fattura where fat_Numero = '06-00001'"));
    other->execute(QStringLiteral("insert into Fattura (fat_Numero, fat_Nota) values ('07-00001', 'new')"));
    // The remembered identity now belongs to 07-00001. edit refuses with NotFound instead of
    // editing that other invoice.
    EXPECT_EQ(failureOf([&] { m_invoices->edit(); }), DbError::Kind::NotFound);

    m_invoices->requery();
    m_invoices->moveLast();
    ASSERT_EQ(number(), QStringLiteral("07-00001"));
    m_invoices->edit();
    m_invoices->setValue(QStringLiteral("fat_Nota"), QStringLiteral("edited"));
    other->execute(QStringLiteral("delete from Fattura where fat_Numero = '07-00001'"));
    other->execute(
        QStringLiteral("insert into Fattura (fat_Numero, fat_Nota) values ('07-00002', 'untouched')"));
    // The same check is made again when the pending edit is written, so a swap between edit and
    // update is also caught and 07-00002 stays untouched.
    EXPECT_EQ(failureOf([&] { m_invoices->update(); }), DbError::Kind::NotFound);
    EXPECT_EQ(other->scalar(QStringLiteral("select fat_Nota from Fattura where fat_Numero = '07-00002'")),
              QVariant(QStringLiteral("untouched")));
}

// A join cannot be written back. The alias is found in any case, and addNew and edit are refused
// as Other rather than NotFound.
TEST_F(RecordsetTest, JoinsAndAggregatesAreReadOnly) {
    auto rs = m_db->openRecordset(QStringLiteral(
        "select f.fat_Numero, a.anag_Denominazione as Cliente from Fattura f inner join Anagrafica a on "
        "f.fat_Codice_Cliente = a.anag_Contatore order by f.fat_Numero"));
    EXPECT_FALSE(rs->isUpdatable());
    EXPECT_TRUE(rs->table().isEmpty());
    ASSERT_EQ(rs->recordCount(), 3);
    EXPECT_EQ(rs->value(QStringLiteral("cliente")), QVariant(QStringLiteral("Ferramenta Rossi")));
    EXPECT_EQ(failureOf([&] { rs->addNew(); }), DbError::Kind::Other);
    EXPECT_EQ(failureOf([&] { rs->edit(); }), DbError::Kind::Other);

    // The criterion uses the dialect's * wildcard and matches without regard to case. The failed
    // search after it keeps position 1.
    ASSERT_TRUE(rs->findFirst(QStringLiteral("Cliente like \"bianchi*\"")));
    EXPECT_EQ(rs->value(QStringLiteral("fat_Numero")), QVariant(QStringLiteral("05-00013")));
    EXPECT_FALSE(rs->findFirst(QStringLiteral("Cliente = ?"), {QStringLiteral("Nessuno")}));
    EXPECT_EQ(rs->absolutePosition(), 1);
}

// A list that only shows records reads a table's rows once, typed as an updatable set types them,
// and keeps them as read.
TEST_F(RecordsetTest, ReadOnlySetsOfATableHoldTheirRowsAsRead) {
    auto rs = m_db->openReadOnlyRecordset(
        QStringLiteral("select fat_Numero as Numero, fat_Data, fat_Pagato from Fattura where fat_Numero > ? "
                       "order by fat_Numero desc"),
        {QStringLiteral("05-00012")});
    // Although it reads a single table, this set reports no table and refuses writes. Values keep
    // the updatable set's types: QDate and -1. In descending order 06-00001 comes first.
    EXPECT_FALSE(rs->isUpdatable());
    EXPECT_TRUE(rs->table().isEmpty());
    ASSERT_EQ(rs->recordCount(), 2);
    EXPECT_EQ(rs->valueAt(0, QStringLiteral("numero")), QVariant(QStringLiteral("06-00001")));
    EXPECT_EQ(rs->valueAt(1, QStringLiteral("fat_Data")), QVariant(QDate(2005, 3, 20)));
    EXPECT_EQ(rs->valueAt(1, QStringLiteral("fat_Pagato")), QVariant(-1));
    m_db->execute(QStringLiteral("delete from Fattura where fat_Numero = '06-00001'"));
    // The row deleted from the table is still shown as it was read.
    EXPECT_EQ(rs->value(QStringLiteral("Numero")), QVariant(QStringLiteral("06-00001")));
    EXPECT_EQ(failureOf([&] { rs->edit(); }), DbError::Kind::Other);
    EXPECT_EQ(failureOf([&] { rs->addNew(); }), DbError::Kind::Other);
}

// Aliases map back to their columns, so ID writes IVA_Aliquota and DESCRIZIONE writes
// IVA_Descrizione. findFirst accepts an alias and a * pattern.
TEST_F(RecordsetTest, AliasedColumnsWriteToTheirTableColumns) {
    auto codes = m_db->openRecordset(QStringLiteral(
        "select IVA_Aliquota as ID , IVA_Descrizione as DESCRIZIONE from [IVA] order by IVA_Aliquota"));
    ASSERT_TRUE(codes->isUpdatable());
    EXPECT_EQ(codes->columnNames(), (QStringList{QStringLiteral("ID"), QStringLiteral("DESCRIZIONE")}));
    codes->addNew();
    codes->setValue(QStringLiteral("ID"), 21);
    codes->setValue(QStringLiteral("DESCRIZIONE"), QStringLiteral("Aliquota 21%"));
    codes->update();
    EXPECT_EQ(m_db->scalar(QStringLiteral("select IVA_Descrizione from IVA where IVA_Aliquota = 21")),
              QVariant(QStringLiteral("Aliquota 21%")));
    ASSERT_TRUE(codes->findFirst(QStringLiteral("DESCRIZIONE like ?"), {QStringLiteral("*ordinaria*")}));
    EXPECT_EQ(codes->value(QStringLiteral("ID")), QVariant(22.0));
}

}  // namespace

namespace {

// Each oversized value must be refused with the conversion error number. cancelUpdate after each
// attempt drops the pending addition, so the next addNew starts clean.
TEST_F(RecordsetTest, ValuesStayWhatWasTypedOrAreRefused) {
    auto lines =
        m_db->openRecordset(QStringLiteral("select * from [Dettaglio Fattura] where df_Id_Dettaglio = 0"));
    const QVariant tooLarge[] = {QVariant(1e19), QVariant(QStringLiteral("99999999999999999999")),
                                 QVariant(quint64(ULLONG_MAX)), QVariant(-1e300)};
    for (const QVariant& value : tooLarge) {
        lines->addNew();
        try {
            lines->setValue(QStringLiteral("df_IVA"), value);
            ADD_FAILURE() << value.toString().toStdString();
        } catch (const DbError& error) {
            EXPECT_EQ(error.number(), DbError::ConversionError);
        }
        lines->cancelUpdate();
    }
    // A text cut at a length limit between the two halves of an emoji keeps only whole characters.
    const QString smile = QString::fromUtf8("Grazie \xF0\x9F\x98\x80");
    lines->addNew();
    lines->setValue(QStringLiteral("df_Numero_Fattura"), QStringLiteral("05-00012"));
    // QString holds the emoji as two UTF-16 units, so cutting one off leaves a lone half. The
    // stored text keeps only "Grazie ".
    lines->setValue(QStringLiteral("df_Descrizione"), smile.left(smile.size() - 1));
    // The largest 64-bit integer is accepted and reads back unchanged.
    lines->setValue(QStringLiteral("df_IVA"), 9223372036854775807LL);
    lines->update();
    // The key of the row just added, used below to read it back directly.
    const QVariant key = lines->lastInsertedKey();
    EXPECT_EQ(m_db->scalar(
                  QStringLiteral("select df_Descrizione from [Dettaglio Fattura] where df_Id_Dettaglio = ?"),
                  {key}),
              QVariant(QStringLiteral("Grazie ")));
    EXPECT_EQ(m_db->scalar(QStringLiteral("select df_IVA from [Dettaglio Fattura] where df_Id_Dettaglio = ?"),
                           {key}),
              QVariant(9223372036854775807LL));
    lines->edit();
    lines->setValue(QStringLiteral("df_Descrizione"), smile);
    lines->update();
    EXPECT_EQ(m_db->scalar(
                  QStringLiteral("select df_Descrizione from [Dettaglio Fattura] where df_Id_Dettaglio = ?"),
                  {key}),
              QVariant(smile));
}

// Large enough that moving, finding and counting cross the windows a set reads at a time.
TEST_F(RecordsetTest, ALongSetMovesFindsAndCountsAcrossItsWindows) {
    // The 700 inserts share one transaction. Names repeat, because i and i+250 give the same
    // "Cliente NNN": for example i=1 and i=251 both give "Cliente 001". Every third row has a null
    // place (i=3), and others cycle through "Città 0" to "Città 6" (i=4 gives "Città 4").
    auto guard = m_db->transaction();
    for (int i = 1; i <= 700; ++i) {
        m_db->execute(
            QStringLiteral("insert into Anagrafica (anag_Denominazione, anag_Località) values (?, ?)"),
            {QStringLiteral("Cliente %1").arg(i % 250, 3, 10, QLatin1Char('0')),
             i % 3 ? QVariant(QStringLiteral("Città %1").arg(i % 7)) : QVariant()});
    }
    guard.commit();
    // Nulls first, a descending term, ties broken by the key: the engine's own order.
    const QString sql =
        QStringLiteral("select * from Anagrafica order by anag_Località, anag_Denominazione desc");
    QList<qlonglong> expected;
    {
        // The order is spelled out with the collation and the counter as the last tie-break. The
        // plain statement below must produce the same order.
        auto all = m_db->openRecordset(
            QStringLiteral("select anag_Contatore from Anagrafica order by anag_Località "
                           "COLLATE FOLD, anag_Denominazione COLLATE FOLD desc, anag_Contatore"));
        for (; !all->eof(); all->moveNext())
            expected << all->value(QStringLiteral("anag_Contatore")).toLongLong();
    }
    auto set = m_db->openRecordset(sql);
    QList<qlonglong> forward;
    for (; !set->eof(); set->moveNext()) forward << set->value(QStringLiteral("anag_Contatore")).toLongLong();
    EXPECT_EQ(forward, expected);
    QList<qlonglong> backward;
    // Walking back from the end and prepending each value must rebuild the forward order.
    for (set->moveLast(); !set->bof(); set->movePrevious())
        backward.prepend(set->value(QStringLiteral("anag_Contatore")).toLongLong());
    EXPECT_EQ(backward, expected);
    EXPECT_EQ(set->recordCount(), expected.size());

    // A set that cannot be written holds all its records: walking it never drops any.
    auto readOnly = m_db->openRecordset(
        QStringLiteral("select anag_Contatore, 1 as uno from Anagrafica order by anag_Località "
                       "COLLATE FOLD, anag_Denominazione COLLATE FOLD desc, anag_Contatore"));
    // The constant column makes the set impossible to write back.
    ASSERT_FALSE(readOnly->isUpdatable());
    QList<qlonglong> walked;
    for (; !readOnly->eof(); readOnly->moveNext())
        walked << readOnly->value(QStringLiteral("anag_Contatore")).toLongLong();
    EXPECT_EQ(walked, expected);

    // The positions are spread across the whole set. For each one, findFirst from the start must
    // land on the same index, moveNext must give the following record, and moveTo must come back.
    for (const int position : {0, 129, 400, 511, 702}) {
        EXPECT_EQ(set->valueAt(position, QStringLiteral("anag_Contatore")).toLongLong(), expected[position]);
        const qlonglong key = expected[position];
        set->moveFirst();
        ASSERT_TRUE(set->findFirst(QStringLiteral("anag_Contatore = ?"), {key}));
        EXPECT_EQ(set->absolutePosition(), position);
        set->moveNext();
        if (position + 1 < expected.size()) {
            EXPECT_EQ(set->value(QStringLiteral("anag_Contatore")).toLongLong(), expected[position + 1]);
        }
        set->moveTo(position);
        EXPECT_EQ(set->value(QStringLiteral("anag_Contatore")).toLongLong(), key);
    }
    // Deleting stands on the next record; adding goes to the end until the set is read again.
    set->moveTo(300);
    // Afterwards position 300 holds what was 301, and the count is one less.
    set->deleteCurrent();
    EXPECT_EQ(set->value(QStringLiteral("anag_Contatore")).toLongLong(), expected[301]);
    EXPECT_EQ(set->recordCount(), expected.size() - 1);
    set->addNew();
    set->setValue(QStringLiteral("anag_Denominazione"), QStringLiteral("AAA primo"));
    set->update();
    // The added row goes at the last index, which brings the count back to the original size.
    // findFirst ignores case and finds it there, not at the place its name would sort.
    EXPECT_EQ(set->absolutePosition(), expected.size() - 1);
    EXPECT_TRUE(set->findFirst(QStringLiteral("anag_Denominazione = 'aaa PRIMO'")));
    EXPECT_EQ(set->absolutePosition(), expected.size() - 1);
    // Rereading brings the count back to the original size, one row deleted and one added.
    set->requery();
    EXPECT_EQ(set->recordCount(), expected.size());
}

}  // namespace
