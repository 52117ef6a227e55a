/*
 * Writes one FatturaElettronica document into a byte array with QXmlStreamWriter. Writer::document
 * emits the header (transmission, sender, buyer), then the body (general data, linked invoice,
 * delivery notes, lines, VAT summaries, payment). Every text passes through latinText or
 * basicLatinText with the schema's length. The free functions after Writer derive values both the
 * writer and the checks use: the country, postcode, recipient code and person name, plus the stamp
 * duty and Causale pieces. This way the checks judge exactly what is written.
 */
#include "einvoice/invoicexml.h"

#include "common/checkdigits.h"
#include "common/paymentterms.h"
#include "einvoice/schematext.h"

#include <QXmlStreamWriter>
#include <cmath>
#include <cstdlib>

namespace einvoice {

namespace {

const QString kNamespace = QStringLiteral("http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2");

bool isHome(const Address& address) {
    return countryOf(address) == QLatin1StringView("IT");
}

// A VAT number abroad as IdCodice: the country's prefix typed with it ("DE129273398") is written
// once, in IdPaese, not again in the code (Greece's numbers carry EL).
QString foreignVatCode(const Buyer& buyer) {
    QString code = common::plainTaxCode(buyer.vatNumber).toUpper();
    const QString country = countryOf(buyer.address);
    const QString prefix = country == QLatin1StringView("GR") ? QStringLiteral("EL") : country;
    // The size guard keeps a code of two characters or fewer from becoming empty.
    if (code.size() > 2 && (code.startsWith(prefix) || code.startsWith(country))) code = code.mid(2);
    return basicLatinText(code, 28);
}

class Writer {
public:
    // Writes into the caller's array. Auto-formatting indents the output.
    explicit Writer(QByteArray* out) : m_xml(out) { m_xml.setAutoFormatting(true); }

    void start(const char* name) { m_xml.writeStartElement(QString::fromLatin1(name)); }
    void end() { m_xml.writeEndElement(); }
    void text(const char* name, const QString& value) {
        m_xml.writeTextElement(QString::fromLatin1(name), value);
    }
    // An empty value leaves the element out entirely.
    void optional(const char* name, const QString& value) {
        if (!value.isEmpty()) text(name, value);
    }

    // Only the root element carries the namespace, with prefix p. Every child is written without
    // one.
    void document(const Invoice& invoice, const QString& progressive) {
        m_xml.writeStartDocument();
        m_xml.writeNamespace(kNamespace, QStringLiteral("p"));
        m_xml.writeStartElement(kNamespace, QStringLiteral("FatturaElettronica"));
        m_xml.writeAttribute(QStringLiteral("versione"), QStringLiteral("FPR12"));
        header(invoice, progressive);
        body(invoice);
        m_xml.writeEndElement();
        m_xml.writeEndDocument();
    }

private:
    void header(const Invoice& invoice, const QString& progressive) {
        const Sender& sender = invoice.sender;
        const Buyer& buyer = invoice.buyer;
        start("FatturaElettronicaHeader");
        start("DatiTrasmissione");
        // The company transmits its own file, so IdTrasmittente repeats its VAT number.
        fiscalId("IdTrasmittente", QStringLiteral("IT"), common::plainVatNumber(sender.vatNumber));
        text("ProgressivoInvio", basicLatinText(progressive, 10));
        text("FormatoTrasmissione", QStringLiteral("FPR12"));
        const QString code = recipientCodeFor(buyer);
        text("CodiceDestinatario", code);
        // PECDestinatario is written only when the buyer has no recipient code.
        if (code == kNoRecipient) optional("PECDestinatario", basicLatinText(buyer.pec, 256));
        end();

        start("CedentePrestatore");
        start("DatiAnagrafici");
        fiscalId("IdFiscaleIVA", QStringLiteral("IT"), common::plainVatNumber(sender.vatNumber));
        optional("CodiceFiscale", common::plainTaxCode(sender.taxCode));
        anagrafica(sender.name);
        text("RegimeFiscale", sender.taxRegime);
        end();
        address("Sede", sender.address);
        // Both REA parts are required, the same rule senderProblems enforces.
        if (!sender.reaOffice.trimmed().isEmpty() && !sender.reaNumber.trimmed().isEmpty()) {
            start("IscrizioneREA");
            text("Ufficio", sender.reaOffice.trimmed().toUpper());
            text("NumeroREA", basicLatinText(sender.reaNumber, 20));
            text("StatoLiquidazione", QStringLiteral("LN"));
            end();
        }
        end();

        start("CessionarioCommittente");
        start("DatiAnagrafici");
        // IdFiscaleIVA is written only when the buyer has a VAT number. A foreign number drops its
        // country prefix through foreignVatCode.
        if (!buyer.vatNumber.trimmed().isEmpty())
            fiscalId("IdFiscaleIVA", countryOf(buyer.address),
                     isHome(buyer.address) ? common::plainVatNumber(buyer.vatNumber) : foreignVatCode(buyer));
        optional("CodiceFiscale", common::plainTaxCode(buyer.taxCode));
        // A private person gets Nome and Cognome instead of Denominazione.
        if (isPrivatePerson(buyer))
            person(personNameOf(buyer));
        else
            anagrafica(buyer.name);
        end();
        address("Sede", buyer.address);
        end();
        end();
    }

