#pragma once

#include "skin/recordscreen.h"

#include <array>

namespace ui {
class BoundLineEdit;
}

namespace diagnostics {

// The viewer of the log database: the records of "debby" one at a time, with the image toolbar to
// add, save, delete and move through them and the position "Log Record N°n di m". A plain modal
// window over the program, not a screen of the main window.
class frmDeb : public skin::RecordScreen {
    Q_OBJECT
public:
    // The database is opened when the screen loads, with the logger's password.
    explicit frmDeb(const QString& databasePath, QWidget* parent = nullptr);
    ~frmDeb() override;

    // Shows the viewer on the log database at path and waits until it is closed. A file that cannot
    // be read as a log database throws data::DbError and shows nothing.
    static void showModal(const QString& databasePath);

    // The full path of the log database.
    const QString& p_Nome_Database() const { return m_databasePath; }

protected:
    void load() override;

    bool requiredFieldsFilled() const override { return true; }
    QString requiredFieldsMessage() const override { return {}; }
    bool worthKeeping() const override;
    void startNewRecord(diagnostics::Trap& trap) override;
    void startFirstRecord() override;
    void openSearch() override {}
    bool printable() const override { return false; }
    QString positionText(int position, int count) const override;
    void newRecordWritten(diagnostics::Trap& trap) override;
    void recordShown() override;

private:
    static constexpr int kFieldCount = 7;

    QString m_databasePath;
    std::array<ui::BoundLineEdit*, kFieldCount> m_fields{};
};

}  // namespace diagnostics
