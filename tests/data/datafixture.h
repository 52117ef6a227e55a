#pragma once

#include "data/database.h"

#include <gtest/gtest.h>
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace testing_support {

// A fresh main database in a temporary folder, with an open connection.
class DataFixture : public ::testing::Test {
protected:
    DataFixture();

    QString file(const QString& name) const { return m_dir.filePath(name); }
    // Fills the main database with a few customers, documents, lines, articles and journal entries.
    void seed();

    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<data::Database> m_db;
};

// Writes a file that is not a database.
void writeFile(const QString& path, const QByteArray& bytes);
// The bytes of a file, to show that a refused file was left untouched.
QByteArray fileBytes(const QString& path);
// Runs engine text on a file without the data layer (to build foreign or damaged files).
void rawExec(const QString& path, const QString& sql);
// The first column of the first row of engine text run on a file without the data layer.
qlonglong rawScalar(const QString& path, const QString& sql);

}  // namespace testing_support
