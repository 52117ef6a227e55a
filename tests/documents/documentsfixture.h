#pragma once

#include "data/database.h"
#include "support/fixedclock.h"
#include "support/programfolderfixture.h"
#include "support/scripteddialogs.h"

#include <gtest/gtest.h>
#include <QVariant>
#include <memory>
#include <ostream>

// Readable values in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QVariant& value, std::ostream* os) {
    *os << value.typeName() << '(' << value.toString().toStdString() << ')';
}

namespace documents_test {

// A program folder with a fresh main database, a fixed clock (15 June 2005) and scripted dialogs,
// plus shortcuts to put documents, lines, customers, articles and VAT codes into it.
class DocumentsFixture : public ::testing::Test {
protected:
    DocumentsFixture();

    void addInvoice(const QString& number, const QVariant& customer = QVariant(),
                    const QString& date = "2005-06-01");
    void addLine(const QString& number, const QString& description, double quantity, double price,
                 double amount, double total, const QVariant& vat = QVariant());
    QVariant addCustomer(const QString& name);
    void addArticle(const QString& code, const QString& description, double euro, const QVariant& vat);
    // A VAT code of its own with the given rate; answers its code.
    QVariant addVat(double rate, const QString& description);
    int count(const QString& sql, const QVariantList& params = {});
    // The lines of the day's log file.
    QStringList logLines() const;

    testing_support::ProgramFolderFixture folder;
    testing_support::FixedClock clock;
    testing_support::ScriptedDialogs dialogs;
    std::unique_ptr<data::Database> db;
};

}  // namespace documents_test