    void body(const Invoice& invoice) {
        start("FatturaElettronicaBody");
        start("DatiGenerali");
        start("DatiGeneraliDocumento");
        text("TipoDocumento", documentTypeCode(invoice));
        text("Divisa", QStringLiteral("EUR"));
        text("Data", invoice.date.toString(Qt::ISODate));
        text("Numero", basicLatinText(invoice.number, 20));
        // The stamp duty block is written when owesStampDuty finds enough 0% amount.
        if (owesStampDuty(invoice)) {
            start("DatiBollo");
            text("BolloVirtuale", QStringLiteral("SI"));
            text("ImportoBollo", amountText(kStampDuty));
            end();
        }
        text("ImportoTotaleDocumento", amountText(invoice.total));
        // A long note becomes several Causale elements, one per piece.
        for (const QString& piece : causalePieces(invoice.note)) text("Causale", piece);
        end();
        const QString corrected = basicLatinText(invoice.correctedNumber, 20);
        // A credit note links its corrected invoice only when that number is known. The date is
        // written only when valid.
        if (invoice.type == DocumentType::CreditNote && !corrected.isEmpty()) {
            start("DatiFattureCollegate");
            text("IdDocumento", corrected);
            if (invoice.correctedDate.isValid()) text("Data", invoice.correctedDate.toString(Qt::ISODate));
            end();
        }
        // The delivery notes are written only for invoices. Their line numbers count from 1, like
        // NumeroLinea below.
        if (invoice.type == DocumentType::Invoice)
            for (const DeliveryNoteRef& note : invoice.deliveryNotes) {
                start("DatiDDT");
                text("NumeroDDT", basicLatinText(note.number, 20));
                text("DataDDT", note.date.toString(Qt::ISODate));
                for (int line : note.lines) text("RiferimentoNumeroLinea", QString::number(line));
                end();
            }
        end();

        start("DatiBeniServizi");
        int number = 0;
        for (const Line& line : invoice.lines) {
            start("DettaglioLinee");
            text("NumeroLinea", QString::number(++number));
            text("Descrizione", latinText(line.description, 1000));
            // The schema has no negative quantity: a line taken back carries the sign on its price.
            const bool negative = line.quantity < 0;
            // Example: quantity -2, price 10, amount -20 is written as Quantita 2, PrezzoUnitario
            // -10, PrezzoTotale -20.
            text("Quantita", preciseText(negative ? -line.quantity : line.quantity));
            text("PrezzoUnitario", preciseText(negative ? -line.unitPrice : line.unitPrice));
            text("PrezzoTotale", amountText(line.amount));
            text("AliquotaIVA", amountText(line.rate));
            // Natura is written only at 0%, and only when the VAT code has one.
            if (line.rate == 0) optional("Natura", line.natura);
            end();
        }
        for (const Summary& summary : invoice.summaries) {
            start("DatiRiepilogo");
            text("AliquotaIVA", amountText(summary.rate));
            if (summary.rate == 0) optional("Natura", summary.natura);
            text("ImponibileImporto", amountText(summary.taxable));
            text("Imposta", amountText(summary.tax));
            // The same value is written for every summary.
            text("EsigibilitaIVA", QStringLiteral("I"));
            // At 0%, the VAT code's description serves as the legal reference, cut to 100
            // characters.
            if (summary.rate == 0) optional("RiferimentoNormativo", latinText(summary.vatDescription, 100));
            end();
        }
        end();
        payment(invoice);
        end();
    }

    // The payment type's terms: one detail per instalment, the company's account for a transfer.
    void payment(const Invoice& invoice) {
        // The total is rounded to whole cents: 1220.5 becomes 122050. A zero or negative total
        // writes no payment.
        const qint64 total = std::llround(invoice.total * 100);
        if (!invoice.payment || total <= 0) return;
        const PaymentTerms& terms = *invoice.payment;
        const QList<Instalment> parts = instalments(terms, invoice.date, total);
        start("DatiPagamento");
        // TP01 is chosen when the terms give more than one instalment, TP02 for a single one.
        text("CondizioniPagamento", parts.size() > 1 ? QStringLiteral("TP01") : QStringLiteral("TP02"));
        for (const Instalment& part : parts) {
            start("DettaglioPagamento");
            text("ModalitaPagamento", terms.method);
            text("DataScadenzaPagamento", part.due.toString(Qt::ISODate));
            text("ImportoPagamento", amountText(double(part.cents) / 100));
            // The bank and IBAN are written in each instalment, but only for types paid into the
            // company's account.
            if (terms.bankAccount) {
                optional("IstitutoFinanziario", latinText(invoice.sender.bank, 80));
                optional("IBAN", basicLatinText(invoice.sender.iban, 34));
            }
            end();
        }
        end();
    }

