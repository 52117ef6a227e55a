// What the invoice editor shows, what the archive holds and what the printed PDF says agree to the
// cent, on the cases where roundings part: halves of a cent (1,005, 1,015 and 0,285 as amounts and as
// taxes), many small lines, thousands, a negative line and nine VAT codes on one invoice. Unit prices
// keep their decimals on screen and paper.
#include "data/recordset.h"
#include "documents/documenteditor.h"
#include "editorfixture.h"
#include "reports/qtoutput.h"
#include "ui/datagrid.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>
#include <cmath>

using documents::DocumentEditor;
using documents_test::EditorFixture;

namespace {

// Checks that invoice figures agree on screen, in the database and in the printed PDF. The fixture
// routes printing to a PDF writer. The test creates one invoice per case and opens the editor. For
// each case it moves to that invoice, types the lines into the grid and commits each row. It then
// prints, and only after that reads the grid cells, the stored line and header amounts, and the
// pdftotext layout of the PDF. The enum gives the grid's column indices, from Numero at 0 to
// Totale at 6.
enum { Numero, Descrizione, Quantita, Prezzo, Importo, Iva, Totale };

// One line as typed, with what it must come to.
struct Line {
    // Typed exactly as a user would, in Italian format, and matched verbatim in the printed row.
    QString quantity, price;
    // A VAT percentage, turned into an IVA code by vatCode before it is entered, and printed as
    // "rate%".
    int rate;
    // Expected line amount and line total with VAT, as formatted by cents().
    QString amount, withVat;
    QString shownPrice = {};  // on screen and paper; empty: as typed
};
// One expected VAT summary row on the printed page: description, taxable, rate and tax.
struct Group {
    int rate;
    QString taxable, tax;
};
// name labels failures through SCOPED_TRACE; taxable, tax and total are the invoice-level figures.
struct Case {
    const char* name;
    QList<Line> lines;
    QList<Group> groups;
    QString taxable, tax, total;
};

// The amounts as the program writes them on screen and paper.
QString cents(double value) {
    // The Italian locale uses a comma for decimals and a dot for thousands, so 1000 gives
    // "1.000,00"; 'f' with 2 rounds to two places.
    return QLocale(QLocale::Italian).toString(value, 'f', 2);
}

class FiguresAgree : public EditorFixture {
protected:
    // m_pdfOutput is already built when this body runs, because members are initialised before the
    // constructor body.
    FiguresAgree() {
        // The program's own output, on a machine without printers: every print becomes a PDF.
        reports::setOutput(&m_pdfOutput);
        // Adds IVA rows for rates 1, 2, 3 and 20; vatCode and vatDescription find rows by rate.
        for (int rate : {1, 2, 3, 20}) addVat(rate, QStringLiteral("Aliquota %1%").arg(rate));
    }
    // Clears the global output before the member it points to is destroyed, so later code does not
    // reach a dead object.
    ~FiguresAgree() override { reports::setOutput(nullptr); }

    QVariant vatCode(int rate) {
        return db->scalar("select IVA_Codice from IVA where IVA_Aliquota = ?", {rate});
    }
    QString vatDescription(int rate) {
        return db->scalar("select IVA_Descrizione from IVA where IVA_Aliquota = ?", {rate}).toString();
    }

    // A cell as the grid draws it.
    QString shown(int row, int column) const {
        // DisplayRole gives the formatted text the user sees, not the underlying number.
        return grid()->view()->model()->index(row, column).data(Qt::DisplayRole).toString();
    }

    // Prints the document shown on the printer and reads back the PDF written in its place.
    QString printedText() {
        QDir stampe(folder.file("stampe"));
        // Emptied first so the listing below can only find the PDF from this print.
        stampe.removeRecursively();
        // With preview off, Print goes straight to output.
        widget<QCheckBox>("chkAnteprima")->setChecked(false);
        field("txtCopie")->setText("1");
        click(DocumentEditor::Print);
        const QStringList files = stampe.entryList({"*.pdf"}, QDir::Files);
        // Exactly one PDF is expected from one copy; any other count fails and yields empty text,
        // which the test then rejects.
        EXPECT_EQ(files.size(), 1);
        if (files.size() != 1) return {};
        QProcess pdftotext;
        // -layout keeps each printed row's columns on one text line, which the row patterns rely
        // on; "-" sends the text to standard output.
        pdftotext.start("pdftotext", {"-layout", stampe.filePath(files.first()), "-"});
        pdftotext.waitForFinished(30000);
        return QString::fromUtf8(pdftotext.readAllStandardOutput());
    }

