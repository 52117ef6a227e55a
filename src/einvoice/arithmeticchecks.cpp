/*
 * Re-reads a written electronic invoice file and repeats on it the exchange system's checks of
 * parties and figures. parse walks the XML once, tracking the element path, and fills a Parsed
 * with the header fields plus, per body, one Figures per line and per summary. number turns each
 * decimal into an exact integer. checkBody compares each line and summary with its own figures,
 * then the lines' totals with the summaries, grouped by rate and Natura. arithmeticProblems adds
 * the party and recipient checks and returns every failure as text.
 */
#include "einvoice/arithmeticchecks.h"

#include "common/checkdigits.h"

#include <QHash>
#include <QMap>
#include <QXmlStreamReader>

namespace einvoice {

namespace {

// The figures are read as exact decimals, in hundred-millionths (the schema's finest is eight
// decimals), so that a difference of exactly a cent is a cent: the exchange system's tolerances
// are a cent either way for a line's total and a summary's tax, a euro for a rate's taxable.
using Exact = __int128;
// 1.00 is kScale, and 0.01 is kCent, which equals 1000000.
constexpr Exact kScale = 100000000;  // one unit
constexpr Exact kCent = kScale / 100;

Exact absolute(Exact value) {
    return value < 0 ? -value : value;
}

// Half a unit away from zero, as the exchange system rounds a tax to the cent.
Exact divideRounded(Exact value, Exact divisor) {
    const Exact half = divisor / 2;
    // The negative branch rounds the magnitude because integer division truncates toward zero:
    // 250/100 gives 3 and -250/100 gives -3.
    return value >= 0 ? (value + half) / divisor : -((-value + half) / divisor);
}

// Lines and summaries share this struct; which meaning a, b and c carry depends on the parent
// element whose text fills them.
struct Figures {
    Exact rate = 0;
    QString natura;
    Exact a = 0;  // lines: price; summaries: taxable
    Exact b = 0;  // lines: quantity (1 when absent); summaries: tax
    Exact c = 0;  // lines: total; summaries: rounding
};

struct Body {
    QList<Figures> lines;
    QList<Figures> summaries;
};

struct Parsed {
    QString format;
    QString recipientCode;
    QString buyerCountry;
    QString buyerVat;
    QString buyerTaxCode;
    QList<Body> bodies;
    QString error;
};

// A decimal of the file ("-12.50") in hundred-millionths; digits past the eighth are dropped.
Exact number(const QString& text) {
    const QString t = text.trimmed();
    const bool negative = t.startsWith(u'-');
    Exact whole = 0;
    Exact fraction = 0;
    int decimals = 0;
    bool point = false;
    // Reads an optional sign, digits and one point, and ignores everything from the first other
    // character onward. So "12.5abc" reads as 12.5, and an empty text reads as 0.
    for (qsizetype i = negative || t.startsWith(u'+') ? 1 : 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c == u'.' && !point) {
            point = true;
            continue;
        }
        if (!c.isDigit()) break;
        if (!point) {
            whole = whole * 10 + c.digitValue();
            // Checked after each digit, so the whole part stays below about 2^84 and whole times
            // kScale fits in the 128-bit type.
            if (whole > Exact(1) << 80) break;  // beyond any figure the schema allows
        } else if (decimals < 8) {
            fraction = fraction * 10 + c.digitValue();
            ++decimals;
        }
    }
    // Pads the fraction to eight digits: "12.5" has fraction 5 with one decimal, which becomes
    // 50000000, so 12.5 is 1250000000.
    for (; decimals < 8; ++decimals) fraction *= 10;
    const Exact value = whole * kScale + fraction;
    return negative ? -value : value;
}

Parsed parse(const QByteArray& xml) {
    Parsed parsed;
    QXmlStreamReader reader(xml);
    QStringList path;
    Figures* current = nullptr;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            const QString name = reader.name().toString();
            path.append(name);
            if (path.size() == 1)
                parsed.format = reader.attributes().value(QLatin1StringView("versione")).toString();
            if (name == QLatin1StringView("FatturaElettronicaBody")) parsed.bodies.append(Body());
            if (name == QLatin1StringView("DettaglioLinee")) {
                parsed.bodies.last().lines.append(Figures());
                current = &parsed.bodies.last().lines.last();
                // Quantity starts at one unit, so a line without Quantita is checked as price × 1.
                current->b = kScale;
            }
            if (name == QLatin1StringView("DatiRiepilogo")) {
                parsed.bodies.last().summaries.append(Figures());
                current = &parsed.bodies.last().summaries.last();
            }
            continue;
        }
        // Text is taken only when it sits inside some element; whitespace between tags is skipped.
        if (reader.isCharacters() && !reader.isWhitespace() && !path.isEmpty()) {
            const QString value = reader.text().toString().trimmed();
            const QString& leaf = path.last();
            const QString parent = path.size() > 1 ? path.at(path.size() - 2) : QString();
            // Buyer fields are taken only inside CessionarioCommittente, so the seller's
            // IdFiscaleIVA and CodiceFiscale are ignored.
            const bool buyer = path.contains(QLatin1StringView("CessionarioCommittente"));
            // CodiceDestinatario is taken wherever it appears; a later one replaces an earlier
            // one.
            if (leaf == QLatin1StringView("CodiceDestinatario")) parsed.recipientCode = value;
            if (buyer && parent == QLatin1StringView("IdFiscaleIVA")) {
                if (leaf == QLatin1StringView("IdPaese")) parsed.buyerCountry = value;
                if (leaf == QLatin1StringView("IdCodice")) parsed.buyerVat = value;
            }
            if (buyer && leaf == QLatin1StringView("CodiceFiscale")) parsed.buyerTaxCode = value;
            // Only text whose immediate parent is the line or summary counts. Text in a nested
            // element, such as a discount's Importo under ScontoMaggiorazione, does not overwrite
            // the figures.
            const bool line = parent == QLatin1StringView("DettaglioLinee");
            const bool summary = parent == QLatin1StringView("DatiRiepilogo");
            if (current && (line || summary)) {
                if (leaf == QLatin1StringView("AliquotaIVA")) current->rate = number(value);
                if (leaf == QLatin1StringView("Natura")) current->natura = value;
                if (leaf == QLatin1StringView(line ? "PrezzoUnitario" : "ImponibileImporto"))
                    current->a = number(value);
                if (leaf == QLatin1StringView(line ? "Quantita" : "Imposta")) current->b = number(value);
                if (leaf == QLatin1StringView(line ? "PrezzoTotale" : "Arrotondamento"))
                    current->c = number(value);
            }
            continue;
        }
        if (reader.isEndElement()) {
            // Each end tag pops the path. When a line or summary closes, current is cleared so
            // later text cannot reach it.
            const QString name = path.takeLast();
            if (name == QLatin1StringView("DettaglioLinee") || name == QLatin1StringView("DatiRiepilogo"))
                current = nullptr;
        }
    }
    // On malformed XML the partial result is still returned, with the reader's message in error.
    if (reader.hasError()) parsed.error = reader.errorString();
    return parsed;
}

