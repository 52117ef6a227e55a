#pragma once

#include "einvoice/invoicesource.h"

#include <QList>
#include <functional>

namespace ui {
class Screens;
}

namespace einvoice {

// Writes the electronic invoices of the documents beside the database, with the wait pointer, and
// tells the user in one message where the files are and what to fix. `progress` hears of every
// document done; a failure of the database is reported and logged under `routine`.
void runExport(const QString& routine, const QList<DocumentRef>& documents,
               const std::function<void(int done, int total)>& progress = {});

// "Fattura elettronica" of the File menu: the document shown by the active invoice or credit-note
// editor; a message says why when there is none, or when it has changes not yet saved.
void exportActiveDocument(ui::Screens& screens);

// "Importa ricevute...": the user chooses a receipt of the exchange system; it and every other
// receipt of its folder set the state of the files they answer, and one message says what changed.
// False when nothing was chosen or the archive could not be written.
bool importChosenReceipts();

}  // namespace einvoice
