#include "tables/settingsfields.h"

#include "common/checkdigits.h"
#include "common/codelists.h"
#include "data/database.h"
#include "data/recordset.h"

namespace tables {

namespace {

SettingsField text(const char* label, const char* objectName, int maxLength, const char* column,
                   bool highlighted = false) {
    return {SettingsField::Kind::Text,
            QString::fromUtf8(label),
            QString::fromUtf8(objectName),
            QString::fromUtf8(column),
            maxLength,
            highlighted};
}

SettingsField withWarning(SettingsField field, QString (*warning)(const QString&)) {
    field.entryWarning = warning;
    return field;
}

SettingsField electronic(SettingsField field, bool digitsOnly = false) {
    field.group = kElectronicInvoiceGroup;
    field.digitsOnly = digitsOnly;
    return field;
}

// The progressive of the next file is the export's own (the record of the files written): shown,
// so the user knows it, and never written back, so a screen left open cannot set it back.
SettingsField sendingProgressive() {
    SettingsField field = electronic(
        text("Prossimo progressivo di invio", "txtProgressivoInvio", 5, "imp_Progressivo_Invio"), true);
    field.readOnly = true;
    field.toolTip = QStringLiteral("Assegnato dall'esportazione delle fatture elettroniche");
    return field;
}

SettingsField taxRegime() {
    SettingsField field{SettingsField::Kind::Choice, QStringLiteral("Regime fiscale"),
                        QStringLiteral("cboRegimeFiscale"), QStringLiteral("imp_Regime_Fiscale")};
    field.group = kElectronicInvoiceGroup;
    for (const common::NamedCode& regime : common::taxRegimes())
        field.choices.append({regime.code, regime.code + QStringLiteral(" - ") + regime.name});
    return field;
}

// The VAT codes in order of rate after an empty entry: with none chosen, a line stored without a
// VAT code takes the entry its kind of document gives it.
SettingsChoices vatCodes(data::Database& database) {
    SettingsChoices codes{{QString(), QString()}};
    const auto rates = database.openRecordset(
        QStringLiteral("select IVA_Codice, IVA_Descrizione from IVA order by IVA_Aliquota, IVA_Codice"));
    for (; !rates->eof(); rates->moveNext())
        codes.append({rates->value(QStringLiteral("IVA_Codice")).toString(),
                      rates->value(QStringLiteral("IVA_Descrizione")).toString()});
    return codes;
}

SettingsField defaultVat() {
    SettingsField field{SettingsField::Kind::Choice, QStringLiteral("IVA predefinita"),
                        QStringLiteral("cboIVAPredefinita"), QStringLiteral("imp_IVA_Predefinita")};
    field.choicesFrom = &vatCodes;
    field.toolTip = QStringLiteral("Il codice IVA dato alle righe dei documenti inserite senza codice IVA");
    return field;
}

// The subject and text of the e-mail of a document, with the placeholders they may hold.
SettingsField mail(SettingsField field) {
    field.group = kMailGroup;
    field.toolTip =
        QStringLiteral("Segnaposto: {documento} (Fattura, DDT...), {numero}, {data}, {cliente}, {azienda}");
    return field;
}

SettingsField check(const char* label, const char* objectName, const char* column) {
    return {SettingsField::Kind::Check, QString::fromUtf8(label), QString::fromUtf8(objectName),
            QString::fromUtf8(column)};
}

// Who pays the virtual stamp duty an invoice owes: unchecked, the company; checked, the customer, to
// whom each invoice that owes it charges 2,00 euro on a line without VAT (Natura N1).
SettingsField stampDutyCharged() {
    SettingsField field = check("Addebitare al cliente l'imposta di bollo (riga esente N1 di 2,00 €)",
                                "chkBolloCliente", "imp_Bollo_Cliente");
    field.group = kElectronicInvoiceGroup;
    field.toolTip = QStringLiteral(
        "Le fatture con più di 77,47 € di operazioni esenti o non imponibili devono l'imposta di bollo "
        "virtuale di 2,00 €: se la casella è selezionata, è addebitata al cliente con una riga della "
        "fattura; "
        "altrimenti resta a carico dell'azienda");
    return field;
}

}  // namespace

const QList<SettingsField>& settingsFields() {
    static const QList<SettingsField> fields = {
        text("Ragione sociale", "txtRagioneSociale", 120, "imp_Denominazione", true),
        text("Indirizzo", "txtIndirizzo", 255, "imp_Indirizzo", true),
        text("Cap - Località", "txtCap", 8, "imp_CAP", true),
        text("", "txtLocalita", 120, "imp_Localita", true),
        withWarning(text("Partita IVA", "txtPartitaIVA", 25, "imp_Partita_Iva", true),
                    &common::vatNumberCheckWarning),
        withWarning(text("Codice Fiscale", "txtCodiceFiscale", 25, "imp_Codice_Fiscale"),
                    &common::taxCodeCheckWarning),
        text("Camera di Commercio", "txtCameraCommercio", 25, "imp_Camera_Commercio"),
        check("Stampa Intestazione in Fatture e Preventivi", "chkIntestazione", "imp_Stampa_Intestazione"),
        text("Banca", "txtBanca", 120, "imp_Banca"),
        text("Conto Corrente", "txtContoCorrente", 255, "imp_Conto"),
        text("ABI - CAB - CIN", "txtABI", 8, "imp_ABI"),
        text("", "txtCAB", 8, "imp_CAB"),
        text("", "txtCIN", 8, "imp_CIN"),
        text("Codice IBAN", "txtPath", 255, "imp_Path_Acroread"),
        check("Stampa Dati Bancari in Fattura", "chkStampaBanca", "imp_Stampa_Banca"),
        defaultVat(),
        electronic(text("Provincia - Nazione", "txtProvincia", 2, "imp_Provincia")),
        electronic(text("", "txtNazione", 2, "imp_Nazione")),
        taxRegime(),
        electronic(text("Ufficio e numero REA", "txtREAUfficio", 2, "imp_REA_Ufficio")),
        electronic(text("", "txtREANumero", 20, "imp_REA_Numero")),
        sendingProgressive(),
        stampDutyCharged(),
        mail(text("Oggetto", "txtEmailOggetto", 255, "imp_Email_Oggetto")),
        mail({SettingsField::Kind::Note, QStringLiteral("Testo"), QStringLiteral("txtEmailTesto"),
              QStringLiteral("imp_Email_Testo")}),
    };
    return fields;
}

SettingsChoices choicesOf(const SettingsField& field, data::Database& database) {
    return field.choicesFrom ? field.choicesFrom(database) : field.choices;
}

}  // namespace tables
