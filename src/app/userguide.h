#pragma once

#include <QString>
#include <QStringList>

namespace app {

// What the lookup of a file's program answers when there is no program to give.
inline constexpr const char* kNoAssociation = "Nessuna associazione";
inline constexpr const char* kFileNotFound = "File non trovato";
inline constexpr const char* kPathNotFound = "Percorso non trovato";
inline constexpr const char* kBadFormat = "Formato errato";

// The program that opens a PDF file: the full path of the desktop's PDF application, else of a
// known PDF viewer, or one of the texts above (a missing folder, a missing file, a path that is
// not a file, no viewer at all).
QString associatedProgram(const QString& file);

// PDF viewers looked for when the desktop names none, in this order.
QStringList knownPdfViewers();

// The text shown when the guide cannot be opened.
QString guideUnavailableMessage();

// "Guida" of the Help menu: opens guida.pdf of the program folder in the PDF viewer, or tells the
// user how to get one. Nothing is logged.
void ApriGuida();

}  // namespace app
