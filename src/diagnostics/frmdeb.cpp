/*
 * Builds and runs a modal viewer over the log table "debby": a toolbar and a grid of line edits,
 * each bound through kFields to one column of the primary recordset. showModal first opens the
 * file with the logger's password and reads the table once, so a file that fails throws before any
 * window exists. load then points the recordset at the stored path and opens the records. The
 * RecordScreen overrides below all read m_fields, which the constructor fills in kFields order,
 * and kId and kClasse index into it.
 */
#include "diagnostics/frmdeb.h"

#include "data/database.h"
#include "data/datasource.h"
#include "data/recordset.h"
#include "diagnostics/deb.h"
#include "diagnostics/trap.h"
#include "skin/imagetoolbar.h"
#include "ui/boundlineedit.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace diagnostics {

namespace {

// The same query is used for the check in showModal and for the records in load, so the check
// tests exactly what the viewer will open.
const QString kStatement = QStringLiteral("select * from debby");

// One row of the form: the edit's object name, its caption, the bound column, and a maximum length
// where 0 leaves the edit's default.
struct Field {
    const char* name;
    const char* label;
    const char* column;
    int maxLength;
};

// Indexes into both kFields and m_fields: 0 is the deb_id row and 1 the deb_Classe row, so they
// must follow the order of the array.
constexpr int kId = 0;
constexpr int kClasse = 1;

// The order gives the grid rows; its seven entries match kFieldCount, the bound of the
// constructor's loop and the size of m_fields.
const Field kFields[] = {
    {"txtID", "ID Log", "deb_id", 0},
    {"txtClasse", "Classe", "deb_Classe", 50},
    {"txtDataOra", "Data - Ora", "deb_Data_Ora", 50},
    {"txtDescrizioneErrore", "Descrizione Errore", "deb_Err_Descrizione", 50},
    {"txtNumeroErrore", "Numero Errore", "deb_err_Numero", 11},
    {"txtRoutine", "Routine Chiamante", "deb_Err_Routine", 30},
    {"txtNota", "Nota", "deb_Err_Nota", 100},
};

// Built on each call, so the probe in showModal and the recordset in load both connect with the
// password Deb holds at that moment.
QString logConnect() {
    return QStringLiteral(";PWD=") + Deb::instance().password();
}

// Filled by position, so the order of these texts must follow the declaration of
// skin::RecordScreen::Texts; the last one is left empty.
skin::RecordScreen::Texts logTexts() {
    // The shared start of the three warnings about unsaved data.
    const QString notSaved = QStringLiteral("I dati non sono stati salvati. Salvare prima di ");
    return {QStringLiteral("frmDeb.imgToolbar1_Click"),
            QStringLiteral("frmDeb.Form_Unload"),
            notSaved + QStringLiteral("inserire un nuovo Log."),
            notSaved + QStringLiteral("cercare un Log."),
            notSaved + QStringLiteral("cancellare un dato log."),
            QStringLiteral("Cancellare definitivamente dato Log corrente?"),
            QStringLiteral("Inserimento eseguito"),
            QStringLiteral("Il Log è stato salvato"),
            {}};
}

}  // namespace

