#pragma once

#include "documents/documentkind.h"
#include "documents/vatbreakdown.h"

#include <QObject>
#include <QVariant>
#include <functional>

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

    // Loads the lines of a number (nothing happens for an empty number). A line being typed
    // belongs to the document it was typed in: it is written under that document's number first,
    // or, when that cannot be (its document is not stored), dropped with a message; it never takes
    // the number of the document shown next.
    void Aggiornagrid(const QString& number);
    // The document shown took another number before anything of it was stored: the line being
    // typed goes with it, nothing is read again.
    void follow(const QString& number);
    // A line is stored only under a header the archive holds. When its header is not stored, the
    // hook may store it first (the new document on screen) and answers whether it did; without
    // it, or when it answers false, the line stays unstored with the user.
    void setHeaderFirst(std::function<bool(const QString& number)> storeHeader);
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
    bool headerStored(const QString& number) const;

    const DocumentKind& m_kind;
    ui::DataGrid* m_grid;
    QString m_number;  // the number whose lines are shown: a line stored now belongs to it
    QVariant m_defaultVat;
    std::function<bool(const QString&)> m_headerFirst;
};

}  // namespace documents
