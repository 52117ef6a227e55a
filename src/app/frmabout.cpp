/*
 * Builds and shows the program's about box inside the skinned frame. The constructor lays out a
 * white body: the picture on the left, the description labels beside it, the archive path below,
 * and the two buttons at the bottom right. showModal makes a box on the stack, centres it over the
 * parent's window or the primary screen, and waits in showAndWait until the box closes. load sets
 * the title from the application state when the box is shown. The System Info button starts the
 * first of systemInfoPrograms it can.
 */
#include "app/frmabout.h"

#include "platform/appstate.h"
#include "platform/dialogs.h"
#include "platform/programfolder.h"
#include "platform/shell.h"
#include "skin/colours.h"
#include "skin/fonts.h"
#include "skin/skinablebutton.h"

#include <QDir>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>

namespace app {

namespace {

// Makes a selectable label in the caption colour. The index only goes into the object name, so
// each label gets its own name whatever grid cell it ends up in.
QLabel* description(QWidget* parent, int index, const QString& text, qreal points, bool bold) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("lblDescription(%1)").arg(index));
    label->setFont(skin::arialFont(points, bold));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, skin::kCaptionColor);
    label->setPalette(pal);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

}  // namespace

frmAbout::frmAbout(QWidget* parent)
    : skin::SkinnedScreen(QStringLiteral("frmAbout"), QStringLiteral("Informazioni sul programma "), false,
                          parent) {
    // Frameless so the skinned frame draws the caption, and modal for the whole application rather
    // than just one window.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowModality(Qt::ApplicationModal);
    resize(440, 250);

    QWidget* area = body();
    // The body paints its white Window colour only with auto-fill on; without it the skin shows
    // through.
    area->setAutoFillBackground(true);
    QPalette pal = area->palette();
    pal.setColor(QPalette::Window, Qt::white);
    area->setPalette(pal);

    auto* image = new QLabel(area);
    image->setObjectName(QStringLiteral("Image1"));
    image->setPixmap(QPixmap(platform::resourcePath(QStringLiteral("about.png"))));
    image->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    auto* ok = new skin::SkinableButton(QStringLiteral("OK"), area);
    ok->setObjectName(QStringLiteral("cmdOK"));
    auto* sysInfo = new skin::SkinableButton(QStringLiteral("&System Info..."), area);
    sysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    connect(ok, &skin::SkinableButton::Click, this, &frmAbout::cmdOK_Click);
    connect(sysInfo, &skin::SkinableButton::Click, this, &frmAbout::cmdSysInfo_Click);

    auto* grid = new QGridLayout(area);
    grid->setContentsMargins(18, 16, 18, 14);
    grid->setHorizontalSpacing(18);
    grid->setVerticalSpacing(4);
    // The picture spans rows 0 to 4 of column 0, beside the four text rows of column 1.
    grid->addWidget(image, 0, 0, 5, 1);
    grid->addWidget(description(area, 2, QStringLiteral("Tessaro pro"), 11.25, true), 0, 1);
    grid->addWidget(description(area, 3, QStringLiteral("versione: Tessaro pro 1.0.1"), 9, false), 1, 1);
    grid->addItem(new QSpacerItem(0, 10), 2, 1);
    grid->addWidget(description(area, 0, QStringLiteral("web: https://www.tessaro.it"), 9, false), 3, 1);
    grid->addWidget(description(area, 1, QStringLiteral("e-mail: assistenza@tessaro.it"), 9, false), 4, 1);
    // Where this copy keeps its archive: beside the program, or in the user's data folder.
    QLabel* archive = description(
        area, 4, QStringLiteral("archivio: ") + QDir::toNativeSeparators(platform::appState().PathDatabase),
        8, false);
    // The archive path can be long, so it wraps and spans both columns below the picture.
    archive->setWordWrap(true);
    grid->addWidget(archive, 5, 0, 1, 2);
    // The empty row 6 takes all spare height, which keeps the buttons on the bottom row. Column 1
    // takes spare width.
    grid->setRowStretch(6, 1);
    grid->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch();
    buttons->addWidget(sysInfo);
    buttons->addWidget(ok);
    grid->addLayout(buttons, 7, 0, 1, 2);
}

void frmAbout::showModal(QWidget* parent) {
    frmAbout box;
    // Uses the geometry of the parent's top-level window, not the parent widget itself. With
    // neither a parent nor a screen, the rectangle is empty and the box lands near the origin.
    const QRect over =
        parent ? parent->window()->geometry()
               : (QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                   : QRect());
    // For example, over a 1920x1080 area at 0,0 the centre is (959,539). The 440x250 box has
    // centre (219,124), so it moves to (740,415).
    box.move(over.center() - box.rect().center());
    box.showAndWait();
}

QStringList frmAbout::systemInfoPrograms() {
    return {QStringLiteral("hardinfo2"), QStringLiteral("hardinfo"), QStringLiteral("kinfocenter"),
            QStringLiteral("gnome-system-monitor")};
}

void frmAbout::load() {
    setWindowTitle(QStringLiteral("Informazioni su ") + platform::appState().TitoloApplicazione);
}

void frmAbout::cmdOK_Click() {
    close();
}

void frmAbout::cmdSysInfo_Click() {
    // A program that is found but fails to start does not stop the search; the next name is tried.
    for (const QString& name : systemInfoPrograms()) {
        const QString program = platform::shell().findProgram(name);
        if (!program.isEmpty() && platform::shell().startProgram(program, {})) return;
    }
    platform::dialogs().message(
        QStringLiteral("Le informazioni sul sistema non sono disponibili in questa fase"),
        platform::appState().TitoloApplicazione, platform::Icon::None, platform::Buttons::Ok);
}

}  // namespace app
