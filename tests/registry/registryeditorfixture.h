#pragma once

#include "data/database.h"
#include "registry/frmanagrafica.h"
#include "reports/fontmetricsmeasurer.h"
#include "reports/output.h"
#include "support/fixedclock.h"
#include "support/programfolderfixture.h"
#include "support/scripteddialogs.h"
#include "ui/screens.h"

#include <gtest/gtest.h>
#include <QLineEdit>
#include <QList>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QString>
#include <memory>

namespace registry_tests {

// Keeps the report jobs instead of showing them.
class RecordingOutput final : public reports::Output {
public:
    const reports::TextMeasurer& measurer() const override { return m_measurer; }
    void deliver(const reports::ReportJob& job) override { jobs << job; }
    QList<reports::ReportJob> jobs;

private:
    reports::FontMetricsMeasurer m_measurer;
};

// A program folder with a fresh database, a main window's screen area with the registry editor
// registered, scripted dialogs, a fixed clock and a recording report output.
class RegistryEditorTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Customers "Cliente 1".."Cliente n", each with address and town.
    void addCustomers(int count);
    int customerCount();
    registry::frmAnagrafica* openEditor();
    bool waitUntilClosed();

    QLineEdit* line(registry::frmAnagrafica* editor, int index);
    QPlainTextEdit* text(registry::frmAnagrafica* editor, int index);
    QString position(registry::frmAnagrafica* editor);
    // Replaces a field's text as the user would type it.
    void type(registry::frmAnagrafica* editor, int index, const QString& value);
    // Lines of today's failure log.
    QStringList logLines() const;

    testing_support::ProgramFolderFixture m_folder;
    testing_support::FixedClock m_clock;
    testing_support::ScriptedDialogs m_dialogs;
    RecordingOutput m_output;
    QMdiArea m_area;
    ui::Screens m_screens{&m_area};
    std::unique_ptr<data::Database> m_db;
};

}  // namespace registry_tests
