#pragma once

#include <QWidget>
#include <string>
#include <vector>

#include "models/themebuilder/BuilderSelection.h"

class QGridLayout;
class QLabel;
class QProgressBar;
class QPushButton;

namespace mevo {

class AdvancedThemeBuilder;
class LibraryTile;
class ScaledImageLoader;
class SegmentedPicker;

// The element's custom artwork in the inspector language: the current file with its remove
// button, an upload, and the library's images for the element as tiles. Every change is a
// file operation of the model, carried out at once; the control that started one shows
// busy until it has reported, and refusals and failures reach the model's error.
class ElementGraphic : public QWidget {
    Q_OBJECT

public:
    ElementGraphic(AdvancedThemeBuilder& builder, std::string slotKey, QWidget* parent = nullptr);

    // Puts the builder's language, the loaded artwork and the library in place.
    void refresh();

private:
    void showCurrentArtwork(themebuilder::LanguageChoice language);
    void showLibrary(themebuilder::LanguageChoice language);
    void upload();
    void remove();
    void place(LibraryTile* tile);

    AdvancedThemeBuilder& builder_;
    std::string slot_;
    ScaledImageLoader* images_ = nullptr;
    SegmentedPicker* languages_ = nullptr;
    QLabel* currentTitle_ = nullptr;
    QLabel* currentImage_ = nullptr;
    QLabel* noArtwork_ = nullptr;
    QPushButton* remove_ = nullptr;
    QPushButton* upload_ = nullptr;
    QProgressBar* busy_ = nullptr;
    QLabel* nothingFits_ = nullptr;
    QWidget* tileGrid_ = nullptr;
    QGridLayout* tiles_ = nullptr;
    std::vector<std::string> shownAssetIds_;
};

}  // namespace mevo
