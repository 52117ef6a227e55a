#pragma once

#include "data/datafixture.h"
#include "support/programfolderfixture.h"
#include "support/scripteddialogs.h"

#include <gtest/gtest.h>
#include <QString>

namespace maintenance_test {

using testing_support::fileBytes;

// A program folder whose main database is the program's database, with scripted dialogs.
class MaintenanceFixture : public ::testing::Test {
protected:
    MaintenanceFixture();

    const QString& database() const { return m_database; }
    // Adds invoices with four lines each and a few customers, in one statement per table.
    void addInvoices(int count) const;
    qlonglong count(const QString& table) const;
    QString integrity() const;

    testing_support::ProgramFolderFixture m_folder;
    testing_support::ScriptedDialogs m_dialogs;

private:
    QString m_database;
};

// A leaf page of a table or index, the n-th in the file's order (-1: the middle one).
qlonglong leafPage(const QString& path, const QString& object, int n = -1);
// How many rows a leaf page holds.
qlonglong rowsOnPage(const QString& path, qlonglong page);
// Overwrites a page with garbage, past its first bytes, as a bad sector would.
void damagePage(const QString& path, qlonglong page);

}  // namespace maintenance_test
