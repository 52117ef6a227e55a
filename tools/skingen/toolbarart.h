#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

// Names of the toolbar pictures, in the order of the editors' buttons, then the hand-back one.
QStringList toolbarPictureNames();

enum class ToolLook { Normal, Hover, Down };
// A 32×32 toolbar picture with a transparent background.
QImage toolbarPicture(const QString& name, ToolLook look);

// The 16×16 picture of a result list's rows ("Anagrafica"): a person on a register card.
QImage listRowPicture();
