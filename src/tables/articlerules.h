#pragma once

#include <QChar>
#include <QString>
#include <QVariant>
#include <optional>

namespace tables {

// The columns of the article grid, left to right.
enum ArticleColumn {
    ColCodice = 0,
    ColDescrizione,
    ColTariffaLire,
    ColTariffaEuro,
    ColAliquotaIva,
    ArticleColumnCount
};

// The table column shown in a grid column ("art_Codice" for ColCodice) and its heading ("Codice");
// empty for any other index.
QString articleColumnName(int column);
QString articleHeading(int column);
// The statement that orders the articles by the column under a header; empty for any other index.
QString articleSortStatement(int column);

// What a key typed into a column of the article grid becomes: the key itself, its capital, or a
// null character when it is discarded. The price and VAT columns take digits and the decimal comma
// only (the point is the thousands separator here, so it is refused), plus the editing keys.
QChar filterArticleKey(int column, QChar key);

// A row as the grid is about to write it.
struct ArticleRow {
    QVariant codice;
    QVariant descrizione;
    QVariant tariffaLire;
    QVariant tariffaEuro;
    QVariant aliquotaIva;
};

// The outcome of the check before a row is written: either the warning to show (and no write), or
// the two prices to store and which of them was filled in from the other.
struct ArticleRowCheck {
    enum class Filled { None, Lire, Euro };
    QString warning;
    double tariffaLire = 0;
    double tariffaEuro = 0;
    Filled filled = Filled::None;
    bool accepted() const { return warning.isEmpty(); }
};

// Codice and Descrizione are required; a price given in one currency fills the other when that one
// is zero; a price or VAT code that is not a number is refused with its own warning.
ArticleRowCheck checkArticleRow(const ArticleRow& row);

// The numeric value of a grid cell: a number as it is, text read as a typed number, an empty cell 0;
// nullopt for text that is not a number.
std::optional<double> cellNumber(const QVariant& value);

}  // namespace tables
