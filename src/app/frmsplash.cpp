#include "app/frmsplash.h"

#include "platform/programfolder.h"
#include "skin/regionfrompicture.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>

namespace app {

namespace {

constexpr int kTicks = 3;  // closes on the tick after the third

}

frmSplash::frmSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_picture(platform::resourcePath(QStringLiteral("splash.bmp"))),
      m_picMainSkin(new QLabel(this)),
      m_Timer(this) {
    setObjectName(QStringLiteral("frmSplash"));
    setFocusPolicy(Qt::StrongFocus);
    m_picMainSkin->setObjectName(QStringLiteral("picMainSkin"));
    m_picMainSkin->setFrameShape(QFrame::NoFrame);
    if (!m_picture.isNull()) {
        m_picMainSkin->setPixmap(QPixmap::fromImage(m_picture));
        m_picMainSkin->resize(m_picture.size());
        setFixedSize(m_picture.size());
        const QRegion shape = skin::regionFromPicture(m_picture);
        // A picture all of one colour gives no region: the window then stays rectangular.
        if (!shape.isEmpty()) setMask(shape);
    }
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    m_Timer.setObjectName(QStringLiteral("Timer"));
    m_Timer.setInterval(1000);
    connect(&m_Timer, &QTimer::timeout, this, &frmSplash::Timer_Timer);
    m_SecondiTrascorsi = 0;
    m_Timer.start();
}

void frmSplash::showModal() {
    frmSplash splash;
    if (!splash.hasPicture()) return;
    QEventLoop loop;
    // A key can reach the splash while it is being shown, before the loop runs: a quit asked then
    // would be lost and the loop would wait for ever behind a closed splash.
    bool closed = false;
    connect(&splash, &frmSplash::closed, &loop, [&] {
        closed = true;
        loop.quit();
    });
    splash.setWindowModality(Qt::ApplicationModal);
    splash.show();
    splash.activateWindow();
    splash.setFocus();
    if (!closed) loop.exec();
}

void frmSplash::Timer_Timer() {
    if (m_SecondiTrascorsi == kTicks)
        close();
    else
        ++m_SecondiTrascorsi;
}

void frmSplash::keyPressEvent(QKeyEvent*) {
    close();
}

void frmSplash::closeEvent(QCloseEvent* event) {
    m_Timer.stop();
    QWidget::closeEvent(event);
    Q_EMIT closed();
}

}  // namespace app
