/*
 * Holds the installed pick-list service, which by default never chooses anything, and builds the
 * two requests the program offers.
 */
#include "ui/picklist.h"

namespace ui {

namespace {

class NothingChosen final : public PickList {
public:
    PickResult choose(const PickRequest&) override { return {}; }
};

NothingChosen g_none;
PickList* g_pickList = &g_none;

}  // namespace

PickList& pickList() {
    return *g_pickList;
}

void setPickList(PickList* pickList) {
    // Null puts back the default service; the object passed in is not owned here.
    g_pickList = pickList ? pickList : &g_none;
}

PickRequest customerPick() {
    return {QStringLiteral("Anagrafica"), QStringLiteral("anag_Contatore"),
            QStringLiteral("anag_Denominazione"), QStringLiteral("anag_Denominazione"), false};
}

PickRequest articlePick() {
    return {QStringLiteral("Articoli"), QStringLiteral("art_Codice"), QStringLiteral("art_Descrizione"),
            QStringLiteral("art_descrizione"), false};
}

}  // namespace ui
