// Shows the program's look on its own, for checking the pictures after they are drawn again:
//   skingallery screens <program folder>   a main window with two skinned screens
//   skingallery about <program folder>     the about box
//   skingallery splash <program folder>    the splash
#include "app/frmabout.h"
#include "app/frmsplash.h"
#include "platform/programfolder.h"
#include "skin/colours.h"
#include "skin/imagetoolbar.h"
#include "skin/skinablebutton.h"
#include "skin/skinnedscreen.h"
#include "ui/screens.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenuBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Builds a label owned by parent whose text colour comes from skin::kCaptionColor. The label's
// palette is copied, only its WindowText role is changed, and the palette is set back, so every
// other colour stays as inherited.
QLabel* label(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, skin::kCaptionColor);
    l->setPalette(p);
    return l;
}

// An editor-like screen: the image toolbar, a few header fields and a grid.
class EditorSample : public skin::SkinnedScreen {
public:
    // Everything is laid out inside body() as one column: the image toolbar on top, a grid of
    // header fields under it, and a table that takes the remaining height.
    EditorSample() : skin::SkinnedScreen(QStringLiteral("frmFattura"), QStringLiteral("Fatture"), false) {
        resize(720, 470);
        auto* column = new QVBoxLayout(body());
        column->setContentsMargins(4, 4, 4, 4);
        auto* toolbar = new skin::ImageToolbar(body());
        toolbar->setFrameShape(QFrame::StyledPanel);
        // The pictures are loaded before PopolaToolBar is called, and the read-only position box
        // is attached as the trailing widget after both, in that order.
        toolbar->loadPictures(skin::ImageToolbar::documentPictures());
        toolbar->PopolaToolBar();
        auto* position = new QLineEdit(QStringLiteral("Fattura 3 di 12"), toolbar);
        position->setReadOnly(true);
        position->setObjectName(QStringLiteral("txtToolBar"));
        toolbar->setTrailingWidget(position);
        column->addWidget(toolbar);
        auto* form = new QGridLayout;
        form->addWidget(label(QStringLiteral("Fattura Numero"), body()), 0, 0);
        form->addWidget(new QLineEdit(QStringLiteral("05-00003"), body()), 0, 1);
        form->addWidget(label(QStringLiteral("Data"), body()), 0, 2);
        form->addWidget(new QLineEdit(QStringLiteral("15/06/2005"), body()), 0, 3);
        form->addWidget(label(QStringLiteral("Cliente"), body()), 1, 0);
        // This field starts at row 1, column 1 and spans three columns, so it reaches under the
        // date label and field of row 0.
        form->addWidget(new QLineEdit(QStringLiteral("Rossi Mario S.r.l."), body()), 1, 1, 1, 3);
        form->addWidget(new QCheckBox(QStringLiteral("Pagata"), body()), 2, 1);
        column->addLayout(form);
        // Four rows and five columns, one per header label; column 0 stretches to fill the width
        // the other columns leave.
        auto* grid = new QTableWidget(4, 5, body());
        grid->setHorizontalHeaderLabels({QStringLiteral("Descrizione"), QStringLiteral("Quantità"),
                                         QStringLiteral("Prezzo"), QStringLiteral("Importo"),
                                         QStringLiteral("IVA")});
        grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
        // Stretch factor 1 gives the table all extra height when the screen grows, while the
        // toolbar and the form keep their size.
        column->addWidget(grid, 1);
    }
};

// A search-like screen with skinned buttons.
class SearchSample : public skin::SkinnedScreen {
public:
    SearchSample()
        : skin::SkinnedScreen(QStringLiteral("frmCercaFattura"), QStringLiteral("Cerca Fattura"), true) {
        resize(520, 300);
        auto* column = new QVBoxLayout(body());
        auto* form = new QFormLayout;
        form->addRow(label(QStringLiteral("Numero"), body()), new QLineEdit(body()));
        form->addRow(label(QStringLiteral("Cliente"), body()), new QLineEdit(body()));
        column->addLayout(form);
        // The stretch pushes the button row to the bottom of the screen, below the form.
        column->addStretch();
        auto* row = new QHBoxLayout;
        // Each pair is an object name and a caption. Both are plain ASCII literals, which is how
        // QLatin1String reads them.
        for (const auto& [name, caption] :
             {std::pair{"cmdTrova", "Trova"}, std::pair{"cmdCancella", "Nuova Ricerca"},
              std::pair{"cmdStampa", "Stampa"}}) {
            auto* b = new skin::SkinableButton(QLatin1String(caption), body());
            b->setObjectName(QLatin1String(name));
            row->addWidget(b);
        }
        row->addStretch();
        column->addLayout(row);
    }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // Anything other than a mode and a folder ends the program with exit code 2 before any window
    // is shown.
    if (argc != 3) return 2;
    // The folder is set first, since programPath is used right after it for the icon and later for
    // the background.
    platform::setProgramFolder(QString::fromLocal8Bit(argv[2]));
    QApplication::setWindowIcon(QIcon(platform::programPath(QStringLiteral("tessaro.png"))));
    const QString mode = QString::fromLocal8Bit(argv[1]);
    if (mode == QLatin1String("splash")) {
        // The splash and about modes return as soon as the modal call does, without reaching
        // application.exec().
        app::frmSplash::showModal();
        return 0;
    }
    if (mode == QLatin1String("about")) {
        app::frmAbout::showModal(nullptr);
        return 0;
    }
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Tessaro - Corvanet"));
    auto* area = new QMdiArea;
    area->setBackground(QPixmap(platform::programPath(QStringLiteral("sfondo.png"))));
    window.setCentralWidget(area);
    // Only menu titles are added, with no actions. fromUtf8 keeps the accented letter of the UTF-8
    // source literal intact.
    for (const char* menu : {"File", "Sistema", "Utilità", "Stampe", "Help"})
        window.menuBar()->addMenu(QString::fromUtf8(menu));
    ui::Screens screens(area);
    window.resize(1280, 1000);
    window.show();
    // The editor gets the TopLeft placement; the search screen takes the default placement of
    // ui::Screens.
    auto* editor = screens.show(new EditorSample, ui::Placement::TopLeft);
    auto* search = screens.show(new SearchSample);
    // The move is applied to the search screen's parent widget, not to the screen itself. It puts
    // that widget at x 740, just past the 720 pixels given to the editor's width.
    qobject_cast<QWidget*>(search->parent())->move(740, 60);
    // Q_UNUSED stops the compiler from warning that editor is never read.
    Q_UNUSED(editor);
    return application.exec();
}
