#pragma once

#include "mail/mailmessage.h"

#include <QString>
#include <optional>

namespace data {
class Database;
}

namespace documents {
struct DocumentKind;
}

namespace mail {

// The message that carries a stored document: to the customer's e-mail address, the subject and
// text of the settings' templates, the document's PDF (written into the folder "e-mail" beside the
// archive) and, for an invoice or a credit note, a copy beside it of its latest electronic-invoice
// file not rejected, when one was written. nullopt, the user told why, when the document is not stored or its
// PDF cannot be written.
std::optional<Message> documentMessage(data::Database& database, const documents::DocumentKind& kind,
                                       const QString& number);

// "Invia per e-mail": the message of the document handed to the desktop's mail program; without
// one, the user is told so and the folder holding the files is opened.
void sendDocument(const documents::DocumentKind& kind, const QString& number);

// The folder the files of the messages are written into.
QString mailFolder();

}  // namespace mail
