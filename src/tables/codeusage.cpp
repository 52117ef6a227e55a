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
            const int lines =
                rowsWhere(database, kLineTables,
                          QStringLiteral("df_IVA in (select IVA_Codice from IVA where IVA_Aliquota = ? and "
                                         "IVA_Descrizione = ?)"),
                          {code, description});
            if (lines == 0) return {};
            return QStringLiteral("Impossibile cancellare il codice IVA: è usato da %1.")
                .arg(counted(lines, "una riga di documento", "righe di documenti"));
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
