#pragma once

#include <QImage>
#include <QTimer>
#include <QWidget>

class QLabel;

namespace app {

// The shaped splash shown once at start-up: the splash picture with its corner colour cut away,
// centred, without caption or taskbar entry. It closes on the fourth tick of its one-second
// timer or at once on any key; a mouse click does nothing.
class frmSplash : public QWidget {
    Q_OBJECT
public:
    explicit frmSplash(QWidget* parent = nullptr);

    // Shows the splash and waits until it has closed. Returns at once without a splash picture.
    static void showModal();

    bool hasPicture() const { return !m_picture.isNull(); }
    int SecondiTrascorsi() const { return m_SecondiTrascorsi; }

public Q_SLOTS:
    // One tick of the timer.
    void Timer_Timer();

Q_SIGNALS:
    void closed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QImage m_picture;
    QLabel* m_picMainSkin;
    QTimer m_Timer;
    int m_SecondiTrascorsi = 0;
};

}  // namespace app
