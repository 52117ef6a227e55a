#pragma once

#include <QString>
#include <QVariant>

namespace ui {

// How a value is shown in a field or a grid cell, and read back from what the user typed. Numbers
// follow the user's locale (comma decimals in Italy), dates are dd/mm/yyyy.
class DisplayFormat {
public:
    enum class Kind { Text, Number, Date };

    // Text shown as stored.
    DisplayFormat() = default;
    // Number patterns: "General Number" (up to 15 significant digits, no grouping), "Standard"
    // (as "#,##0.00"), "Fixed" (as "0.00"), or a picture such as "#,##0", "#,##0.00", "0.##": a comma
    // groups thousands, each 0 after the point is a decimal always shown, each # one shown if needed.
    static DisplayFormat number(const QString& pattern = QStringLiteral("General Number"));
    static DisplayFormat date();

    Kind kind() const { return m_kind; }
    // The text shown for a value: empty for null; text values are shown as they are.
    QString display(const QVariant& value) const;
    // The text an editor starts from: numbers without grouping and with every significant decimal.
    QString editText(const QVariant& value) const;
    // What to store for a typed text: null for a blank number or date, a double or a QDate when the text
    // reads as one, otherwise the text itself, so that the database refuses it instead of losing it.
    QVariant parse(const QString& text) const;

private:
    QString formatNumber(double number, bool grouping, int minDecimals, int maxDecimals) const;

    Kind m_kind = Kind::Text;
    bool m_grouping = false;
    int m_minDecimals = 0;
    int m_maxDecimals = -1;  // -1: as many as 15 significant digits allow
};

}  // namespace ui