// The value in units with `decimals` decimals, cut (never rounded) beyond them.
QString decimalText(Exact value, int decimals) {
    const bool negative = value < 0;
    Exact v = absolute(value);
    Exact unit = kScale;
    for (int i = 0; i < decimals; ++i) unit /= 10;
    // Truncates toward zero: 12.3456789 at 2 decimals is 1234567890 divided by 1000000, giving
    // 1234, written as "12.34".
    v /= unit;
    QString digits;
    Exact divisor = 1;
    for (int i = 0; i < decimals; ++i) divisor *= 10;
    Exact whole = v / divisor;
    Exact fraction = v % divisor;
    // The do-while writes at least one digit, so zero gives "0".
    do {
        digits.prepend(QChar(u'0' + int(whole % 10)));
        whole /= 10;
    } while (whole > 0);
    if (decimals > 0) {
        QString part;
        for (int i = 0; i < decimals; ++i) {
            part.prepend(QChar(u'0' + int(fraction % 10)));
            fraction /= 10;
        }
        digits += u'.' + part;
    }
    // The sign follows the input and not the cut result, so -0.001 at 2 decimals gives "-0.00".
    return negative ? u'-' + digits : digits;
}

// Keys group by rate and Natura: 22% gives "22.00", and 0% with N2.2 gives "0.00 N2.2".
QString rateKey(const Figures& f) {
    return decimalText(f.rate, 2) + (f.natura.isEmpty() ? QString() : QStringLiteral(" ") + f.natura);
}

QString money(Exact value) {
    return decimalText(value, 2);
}

// code is the error code to report, 00400 for lines and 00401 for summaries; a line can raise at
// most one of the two problems.
void checkNatura(const Figures& f, const QString& where, const char* code, QStringList& problems) {
    if (f.rate == 0 && f.natura.isEmpty())
        problems.append(QString::fromLatin1(code) + QStringLiteral(": ") + where +
                        QStringLiteral(" al 0% senza Natura"));
    if (f.rate != 0 && !f.natura.isEmpty())
        problems.append(QString::fromLatin1(code) + QStringLiteral(": ") + where +
                        QStringLiteral(" con aliquota e Natura insieme"));
}

