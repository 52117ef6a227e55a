#pragma once

#include "common/checkdigits.h"
#include "einvoice/invoice.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace einvoice {

// The FatturaPA file (format FPR12, for private parties) of one invoice or credit note, UTF-8.
// Every text is escaped and cut to the length and characters the schema allows; the figures are
// written as the invoice holds them. `progressive` is the sender's progressive of the file.
QByteArray invoiceXml(const Invoice& invoice, const QString& progressive);

// The recipient code a buyer abroad gets when none was given, and the code of "no code" at home.
inline const QString kForeignRecipient = QStringLiteral("XXXXXXX");
inline const QString kNoRecipient = QStringLiteral("0000000");

// The texts the file will carry for the buyer's code, postcode and country: a buyer abroad has
// no Italian postcode or recipient code, so the schema's placeholders stand in.
QString recipientCodeFor(const Buyer& buyer);
QString postcodeFor(const Address& address);
QString countryOf(const Address& address);

// A buyer who is a private person: a personal tax code of 16 characters and no VAT number. The file
// names such a buyer by first name and surname, as the register gives them or, when it does not,
// as they are split from the name.
bool isPrivatePerson(const Buyer& buyer);
common::PersonName personNameOf(const Buyer& buyer);

// The virtual stamp duty an invoice owes: its lines without VAT of the kinds the stamp law taxes
// (excluded, not subject, exempt, margin scheme, non-taxable on a declaration of intent or other
// grounds; not exports or supplies within the EU) add up to more than 77,47 euro.
inline constexpr double kStampDutyThreshold = 77.47;
inline constexpr double kStampDuty = 2.00;
bool owesStampDuty(const Invoice& invoice);
// The line that charges the stamp duty to the customer ("Imposta di bollo", Natura N1).
bool isStampDutyCharge(const Line& line);

// The note as the file's Causale elements: pieces of at most 200 characters, each cut after a
// blank where one falls within them, so that the pieces read one after another give the note.
QStringList causalePieces(const QString& note);

}  // namespace einvoice
