/*
 * Holds the rules of the article grid: the column names, headings and sort statement for a column
 * index, the key filter for each column, and the check of a row before it is written.
 * checkArticleRow tests the required text first, then each numeric cell through cellNumber, and
 * returns at the first failure with that field's warning. When the row passes, it fills a missing
 * price from the other one through common::ConvertiValuta.
 */
#include "tables/articlerules.h"

#include "common/generalfunc.h"
#include "data/typedinput.h"

#include <array>

namespace tables {

namespace {

// Both arrays are indexed by ArticleColumn, so their order must follow the enum.
const std::array<const char*, ArticleColumnCount> kColumns = {
    "art_Codice", "art_Descrizione", "art_Tariffa_Lire", "art_Tariffa_Euro", "art_Aliquota_IVA"};
const std::array<const char*, ArticleColumnCount> kHeadings = {"Codice", "Descrizione", "Tariffa Lire",
                                                               "Tariffa Euro", "Aliquota IVA"};

const QString kNotSaved = QStringLiteral("Il dato inserito non può essere salvato.");

bool isEditingKey(QChar key) {
    const char16_t c = key.unicode();
    // Backspace, tab, newline and carriage return pass through the numeric columns so that
    // deleting and moving on still work.
    return c == u'\b' || c == u'\t' || c == u'\n' || c == u'\r';
}

QString notANumber(int column) {
    return QStringLiteral("Il campo %1 deve contenere un numero.\r\n").arg(QLatin1String(kHeadings[column])) +
           kNotSaved;
}

}  // namespace

QString articleColumnName(int column) {
    // Out-of-range indexes give an empty string, which articleSortStatement turns into no
    // statement.
    if (column < 0 || column >= ArticleColumnCount) return {};
    return QLatin1String(kColumns[column]);
}

QString articleHeading(int column) {
    if (column < 0 || column >= ArticleColumnCount) return {};
    return QLatin1String(kHeadings[column]);
}

QString articleSortStatement(int column) {
    const QString name = articleColumnName(column);
    return name.isEmpty() ? QString() : QStringLiteral("select * from articoli order by ") + name;
}

QChar filterArticleKey(int column, QChar key) {
    switch (column) {
        case ColCodice:
            return key.toUpper();
        case ColTariffaLire:
        case ColTariffaEuro:
        case ColAliquotaIva:
            if ((key >= u'0' && key <= u'9') || key == u',' || isEditingKey(key)) return key;
            // A null QChar tells the grid to discard the key; Descrizione takes every key
            // unchanged.
            return QChar();
        default:
            return key;
    }
}

std::optional<double> cellNumber(const QVariant& value) {
    // Null, invalid or blank cells count as 0, so "  " gives 0.0 and an empty price passes the
    // check.
    if (value.isNull() || !value.isValid() || value.toString().trimmed().isEmpty()) return 0.0;
    return data::readNumber(value);
}

ArticleRowCheck checkArticleRow(const ArticleRow& row) {
    ArticleRowCheck check;
    if (row.codice.toString().trimmed().isEmpty() || row.descrizione.toString().trimmed().isEmpty()) {
        check.warning = QStringLiteral("I campi Codice e Descrizione sono obbligatori.\r\n") + kNotSaved;
        return check;
    }
    const std::optional<double> lire = cellNumber(row.tariffaLire);
    if (!lire) {
        check.warning = notANumber(ColTariffaLire);
        return check;
    }
    const std::optional<double> euro = cellNumber(row.tariffaEuro);
    if (!euro) {
        check.warning = notANumber(ColTariffaEuro);
        return check;
    }
    // The VAT cell is only checked; its value is not part of the result.
    if (!cellNumber(row.aliquotaIva)) {
        check.warning = notANumber(ColAliquotaIva);
        return check;
    }
    check.tariffaLire = *lire;
    check.tariffaEuro = *euro;
    // For example, lire 19360 with euro 0 stores ConvertiValuta(19360, 2) as euro and marks Euro
    // as filled. When both prices are zero or both are positive, they are stored as typed and
    // filled stays None.
    if (*lire > 0 && *euro == 0) {
        check.tariffaEuro = common::ConvertiValuta(*lire, 2);
        check.filled = ArticleRowCheck::Filled::Euro;
    } else if (*euro > 0 && *lire == 0) {
        check.tariffaLire = common::ConvertiValuta(*euro, 1);
        check.filled = ArticleRowCheck::Filled::Lire;
    }
    return check;
}

}  // namespace tables
