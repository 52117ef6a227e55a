// The VAT code a line stored without one receives: chosen on the settings screen, a fresh archive
// starting with the ordinary 22%; with none chosen, the entry the kind takes from its list.
#include "data/connection.h"
#include "data/schema.h"
#include "documents/documenteditor.h"
#include "editorfixture.h"
#include "skin/skinablebutton.h"
#include "tables/frmimpostazione.h"
#include "ui/datagrid.h"

#include <QComboBox>
#include <QFile>
#include <QTest>

using documents::DocumentEditor;
using documents_test::EditorFixture;

namespace {

// Columns of the invoice grid and of the delivery note's.
enum { Numero, Descrizione, Quantita, Prezzo, Importo, Iva, Totale };
enum { DdtDescrizione = 2, DdtQuantita, DdtPrezzo };

class DefaultVat : public EditorFixture {
protected:
    DefaultVat() {
        screens.registerScreen("frmImpostazione", [] { return new tables::frmImpostazione; });
        screens.registerScreen("frmDDT", [] { return new DocumentEditor(documents::deliveryNoteKind()); });
    }

    QVariant vatCode(int rate) {
        return db->scalar("select IVA_Codice from IVA where IVA_Aliquota = ?", {rate});
    }
    QVariant storedDefault() { return db->scalar("select imp_IVA_Predefinita from Impostazione"); }

    // Chooses an entry of the settings screen's list by its caption and saves.
    void chooseOnSettingsScreen(const QString& caption) {
        QWidget* screen = screens.open("frmImpostazione");
        ASSERT_TRUE(screen);
        auto* list = screen->findChild<QComboBox*>("cboIVAPredefinita");
        ASSERT_TRUE(list);
        const int entry = list->findText(caption);
        ASSERT_GE(entry, 0) << caption.toStdString();
        list->setCurrentIndex(entry);
        QTest::mouseClick(screen->findChild<skin::SkinableButton*>("cmdRegistra"), Qt::LeftButton);
        ui::Screens::close(screen);
    }
    QString settingsScreenShows() {
        QWidget* screen = screens.open("frmImpostazione");
        const QString shown = screen->findChild<QComboBox*>("cboIVAPredefinita")->currentText();
        ui::Screens::close(screen);
        return shown;
    }

    // Types a line without a VAT code into the first free row of the editor open and stores it;
    // answers the VAT code stored with it.
    QVariant lineWithoutVat(int description) {
        const int row = grid()->recordCount();
        editCell(row, description, "Senza codice");
        editCell(row, description + 1, "1");
        editCell(row, description + 2, "100");
        EXPECT_TRUE(grid()->commitRow());
        return db->scalar("select df_IVA from [" + m_editor->kind().lineTable +
                          "] where df_Descrizione = 'Senza codice' order by df_Id_Dettaglio desc");
    }
    void closeEditor() {
        m_editor->parentWidget()->close();
        QTRY_VERIFY(!m_editor);
    }
    DocumentEditor* openDeliveryNote() {
        m_editor = qobject_cast<DocumentEditor*>(screens.open("frmDDT"));
        return m_editor;
    }
};

}  // namespace

