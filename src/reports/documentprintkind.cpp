/*
 * Holds the four rows that drive printDocument. Each accessor builds its row on first call as a
 * function-local static and returns the same object by reference afterwards. The fields follow the
 * declaration order of DocumentPrintKind: selection start, quoted number, template, window title,
 * lines table, number column, letterhead count, bank-alone flag, and number formula.
 */
#include "reports/documentprintkind.h"

namespace reports {

const DocumentPrintKind& DocumentPrintKind::fattura() {
    // The invoice uses all eight letterhead formulas and is the only kind that may print the bank
    // line alone.
    static const DocumentPrintKind kind{QStringLiteral("{fattura.fat_Numero} ="),
                                        true,
                                        QStringLiteral("fattura.rpt"),
                                        QStringLiteral("Stampa della fattura numero "),
                                        QStringLiteral("Dettaglio Fattura"),
                                        QStringLiteral("df_Numero_Fattura"),
                                        8,
                                        true,
                                        QStringLiteral("NumeroFattura")};
    return kind;
}

const DocumentPrintKind& DocumentPrintKind::ddt() {
    // Transport documents keep their lines under df_Numero_Fattura and fill the same NumeroFattura
    // formula as invoices. They use seven letterhead formulas, leaving out CameraCommercio.
    static const DocumentPrintKind kind{QStringLiteral("{DDT.fat_Numero} ="),
                                        true,
                                        QStringLiteral("DDT.rpt"),
                                        QStringLiteral("Stampa del Documento di Trasporto numero "),
                                        QStringLiteral("Dettaglio DDT"),
                                        QStringLiteral("df_Numero_Fattura"),
                                        7,
                                        false,
                                        QStringLiteral("NumeroFattura")};
    return kind;
}

const DocumentPrintKind& DocumentPrintKind::notaCredito() {
    // Credit notes have their own number column and number formula, and use all eight letterhead
    // formulas.
    static const DocumentPrintKind kind{QStringLiteral("{NotaCredito.fat_Numero} ="),
                                        true,
                                        QStringLiteral("NotaCredito.rpt"),
                                        QStringLiteral("Stampa della Nota di Credito numero "),
                                        QStringLiteral("Dettaglio Nota Credito"),
                                        QStringLiteral("df_Numero_NotaCredito"),
                                        8,
                                        false,
                                        QStringLiteral("NumeroNotaCredito")};
    return kind;
}

const DocumentPrintKind& DocumentPrintKind::preventivo() {
    // The trailing space separates the bare, unquoted number from the '='. Quotes take six
    // letterhead formulas and no printed-number formula.
    static const DocumentPrintKind kind{QStringLiteral("{preventivo.fat_Numero} = "),
                                        false,
                                        QStringLiteral("preventivo.rpt"),
                                        QStringLiteral("Stampa del preventivo numero "),
                                        QStringLiteral("Dettaglio Preventivo"),
                                        QStringLiteral("df_Numero_Preventivo"),
                                        6,
                                        false,
                                        QString()};
    return kind;
}

}  // namespace reports
