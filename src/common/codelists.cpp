/*
 * Keeps the fixed code tables of the electronic invoice as lists of code and Italian name, and
 * looks codes up in them. Each table function builds its list once, on first call, into a
 * function-local static and returns a reference to it, so every caller shares the same list for
 * the life of the program. The lookup functions take any of these lists, scan it in order and
 * compare codes exactly, so case matters. When a code is missing, codeName and codeCaption give
 * back the code itself and containsCode gives false.
 */
#include "common/codelists.h"

namespace common {

namespace {

// Converts each pair from UTF-8 so that accented names such as "attività" keep their letters. The
// pairs stay in the order given, and that is the order the lists show.
QList<NamedCode> named(std::initializer_list<std::pair<const char*, const char*>> pairs) {
    QList<NamedCode> codes;
    for (const auto& [code, name] : pairs) codes.append({QString::fromUtf8(code), QString::fromUtf8(name)});
    return codes;
}

}  // namespace

// RF03 was withdrawn before the schema's current version; the list keeps the schema's codes.
const QList<NamedCode>& taxRegimes() {
    // A function-local static is initialised once even with concurrent first calls, so the
    // returned reference never changes.
    static const QList<NamedCode> codes = named({
        {"RF01", "Ordinario"},
        {"RF02", "Contribuenti minimi"},
        {"RF04", "Agricoltura e attività connesse e pesca"},
        {"RF05", "Vendita sali e tabacchi"},
        {"RF06", "Commercio dei fiammiferi"},
        {"RF07", "Editoria"},
        {"RF08", "Gestione di servizi di telefonia pubblica"},
        {"RF09", "Rivendita di documenti di trasporto pubblico e di sosta"},
        {"RF10", "Intrattenimenti, giochi e altre attività"},
        {"RF11", "Agenzie di viaggi e turismo"},
        {"RF12", "Agriturismo"},
        {"RF13", "Vendite a domicilio"},
        {"RF14", "Rivendita di beni usati, oggetti d'arte, d'antiquariato o da collezione"},
        {"RF15", "Agenzie di vendite all'asta di oggetti d'arte, antiquariato o da collezione"},
        {"RF16", "IVA per cassa P.A."},
        {"RF17", "IVA per cassa"},
        {"RF18", "Altro"},
        {"RF19", "Regime forfettario"},
    });
    return codes;
}

const QList<NamedCode>& paymentMethods() {
    // The codes run MP01 to MP23 with no gaps, and containsCode against this list tells whether a
    // stored method is one of them.
    static const QList<NamedCode> codes = named({
        {"MP01", "Contanti"},
        {"MP02", "Assegno"},
        {"MP03", "Assegno circolare"},
        {"MP04", "Contanti presso Tesoreria"},
        {"MP05", "Bonifico"},
        {"MP06", "Vaglia cambiario"},
        {"MP07", "Bollettino bancario"},
        {"MP08", "Carta di pagamento"},
        {"MP09", "RID"},
        {"MP10", "RID utenze"},
        {"MP11", "RID veloce"},
        {"MP12", "RIBA"},
        {"MP13", "MAV"},
        {"MP14", "Quietanza erario"},
        {"MP15", "Giroconto su conti di contabilità speciale"},
        {"MP16", "Domiciliazione bancaria"},
        {"MP17", "Domiciliazione postale"},
        {"MP18", "Bollettino di c/c postale"},
        {"MP19", "SEPA Direct Debit"},
        {"MP20", "SEPA Direct Debit CORE"},
        {"MP21", "SEPA Direct Debit B2B"},
        {"MP22", "Trattenuta su somme già riscosse"},
        {"MP23", "PagoPA"},
    });
    return codes;
}

const QList<NamedCode>& vatNatures() {
    // Several codes carry a subcode, "N2.1" to "N6.9". Lookups compare the whole code exactly, so
    // a bare "N2" or "N3" is not found.
    static const QList<NamedCode> codes = named({
        {"N1", "Escluse ex art. 15"},
        {"N2.1", "Non soggette ad IVA (artt. da 7 a 7-septies)"},
        {"N2.2", "Non soggette - altri casi"},
        {"N3.1", "Non imponibili - esportazioni"},
        {"N3.2", "Non imponibili - cessioni intracomunitarie"},
        {"N3.3", "Non imponibili - cessioni verso San Marino"},
        {"N3.4", "Non imponibili - operazioni assimilate alle cessioni all'esportazione"},
        {"N3.5", "Non imponibili - a seguito di dichiarazioni d'intento"},
        {"N3.6", "Non imponibili - altre operazioni"},
        {"N4", "Esenti"},
        {"N5", "Regime del margine / IVA non esposta in fattura"},
        {"N6.1", "Inversione contabile - rottami e altri materiali di recupero"},
        {"N6.2", "Inversione contabile - oro e argento"},
        {"N6.3", "Inversione contabile - subappalto nel settore edile"},
        {"N6.4", "Inversione contabile - cessione di fabbricati"},
        {"N6.5", "Inversione contabile - telefoni cellulari"},
        {"N6.6", "Inversione contabile - prodotti elettronici"},
        {"N6.7", "Inversione contabile - comparto edile e settori connessi"},
        {"N6.8", "Inversione contabile - settore energetico"},
        {"N6.9", "Inversione contabile - altri casi"},
        {"N7", "IVA assolta in altro stato UE"},
    });
    return codes;
}

// The first matching entry wins. With no match the code comes back as it is:
// codeName(paymentMethods(), "MP99") gives "MP99", and "mp01" is not found either because the
// comparison is case-sensitive.
QString codeName(const QList<NamedCode>& codes, const QString& code) {
    for (const NamedCode& c : codes)
        if (c.code == code) return c.name;
    return code;
}

// codeCaption(paymentMethods(), "MP05") gives "MP05 - Bonifico"; an unknown code is returned bare,
// with no dash.
QString codeCaption(const QList<NamedCode>& codes, const QString& code) {
    for (const NamedCode& c : codes)
        if (c.code == code) return c.code + QStringLiteral(" - ") + c.name;
    return code;
}

// Every entry has a non-empty code, so an empty code gives false.
bool containsCode(const QList<NamedCode>& codes, const QString& code) {
    for (const NamedCode& c : codes)
        if (c.code == code) return true;
    return false;
}

}  // namespace common