// Only builds widgets; the database is opened in load, not here.
frmDeb::frmDeb(const QString& databasePath, QWidget* parent)
    : skin::RecordScreen(QStringLiteral("frmDeb"), QStringLiteral("Lettura file Log"), logTexts(), parent),
      m_databasePath(databasePath) {
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowModality(Qt::ApplicationModal);
    datPrimaryRs().setObjectName(QStringLiteral("datLog"));

    auto* column = new QVBoxLayout(body());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    skin::ImageToolbar* toolbar = buildToolbar(skin::ImageToolbar::documentPictures(), 150);
    toolbar->findChild<QLineEdit*>()->setObjectName(QStringLiteral("txtRecords"));
    column->addWidget(toolbar);

    auto* grid = new QGridLayout;
    grid->setContentsMargins(12, 12, 12, 12);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(7);
    // Row i of the grid holds kFields[i]; the label is made the edit's buddy, so its shortcut
    // moves focus to the edit.
    for (int i = 0; i < kFieldCount; ++i) {
        const Field& field = kFields[i];
        auto* edit = new ui::BoundLineEdit(body());
        edit->setObjectName(QString::fromLatin1(field.name));
        if (field.maxLength > 0) edit->setMaxLength(field.maxLength);
        edit->setFocusHighlight(true);
        edit->bind(&datPrimaryRs(), QString::fromUtf8(field.column));
        auto* label = skin::captionLabel(QString::fromUtf8(field.label), body());
        label->setBuddy(edit);
        grid->addWidget(label, i, 0);
        grid->addWidget(edit, i, 1);
        // Stored at the same index as in kFields, which is what kId, kClasse and worthKeeping rely
        // on.
        m_fields[static_cast<size_t>(i)] = edit;
    }
    // The counter is the engine's to give.
    m_fields[kId]->setReadOnly(true);
    // Click-only focus takes the read-only ID out of the tab order.
    m_fields[kId]->setFocusPolicy(Qt::ClickFocus);
    m_fields[kId]->setFocusHighlight(false);
    m_fields[kId]->setFixedWidth(90);
    grid->setColumnStretch(1, 1);
    column->addLayout(grid);
    column->addStretch();
    resize(640, 330);
}

frmDeb::~frmDeb() = default;

// The inner block closes the probe database before the viewer opens its own connection to the same
// file.
void frmDeb::showModal(const QString& databasePath) {
    {
        // A file that is no log database readable with the password is refused before any window.
        auto database = data::Database::open(databasePath, logConnect());
        // Opening a recordset on the statement is what makes a wrong password or a file without
        // the table throw here.
        database->openRecordset(kStatement)->close();
        database->close();
    }
    // The viewer lives on the stack and is destroyed when showAndWait returns.
    frmDeb viewer(databasePath);
    viewer.showAndWait();
}

// The toolbar is filled inside a trap step, so a failure there is reported and the recordset is
// still opened. Path and connect string must be set before openRecords, and focus goes to Classe
// only when opening succeeded.
void frmDeb::load() {
    Trap trap{QStringLiteral("frmDeb.Form_Load")};
    trap.step([&] { PopolaToolBar(QPoint(45, 90)); });
    datPrimaryRs().setDatabaseName(m_databasePath);
    datPrimaryRs().setConnect(logConnect());
    if (openRecords(kStatement)) m_fields[kClasse]->setFocus(Qt::OtherFocusReason);
}

// Starts at kClasse, so the read-only ID never counts; a Nota made of spaces alone trims to empty
// and does not make the record worth keeping.
bool frmDeb::worthKeeping() const {
    for (int i = kClasse; i < kFieldCount; ++i)
        if (!m_fields[static_cast<size_t>(i)]->text().trimmed().isEmpty()) return true;
    return false;
}

// Focus moves to Classe even when addNew failed inside the trap.
void frmDeb::startNewRecord(Trap& trap) {
    trap.step([&] { datPrimaryRs().addNew(); });
    m_fields[kClasse]->setFocus(Qt::OtherFocusReason);
}

// Sets the enabled state of the edits through recordShown, then shows the message that no data is
// available.
void frmDeb::startFirstRecord() {
    recordShown();
    tell(QStringLiteral("Nessun dato disponibile."));
}

// For position 3 of 10 this gives "Log Record N°3 di 10".
QString frmDeb::positionText(int position, int count) const {
    return QStringLiteral("Log Record N°%1 di %2").arg(position).arg(count);
}

void frmDeb::newRecordWritten(Trap& trap) {
    // The message is shown only when standOnNewRecord answers true.
    if (standOnNewRecord(trap)) tell(QStringLiteral("Inserimento eseguito"));
}

void frmDeb::recordShown() {
    // Without a record there is nothing to type into: an empty table shows an empty form.
    const data::Recordset* records = datPrimaryRs().recordset();
    // An empty recordset is at both bof and eof, so with no add in progress onRecord is false and
    // every edit is disabled; a null recordset gives false too.
    const bool onRecord =
        editMode() == data::EditMode::Adding || (records && !records->bof() && !records->eof());
    for (ui::BoundLineEdit* field : m_fields) field->setEnabled(onRecord);
}

}  // namespace diagnostics