    void fiscalId(const char* name, const QString& country, const QString& code) {
        start(name);
        text("IdPaese", country);
        text("IdCodice", code);
        end();
    }

    void anagrafica(const QString& name) {
        start("Anagrafica");
        text("Denominazione", latinText(name, 80));
        end();
    }

    void person(const common::PersonName& name) {
        start("Anagrafica");
        text("Nome", latinText(name.firstName, 60));
        text("Cognome", latinText(name.lastName, 60));
        end();
    }

    void address(const char* name, const Address& a) {
        start(name);
        text("Indirizzo", latinText(a.street, 60));
        // Abroad, postcodeFor gives a fixed value instead of the typed postcode.
        text("CAP", postcodeFor(a));
        text("Comune", latinText(a.town, 60));
        // Provincia is written only for Italian addresses.
        if (isHome(a)) optional("Provincia", a.province.trimmed().toUpper());
        text("Nazione", countryOf(a));
        end();
    }

    QXmlStreamWriter m_xml;
};

}  // namespace

// A private person has no VAT number and a tax code of 16 characters once plain.
bool isPrivatePerson(const Buyer& buyer) {
    return buyer.vatNumber.trimmed().isEmpty() && common::plainTaxCode(buyer.taxCode).size() == 16;
}

// The register's split name is used when either part is filled. Otherwise the name is split using
// the tax code.
common::PersonName personNameOf(const Buyer& buyer) {
    if (buyer.firstName.trimmed().isEmpty() && buyer.lastName.trimmed().isEmpty())
        return common::splitPersonName(buyer.name, buyer.taxCode);
    return {buyer.firstName.trimmed(), buyer.lastName.trimmed()};
}

// Example: a foreign buyer with an empty code, or with kNoRecipient, gets kForeignRecipient. An
// Italian buyer with an empty code gets kNoRecipient.
QString recipientCodeFor(const Buyer& buyer) {
    const QString code = buyer.recipientCode.trimmed().toUpper();
    if (!isHome(buyer.address) && (code.isEmpty() || code == kNoRecipient)) return kForeignRecipient;
    return code.isEmpty() ? kNoRecipient : code;
}

QString postcodeFor(const Address& address) {
    return isHome(address) ? address.postcode.trimmed() : QStringLiteral("00000");
}

// An empty country counts as IT everywhere, in both the checks and the file.
QString countryOf(const Address& address) {
    const QString country = address.country.trimmed().toUpper();
    return country.isEmpty() ? QStringLiteral("IT") : country;
}

// Adds up the cents of 0% lines whose natura makes them subject to duty, leaving out the line that
// charges the duty itself. common::owesStampDuty then decides from that sum.
bool owesStampDuty(const Invoice& invoice) {
    qint64 cents = 0;
    for (const Line& line : invoice.lines)
        if (line.rate == 0 && common::stampDutyNatura(line.natura) && !isStampDutyCharge(line))
            cents += std::llround(line.amount * 100);
    return common::owesStampDuty(cents);
}

// The charge line is recognised by a 0% rate, natura N1 and a description equal to kStampDutyLine,
// ignoring case and outer spaces.
bool isStampDutyCharge(const Line& line) {
    return line.rate == 0 && line.natura.trimmed().toUpper() == QLatin1StringView("N1") &&
           line.description.trimmed().compare(common::kStampDutyLine, Qt::CaseInsensitive) == 0;
}

// Pieces are at most 200 characters. A piece that is not the last ends just after its last space,
// when that space lies after the piece's start. Example: 250 characters with a space at index 180
// give pieces of 181 and 69. Text with no space is cut hard at 200.
QStringList causalePieces(const QString& note) {
    constexpr int kPiece = 200;
    // The longest note a file carries: far beyond what the editor takes.
    const QString text = latinText(note, 50 * kPiece);
    QStringList pieces;
    for (qsizetype start = 0; start < text.size();) {
        qsizetype length = qMin<qsizetype>(kPiece, text.size() - start);
        if (start + length < text.size()) {
            const qsizetype blank = text.lastIndexOf(u' ', start + length - 1);
            if (blank > start) length = blank - start + 1;
        }
        pieces.append(text.mid(start, length));
        start += length;
    }
    return pieces;
}

// A temporary Writer fills out, which is then returned.
QByteArray invoiceXml(const Invoice& invoice, const QString& progressive) {
    QByteArray out;
    Writer(&out).document(invoice, progressive);
    return out;
}

}  // namespace einvoice
