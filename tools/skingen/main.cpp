// Draws the program's pictures: the skin of the screens (window frame, button faces, toolbar
// pictures), the splash, the about box picture, the icon and the main window's background.
// Usage: skingen <folder>   (the folder is resources/program of the source tree)
#include "brandart.h"
#include "gifwriter.h"
#include "skinart.h"
#include "toolbarart.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <cstdio>

namespace {

// The extension picks the writer: .gif goes to writeGif, and anything else goes to QImage::save,
// which takes the format from the suffix.
bool save(const QImage& img, const QString& path) {
    const bool ok = path.endsWith(QLatin1String(".gif")) ? writeGif(img, path) : img.save(path);
    if (!ok) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    // A GIF read back must give the same see-through pixels, or the encoder is wrong.
    if (path.endsWith(QLatin1String(".gif"))) {
        const QImage back = QImage(path).convertToFormat(QImage::Format_ARGB32);
        const QImage want = img.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < want.height(); ++y)
            for (int x = 0; x < want.width(); ++x)
                if ((qAlpha(back.pixel(x, y)) == 0) != (qAlpha(want.pixel(x, y)) == 0)) {
                    std::fprintf(stderr, "%s does not read back as written\n", qPrintable(path));
                    return false;
                }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // The offscreen platform lets the tool run without a display; a value already set in the
    // environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // A QGuiApplication must exist before QPainter can lay out text with fonts.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: skingen <program resources folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    // mkpath also creates missing parent folders. Its result is not checked, so a folder that
    // cannot be made shows up as a failed save.
    QDir().mkpath(out.filePath(QStringLiteral("tspix")));
    const QDir skin(out.filePath(QStringLiteral("tspix")));

    const FrameArt frame = frameArt();
    // The && chain stops at the first failed save, and the pictures after it are not written.
    bool ok = save(frame.captionLeft, skin.filePath(QStringLiteral("img_Caption_Left.bmp"))) &&
              save(frame.captionCenter, skin.filePath(QStringLiteral("img_Caption_Center.bmp"))) &&
              save(frame.captionRight, skin.filePath(QStringLiteral("img_Caption_Right.bmp"))) &&
              save(frame.close, skin.filePath(QStringLiteral("img_Button_Close.gif"))) &&
              save(frame.restore, skin.filePath(QStringLiteral("img_Button_Restore.gif"))) &&
              save(frame.maximize, skin.filePath(QStringLiteral("img_Button_Maximize.gif"))) &&
              save(frame.minimize, skin.filePath(QStringLiteral("img_Button_Minimize.gif"))) &&
              save(frame.borders, skin.filePath(QStringLiteral("img_Borders.bmp"))) &&
              save(buttonFaces(), skin.filePath(QStringLiteral("img_Buttons.bmp")));
    // Three files are written for each toolbar name: normal, hover and pressed. Once ok is false,
    // the remaining saves are skipped.
    for (const QString& name : toolbarPictureNames()) {
        ok = ok && save(toolbarPicture(name, ToolLook::Normal),
                        skin.filePath(QStringLiteral("tb_%1.png").arg(name)));
        ok = ok && save(toolbarPicture(name, ToolLook::Hover),
                        skin.filePath(QStringLiteral("tb_%1_hover.png").arg(name)));
        ok = ok && save(toolbarPicture(name, ToolLook::Down),
                        skin.filePath(QStringLiteral("tb_%1_down.png").arg(name)));
    }
    ok = ok && save(listRowPicture(), skin.filePath(QStringLiteral("anagrafica.png")));
    ok = ok && save(splashPicture(), out.filePath(QStringLiteral("splash.bmp"))) &&
         save(aboutPicture(), out.filePath(QStringLiteral("about.png"))) &&
         save(programIcon(), out.filePath(QStringLiteral("tessaro.png"))) &&
         save(backgroundPicture(), out.filePath(QStringLiteral("sfondo.png")));
    // Exit code 0 when everything was written, 1 after the first failure, 2 for wrong usage.
    return ok ? 0 : 1;
}