    reports::QtOutput m_pdfOutput{nullptr, reports::DocumentPrinter([] { return QList<QPrinterInfo>(); })};
};

// A row of the printed text: the texts in order, blanks between them, nothing else on the row.
void expectRow(const QString& text, const QStringList& cells) {
    // Cells are escaped so dots and other symbols match literally, as in "1.000,00".
    QStringList escaped;
    for (const QString& cell : cells) escaped << QRegularExpression::escape(cell);
    // Anchored per line in multiline mode, so {"IVA", "0,30"} matches "   IVA      0,30  " but not
    // a line with extra text.
    const QRegularExpression row("^\\s*" + escaped.join("\\s+") + "\\s*$",
                                 QRegularExpression::MultilineOption);
    EXPECT_TRUE(row.match(text).hasMatch()) << cells.join(" | ").toStdString();
}

// A stored amount: held to the cent, and the cents expected.
void expectStoredCents(const QVariant& stored, const QString& expected, const std::string& what) {
    const double value = stored.toDouble();
    // Catches sub-cent storage: 1.005 gives 100.5 hundredths, half a unit from any integer, so it
    // fails even if it would format as expected.
    EXPECT_NEAR(value * 100, std::round(value * 100), 1e-6) << what << " holds more than cents: " << value;
    EXPECT_EQ(cents(value), expected) << what;
}

}  // namespace

