#pragma once

#include "skin/skinnedscreen.h"

namespace skin {
class SkinableButton;
}

namespace app {

// The about box: name, version, web and e-mail address of the program and where its archive is,
// inside the skinned frame, with "OK" to close it and "&System Info..." to start the system's
// information program.
class frmAbout : public skin::SkinnedScreen {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);

    // Shows the box over `parent` and waits until it is closed.
    static void showModal(QWidget* parent);

    // Programs that show the machine's hardware and system, tried in this order.
    static QStringList systemInfoPrograms();

    void cmdOK_Click();
    void cmdSysInfo_Click();

protected:
    void load() override;
};

}  // namespace app
