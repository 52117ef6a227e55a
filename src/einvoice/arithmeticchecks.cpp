#include "einvoice/arithmeticchecks.h"

#include "common/checkdigits.h"

#include <QHash>
#include <QMap>
#include <QXmlStreamReader>
#include <cmath>

namespace einvoice {

namespace {

constexpr double kCent = 0.01 + 1e-9;
constexpr double kEuro = 1.0 + 1e-9;

struct Figures {
    double rate = 0;
    QString natura;
    double a = 0;  // lines: price; summaries: taxable
    double b = 0;  // lines: quantity (1 when absent); summaries: tax
    double c = 0;  // lines: total; summaries: rounding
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

double number(const QString& text) {
    return text.toDouble();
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
                current->b = 1;
            }
            if (name == QLatin1StringView("DatiRiepilogo")) {
                parsed.bodies.last().summaries.append(Figures());
                current = &parsed.bodies.last().summaries.last();
            }
            continue;
        }
        if (reader.isCharacters() && !reader.isWhitespace() && !path.isEmpty()) {
            const QString value = reader.text().toString().trimmed();
            const QString& leaf = path.last();
            const QString parent = path.size() > 1 ? path.at(path.size() - 2) : QString();
            const bool buyer = path.contains(QLatin1StringView("CessionarioCommittente"));
            if (leaf == QLatin1StringView("CodiceDestinatario")) parsed.recipientCode = value;
            if (buyer && parent == QLatin1StringView("IdFiscaleIVA")) {
                if (leaf == QLatin1StringView("IdPaese")) parsed.buyerCountry = value;
                if (leaf == QLatin1StringView("IdCodice")) parsed.buyerVat = value;
            }
            if (buyer && leaf == QLatin1StringView("CodiceFiscale")) parsed.buyerTaxCode = value;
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
            const QString name = path.takeLast();
            if (name == QLatin1StringView("DettaglioLinee") || name == QLatin1StringView("DatiRiepilogo"))
                current = nullptr;
        }
    }
    if (reader.hasError()) parsed.error = reader.errorString();
    return parsed;
}

QString rateKey(const Figures& f) {
    return QString::number(f.rate, 'f', 2) +
           (f.natura.isEmpty() ? QString() : QStringLiteral(" ") + f.natura);
}

QString money(double value) {
    return QString::number(value, 'f', 2);
}

void checkNatura(const Figures& f, const QString& where, const char* code, QStringList& problems) {
    if (f.rate == 0 && f.natura.isEmpty())
        problems.append(QString::fromLatin1(code) + QStringLiteral(": ") + where +
                        QStringLiteral(" al 0% senza Natura"));
    if (f.rate != 0 && !f.natura.isEmpty())
        problems.append(QString::fromLatin1(code) + QStringLiteral(": ") + where +
                        QStringLiteral(" con aliquota e Natura insieme"));
}

void checkBody(const Body& body, QStringList& problems) {
    QMap<QString, double> lineTotals;
    for (qsizetype i = 0; i < body.lines.size(); ++i) {
        const Figures& line = body.lines.at(i);
        const QString where = QStringLiteral("linea %1").arg(i + 1);
        checkNatura(line, where, "00400", problems);
        lineTotals[rateKey(line)] += line.c;
        const double expected = line.a * line.b;
        if (std::abs(expected - line.c) > kCent)
            problems.append(QStringLiteral("00423: ") + where + QStringLiteral(", PrezzoTotale ") +
                            money(line.c) + QStringLiteral(" invece di ") +
                            QString::number(expected, 'f', 4));
    }
    QMap<QString, double> summaryTotals;
    for (qsizetype i = 0; i < body.summaries.size(); ++i) {
        const Figures& s = body.summaries.at(i);
        const QString where = QStringLiteral("riepilogo %1").arg(i + 1);
        checkNatura(s, where, "00401", problems);
        summaryTotals[rateKey(s)] += s.a - s.c;
        const double tax = s.a * s.rate / 100;
        if (std::abs(tax - s.b) > kCent)
            problems.append(QStringLiteral("00421: ") + where + QStringLiteral(", Imposta ") + money(s.b) +
                            QStringLiteral(" invece di ") + QString::number(tax, 'f', 4));
    }
    for (auto it = lineTotals.cbegin(); it != lineTotals.cend(); ++it) {
        if (!summaryTotals.contains(it.key())) {
            problems.append(QStringLiteral("00419: manca il riepilogo per ") + it.key());
            continue;
        }
        if (std::abs(summaryTotals.value(it.key()) - it.value()) > kEuro)
            problems.append(QStringLiteral("00422: ImponibileImporto di ") + it.key() + QStringLiteral(" ") +
                            money(summaryTotals.value(it.key())) + QStringLiteral(" invece di ") +
                            money(it.value()));
    }
}

}  // namespace

QStringList arithmeticProblems(const QByteArray& xml) {
    const Parsed parsed = parse(xml);
    if (!parsed.error.isEmpty()) return {QStringLiteral("XML non leggibile: ") + parsed.error};
    QStringList problems;
    if (parsed.buyerVat.isEmpty() && parsed.buyerTaxCode.isEmpty())
        problems.append(QStringLiteral("00417: il cessionario non ha né IdFiscaleIVA né CodiceFiscale"));
    if (!parsed.buyerVat.isEmpty() && parsed.buyerCountry == QLatin1StringView("IT") &&
        !common::isValidVatNumber(parsed.buyerVat))
        problems.append(QStringLiteral("00305: IdFiscaleIVA del cessionario non valido: ") + parsed.buyerVat);
    if (!parsed.buyerTaxCode.isEmpty() && !common::isValidTaxCode(parsed.buyerTaxCode))
        problems.append(QStringLiteral("00306: CodiceFiscale del cessionario non valido: ") +
                        parsed.buyerTaxCode);
    if (parsed.format == QLatin1StringView("FPR12") && parsed.recipientCode.size() != 7)
        problems.append(QStringLiteral("00427: CodiceDestinatario di ") +
                        QString::number(parsed.recipientCode.size()) +
                        QStringLiteral(" caratteri per FPR12"));
    for (const Body& body : parsed.bodies) checkBody(body, problems);
    return problems;
}

}  // namespace einvoice
