/*
 * Drives the settings screen frmImpostazione through its widgets against a database file created
 * for each test. The tests check what the screen shows, what Registra and Command1 write to the
 * Impostazione record, and which dialogs it raises. SetUp points appState().PathDatabase at the
 * fixture's file and opens the same file as db. Values can therefore be seeded before a screen is
 * built, and read back with stored() after a click. Dialogs are captured by ScriptedDialogs, whose
 * shown() list and last() entry the tests assert on.
 */
#include "tables/frmimpostazione.h"

#include "data/database.h"
#include "platform/appstate.h"
#include "skin/skinablebutton.h"
#include "support/programfolderfixture.h"
#include "support/scripteddialogs.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

using namespace tables;
using testing_support::ProgramFolderFixture;
using testing_support::ScriptedDialogs;

namespace {

// Holds one database connection per test. Members are destroyed in reverse order of declaration,
// so db goes first, then dialogs, then folder.
class FrmImpostazioneTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The path has to be set before any screen is built. The missing-database test changes
        // only this path, and the screen then reports an error, so the screen takes its database
        // from here.
        platform::appState().PathDatabase = folder.file(QStringLiteral("fatturazione.mdb"));
        db = data::openMain(platform::appState().PathDatabase);
    }

    // Shows the screen so that visibility, focus and mouse clicks behave as in use. The caller
    // owns it, and it is destroyed at the end of the caller's scope.
    std::unique_ptr<frmImpostazione> openScreen() {
        auto screen = std::make_unique<frmImpostazione>();
        screen->show();
        return screen;
    }
    // Looks the widget up by object name; the result is null if the screen has no such child.
    static QLineEdit* text(QWidget* screen, const char* name) {
        return screen->findChild<QLineEdit*>(QLatin1String(name));
    }
    static QCheckBox* check(QWidget* screen, const char* name) {
        return screen->findChild<QCheckBox*>(QLatin1String(name));
    }
    // ASSERT_NE inside a void helper returns only from the helper, so the calling test carries on
    // after a missing button. The failure is still recorded with the button's name.
    static void click(QWidget* screen, const char* name) {
        auto* button = screen->findChild<skin::SkinableButton*>(QLatin1String(name));
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // The column name is spliced into the SQL text. There is no where clause, so this assumes the
    // table holds a single record.
    QVariant stored(const QString& column) {
        return db->scalar(QStringLiteral("select ") + column + QStringLiteral(" from Impostazione"));
    }

    ProgramFolderFixture folder;
    ScriptedDialogs dialogs;
    std::unique_ptr<data::Database> db;
};

}  // namespace

