/*
 * Builds one fixed invoice for tests to alter and reports every problem that an invoice's file
 * would have. fileProblems writes the XML under a fixed progressive and joins the schema's
 * complaints with those of the arithmetic checks. builtSchema loads the schema once, from the
 * resources folder named by TESSARO_RESOURCES, and later calls reuse it.
 */
#include "sampleinvoice.h"

#include "einvoice/arithmeticchecks.h"
#include "einvoice/invoicexml.h"

#include <QDir>

namespace einvoice_test {

einvoice::Invoice sampleInvoice() {
    einvoice::Invoice invoice;
    invoice.number = QStringLiteral("26-00001");
    invoice.date = QDate(2026, 3, 2);
    invoice.sender.name = QStringLiteral("Tessaro S.n.c.");
    invoice.sender.vatNumber = QStringLiteral("01234567897");
    invoice.sender.address = {QStringLiteral("Via Roma 1"), QStringLiteral("20100"), QStringLiteral("Milano"),
                              QStringLiteral("MI")};
    invoice.buyer.found = true;
    invoice.buyer.name = QStringLiteral("Bianchi S.r.l.");
    invoice.buyer.vatNumber = QStringLiteral("12345678903");
    invoice.buyer.address = {QStringLiteral("Corso Italia 10"), QStringLiteral("10121"),
                             QStringLiteral("Torino"), QStringLiteral("TO")};
    // The figures agree with each other: 2 times 50 is the 100 of the line and of the summary, 22%
    // of 100 is 22, and 100 plus 22 is the total of 122.
    invoice.lines = {{QStringLiteral("Consulenza"), 2, 50, 100, 22, {}, QStringLiteral("IVA 22%")}};
    invoice.summaries = {{22, {}, QStringLiteral("IVA 22%"), 100, 22}};
    invoice.total = 122;
    return invoice;
}

const einvoice::SchemaValidator& builtSchema() {
    // As a function-local static, the validator is built on the first call only, so the schema
    // file is read once per test run.
    static const einvoice::SchemaValidator schema(
        QDir(qEnvironmentVariable("TESSARO_RESOURCES")).filePath(QStringLiteral("xsd/FatturaPA_v1.2.2.xsd")));
    return schema;
}

QStringList fileProblems(const einvoice::Invoice& invoice) {
    const QByteArray xml = einvoice::invoiceXml(invoice, QStringLiteral("00001"));
    return builtSchema().validate(xml) + einvoice::arithmeticProblems(xml);
}

}  // namespace einvoice_test
