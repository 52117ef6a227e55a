#pragma once

#include "documents/documentkind.h"
#include "documents/vatbreakdown.h"

#include <QObject>
#include <QVariant>

namespace ui {
class DataGrid;
}

namespace documents {

// The lines of the document shown: the grid "TDBGrid1" with the kind's columns, the VAT list, the
// amount of the line being edited, the filling of a line before it is stored, and the article
// pick of the cell button.
class LineGrid : public QObject {
    Q_OBJECT
public:
    LineGrid(const DocumentKind& kind, ui::DataGrid* grid, QObject* parent = nullptr);

    ui::DataGrid* grid() const { return m_grid; }

    // Loads the lines of a number (nothing happens for an empty number).
    void Aggiornagrid(const QString& number);
    // The VAT codes the VAT column offers, from the kind's statement; a line stored without a VAT
    // code receives the settings' default code, or, with none chosen, the kind's entry of this list.
    void loadVatList();
    // The figures of the lines shown, as they will be stored.
    VatBreakdown breakdown() const;

Q_SIGNALS:
    // A line was inserted, changed or deleted: the header's totals follow.
    void linesChanged();

private:
    void beforeUpdate(bool& cancel);
    void afterColUpdate(int column);
    void buttonClicked(int column);
    QChar keyTyped(int column, QChar key);
    // Has the store write the figures of the stored lines into their header, through the connection
    // and inside the transaction of the line write.
    void storeTotals(data::Database& database) const;

    const DocumentKind& m_kind;
    ui::DataGrid* m_grid;
    QString m_number;  // the number whose lines are shown: a line stored now belongs to it
    QVariant m_defaultVat;
};

}  // namespace documents
