/*
 * Checks an Invoice for what the exchange system would refuse and returns each problem as a
 * sentence for the user, naming the screen where it is put right. Each check reads its values
 * through the same helpers the XML writer uses (countryOf, postcodeFor, recipientCodeFor,
 * isPrivatePerson, personNameOf, latinText, basicLatinText), so a value is judged in the form the
 * file will carry. invoiceProblems gathers, in order, the sender's problems, the date and number,
 * the credit note's date, then the buyer, the lines and the payment. dateProblems is kept apart
 * because it depends on the day of sending. textAdaptations reports changes to the text rather
 * than problems.
 */
#include "einvoice/invoicechecks.h"

#include "common/checkdigits.h"
#include "common/codelists.h"
#include "einvoice/invoicexml.h"
#include "einvoice/schematext.h"

#include <QHash>
#include <QRegularExpression>

namespace einvoice {

namespace {

// Appended to a message to name the screen where the data is entered.
const QString kSettings = QStringLiteral(" (Sistema, Impostazioni)");
const QString kRegister = QStringLiteral(" (Anagrafiche)");

// The pattern is wrapped in an anchored group, so the whole text must match: "IT1" fails
// "[A-Z]{2}". A new expression is compiled on every call.
bool matches(const QString& text, const char* pattern) {
    return QRegularExpression(QStringLiteral("^(?:%1)$").arg(QLatin1StringView(pattern)))
        .match(text)
        .hasMatch();
}

// The address checks of the sender and the buyer; `who` is "L'azienda" or "Il cliente Rossi".
void checkAddress(const Address& a, const QString& who, const QString& where, QStringList& problems) {
    // The street and the town are measured after latinText at 60 characters, as the writer outputs
    // Indirizzo and Comune. A street the file would write empty is therefore reported as missing.
    if (latinText(a.street, 60).isEmpty())
        problems.append(who + QStringLiteral(" non ha l'indirizzo") + where);
    if (latinText(a.town, 60).isEmpty()) problems.append(who + QStringLiteral(" non ha la località") + where);
    // The country is tested in derived form, where empty stands for IT, but the message quotes
    // what the user typed.
    const QString country = countryOf(a);
    if (!matches(country, "[A-Z]{2}"))
        problems.append(who + QStringLiteral(" ha una nazione non valida (\"") + a.country +
                        QStringLiteral("\"): servono le due lettere del paese, per esempio IT") + where);
    // The postcode and province are checked only for Italy, because abroad the writer puts the
    // fixed postcodeFor value in CAP and leaves Provincia out.
    if (country != QLatin1StringView("IT")) return;
    if (!matches(postcodeFor(a), "[0-9]{5}"))
        problems.append(who + QStringLiteral(" ha un CAP non valido (\"") + a.postcode +
                        QStringLiteral("\"): servono 5 cifre") + where);
    const QString province = a.province.trimmed().toUpper();
    // An empty province passes, since the writer outputs Provincia only when it has one.
    if (!province.isEmpty() && !matches(province, "[A-Z]{2}"))
        problems.append(who + QStringLiteral(" ha una provincia non valida (\"") + a.province +
                        QStringLiteral("\"): serve la sigla di due lettere") + where);
}

// An empty tax code is no problem here. The buyer with neither a VAT number nor a tax code is
// caught in checkBuyer.
void checkTaxCode(const QString& taxCode, const QString& who, const QString& where, QStringList& problems) {
    if (!taxCode.trimmed().isEmpty() && !common::isValidTaxCode(taxCode))
        problems.append(who + QStringLiteral(" ha un codice fiscale non valido (\"") + taxCode.trimmed() +
                        QStringLiteral("\")") + where);
}

void checkBuyer(const Buyer& buyer, QStringList& problems) {
    // Without a record, or without a name, the later messages would have no one to name, so a
    // single message stands for all of them.
    if (!buyer.found) {
        problems.append(QStringLiteral("Il documento non ha un cliente dell'anagrafica"));
        return;
    }
    const QString name = latinText(buyer.name, 80);
    if (name.isEmpty()) {
        problems.append(QStringLiteral("Il cliente non ha la denominazione") + kRegister);
        return;
    }
    const QString who = QStringLiteral("Il cliente ") + name;
    // Only an Italian VAT number is tested with its check digits. A foreign one goes to the file
    // through foreignVatCode, without a check.
    const bool home = countryOf(buyer.address) == QLatin1StringView("IT");
    if (buyer.vatNumber.trimmed().isEmpty() && buyer.taxCode.trimmed().isEmpty())
        problems.append(who + QStringLiteral(" non ha né partita IVA né codice fiscale") + kRegister);
    if (home && !buyer.vatNumber.trimmed().isEmpty() && !common::isValidVatNumber(buyer.vatNumber))
        problems.append(who + QStringLiteral(" ha una partita IVA non valida (\"") +
                        buyer.vatNumber.trimmed() + QStringLiteral("\")") + kRegister);
    checkTaxCode(buyer.taxCode, who, kRegister, problems);
    // This is the writer's own test for choosing Nome and Cognome over Denominazione. Both parts
    // must survive latinText at 60 characters, as person() writes them.
    if (isPrivatePerson(buyer)) {
        const common::PersonName person = personNameOf(buyer);
        if (latinText(person.firstName, 60).isEmpty() || latinText(person.lastName, 60).isEmpty())
            problems.append(
                who +
                QStringLiteral(" è una persona fisica (codice fiscale senza partita IVA): indicarne "
                               "il nome e il cognome") +
                kRegister);
    }
    checkAddress(buyer.address, who, kRegister, problems);
    // The check applies to the code the file will carry, so a foreign buyer with no code passes
    // through recipientCodeFor. The message quotes the raw field.
    if (!matches(recipientCodeFor(buyer), "[A-Z0-9]{7}"))
        problems.append(
            who + QStringLiteral(" ha un codice destinatario non valido (\"") + buyer.recipientCode +
            QStringLiteral("\"): servono 7 lettere o cifre, 0000000 se non ne ha uno") + kRegister);
    const QString pec = buyer.pec.trimmed();
    if (!pec.isEmpty() && !matches(pec, "[^@\\s]+@[^@\\s]+\\.[^@\\s]+"))
        problems.append(who + QStringLiteral(" ha un indirizzo PEC non valido (\"") + pec +
                        QStringLiteral("\")") + kRegister);
}

// Lines are numbered from 1, as NumeroLinea numbers them in the file.
QString lineName(qsizetype index) {
    return QStringLiteral("La riga %1").arg(index + 1);
}

void checkLines(const Invoice& invoice, QStringList& problems) {
    if (invoice.lines.isEmpty()) {
        problems.append(QStringLiteral("Il documento non ha righe"));
        return;
    }
    QStringList codesWithoutNatura;
    for (qsizetype i = 0; i < invoice.lines.size(); ++i) {
        const Line& line = invoice.lines.at(i);
        if (latinText(line.description, 1000).isEmpty())
            problems.append(lineName(i) + QStringLiteral(" non ha la descrizione"));
        // The remaining checks are skipped for a line whose VAT code names no record, since its
        // natura comes from no VAT record.
        if (!line.vatKnown) {
            problems.append(lineName(i) + QStringLiteral(" non ha un codice IVA valido"));
            continue;
        }
        // The exchange system checks the amount against price times quantity; a line with an amount
        // and no price or quantity cannot pass, whatever the file says.
        if (line.amount != 0 && (line.quantity == 0 || line.unitPrice == 0))
            problems.append(
                lineName(i) + QStringLiteral(" ha un importo ma non ha ") +
                (line.quantity == 0 ? QStringLiteral("la quantità") : QStringLiteral("il prezzo")) +
                QStringLiteral(": indicare quantità e prezzo, che moltiplicati danno l'importo"));
        if (line.rate < 0 || line.rate > 100)
            problems.append(lineName(i) + QStringLiteral(" ha un'aliquota IVA non valida"));
        // Codes are collected by VAT description, once each, so ten 0% lines of one code give a
        // single message.
        if (line.rate == 0 && !common::containsCode(common::vatNatures(), line.natura) &&
            !codesWithoutNatura.contains(line.vatDescription))
            codesWithoutNatura.append(line.vatDescription);
    }
    // A Natura the exchange system no longer takes (N2, N3, N6, split into subcodes in 2021) is
    // named as such, with the codes that replace it.
    QStringList withdrawnNamed;
    for (const QString& description : std::as_const(codesWithoutNatura)) {
        QString natura;
        // The natura is taken from the last line with this description. Lines of one code share
        // the same natura through m_natures.
        for (const Line& line : invoice.lines)
            if (line.vatDescription == description) natura = line.natura.trimmed().toUpper();
        QStringList replacements;
        for (const common::NamedCode& code : common::vatNatures())
            if (!natura.isEmpty() && code.code.startsWith(natura + u'.')) replacements.append(code.code);
        if (replacements.isEmpty()) continue;
        problems.append(QStringLiteral("Il codice IVA \"") + description +
                        QStringLiteral("\" ha la natura ") + natura +
                        QStringLiteral(", che non è più in uso: sostituirla con ") +
                        replacements.join(QStringLiteral(", ")) + QStringLiteral(" (Sistema, Codici IVA)"));
        withdrawnNamed.append(description);
    }
    // Codes already named as withdrawn are dropped here, so that each code gets exactly one
    // message.
    for (const QString& description : std::as_const(withdrawnNamed))
        codesWithoutNatura.removeAll(description);
    for (const QString& code : codesWithoutNatura)
        problems.append(
            QStringLiteral("Il codice IVA \"") + code +
            QStringLiteral("\" è allo 0% ma non ha la natura dell'operazione (Sistema, Codici IVA)"));
}

// Without terms the writer writes no DatiPagamento, so there is nothing to check.
void checkPayment(const Invoice& invoice, QStringList& problems) {
    if (!invoice.payment) return;
    const PaymentTerms& terms = *invoice.payment;
    const QString who = QStringLiteral("Il tipo di pagamento \"") + terms.description + u'"';
    if (!common::containsCode(common::paymentMethods(), terms.method))
        problems.append(who + QStringLiteral(" ha una modalità di pagamento non valida (\"") + terms.method +
                        QStringLiteral("\") (Sistema, Tipi di Pagamento)"));
    // The company's IBAN is needed only for payment types paid into its account.
    if (!terms.bankAccount) return;
    // The IBAN pattern is two letters, two digits, then 11 to 30 letters or digits: 15 to 34
    // characters in all, the length the writer allows. readSender has already removed spaces and
    // uppercased it.
    if (invoice.sender.iban.isEmpty())
        problems.append(
            who + QStringLiteral(" si paga sul conto dell'azienda, ma l'azienda non ha il codice IBAN") +
            kSettings);
    else if (!matches(invoice.sender.iban, "[A-Z]{2}[0-9]{2}[A-Z0-9]{11,30}"))
        problems.append(QStringLiteral("L'azienda ha un codice IBAN non valido (\"") + invoice.sender.iban +
                        QStringLiteral("\")") + kSettings);
}

// Reports what latinText will change. Characters above 0xFF that are not whitespace are listed
// once each, with at most 8 shown. A cut is detected by comparing the converted length at
// maxLength with the length at 1 << 20. Example: a 1200-character description yields "è accorciata
// a 1000 caratteri".
void compareText(const QString& what, const QString& original, int maxLength, QStringList& notes) {
    QStringList foreign;
    for (char32_t c : original.toUcs4()) {
        if (c <= 0xFF || QChar::isSpace(c)) continue;
        const QString shown = QString::fromUcs4(&c, 1);
        if (!foreign.contains(shown)) foreign.append(shown);
    }
    QStringList parts;
    if (!foreign.isEmpty())
        parts.append(QStringLiteral("i caratteri ") + foreign.mid(0, 8).join(u' ') +
                     QStringLiteral(" non sono ammessi dal formato e vengono sostituiti o tolti"));
    if (latinText(original, maxLength).size() < latinText(original, 1 << 20).size())
        parts.append(QStringLiteral("è accorciata a %1 caratteri").arg(maxLength));
    if (!parts.isEmpty()) notes.append(what + QStringLiteral(": ") + parts.join(QStringLiteral("; ")));
}

}  // namespace

// The texts and lengths follow the writer: 60 for each name part, 80 for a company name, 60 for
// the street and the town, and 1000 for a description. The note gets 10000, the limit
// causalePieces sets (50 × 200).
QStringList textAdaptations(const Invoice& invoice) {
    QStringList notes;
    if (isPrivatePerson(invoice.buyer)) {
        const common::PersonName person = personNameOf(invoice.buyer);
        compareText(QStringLiteral("il nome del cliente"), person.firstName, 60, notes);
        compareText(QStringLiteral("il cognome del cliente"), person.lastName, 60, notes);
    } else {
        compareText(QStringLiteral("la denominazione del cliente"), invoice.buyer.name, 80, notes);
    }
    compareText(QStringLiteral("l'indirizzo del cliente"), invoice.buyer.address.street, 60, notes);
    compareText(QStringLiteral("la località del cliente"), invoice.buyer.address.town, 60, notes);
    for (qsizetype i = 0; i < invoice.lines.size(); ++i)
        compareText(QStringLiteral("la descrizione della riga %1").arg(i + 1),
                    invoice.lines.at(i).description, 1000, notes);
    compareText(QStringLiteral("la nota"), invoice.note, 10000, notes);
    return notes;
}

// Also callable on its own, for one check of the settings across a whole period.
QStringList senderProblems(const Sender& sender) {
    QStringList problems;
    const QString who = QStringLiteral("L'azienda");
    if (latinText(sender.name, 80).isEmpty())
        problems.append(who + QStringLiteral(" non ha la ragione sociale") + kSettings);
    if (sender.vatNumber.trimmed().isEmpty())
        problems.append(who + QStringLiteral(" non ha la partita IVA") + kSettings);
    else if (!common::isValidVatNumber(sender.vatNumber))
        problems.append(who + QStringLiteral(" ha una partita IVA non valida (\"") +
                        sender.vatNumber.trimmed() + QStringLiteral("\")") + kSettings);
    checkTaxCode(sender.taxCode, who, kSettings, problems);
    // The sender must be in Italy, because the writer puts IT in IdTrasmittente and in the
    // sender's IdFiscaleIVA, whatever its address says.
    if (countryOf(sender.address) != QLatin1StringView("IT"))
        problems.append(who + QStringLiteral(" deve avere sede in Italia (nazione IT)") + kSettings);
    checkAddress(sender.address, who, kSettings, problems);
    // An empty regime from the settings fails this test too.
    if (!common::containsCode(common::taxRegimes(), sender.taxRegime))
        problems.append(who + QStringLiteral(" non ha il regime fiscale") + kSettings);
    const QString office = sender.reaOffice.trimmed().toUpper();
    const QString rea = sender.reaNumber.trimmed();
    // A half-filled REA is reported, because the writer outputs IscrizioneREA only when both parts
    // are present.
    if (office.isEmpty() != rea.isEmpty())
        problems.append(who +
                        QStringLiteral(" deve indicare sia l'ufficio sia il numero REA, o nessuno dei due") +
                        kSettings);
    else if (!office.isEmpty() && !matches(office, "[A-Z]{2}"))
        problems.append(who + QStringLiteral(" ha un ufficio REA non valido (\"") + sender.reaOffice +
                        QStringLiteral("\"): serve la sigla della provincia") + kSettings);
    return problems;
}

QStringList invoiceProblems(const Invoice& invoice) {
    // The sender's problems come first, so each invoice's list repeats them.
    QStringList problems = senderProblems(invoice.sender);
    if (!invoice.date.isValid())
        problems.append(QStringLiteral("Il documento non ha la data"));
    else if (invoice.date.year() < 1970)
        problems.append(QStringLiteral("La data del documento è precedente al 1970"));
    // The number is measured as the writer outputs Numero: basicLatinText at 20 characters.
    if (basicLatinText(invoice.number, 20).isEmpty())
        problems.append(QStringLiteral("Il documento non ha il numero"));
    // The dates are compared only when both are valid. Example: a note dated 10/01 that corrects
    // an invoice of 15/01 is reported.
    if (invoice.type == DocumentType::CreditNote && invoice.date.isValid() &&
        invoice.correctedDate.isValid() && invoice.date < invoice.correctedDate)
        problems.append(
            QStringLiteral("La nota di credito è datata %1, prima della fattura che corregge (%2 del "
                           "%3): il Sistema di Interscambio la scarterebbe")
                .arg(invoice.date.toString(QStringLiteral("dd/MM/yyyy")), invoice.correctedNumber,
                     invoice.correctedDate.toString(QStringLiteral("dd/MM/yyyy"))));
    checkBuyer(invoice.buyer, problems);
    checkLines(invoice, problems);
    checkPayment(invoice, problems);
    return problems;
}

// An invalid date returns nothing, since invoiceProblems already reports it. A date equal to today
// passes.
QStringList dateProblems(const Invoice& invoice, const QDate& today) {
    if (!invoice.date.isValid() || invoice.date <= today) return {};
    return {QStringLiteral("Il documento è datato %1, dopo la data di oggi: il Sistema di Interscambio non "
                           "accetta documenti con data futura")
                .arg(invoice.date.toString(QStringLiteral("dd/MM/yyyy")))};
}

}  // namespace einvoice
