#pragma once

#include <QString>
#include <utility>

namespace common {

// The check digit of an Italian VAT number (partita IVA): eleven digits, the last one computed from
// the other ten. Blanks and a leading "IT" are ignored.
bool isValidVatNumber(const QString& text);
// The check character of an Italian tax code (codice fiscale): sixteen characters of a person's code
// (the last one a letter computed from the others, digits possibly replaced by letters), or the
// eleven digits of a company's code, checked as a VAT number. Blanks and case are ignored.
bool isValidTaxCode(const QString& text);

// The VAT number as the electronic invoice writes it: without blanks and without a leading "IT"
// country prefix, in capitals.
QString plainVatNumber(const QString& text);
// The tax code without blanks, in capitals.
QString plainTaxCode(const QString& text);

// A person's full name split into first name and surname: the split whose letters give the first
// six characters of the person's tax code ("Rossi Mario", "Mario De Rossi"), or else the first word
// as the surname and the rest as the first name. Either is empty for a name of one word.
struct PersonName {
    QString firstName;
    QString lastName;
};
PersonName splitPersonName(const QString& name, const QString& taxCode);

// The warnings shown when a number of the right length fails its check; empty text when the field
// is empty, of another length (the length warning speaks then) or correct.
QString vatNumberCheckWarning(const QString& text);
QString taxCodeCheckWarning(const QString& text);

}  // namespace common
