#include "tables/codeusage.h"

#include "data/database.h"

#include <array>

namespace tables {

namespace {

constexpr std::array kHeaderTables{"Fattura", "DDT", "Preventivo", "NotaCredito"};
constexpr std::array kLineTables{"[Dettaglio Fattura]", "[Dettaglio DDT]", "[Dettaglio Preventivo]",
                                 "[Dettaglio Nota Credito]"};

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

QString counted(int n, const char* one, const char* many) {
    if (n == 1) return QLatin1String(one);
    return QString::number(n) + QLatin1Char(' ') + QLatin1String(many);
}

}  // namespace

QString refusalToDelete(data::Database& database, CodeUsage usage, const QVariant& code,
                        const QVariant& description) {
    switch (usage) {
        case CodeUsage::None:
            return {};
        case CodeUsage::VatCode: {
            const QString sameRow = QStringLiteral(
                "in (select IVA_Codice from IVA where IVA_Aliquota = ? and IVA_Descrizione = ?)");
            const int lines =
                rowsWhere(database, kLineTables, QStringLiteral("df_IVA ") + sameRow, {code, description});
            if (lines > 0)
                return QStringLiteral("Impossibile cancellare il codice IVA: è usato da %1.")
                    .arg(counted(lines, "una riga di documento", "righe di documenti"));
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
    return {};
}

}  // namespace tables
