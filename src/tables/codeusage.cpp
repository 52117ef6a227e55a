/*
 * Counts the document rows that refer to a code-table row, in order to refuse its deletion or to
 * word the question asked before a VAT rate change. Every count goes through rowsWhere, which runs
 * one count query per table with the same condition and bound values and adds the results. VAT
 * codes are matched through a subquery on rate and description. Payment types are matched directly
 * by their description in the four document headers.
 */
#include "tables/codeusage.h"

#include "data/database.h"

#include <array>

namespace tables {

namespace {

constexpr std::array kHeaderTables{"Fattura", "DDT", "Preventivo", "NotaCredito"};
constexpr std::array kLineTables{"[Dettaglio Fattura]", "[Dettaglio DDT]", "[Dettaglio Preventivo]",
                                 "[Dettaglio Nota Credito]"};

// Only the table name and the condition text are spliced into the statement, and both come from
// constants here; the values are bound. With 2 matching invoice lines and 1 DDT line, the result
// is 3.
template <size_t N>
int rowsWhere(data::Database& database, const std::array<const char*, N>& tables, const QString& condition,
              const QVariantList& parameters) {
    int rows = 0;
    for (const char* table : tables)
        rows +=
            database
                .scalar(
                    QStringLiteral("select count(*) from %1 where %2").arg(QLatin1String(table), condition),
                    parameters)
                .toInt();
    return rows;
}

// counted(1, ...) gives the singular phrase alone, while counted(3, "un articolo", "articoli")
// gives "3 articoli".
QString counted(int n, const char* one, const char* many) {
    if (n == 1) return QLatin1String(one);
    return QString::number(n) + QLatin1Char(' ') + QLatin1String(many);
}

}  // namespace

namespace {

// Placed after a column name, it matches any IVA_Codice with the bound rate and description, in
// that order. Several codes that share both values therefore all count.
const QString kSameVatRow =
    QStringLiteral("in (select IVA_Codice from IVA where IVA_Aliquota = ? and IVA_Descrizione = ?)");

}  // namespace

int vatCodeLines(data::Database& database, const QVariant& rate, const QVariant& description) {
    return rowsWhere(database, kLineTables, QStringLiteral("df_IVA ") + kSameVatRow, {rate, description});
}

QString vatRateChangeQuestion(int lines, const QVariant& description, const QVariant& oldRate,
                              const QVariant& newRate) {
    return QStringLiteral(
               "Il codice IVA \"%1\" (aliquota %2%) è usato da %3. I documenti registrati "
               "conservano gli importi calcolati con l'aliquota %2%: cambiandola, le loro "
               "stampe mostrerebbero un'aliquota diversa.\r\n\r\nCreare invece un nuovo "
               "codice IVA con aliquota %4%?\r\n(Sì: nuovo codice; No: cambia comunque "
               "l'aliquota; Annulla: nessuna modifica)")
        .arg(description.toString(), oldRate.toString(),
             counted(lines, "una riga di documento", "righe di documenti"), newRate.toString());
}

// For a VAT code the uses are tried in turn (document lines, then articles, then the settings'
// default), and the first one found gives the refusal. The code passed in is the rate, which is
// the grid's ID column. A payment type is looked up by its description only.
QString refusalToDelete(data::Database& database, CodeUsage usage, const QVariant& code,
                        const QVariant& description) {
    switch (usage) {
        case CodeUsage::None:
            return {};
        case CodeUsage::VatCode: {
            const QString& sameRow = kSameVatRow;
            const int lines = vatCodeLines(database, code, description);
            if (lines > 0)
                return QStringLiteral("Impossibile cancellare il codice IVA: è usato da %1.")
                    .arg(counted(lines, "una riga di documento", "righe di documenti"));
            // An article keeps its code to fill the lines it is chosen for.
            const std::array articles{"Articoli"};
            if (const int used = rowsWhere(database, articles, QStringLiteral("art_Aliquota_IVA ") + sameRow,
                                           {code, description});
                used > 0)
                return QStringLiteral("Impossibile cancellare il codice IVA: è usato da %1.")
                    .arg(counted(used, "un articolo", "articoli"));
            // Without it, lines typed without a code would silently take another rate.
            const std::array settings{"Impostazione"};
            if (rowsWhere(database, settings, QStringLiteral("imp_IVA_Predefinita ") + sameRow,
                          {code, description}) > 0)
                return QStringLiteral(
                    "Impossibile cancellare il codice IVA: è il codice IVA predefinito delle Impostazioni.");
            return {};
        }
        case CodeUsage::PaymentType: {
            const int documents = rowsWhere(database, kHeaderTables,
                                            QStringLiteral("fat_Descrizione_Pagamento = ?"), {description});
            if (documents == 0) return {};
            return QStringLiteral("Impossibile cancellare il tipo di pagamento: è usato da %1.")
                .arg(counted(documents, "un documento", "documenti"));
        }
    }
    // Reached only by a value outside the enum's three.
    return {};
}

}  // namespace tables
