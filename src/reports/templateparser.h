#pragma once

#include "reports/reporttemplate.h"

#include <QString>

namespace reports {

// Reads a report template (*.rpt), a small text format of our own. One statement per line; '#'
// starts a comment line; words are separated by blanks, "..." is one word ("" inside stands for a
// quote) and [...] keeps blanks inside a table name. Lengths are millimetres, colours #RRGGBB.
//
// Report settings, before the first band:
//   report "Fattura"                      title, written into the PDF
//   page A4 portrait                      A4 or A5, portrait or landscape
//   margins 12 10 12 10                   left top right bottom
//   font "DejaVu Sans" 9                  default font of the texts
//   formula Denominazione Indirizzo ...   names the request's formula slots may set
//
// Data, one or more sources. A request uses the first source whose tables hold every table its
// selection formula names, so one template can print several kinds of document:
//   data Fattura
//   from Fattura as Doc
//   join left Anagrafica as Cliente on Cliente.anag_Contatore = Doc.fat_Codice_Cliente
//   join inner [Dettaglio Fattura] as Riga on Riga.df_Numero_Fattura = Doc.fat_Numero
//   order Riga.df_Id_Dettaglio Doc.fat_Data desc
//   group Doc.fat_Codice_Cliente by Cliente.anag_Denominazione
// Each record of the report is one row of the join; "group" lines nest, outermost first, and sort
// the records ahead of "order" (a group's "by" keys first, then its own field).
//
// Bands, printed as the records go by; several bands of one kind print one under the other:
//   band background                       drawn under everything else on every page
//   band reportheader | pageheader | details | reportfooter | pagefooter  height 20
//   band groupheader 1 | groupfooter 1    the group's level, 1 the outermost
// Band options: height H; hide-if-blank "{@DatiBonifico}" (left out when every value in it comes
// out blank);
// at-bottom (report footer: pushed down to end above the page footer); repeat "{@Importo_IVA_#}"
// (printed for # = 1, 2, ... while that content is not blank; "formula Importo_IVA_#" declares the
// numbered formulas).
//
// Elements, in the last band, at positions relative to the band:
//   text X Y W H "Totale {Doc.fat_Totale:money}"  [options]
//   line X1 Y1 X2 Y2  [width W] [color #RRGGBB] [stretch]
//   box X Y W H       [fill #RRGGBB] [border W] [color #RRGGBB] [stretch]
// Text options: bold, italic, size N, family "F", align left|center|right, valign top|middle|bottom,
// color #RRGGBB, fill #RRGGBB, border W, pad N, rotate DEG, wrap (break into lines, the band grows),
// hide-if-blank (nothing drawn when every value in the text is blank: "P.IVA {x}" with x blank),
// stretch (a frame or box follows the band when it grows; a line end on the band's lower edge moves
// down with it).
//
// Values inside a text: {Table.column} (table name or alias), {@Formula}, {sum(Table.column)},
// {count}, {page}, {pages}, {printdate}; a value may end with a format: {Doc.fat_Totale:money}
// 1.234,50 · :price 0,333 · :int 1.234 · :qty 2,5 · :date 31/12/2006 · :yesno Sì/No.
class TemplateParser {
public:
    // ReportError (MissingTemplate) when the file cannot be read, BadTemplate when it is not valid.
    static ReportTemplate load(const QString& path);
    // name only tells the user which template a message is about.
    static ReportTemplate parse(const QString& text, const QString& name);
};

}  // namespace reports