TEST_F(FrmImpostazioneTest, ShowsTheRecordWithNullBankColumnsEmpty) {
    // Seeds -1 in imp_Stampa_Intestazione and nulls in two bank columns. This shows that -1 ticks
    // the box and that a null text column shows as empty text.
    db->execute(QStringLiteral("update Impostazione set imp_Denominazione = ?, imp_Localita = ?, "
                               "imp_Stampa_Intestazione = -1, imp_Banca = null, imp_ABI = null"),
                {QStringLiteral("Ferramenta Bianchi S.n.c."), QStringLiteral("Lucca")});
    // Opened only after the update, because the test relies on the screen reading the record when
    // it is built.
    const auto screen = openScreen();

    EXPECT_EQ(screen->windowTitle(), QStringLiteral("Impostazioni"));
    EXPECT_EQ(text(screen.get(), "txtRagioneSociale")->text(), QStringLiteral("Ferramenta Bianchi S.n.c."));
    EXPECT_EQ(text(screen.get(), "txtLocalita")->text(), QStringLiteral("Lucca"));
    EXPECT_EQ(text(screen.get(), "txtBanca")->text(), QString());
    EXPECT_EQ(text(screen.get(), "txtABI")->text(), QString());
    EXPECT_TRUE(check(screen.get(), "chkIntestazione")->isChecked());
    EXPECT_FALSE(check(screen.get(), "chkStampaBanca")->isChecked());
    EXPECT_EQ(check(screen.get(), "chkStampaBanca")->text(),
              QStringLiteral("Stampa Dati Bancari in Fattura"));
    // The length limits are part of what the screen shows, so they are asserted alongside the
    // values.
    EXPECT_EQ(text(screen.get(), "txtRagioneSociale")->maxLength(), 120);
    EXPECT_EQ(text(screen.get(), "txtCIN")->maxLength(), 8);
    EXPECT_EQ(text(screen.get(), "txtPath")->maxLength(), 255);

    QStringList labels;
    // Only labels inside body() are collected. The expected texts, including the accented one
    // built from UTF-8, may appear in any order.
    for (const QLabel* label : screen->body()->findChildren<QLabel*>()) labels << label->text();
    for (const char* expected : {"Ragione sociale", "Cap - Località", "ABI - CAB - CIN", "Codice IBAN"})
        EXPECT_TRUE(labels.contains(QString::fromUtf8(expected))) << expected;
    // Opening a valid record must raise no dialog at all.
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

TEST_F(FrmImpostazioneTest, RegistraSavesAsTypedAndAsksForARestart) {
    {
        // The first screen lives only inside this block. It is gone before the record is checked
        // and a new screen is opened on the saved values.
        const auto screen = openScreen();
        text(screen.get(), "txtRagioneSociale")->setText(QStringLiteral("Rossi S.r.l."));
        // txtPath takes this text as typed, and the reopened screen must show it back unchanged.
        text(screen.get(), "txtPath")->setText(QStringLiteral("IT60X0542811101000000123456"));
        check(screen.get(), "chkStampaBanca")->setChecked(true);
        click(screen.get(), "cmdRegistra");

        // Registra raises exactly one information dialog and leaves the screen open.
        ASSERT_EQ(dialogs.shown().size(), 1);
        EXPECT_EQ(dialogs.last().text,
                  QStringLiteral("Riavviare il programma per rendere effettive le modifiche."));
        EXPECT_EQ(dialogs.last().icon, platform::Icon::Information);
        EXPECT_EQ(dialogs.last().title, QStringLiteral("Tessaro"));
        EXPECT_TRUE(screen->isVisible());
    }
    EXPECT_EQ(stored(QStringLiteral("imp_Denominazione")).toString(), QStringLiteral("Rossi S.r.l."));
    // A ticked box is stored as -1; an unticked one as 0, as checked at the end of this test.
    EXPECT_EQ(stored(QStringLiteral("imp_Stampa_Banca")).toInt(), -1);
    // A field left untouched is written as empty text, not as null.
    EXPECT_EQ(stored(QStringLiteral("imp_Indirizzo")), QVariant(QString()));

    const auto reopened = openScreen();
    EXPECT_EQ(text(reopened.get(), "txtPath")->text(), QStringLiteral("IT60X0542811101000000123456"));
    EXPECT_TRUE(check(reopened.get(), "chkStampaBanca")->isChecked());

    // Unticking and saving again overwrites the same record with 0.
    check(reopened.get(), "chkStampaBanca")->setChecked(false);
    click(reopened.get(), "cmdRegistra");
    EXPECT_EQ(stored(QStringLiteral("imp_Stampa_Banca")).toInt(), 0);
}

TEST_F(FrmImpostazioneTest, ChiudiSavesNothing) {
    db->execute(QStringLiteral("update Impostazione set imp_Denominazione = 'Rossi S.r.l.'"));
    const auto screen = openScreen();
    text(screen.get(), "txtRagioneSociale")->setText(QStringLiteral("Verdi S.p.A."));
    check(screen.get(), "chkIntestazione")->setChecked(true);
    // Command1 hides the screen, writes neither the changed text nor the ticked box, and raises no
    // dialog.
    click(screen.get(), "Command1");

    EXPECT_FALSE(screen->isVisible());
    EXPECT_EQ(stored(QStringLiteral("imp_Denominazione")).toString(), QStringLiteral("Rossi S.r.l."));
    EXPECT_EQ(stored(QStringLiteral("imp_Stampa_Intestazione")).toInt(), 0);
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

TEST_F(FrmImpostazioneTest, ATableWithoutRecordOpensEmptyAndGetsOneOnSave) {
    // With no row in Impostazione, the screen still opens without a dialog, and the first Registra
    // inserts exactly one row.
    db->execute(QStringLiteral("delete from Impostazione"));
    const auto screen = openScreen();
    EXPECT_TRUE(dialogs.shown().isEmpty());
    text(screen.get(), "txtRagioneSociale")->setText(QStringLiteral("Rossi S.r.l."));
    click(screen.get(), "cmdRegistra");

    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from Impostazione")).toInt(), 1);
    EXPECT_EQ(stored(QStringLiteral("imp_Denominazione")).toString(), QStringLiteral("Rossi S.r.l."));
    EXPECT_EQ(dialogs.last().text,
              QStringLiteral("Riavviare il programma per rendere effettive le modifiche."));
}

TEST_F(FrmImpostazioneTest, AMissingDatabaseIsReportedAndNeverCalledSaved) {
    // db is dropped and the path moved where the test expects no database file. Opening the screen
    // then reports one error dialog, and Registra reports a second error instead of the restart
    // message.
    db.reset();
    platform::appState().PathDatabase = folder.file(QStringLiteral("altrove/fatturazione.mdb"));
    const auto screen = openScreen();
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.last().title, QStringLiteral("Errore"));

    click(screen.get(), "cmdRegistra");
    ASSERT_EQ(dialogs.shown().size(), 2);
    EXPECT_EQ(dialogs.last().title, QStringLiteral("Errore"));
}

TEST_F(FrmImpostazioneTest, OnlyTheCompanyFieldsTakeTheFocusLook) {
    const auto screen = openScreen();
    // Focus changes reach widgets only in the active window, so the test activates the screen and
    // waits before calling setFocus.
    QApplication::setActiveWindow(screen.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
    // All eight fields are focused in turn. Only the five in the list below must turn bold; the
    // other three must stay plain.
    for (const char* name : {"txtRagioneSociale", "txtIndirizzo", "txtCap", "txtLocalita", "txtPartitaIVA",
                             "txtCodiceFiscale", "txtBanca", "txtPath"}) {
        QLineEdit* field = text(screen.get(), name);
        field->setFocus();
        const bool highlighted =
            QStringList{"txtRagioneSociale", "txtIndirizzo", "txtCap", "txtLocalita", "txtPartitaIVA"}
                .contains(QLatin1String(name));
        EXPECT_EQ(field->font().bold(), highlighted) << name;
        // Moving focus to txtCIN, which is in neither list, must drop the bold look again.
        text(screen.get(), "txtCIN")->setFocus();
        EXPECT_FALSE(field->font().bold()) << name << " after leaving";
    }
}

TEST_F(FrmImpostazioneTest, ElectronicInvoiceFrameStartsFromTheDefaultsAndSaves) {
    const auto screen = openScreen();
    auto* regime = screen->findChild<QComboBox*>(QStringLiteral("cboRegimeFiscale"));
    ASSERT_NE(regime, nullptr);
    // A fresh record starts with RF01 as item data and its label as shown text, with IT and 1 in
    // the two fields below.
    EXPECT_EQ(regime->currentData().toString(), QStringLiteral("RF01"));
    EXPECT_EQ(regime->currentText(), QStringLiteral("RF01 - Ordinario"));
    EXPECT_EQ(text(screen.get(), "txtNazione")->text(), QStringLiteral("IT"));
    EXPECT_EQ(text(screen.get(), "txtProgressivoInvio")->text(), QStringLiteral("1"));
    EXPECT_NE(screen->findChild<QWidget*>(QStringLiteral("fraFatturazioneElettronica")), nullptr);

    text(screen.get(), "txtProvincia")->setText(QStringLiteral("MI"));
    text(screen.get(), "txtREAUfficio")->setText(QStringLiteral("MI"));
    text(screen.get(), "txtREANumero")->setText(QStringLiteral("1234567"));
    // The progressive is the export's: shown, not typed, never saved back.
    QLineEdit* progressive = text(screen.get(), "txtProgressivoInvio");
    EXPECT_TRUE(progressive->isReadOnly());
    // The read-only field refuses typed keys, while setText from code still changes it. Neither
    // reaches the database, which keeps 1.
    QTest::keyClicks(progressive, QStringLiteral("42"));
    EXPECT_EQ(progressive->text(), QStringLiteral("1"));
    progressive->setText(QStringLiteral("42"));
    // findData looks the regime up by its stored code, not by its label.
    regime->setCurrentIndex(regime->findData(QStringLiteral("RF19")));
    click(screen.get(), "cmdRegistra");

    EXPECT_EQ(stored(QStringLiteral("imp_Provincia")).toString(), QStringLiteral("MI"));
    EXPECT_EQ(stored(QStringLiteral("imp_REA_Numero")).toString(), QStringLiteral("1234567"));
    EXPECT_EQ(stored(QStringLiteral("imp_Regime_Fiscale")).toString(), QStringLiteral("RF19"));
    EXPECT_EQ(stored(QStringLiteral("imp_Progressivo_Invio")).toInt(), 1);
}

TEST_F(FrmImpostazioneTest, ANumberFailingItsCheckIsWarnedAboutAndSavedAllTheSame) {
    const auto screen = openScreen();
    QApplication::setActiveWindow(screen.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
    struct Case {
        const char* field;
        const char* typed;
        QString warning;  // empty: none
    };
    // The two values in each pair differ only in their last character. The first of each pair must
    // raise the warning, the second none.
    const Case cases[] = {
        {"txtPartitaIVA", "01234567890",
         QStringLiteral("La partita IVA inserita non è corretta: la cifra di controllo non corrisponde.")},
        {"txtPartitaIVA", "01234567897", QString()},
        {"txtCodiceFiscale", "RSSMRA85T10A562T",
         QStringLiteral(
             "Il codice fiscale inserito non è corretto: il carattere di controllo non corrisponde.")},
        {"txtCodiceFiscale", "RSSMRA85T10A562S", QString()},
    };
    for (const Case& c : cases) {
        // Counting before each case keeps a dialog from an earlier case from satisfying this one.
        const qsizetype before = dialogs.shown().size();
        QLineEdit* field = text(screen.get(), c.field);
        // The check runs on leaving the field. So the field gets focus, is cleared and typed into,
        // and then focus moves to txtBanca.
        field->setFocus();
        field->clear();
        QTest::keyClicks(field, QString::fromLatin1(c.typed));
        text(screen.get(), "txtBanca")->setFocus();
        if (c.warning.isEmpty()) {
            EXPECT_EQ(dialogs.shown().size(), before) << c.typed;
        } else {
            ASSERT_EQ(dialogs.shown().size(), before + 1) << c.typed;
            EXPECT_EQ(dialogs.last().text, c.warning);
            EXPECT_EQ(dialogs.last().icon, platform::Icon::Information);
        }
    }
    // A value that fails the check is still saved by Registra, so the warning never blocks the
    // save.
    text(screen.get(), "txtPartitaIVA")->setText(QStringLiteral("01234567890"));
    click(screen.get(), "cmdRegistra");
    EXPECT_EQ(stored(QStringLiteral("imp_Partita_Iva")).toString(), QStringLiteral("01234567890"));
}

TEST_F(FrmImpostazioneTest, TheEmailTemplatesStartFromTheDefaultsAndKeepTheirLines) {
    const auto screen = openScreen();
    auto* body = screen->findChild<QPlainTextEdit*>(QStringLiteral("txtEmailTesto"));
    ASSERT_NE(body, nullptr);
    EXPECT_NE(screen->findChild<QWidget*>(QStringLiteral("fraEmail")), nullptr);
    EXPECT_EQ(text(screen.get(), "txtEmailOggetto")->text(),
              QStringLiteral("{documento} n. {numero} del {data}"));
    // Only the start of the default body is checked. The placeholders in braces are kept literally
    // in both templates.
    EXPECT_TRUE(body->toPlainText().startsWith(QStringLiteral("Gentile {cliente},\n\nin allegato")));

    text(screen.get(), "txtEmailOggetto")->setText(QStringLiteral("{documento} {numero}"));
    // Line breaks, including a blank line, must come back from the column exactly as set.
    body->setPlainText(QStringLiteral("Buongiorno,\nin allegato il documento.\n\n{azienda}"));
    click(screen.get(), "cmdRegistra");
    EXPECT_EQ(stored(QStringLiteral("imp_Email_Oggetto")).toString(), QStringLiteral("{documento} {numero}"));
    EXPECT_EQ(stored(QStringLiteral("imp_Email_Testo")).toString(),
              QStringLiteral("Buongiorno,\nin allegato il documento.\n\n{azienda}"));
}
