#pragma once

#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <optional>

namespace documents {

// What a column of a document's line grid holds. The kinds order their columns differently (the
// delivery note puts an article code before the description), so the rules find a column by what
// it holds, never by its index.
enum class LineColumn { Number, Description, Quantity, Price, Amount, Vat, Total };

struct GridColumn {
    LineColumn role;
    QString heading;
    QString field;
};

// Invoices, delivery notes and credit notes are numbered "yy-nnnnn" and compared as text; quotes
// are plain whole numbers.
enum class NumberType { Text, Integer };

// Names of the editor's routines, as they appear in the log after the screen's name.
namespace routine {
inline constexpr const char* Aggiornagrid = "Aggiornagrid";
inline constexpr const char* cmdCambiaNumero = "cmdCambiaNumer_Click";
inline constexpr const char* cmdCercaAnagrafica = "cmdCercaAnagrafica_Click";
inline constexpr const char* cmdNuovaAnagrafica = "cmdNuovaAnagrafica_Click";
inline constexpr const char* toolbar = "toolbar_Buttonclick";
inline constexpr const char* TDBG1ButtonClick = "TDBG1_ButtoinClick";
// Handlers that would otherwise let a failure end the program.
inline constexpr const char* FormLoad = "Form_Load";
inline constexpr const char* FormUnload = "Form_Unload";
inline constexpr const char* txtFieldsChange = "txtFields_Change";
inline constexpr const char* TDBG1BeforeUpdate = "TDBG1_BeforeUpdate";
inline constexpr const char* CalcolaTotali = "CalcolaTotali";
}  // namespace routine

// The texts an editor shows; the words that differ between kinds are all here.
struct DocumentMessages {
    QString positionPrefix;                // "Fattura: "
    std::optional<QString> firstDocument;  // shown when the editor opens on an empty archive
    QString newRefused;                    // New, Search and Delete while the document is changed
    QString searchRefused;
    QString deleteRefused;
    QString deleteQuestion;
    QString savedFirst;  // the first document of the archive
    QString saved;
    QString printRefused;
    QString alreadySaved;  // renumbering a written document
    QString renumberPrompt;
    QString numberTakenBefore;  // before "Impossibile assegnare il numero "
    QString numberTakenAfter;   // after the number
    QString requiredFirstLine;
    QString requiredSecondLine;
};

// Everything that makes one kind of document different from another: one editor, one set of rules,
// driven by this table.
struct DocumentKind {
    // The screen.
    QString screen;                // object name, also the first part of every routine label
    QString caption;               // skinned caption bar
    QString windowTitle;           // the window's own caption
    QPoint firstToolbarButton;     // twips inside the toolbar panel
    QStringList standardTooltips;  // New, Search, First, Last of the hidden standard toolbar
    QString searchScreen;
    QString printRoutine;

    // The data.
    QString headerTable;
    QString lineTable;
    QString lineNumberField;
    NumberType numberType = NumberType::Text;
    QString nextNumberRoutine;  // "CercaNumeroFattura"

    // The header.
    QString numberLabel;
    QString renumberTooltip;
    bool hasPayment = true;  // the "Pagamento" box: paid flag and payment date

    // The lines.
    QString gridCaption;
    QList<GridColumn> columns;
    QString vatListStatement;
    int defaultVatEntry = 0;  // the VAT list entry a line without a VAT code receives

    DocumentMessages messages;

    // "frmFattura.Aggiornagrid".
    QString routineLabel(const QString& routine) const { return screen + QLatin1Char('.') + routine; }
    // "select * from Fattura order by fat_Numero".
    QString headerStatement() const;
    // The lines of one number; the number is a bound parameter.
    QString linesStatement() const;
    // Index of the grid column holding `role`, -1 when the kind has none.
    int columnIndex(LineColumn role) const;
};

const DocumentKind& invoiceKind();

}  // namespace documents
