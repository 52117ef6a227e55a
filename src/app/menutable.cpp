/*
 * Builds the menu bar of the main window as one flat list, read top to bottom. Each top row starts
 * a menu of the bar, and the rows after it belong to that menu until the next top row. A sub row
 * opens a submenu inside the current menu, and the level-2 items after it go into that submenu.
 * Four helpers fill a MenuEntry in its field order, so that each row states only what differs from
 * the usual case.
 */
#include "app/menutable.h"

namespace app {

namespace {

// A menu of the bar: level 0, no shortcut, no screen. The pointer field is left to its default,
// since a menu opens nothing by itself.
MenuEntry top(const char* name, const char* caption) {
    return {QString::fromUtf8(name), QString::fromUtf8(caption), {}, true, EntryKind::TopMenu, 0, {}};
}

// A submenu always sits at level 1, inside the current top menu. Its items must follow it at level
// 2 to land inside it.
MenuEntry sub(const char* name, const char* caption) {
    return {QString::fromUtf8(name), QString::fromUtf8(caption), {}, true, EntryKind::SubMenu, 1, {}};
}

// Its caption is "-", and the name only keeps rows apart. The level defaults to 1, the depth of
// every separator in the table.
MenuEntry separator(const char* name, int level = 1) {
    return {QString::fromUtf8(name), QStringLiteral("-"), {}, true, EntryKind::Separator, level, {}};
}

// An empty `screen` means the row opens no screen of its own, so it has no action until
// MDIFatturazione::setHandler gives it one. `shown` false keeps the row in the table but off the
// bar. The brace list must follow MenuEntry's field order, or values land in the wrong fields.
MenuEntry item(const char* name, const char* caption, int level, const char* screen = "",
               QKeySequence shortcut = {}, bool shown = true,
               PointerRule pointer = PointerRule::WaitAndRestore) {
    return {QString::fromUtf8(name),
            QString::fromUtf8(caption),
            shortcut,
            shown,
            EntryKind::Item,
            level,
            QString::fromUtf8(screen),
            pointer};
}

}  // namespace

const QList<MenuEntry>& menuTable() {
    // A few rows read oddly but as intended by the table. Banche, Compatta Database and Stampa
    // Banche are hidden. Two rows open frmReportCliente. Backup opens a screen yet leaves the
    // pointer untouched. Anagrafiche leaves the pointer for its screen to restore.
    static const QList<MenuEntry> table = {
        top("mnuFIle", "File"),
        item("mnuAnagraficheItem", "&Anagrafiche", 1, "frmAnagrafica", QKeySequence(QStringLiteral("Ctrl+A")),
             true, PointerRule::LeaveToScreen),
        item("mnuDDTItem", "&Documenti di Trasporto", 1, "frmDDT", QKeySequence(QStringLiteral("Ctrl+D"))),
        item("mnuFattureItem", "&Fatture", 1, "frmFattura", QKeySequence(QStringLiteral("Ctrl+I"))),
        item("mnuPreventivoItem", "&Preventivi", 1, "frmPreventivo", QKeySequence(QStringLiteral("Ctrl+P"))),
        item("mnuNotaCreditoItem", "&Note di Credito", 1, "frmNotaCredito",
             QKeySequence(QStringLiteral("Ctrl+N"))),
        item("mnuFatturaElettronica", "Fattura elettronica", 1, "", QKeySequence(QStringLiteral("Ctrl+E")),
             true, PointerRule::Untouched),
        item("mnuImportaRicevute", "Importa ricevute...", 1, "", {}, true, PointerRule::Untouched),
        item("mnuFattureRicevute", "Fatture &ricevute", 1, "frmFattureRicevute"),
        item("mnuFatturaDifferita", "Fattura differita...", 1, "frmFatturaDifferita"),
        separator("niet"),
        item("mnuFileCercaAnagraficaItem", "Cerca Anagrafica", 1, "frmCercaAnagrafica",
             QKeySequence(QStringLiteral("Ctrl+G"))),
        item("mnuCercaDDTItem", "Cerca Documento di Trasporto", 1, "frmCercaDDT",
             QKeySequence(QStringLiteral("Ctrl+T"))),
        item("mnuFileCercaFatturaItem", "Cerca Fattura", 1, "frmCercaFattura",
             QKeySequence(QStringLiteral("Ctrl+J"))),
        item("mnuCercaNotaItem", "Cerca Nota di Credito", 1, "frmCercaNotaCredito",
             QKeySequence(QStringLiteral("Ctrl+M"))),
        item("mnuFileCercaPreventivoItem", "Cerca Preventivo", 1, "frmCercaPreventivo",
             QKeySequence(QStringLiteral("Ctrl+R"))),
        separator("mnuFIleNiet"),
        item("mnuEsciItem", "&Esci", 1, "", QKeySequence(QStringLiteral("Ctrl+Q")), true,
             PointerRule::Untouched),
        top("mnuSistema", "Sistema"),
        item("mnuArticoli", "Articoli", 1, "frmArticoli"),
        item("mnuBanche", "Banche", 1, "frmBanche", {}, false),
        item("mnuCodiciIva", "Codici IVA", 1, "frmIVA"),
        item("mnuImpostazioniItem", "Impostazioni", 1, "frmImpostazione"),
        item("mnuPagamenti", "Tipi di Pagamento", 1, "frmPagamento"),
        top("mnuUtilità", "Utilità"),
        item("mnuUtiBackupItem", "Backup", 1, "frmBackup", {}, true, PointerRule::Untouched),
        item("mnuUtiCompattaItem", "Compatta Database", 1, "", {}, false, PointerRule::Untouched),
        item("mnuUtiRiparaItem", "Ripristina Database", 1, "", {}, true, PointerRule::Untouched),
        top("mnuStampe", "Stampe"),
        item("mnuStampaBanche", "Banche", 1, "", {}, false, PointerRule::Untouched),
        item("mnuStampaCodiciIVA", "Codici IVA", 1, "", {}, true, PointerRule::Untouched),
        sub("mnuStampaListeAnagrafiche", "Liste Anagrafiche"),
        item("mnuListaClienti", "Clienti", 2, "", {}, true, PointerRule::Untouched),
        item("mnuStampaListaFornitoriItem", "Fornitori", 2, "", {}, true, PointerRule::Untouched),
        item("mnuStampaListaAnagrafica", "Lista Completa", 2, "", {}, true, PointerRule::Untouched),
        item("mnuStampaPagamento", "Tipi di Pagamento", 1, "", {}, true, PointerRule::Untouched),
        separator("nada"),
        item("mnuStampaFattureItem", "Fatture", 1, "frmStampaFatture"),
        item("mnuFattureElettroniche", "Fatture elettroniche...", 1, "frmFatturaElettronica"),
        sub("mnuListaFatture", "Liste Fatture"),
        item("mnuStampaListaTutte", "Tutte", 2, "", {}, true, PointerRule::Untouched),
        item("mnuStampaListaNonPagate", "Non pagate", 2, "", {}, true, PointerRule::Untouched),
        item("mnuStampeFatturePerData", "Per data...", 2, "frmReportCliente", {}, true,
             PointerRule::Untouched),
        item("mnuStampeFatturatoCliente", "Fatturato Cliente...", 1, "frmReportCliente", {}, true,
             PointerRule::Untouched),
        item("mnuStampaPrimaNotaItem", "Prima Nota", 1, "frmPrimaNota"),
        item("mnuRegistroAcquisti", "Registro acquisti...", 1, "", {}, true, PointerRule::Untouched),
        item("mnuScadenzario", "Scadenzario", 1, "frmScadenzario"),
        item("mnuRegistroIvaVendite", "Registro IVA vendite...", 1, "", {}, true, PointerRule::Untouched),
        item("mnuFatturatoClienti", "Fatturato per cliente...", 1, "", {}, true, PointerRule::Untouched),
        top("mnuHelp", "Help"),
        item("mnuAbout", "Info...", 1, "", {}, true, PointerRule::Untouched),
        item("mnuGuidaItem", "Guida", 1, "", QKeySequence(Qt::Key_F1), true, PointerRule::Untouched),
        item("mnuRegistroErrori", "Registro errori", 1, "", {}, true, PointerRule::Untouched),
    };
    // The static is built once, on the first call, and the same list is returned each time after
    // that. The reference stays valid until the program ends.
    return table;
}

}  // namespace app
