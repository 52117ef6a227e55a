#pragma once

#include "recordingoutput.h"
#include "reports/reportdocument.h"
#include "reports/reportrequest.h"
#include "support/fixedclock.h"
#include "support/programfolderfixture.h"
#include "support/scripteddialogs.h"

#include <gtest/gtest.h>
#include <QRectF>
#include <QVariantList>
#include <memory>

namespace data {
class Database;
}

namespace reports_test {

// A program folder with a fresh main database and the shipped templates, a fixed clock, scripted
// dialogs, a request of its own and an output that records what it is given.
class ReportFixture : public ::testing::Test {
protected:
    ReportFixture();
    ~ReportFixture() override;

    data::Database& db() { return *m_db; }
    void exec(const QString& sql, const QVariantList& params = {});
    // A customer; returns its code.
    qlonglong addCustomer(const QString& name);
    // The settings record: company data, bank data and its two switches.
    void setCompany(bool stampaBanca);
    // A header of table (Fattura, DDT, NotaCredito, Preventivo) and its lines, each line
    // {description, quantity, price, VAT code}; totals worked out from the VAT table.
    void addDocument(const QString& table, const QVariant& number, qlonglong customer,
                     const std::vector<std::tuple<QString, double, double, int>>& lines,
                     const QString& note = {});

    // The text of the pages as pdftotext reads it back from a PDF of the document. When the
    // environment names a folder in TESSARO_REPORT_SAMPLES, the PDF is kept there to look at.
    QString pdfText(const reports::ReportDocument& document, const QString& name);
    // The last job's document, written as a PDF and read back.
    QString lastPdfText(const QString& name);

    // A word of a PDF as pdftotext -bbox reads it back: its page (0-based) and its box in points.
    struct PdfWord {
        QString text;
        int page = 0;
        QRectF box;
    };
    std::vector<PdfWord> pdfWords(const reports::ReportDocument& document, const QString& name);
    // Every two words of a page that print over each other, one description per pair.
    static QStringList overprints(const std::vector<PdfWord>& words);
    // The words of a page joined with blanks, in the order pdftotext reads them.
    static QString joined(const std::vector<PdfWord>& words);

    testing_support::ProgramFolderFixture m_folder;
    testing_support::FixedClock m_clock;
    testing_support::ScriptedDialogs m_dialogs;
    RecordingOutput m_output;
    reports::ReportRequest m_request;

private:
    std::unique_ptr<data::Database> m_db;
};

// The same with the company's letterhead switched on and one customer, for whole printed pages.
class LetterheadFixture : public ReportFixture {
protected:
    void SetUp() override;
    // Fails for each expected text that the text does not hold.
    static void expectAll(const QString& text, const QStringList& expected);

    qlonglong m_customer = 0;
};

// Every text of a page joined with blanks, for checks that do not go through a PDF.
QString pageText(const reports::ReportPage& page);

}  // namespace reports_test
