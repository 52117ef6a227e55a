#pragma once

#include "data/datasource.h"
#include "data/editmode.h"
#include "skin/skinnedscreen.h"

#include <QPointer>

class QCloseEvent;
class QLineEdit;
class QMdiSubWindow;

namespace data {
class Database;
}  // namespace data

namespace diagnostics {
class Trap;
}

namespace skin {

class ImageToolbar;

// A screen that shows one record of a table at a time through its data source "datPrimaryRs",
// with the image toolbar of new, search, save, delete, print and the four moves: the invoice
// editor, the registry editor and every editor after them. The protocol is written here once:
// the toolbar's dispatch under one failure trap, the refusals while the record is changed, save
// and delete, the moves, the position text, the keys and tooltips of the actions, and the leave
// guard of its data source. Every way of leaving the record (a move, New, a search, the closing of
// the screen or of the program, another screen asking for a record, an import, a refresh) passes
// that guard: a changed record is written only when it passes the same required-field check as
// Save (a new one through writeNewRecord, as Save writes it); otherwise the user chooses between
// discarding the changes and staying on it. What is pending beside the record (a grid's line) goes
// with it: written with it, or discarded with it. A new record that holds nothing worth keeping is
// dropped without a question. When the records cannot be read at all the user is told and the
// screen closes, and the program goes on.
class RecordScreen : public SkinnedScreen {
    Q_OBJECT
public:
    // The toolbar buttons, numbered as on the toolbar.
    enum Button { New = 1, Search, Save, Delete, Print, First, Previous, Next, Last };

    // The texts of one screen.
    struct Texts {
        QString toolbarRoutine;  // routine label of the toolbar actions, "frmFattura.toolbar_Buttonclick"
        QString unloadRoutine;   // routine label of the closing
        QString newRefused;      // New, Search, Delete while the record is changed
        QString searchRefused;
        QString deleteRefused;
        QString deleteQuestion;
        QString savedFirst;  // the first record of an empty table; the screen then closes
        QString saved;
        QString printRefused;  // Print of a record not yet written
    };

    RecordScreen(const QString& name, const QString& caption, const Texts& texts, QWidget* parent = nullptr);
    ~RecordScreen() override;

    data::DataSource& datPrimaryRs() const { return *m_datPrimaryRs; }
    // The record's edit state: none, editing or adding.
    data::EditMode editMode() const;

public Q_SLOTS:
    // The action of toolbar button `index`, as a click or its key runs it.
    void runAction(int index);

protected:
    // The image toolbar with `pictures` (the nine actions first) and the position box; the nine
    // actions get their tooltips and keys.
    ImageToolbar* buildToolbar(const QStringList& pictures, int positionWidth);
    ImageToolbar* toolbar() const { return m_toolbar; }
    // Places the toolbar's buttons; for load().
    void PopolaToolBar(QPoint firstButtonTwips);
    // Opens the records of the statement and stands on the first, or starts the first record of an
    // empty table. False when they cannot be read: the user has been told and the screen closes.
    bool openRecords(const QString& statement);

    // What sets one screen apart.
    virtual bool requiredFieldsFilled() const = 0;
    virtual QString requiredFieldsMessage() const = 0;
    // Whether a new record holds anything the user gave it; an empty one is dropped when left.
    virtual bool worthKeeping() const = 0;
    // A new record, ready for typing (New).
    virtual void startNewRecord(diagnostics::Trap& trap) = 0;
    // The new record that an empty table opens on.
    virtual void startFirstRecord();
    virtual void openSearch() = 0;
    // Deletes the current record (inside a transaction, after the question).
    virtual void deleteRecord(data::Database& database);
    // Whether the screen prints its record; one that does not leaves Print without effect.
    virtual bool printable() const { return true; }
    virtual void printRecord(diagnostics::Trap& trap) {}
    // "Fattura: 3 di 10": position from 1, 0 for a new record.
    virtual QString positionText(int position, int count) const = 0;
    // Anything pending beside the record (a grid's line) is written; false when that failed (the
    // failure has been reported).
    virtual bool commitPending() { return true; }
    // Whether anything is pending beside the record.
    virtual bool hasPendingBeside() const { return false; }
    // Drops what is pending beside the record.
    virtual void discardPending() {}
    // Writes the new record for Save; false when it was not written (the user has been told).
    virtual bool writeNewRecord(diagnostics::Trap& trap);
    // After Save has written a new record: the editors close on the first record of an empty
    // table and otherwise stand on the new record, written again, and confirm it.
    virtual void newRecordWritten(diagnostics::Trap& trap);
    // Drops what belongs to a new record that is being discarded.
    virtual void discardNewRecord() {}
    // Buttons beyond the nine.
    virtual void extraAction(int index, diagnostics::Trap& trap);
    // After the record shown or its state has changed.
    virtual void recordShown() {}
    // The first record of an empty table was saved; the screen closes after this.
    virtual void firstRecordSaved() {}
    // The screen became the active one.
    virtual void activated() {}

    // The required-field check of Save: tells why and answers false when it fails.
    bool VerificaCampiObbligatori();
    // The leave guard's answer: the record and what is pending beside it are written (a new record
    // as Save writes it), discarded on request, or kept on screen (Stay).
    data::DataSource::LeaveAnswer answerLeave();
    // Runs the leave guard now and shows where it left the screen: false when the user stayed.
    bool mayLeaveRecord();
    // Reads the records again and stands on the last, where a new record is; false when it failed.
    bool standOnNewRecord(diagnostics::Trap& trap);
    // Writes the record now as Save does, without confirming; false when it could not be written.
    bool writeRecord(diagnostics::Trap& trap);
    void tell(const QString& text) const;
    void closeEvent(QCloseEvent* event) override;

private:
    class ActionKeys;
    void showPosition();
    void newRecord(diagnostics::Trap& trap);
    void search();
    void save(diagnostics::Trap& trap);
    void deleteCurrent(diagnostics::Trap& trap);
    void print(diagnostics::Trap& trap);
    void move(diagnostics::Trap& trap, int button);
    void watchActivation();
    void closeLater();

    Texts m_texts;
    data::DataSource* m_datPrimaryRs;
    ImageToolbar* m_toolbar = nullptr;
    QLineEdit* m_txtToolBar = nullptr;
    QPointer<QMdiSubWindow> m_window;
    bool m_unreadable = false;   // the records could not be read: the screen closes without asking
    bool m_dropping = false;     // the user agreed to drop what could not be written
    bool m_leaveFailed = false;  // the last leave stopped because a write failed, not by the user's choice
};

}  // namespace skin
