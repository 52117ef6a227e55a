#pragma once

#include "maintenance/places.h"
#include "skin/skinnedscreen.h"

#include <functional>

class QComboBox;
class QLabel;

namespace skin {
class SkinableButton;
}

namespace maintenance {

// The backup screen: the places a backup can go to, and "Esegui" copies the database into a new
// folder "bck" + the minute at the top of the chosen place.
class frmBackup : public skin::SkinnedScreen {
    Q_OBJECT
public:
    // `places` lists the places offered; the default asks the system each time the list opens.
    using PlaceSource = std::function<QList<Place>()>;
    explicit frmBackup(
        PlaceSource places = [] { return backupPlaces(); }, QWidget* parent = nullptr);

    void cmdEsegui_Click();
    void cmdChiudi_Click();

protected:
    void load() override;

private:
    // Lists the places again, keeping the chosen one when it is still there.
    void fillPlaces();

    PlaceSource m_placeSource;
    QList<Place> m_places;
    QLabel* m_label1;
    QComboBox* m_drive1;
    skin::SkinableButton* m_cmdEsegui;
    skin::SkinableButton* m_cmdChiudi;
};

}  // namespace maintenance
