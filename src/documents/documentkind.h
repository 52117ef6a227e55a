#pragma once

#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace documents {

class LineCells;

// What a column of a document's line grid holds. The kinds order their columns differently (the
// delivery note puts an article code before the description), so the rules find a column by what
// it holds, never by its index.
enum class LineColumn { Number, ArticleCode, Description, Quantity, Price, Discount, Amount, Vat, Total };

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
    // Exchange files.
    QString exported;
    QString importNumberTaken;      // before the number of a document that is here already
    QString importCustomerPresent;  // the imported document's customer is here already
};

// The header columns the editor binds; the four header tables share the same names.
struct HeaderColumns {
    QString number = QStringLiteral("fat_Numero");
    QString date = QStringLiteral("fat_Data");
    QString customer = QStringLiteral("fat_Codice_Cliente");
    QString payment = QStringLiteral("fat_Descrizione_Pagamento");
    QString note = QStringLiteral("fat_Nota");
    QString paid = QStringLiteral("fat_Pagato");
    QString paymentDate = QStringLiteral("fat_Data_Pagamento");
    QString taxable = QStringLiteral("fat_Imponibile");
    QString total = QStringLiteral("fat_Totale");
};

// A header field that only some kinds have (the delivery note's transport frame): shown in the
// kind's extra frame, bound to its column, given its default by New.
struct HeaderField {
    int index;  // txtFields(index)
    QString label;
    QString column;
    int maxLength = 0;
    bool visible = true;
    bool dateCheck = false;  // replaced by its checked date when left, as the document date
    QString newDefault;      // written by New; empty for none
};

// What a key typed into the line grid does.
enum class GridKey {
    Pass,           // as typed
    Discard,        // dropped
    StoreAndMoveOn  // dropped; the line is stored and the cursor goes down one line
};

// How a kind prints: the data of its print routine.
struct DocumentPrint {
    QString selectionTable;              // "fattura": the selection formula reads "{fattura.fat_Numero} ="
    QString templateName;                // used unless the draft template is asked for
    QString windowTitle;                 // followed by the number
    int letterheadFormulas;              // how many of the eight letterhead formulas, in their order
    bool bankWithoutLetterhead = false;  // the bank line alone when only the bank is to be printed
    QString numberFormula;               // the printed-number formula; empty for none
};

// Everything that makes one kind of document different from another: one editor, one set of rules,
// driven by this table.
struct DocumentKind {
    // The screen.
    QString screen;                // object name, also the first part of every routine label
    QString caption;               // skinned caption bar
    QString windowTitle;           // the window's own caption
    QPoint firstToolbarButton;     // twips inside the toolbar panel
    QStringList standardTooltips;  // New, Search, First, Last of the hidden standard toolbar; empty: none
    QString searchScreen;
    bool searchMovedToCorner = true;  // the search screen opens at the top-left corner

    // The data.
    QString headerTable;
    QString lineTable;
    QString lineNumberField;
    NumberType numberType = NumberType::Text;
    QString nextNumberRoutine;  // "CercaNumeroFattura"
    HeaderColumns header;

    // The header.
    QString numberLabel;
    QString renumberTooltip;
    bool hasPayment = true;       // the "Pagamento" box: paid flag and payment date
    bool hasNewCustomer = true;   // the "Nuova Anagrafica" button
    bool multiLineNote = true;    // the note takes several lines
    bool noteHighlighted = true;  // the note and "Copie" are highlighted while they have the focus
    bool copiesHighlighted = true;
    bool hasDraftBox = false;        // the hidden, disabled "Bozza" box whose state prints a draft
    QString extraFieldsCaption;      // the frame of the fields only this kind has
    QList<HeaderField> extraFields;  // txtFields(4) onwards

    // New documents.
    QString newDateFormat = QStringLiteral("dd/MM/yy");  // the date New writes
    bool firstDocumentNumbered = true;  // an empty archive's first document gets number and date

    // The lines.
    QString gridCaption;
    QList<GridColumn> columns;
    QString vatListStatement;
    int defaultVatEntry = 0;  // the VAT list entry a line without a VAT code receives, when the
                              // settings name no default code
    // The amount of the line being edited, run whenever one of its cells changes.
    std::function<void(LineCells&)> amountRule;
    // What a key typed into a column does; none: every key passes.
    std::function<GridKey(LineColumn column, QChar key)> gridKeys;

    DocumentMessages messages;
    DocumentPrint print;
    QString exchangeMark;    // "[Fattura]": the first value of an exchange file
    QString exchangeFilter;  // of the import's file choice; empty keeps the one the dialog had
    // The export and import buttons, which every editor keeps hidden: their tooltips (empty: no
    // buttons), whether they stand on the image toolbar's panel instead of the standard toolbar,
    // and whether the import button imports.
    QString exportTooltip;
    QString importTooltip;
    bool exchangeOnPanel = false;
    bool importButtonImports = true;

    // "frmFattura.Aggiornagrid".
    QString routineLabel(const QString& routine) const { return screen + QLatin1Char('.') + routine; }
    // "select * from Fattura order by fat_Numero".
    QString headerStatement() const;
    // The lines of one number; the number is a bound parameter.
    QString linesStatement() const;
    // Index of the grid column holding `role`, -1 when the kind has none.
    int columnIndex(LineColumn role) const;
    // Whether the kind's documents are shown with a standard toolbar.
    bool hasStandardToolbar() const { return !standardTooltips.isEmpty(); }
};

const DocumentKind& invoiceKind();
const DocumentKind& deliveryNoteKind();
const DocumentKind& quoteKind();
const DocumentKind& creditNoteKind();

}  // namespace documents
