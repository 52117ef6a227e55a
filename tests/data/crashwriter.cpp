// Writes documents through the data layer until it is killed: each one a header, its lines and
// the header's totals from those lines, in one transaction. Used by the crash test.
#include "data/database.h"
#include "data/recordset.h"

#include <QCoreApplication>
#include <cmath>

// The database path is the only argument. The loop never ends, so the process stops only when the
// test kills it.
int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    auto db = data::openMain(application.arguments().at(1));
    // Numbering continues after the documents already in the file, so each new run after a kill
    // adds fresh numbers instead of colliding with committed ones.
    for (int document = db->scalar(QStringLiteral("select count(*) from Fattura")).toInt() + 1;; ++document) {
        auto guard = db->transaction();
        const QString number = QStringLiteral("26-%1").arg(document, 5, 10, QLatin1Char('0'));
        // Each document has one to seven lines. The count is stored in fat_Nota so the crash test
        // can compare it with the lines actually found.
        const int lines = 1 + document % 7;
        auto header =
            db->openRecordset(QStringLiteral("select * from Fattura where fat_Numero = ?"), {number});
        header->addNew();
        header->setValue(QStringLiteral("fat_Numero"), number);
        header->setValue(QStringLiteral("fat_Nota"), QString::number(lines));
        header->update();
        double taxable = 0;
        double total = 0;
        for (int line = 1; line <= lines; ++line) {
            const double amount = line * 10.05;
            // The 22% VAT-inclusive amount is rounded to cents line by line. The header then sums
            // these rounded values, which is what sum(df_Totale_Ivato) reports.
            const double withVat = std::round(amount * 122) / 100;
            db->execute(QStringLiteral("insert into [Dettaglio Fattura] (df_Numero_Fattura, df_Descrizione, "
                                       "df_Importo, df_Totale_Ivato) values (?, ?, ?, ?)"),
                        {number, QString(200, u'x'), amount, withVat});
            taxable += amount;
            total += withVat;
        }
        header->edit();
        header->setValue(QStringLiteral("fat_Imponibile"), taxable);
        header->setValue(QStringLiteral("fat_Totale"), total);
        header->update();
        // Only commit makes the document visible. A kill anywhere before it leaves the guard's
        // transaction uncommitted, so no part of that document may survive.
        guard.commit();
    }
}