void checkBody(const Body& body, QStringList& problems) {
    QMap<QString, Exact> lineTotals;
    for (qsizetype i = 0; i < body.lines.size(); ++i) {
        const Figures& line = body.lines.at(i);
        const QString where = QStringLiteral("linea %1").arg(i + 1);
        checkNatura(line, where, "00400", problems);
        // Line totals are summed per rate and Natura, to be matched with the summaries after both
        // loops.
        lineTotals[rateKey(line)] += line.c;
        // price × quantity in units², against the total: within a cent.
        const Exact expected = line.a * line.b;
        // a and b are each scaled by kScale, so their product is in kScale², and the total is
        // brought to the same scale. Price 1.50 × quantity 3 expects 4.50: a total of 4.51 passes,
        // 4.52 does not.
        if (absolute(expected - line.c * kScale) > kCent * kScale)
            problems.append(QStringLiteral("00423: ") + where + QStringLiteral(", PrezzoTotale ") +
                            money(line.c) + QStringLiteral(" invece di ") +
                            decimalText(expected / kScale, 4));
    }
    QMap<QString, Exact> summaryTotals;
    for (qsizetype i = 0; i < body.summaries.size(); ++i) {
        const Figures& s = body.summaries.at(i);
        const QString where = QStringLiteral("riepilogo %1").arg(i + 1);
        checkNatura(s, where, "00401", problems);
        // The summary side is taxable minus Arrotondamento, compared later with the sum of that
        // rate's line totals.
        summaryTotals[rateKey(s)] += s.a - s.c;
        // taxable × rate / 100 rounded to the cent, against the tax: within a cent.
        const Exact tax = divideRounded(s.a * s.rate, kScale * kScale) * kCent;
        if (absolute(tax - s.b) > kCent)
            problems.append(QStringLiteral("00421: ") + where + QStringLiteral(", Imposta ") + money(s.b) +
                            QStringLiteral(" invece di ") + money(tax));
    }
    for (auto it = lineTotals.cbegin(); it != lineTotals.cend(); ++it) {
        // A rate and Natura that has lines but no summary is reported as 00419; summaries without
        // any lines are not reported here.
        if (!summaryTotals.contains(it.key())) {
            problems.append(QStringLiteral("00419: manca il riepilogo per ") + it.key());
            continue;
        }
        // 100 × kCent is one euro, so a difference of exactly 1.00 passes.
        if (absolute(summaryTotals.value(it.key()) - it.value()) > 100 * kCent)
            problems.append(QStringLiteral("00422: ImponibileImporto di ") + it.key() + QStringLiteral(" ") +
                            money(summaryTotals.value(it.key())) + QStringLiteral(" invece di ") +
                            money(it.value()));
    }
}

}  // namespace

QStringList arithmeticProblems(const QByteArray& xml) {
    const Parsed parsed = parse(xml);
    // An unreadable file gives just that one problem, and no other check runs.
    if (!parsed.error.isEmpty()) return {QStringLiteral("XML non leggibile: ") + parsed.error};
    QStringList problems;
    if (parsed.buyerVat.isEmpty() && parsed.buyerTaxCode.isEmpty())
        problems.append(QStringLiteral("00417: il cessionario non ha né IdFiscaleIVA né CodiceFiscale"));
    // Only a VAT number with country IT is checked for check digits; one with any other country
    // passes as it is.
    if (!parsed.buyerVat.isEmpty() && parsed.buyerCountry == QLatin1StringView("IT") &&
        !common::isValidVatNumber(parsed.buyerVat))
        problems.append(QStringLiteral("00305: IdFiscaleIVA del cessionario non valido: ") + parsed.buyerVat);
    if (!parsed.buyerTaxCode.isEmpty() && !common::isValidTaxCode(parsed.buyerTaxCode))
        problems.append(QStringLiteral("00306: CodiceFiscale del cessionario non valido: ") +
                        parsed.buyerTaxCode);
    // The seven-character length applies only to format FPR12; other formats get no length check
    // here.
    if (parsed.format == QLatin1StringView("FPR12") && parsed.recipientCode.size() != 7)
        problems.append(QStringLiteral("00427: CodiceDestinatario di ") +
                        QString::number(parsed.recipientCode.size()) +
                        QStringLiteral(" caratteri per FPR12"));
    // Each body is checked on its own, so lines and summaries of different bodies are never
    // matched.
    for (const Body& body : parsed.bodies) checkBody(body, problems);
    return problems;
}

}  // namespace einvoice
