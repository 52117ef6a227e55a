// The schema's refusals as the user reads them: in Italian, naming the element, where it lies and
// the value refused.
#include "einvoice/invoicexml.h"
#include "sampleinvoice.h"

#include <gtest/gtest.h>
#include <QRegularExpression>

namespace {

// One edit to the valid sample and the fragments its first refusal must contain; only the first
// match of the pattern is replaced, so later occurrences of the same element stay valid.
struct Refusal {
    const char* name;
    const char* find;     // the first match in the sample invoice's file...
    const char* replace;  // ...becomes this
    QStringList said;     // what the message names
};

TEST(SchemaRefusals, NameTheElementAndTheValueInItalian) {
    // The sample invoice as the schema reads it, built with progressive "00001".
    const QByteArray sample = einvoice::invoiceXml(einvoice_test::sampleInvoice(), QStringLiteral("00001"));
    // The untouched sample must pass, so every refusal below comes from its case's single edit
    // alone.
    ASSERT_TRUE(einvoice_test::builtSchema().validate(sample).isEmpty());
    // Each case breaks one kind of rule. The length case writes "Torino" ten times with single
    // spaces, 10 × 6 + 9 = 69 characters against a limit of 60, and the missing-element case
    // replaces its match with nothing.
    const std::vector<Refusal> cases = {
        {"a pattern", "<CAP>[^<]*</CAP>", "<CAP>1012A</CAP>", {"CAP", "\"1012A\"", "forma richiesta"}},
        {"a list of values",
         "<TipoDocumento>[^<]*</TipoDocumento>",
         "<TipoDocumento>TD99</TipoDocumento>",
         {"TipoDocumento", "\"TD99\"", "non è tra quelli ammessi", "TD01"}},
        {"a number",
         "<PrezzoUnitario>[^<]*</PrezzoUnitario>",
         "<PrezzoUnitario>50,00</PrezzoUnitario>",
         {"PrezzoUnitario", "\"50,00\"", "non è valido", "punto"}},
        {"a form",
         "<Provincia>[^<]*</Provincia>",
         "<Provincia>TOR</Provincia>",
         {"dell'elemento Provincia", "\"TOR\"", "forma richiesta"}},
        {"a length",
         "<Comune>[^<]*</Comune>",
         "<Comune>Torino Torino Torino Torino Torino Torino Torino Torino Torino Torino</Comune>",
         {"Comune", "\"Torino Torino", "lungo 69 caratteri: ne sono ammessi da 1 a 60"}},
        {"an element out of place",
         "</Descrizione>",
         "</Descrizione><Intruso>x</Intruso>",
         {"Intruso", "non è previsto", "DettaglioLinee"}},
        {"a missing element",
         "<AliquotaIVA>[^<]*</AliquotaIVA>",
         "",
         {"nell'elemento DettaglioLinee", "manca l'elemento obbligatorio", "AliquotaIVA"}},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        QString xml = QString::fromUtf8(sample);
        // Each round matches against a fresh copy of the sample, so edits never pile up; a pattern
        // that finds nothing ends the test rather than validating an unedited file.
        const QRegularExpressionMatch found = QRegularExpression(QString::fromLatin1(c.find)).match(xml);
        ASSERT_TRUE(found.hasMatch());
        // Replacing by position rewrites just the first occurrence, where QString::replace with
        // the pattern would rewrite all of them.
        xml.replace(found.capturedStart(), found.capturedLength(), QString::fromLatin1(c.replace));
        const QStringList refusals = einvoice_test::builtSchema().validate(xml.toUtf8());
        ASSERT_FALSE(refusals.isEmpty());
        // Only the first refusal is checked: it must begin with the line it lies on ("riga ") and
        // contain every fragment of its case.
        const QString first = refusals.first();
        EXPECT_TRUE(first.startsWith(QStringLiteral("riga "))) << first.toStdString();
        for (const QString& part : c.said) EXPECT_TRUE(first.contains(part)) << first.toStdString();
        // None of the library's English sentence.
        for (const char* english : {"Element", "not ", "expected", "value", "facet", "{http"})
            EXPECT_FALSE(first.contains(QString::fromLatin1(english))) << first.toStdString();
    }
}

}  // namespace