TEST_F(DefaultVat, ChosenOnTheSettingsScreenAndGivenToLinesWithoutACode) {
    // A fresh archive: the ordinary rate, not the exempt code that sorts first.
    EXPECT_EQ(storedDefault(), vatCode(22));
    EXPECT_EQ(settingsScreenShows(), "Aliquota ordinaria 22%");
    addInvoice("05-00001", rossi);
    open();
    EXPECT_EQ(lineWithoutVat(Descrizione), vatCode(22));
    EXPECT_EQ(count("select count(*) from [Dettaglio Fattura] where df_Totale_Ivato = 122"), 1);
    EXPECT_EQ(text("txtTotaleIvato"), "122,00");
    closeEditor();

    // The list offers every code in order of rate after an empty entry; a code added since is there.
    const QVariant twenty = addVat(20, "Aliquota 20%");
    {
        QWidget* screen = screens.open("frmImpostazione");
        auto* list = screen->findChild<QComboBox*>("cboIVAPredefinita");
        QStringList captions;
        for (int i = 0; i < list->count(); ++i) captions << list->itemText(i);
        EXPECT_EQ(captions, (QStringList{"", "Esente art. 10", "Aliquota minima 4%", "Aliquota ridotta 5%",
                                         "Aliquota ridotta 10%", "Aliquota 20%", "Aliquota ordinaria 22%"}));
        ui::Screens::close(screen);
    }
    chooseOnSettingsScreen("Aliquota 20%");
    EXPECT_EQ(dialogs.last().text, "Riavviare il programma per rendere effettive le modifiche.");
    EXPECT_EQ(storedDefault(), twenty);
    open();
    EXPECT_EQ(lineWithoutVat(Descrizione), twenty);
    EXPECT_EQ(text("txtTotaleIvato"), "242,00");
    closeEditor();
    // The delivery note takes it as well.
    db->execute(
        "insert into DDT (fat_Numero, fat_Data, fat_Codice_Cliente) values ('05-00001', '2005-06-01', ?)",
        {rossi});
    openDeliveryNote();
    EXPECT_EQ(lineWithoutVat(DdtDescrizione), twenty);
    closeEditor();

    // No code chosen: each kind's entry of its list, the lowest rate for the invoice and the third
    // for the delivery note.
    chooseOnSettingsScreen("");
    EXPECT_TRUE(storedDefault().isNull());
    EXPECT_EQ(settingsScreenShows(), "");
    open();
    EXPECT_EQ(lineWithoutVat(Descrizione), vatCode(0));
    closeEditor();
    openDeliveryNote();
    EXPECT_EQ(lineWithoutVat(DdtDescrizione), vatCode(5));
    closeEditor();

    // A chosen code deleted since counts as none chosen.
    chooseOnSettingsScreen("Aliquota 20%");
    db->execute("delete from IVA where IVA_Codice = ?", {twenty});
    EXPECT_EQ(settingsScreenShows(), "");
    open();
    EXPECT_EQ(lineWithoutVat(Descrizione), vatCode(0));
}

// A file of the previous version keeps its settings and the rule it had: none chosen, the lowest
// rate, until the user chooses a code.
TEST_F(DefaultVat, AFileOfThePreviousVersionGetsTheSettingEmpty) {
    const QString path = db->path();
    db.reset();
    ASSERT_TRUE(QFile::remove(path));
    {
        auto connection = data::Connection::openFile(path, data::Connection::Access::Create,
                                                     data::Connection::Reuse::Fresh);
        data::schema::upgradeMain(*connection, 0, 3);
        for (const char* sql :
             {"INSERT INTO Impostazione (imp_Denominazione) VALUES ('Ditta Àlfa')",
              "INSERT INTO IVA (IVA_Aliquota, IVA_Descrizione) VALUES (22, 'Iva 22%'), (4, 'Iva 4%')",
              "INSERT INTO Anagrafica (anag_Denominazione) VALUES ('Rossi S.r.l.')",
              "INSERT INTO Fattura (fat_Numero, fat_Data, fat_Codice_Cliente) VALUES ('05-00001', "
              "'2005-06-01', 1)"})
            connection->exec(QString::fromUtf8(sql));
        connection->close();
    }
    db = data::openMain(path);
    EXPECT_EQ(db->scalar("PRAGMA user_version").toInt(), data::schema::mainVersion());
    EXPECT_EQ(db->scalar("select imp_Denominazione from Impostazione"), QVariant("Ditta Àlfa"));
    EXPECT_TRUE(storedDefault().isNull());
    EXPECT_EQ(settingsScreenShows(), "");

    open();
    EXPECT_EQ(lineWithoutVat(Descrizione), vatCode(4));
    closeEditor();
    chooseOnSettingsScreen("Iva 22%");
    EXPECT_EQ(db->scalar("select imp_Denominazione from Impostazione"), QVariant("Ditta Àlfa"));
    open();
    EXPECT_EQ(lineWithoutVat(Descrizione), vatCode(22));
}