TEST_F(FiguresAgree, ScreenArchiveAndPdfOnAwkwardCases) {
    // Tax is computed per VAT group, not summed from line taxes. For three lines of 0,333 at 22%,
    // each line is 0,33 + 0,07 = 0,40, but the group tax is 0,99 × 22% = 0,2178 → 0,22, so the
    // total is 1,21, not 1,20. For 3 × 0,095 at 1%, the amount 0,285 rounds to 0,29 and its tax
    // 0,0029 to 0,00.
    const QList<Case> cases = {
        {"10,05 at 10% with 0,05 at 20%",
         {{"1", "10,05", 10, "10,05", "11,06"}, {"1", "0,05", 20, "0,05", "0,06"}},
         {{10, "10,05", "1,01"}, {20, "0,05", "0,01"}},
         "10,10",
         "1,02",
         "11,12"},
        {"three lines of 0,333",
         {{"1", "0,333", 22, "0,33", "0,40"},
          {"1", "0,333", 22, "0,33", "0,40"},
          {"1", "0,333", 22, "0,33", "0,40"}},
         {{22, "0,99", "0,22"}},
         "0,99",
         "0,22",
         "1,21"},
        {"3 x 0,333 on one line",
         {{"3", "0,333", 22, "1,00", "1,22"}},
         {{22, "1,00", "0,22"}},
         "1,00",
         "0,22",
         "1,22"},
        {"1.000",
         {{"1", "1000", 22, "1.000,00", "1.220,00", "1.000,00"}},
         {{22, "1.000,00", "220,00"}},
         "1.000,00",
         "220,00",
         "1.220,00"},
        {"a negative line",
         {{"1", "10", 10, "10,00", "11,00", "10,00"}, {"1", "-0,05", 10, "-0,05", "-0,06"}},
         {{10, "9,95", "1,00"}},
         "9,95",
         "1,00",
         "10,95"},
        {"nine VAT codes",
         {{"1", "0,05", 22, "0,05", "0,06"},
          {"1", "10,05", 10, "10,05", "11,06"},
          {"3", "0,333", 5, "1,00", "1,05"},
          {"1", "12,375", 4, "12,38", "12,88"},
          {"1", "7,77", 0, "7,77", "7,77"},
          {"1", "50,50", 1, "50,50", "51,01"},
          {"2", "0,125", 2, "0,25", "0,26"},
          {"1", "16,50", 3, "16,50", "17,00"},
          {"1", "1000", 20, "1.000,00", "1.200,00", "1.000,00"}},
         {{22, "0,05", "0,01"},
          {10, "10,05", "1,01"},
          {5, "1,00", "0,05"},
          {4, "12,38", "0,50"},
          {0, "7,77", "0,00"},
          {1, "50,50", "0,51"},
          {2, "0,25", "0,01"},
          {3, "16,50", "0,50"},
          {20, "1.000,00", "200,00"}},
         "1.098,50",
         "202,59",
         "1.301,09"},
        {"a price of six decimals",
         {{"2", "0,123456", 22, "0,25", "0,31"}},
         {{22, "0,25", "0,06"}},
         "0,25",
         "0,06",
         "0,31"},
        {"amounts of 1,005, 1,015 and 0,285",
         {{"1", "1,005", 10, "1,01", "1,11"},
          {"1", "1,015", 20, "1,02", "1,22"},
          {"3", "0,095", 1, "0,29", "0,29"}},
         {{10, "1,01", "0,10"}, {20, "1,02", "0,20"}, {1, "0,29", "0,00"}},
         "2,32",
         "0,30",
         "2,62"},
        {"taxes of 1,005, 1,015 and 0,285",
         {{"1", "50,25", 2, "50,25", "51,26"},
          {"1", "10,15", 10, "10,15", "11,17"},
          {"1", "9,50", 3, "9,50", "9,79"}},
         {{2, "50,25", "1,01"}, {10, "10,15", "1,02"}, {3, "9,50", "0,29"}},
         "69,90",
         "2,32",
         "72,22"},
    };
    // Numbers are zero-padded to five digits, so case 3 is "05-00003"; all invoices exist before
    // the editor opens.
    for (int n = 1; n <= cases.size(); ++n)
        addInvoice(QStringLiteral("05-%1").arg(n, 5, 10, QLatin1Char('0')), rossi);
    open();

    for (int n = 0; n < cases.size(); ++n) {
        const Case& c = cases[n];
        SCOPED_TRACE(c.name);
        const QString number = QStringLiteral("05-%1").arg(n + 1, 5, 10, QLatin1Char('0'));
        // The first case uses the invoice open() lands on; the number check below confirms each
        // Next reached the right one.
        if (n > 0) click(DocumentEditor::Next);
        ASSERT_EQ(text("txtFields(0)"), number);
        for (int row = 0; row < c.lines.size(); ++row) {
            const Line& l = c.lines[row];
            editCell(row, Descrizione, QStringLiteral("Riga %1").arg(row + 1));
            editCell(row, Quantita, l.quantity);
            editCell(row, Prezzo, l.price);
            editCell(row, Iva, vatCode(l.rate));
            // Each row must be committed before the next is typed; a rejected row stops this case.
            ASSERT_TRUE(grid()->commitRow());
        }
        // Printed once all rows are committed, so the PDF, screen and database reflect the same
        // state.
        const QString pdf = printedText();

        // The screen.
        for (int row = 0; row < c.lines.size(); ++row) {
            const Line& l = c.lines[row];
            // An empty shownPrice means the price must appear exactly as typed, with all its
            // decimals.
            EXPECT_EQ(shown(row, Prezzo), l.shownPrice.isEmpty() ? l.price : l.shownPrice)
                << "row " << row + 1;
            EXPECT_EQ(shown(row, Importo), c.lines[row].amount) << "row " << row + 1;
            EXPECT_EQ(shown(row, Totale), c.lines[row].withVat) << "row " << row + 1;
        }
        EXPECT_EQ(text("txtTotale"), c.taxable);
        EXPECT_EQ(text("txtTotaleIvato"), c.total);

        // The archive: every line and the header's totals to the cent.
        const auto lines = db->openRecordset(
            "select df_Importo, df_Totale_Ivato from [Dettaglio Fattura] where df_Numero_Fattura = ? order "
            "by "
            "df_Id_Dettaglio",
            {number});
        // Rows come back in df_Id_Dettaglio order, which must follow entry order for row-by-row
        // comparison.
        ASSERT_EQ(lines->recordCount(), c.lines.size());
        // moveNext sits in the loop step so the recordset advances together with row.
        for (int row = 0; row < c.lines.size(); ++row, lines->moveNext()) {
            expectStoredCents(lines->value("df_Importo"), c.lines[row].amount,
                              "df_Importo " + std::to_string(row + 1));
            expectStoredCents(lines->value("df_Totale_Ivato"), c.lines[row].withVat,
                              "df_Totale_Ivato " + std::to_string(row + 1));
        }
        expectStoredCents(db->scalar("select fat_Imponibile from Fattura where fat_Numero = ?", {number}),
                          c.taxable, "fat_Imponibile");
        expectStoredCents(db->scalar("select fat_Totale from Fattura where fat_Numero = ?", {number}),
                          c.total, "fat_Totale");

        // The printed page: each line's quantity, unit price and amount, each VAT group, the totals.
        ASSERT_FALSE(pdf.isEmpty());
        for (int row = 0; row < c.lines.size(); ++row) {
            const Line& l = c.lines[row];
            // The chained arg calls fill %1 with the row number, %2 to %4 with quantity, price and
            // amount, then %5 with the rate. Printed rows carry no total with VAT.
            const QRegularExpression printed(
                QStringLiteral("^\\s*Riga %1\\s+%2\\s+%3\\s+%4\\s+%5%\\s*$")
                    .arg(row + 1)
                    .arg(QRegularExpression::escape(l.quantity),
                         QRegularExpression::escape(l.shownPrice.isEmpty() ? l.price : l.shownPrice),
                         QRegularExpression::escape(l.amount))
                    .arg(l.rate),
                QRegularExpression::MultilineOption);
            EXPECT_TRUE(printed.match(pdf).hasMatch()) << "printed row " << row + 1;
        }
        // Each group row must show the IVA description, taxable, rate and tax on one line.
        for (const Group& g : c.groups)
            expectRow(pdf, {vatDescription(g.rate), g.taxable, QString::number(g.rate) + "%", g.tax});
        // Line rows end in "rate%", so only rows ending in a percent followed by an amount, the
        // group rows, are counted. An extra or split group fails here.
        EXPECT_EQ(pdf.count(QRegularExpression("^\\s*\\S.*\\s+\\d+%\\s+-?[\\d.]+,\\d\\d\\s*$",
                                               QRegularExpression::MultilineOption)),
                  c.groups.size())
            << "one summary row per VAT group";
        expectRow(pdf, {"Imponibile", c.taxable});
        expectRow(pdf, {"IVA", c.tax});
        // The invoice total is printed with a euro sign before the amount.
        expectRow(pdf, {"TOTALE FATTURA", "€ " + c.total});
    }
}
