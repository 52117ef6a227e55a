#pragma once

#include "documents/documentkind.h"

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
    // The kind searched: its tables, its editor, the search screen's name and how it numbers.
    const documents::DocumentKind* document = nullptr;

    // The screen.
    QString caption;  // skinned caption bar
    bool maximizeButton = true;
    QString searchRoutine;    // "TrovaFatture"
    QString customerTooltip;  // of the customer button cmdHelp(0)
    bool hasPaidState = true;

    // The result list.
    QString listName;  // "lvwFatture"
    QStringList columns;
    bool rowPicture = true;
    QString notFound;

    // The list print.
    QString printTemplate;
    QString printTitle;

    // Opening a listed document.
    QString editorNotFound;
    bool hideAfterOpening = true;

    // Object name and first part of every routine label: "frmCercaFattura".
    const QString& screen() const { return document->searchScreen; }
    // The header table searched.
    const QString& table() const { return document->headerTable; }
    NumberMatch numberMatch() const {
        return document->numberType == documents::NumberType::Integer ? NumberMatch::Whole
                                                                      : NumberMatch::Pattern;
    }
    // The table as the list print's selection formula names it: "{fattura.fat_Numero}".
    const QString& printTable() const { return document->print.selectionTable; }
    // The screen that opens a listed document.
    const QString& editor() const { return document->screen; }

    // "frmCercaFattura.TrovaFatture".
    QString routineLabel(const QString& routine) const { return screen() + QLatin1Char('.') + routine; }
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
