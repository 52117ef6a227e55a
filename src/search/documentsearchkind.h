#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace search {

// How a kind's number criterion and its list print read the typed number: as a pattern found
// anywhere in the number text, or as the whole number a quote carries.
enum class NumberMatch { Pattern, Whole };

// Everything that makes one document search differ from another: one search screen, driven by
// this table.
struct DocumentSearchKind {
    // The screen.
    QString screen;   // object name and first part of every routine label
    QString caption;  // skinned caption bar
    bool maximizeButton = true;
    QString searchRoutine;    // "TrovaFatture"
    QString customerTooltip;  // of the customer button cmdHelp(0)
    bool hasPaidState = true;

    // The result list.
    QString listName;  // "lvwFatture"
    QStringList columns;
    bool rowPicture = true;
    bool sortOnHeaderClick = false;
    QString notFound;

    // The search.
    QString table;
    NumberMatch numberMatch = NumberMatch::Pattern;

    // The list print.
    QString printTable;  // as the selection formula names it: "{fattura.fat_Numero}"
    QString printTemplate;
    QString printTitle;

    // Opening a listed document.
    QString editor;
    QString editorNotFound;
    bool hideAfterOpening = true;

    // "frmCercaFattura.TrovaFatture".
    QString routineLabel(const QString& routine) const { return screen + QLatin1Char('.') + routine; }
    // The label of a double-click on the list.
    QString openRoutine() const { return routineLabel(listName + QStringLiteral("_dblClick")); }
};

const DocumentSearchKind& invoiceSearch();
const DocumentSearchKind& deliveryNoteSearch();
const DocumentSearchKind& quoteSearch();
const DocumentSearchKind& creditNoteSearch();
// The four, in the order of the File menu's entries.
QList<const DocumentSearchKind*> documentSearchKinds();

}  // namespace search
