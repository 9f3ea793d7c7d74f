#pragma once

#include <QWidget>
#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;

namespace mevo {

class ElidedLabel;
class ScaledImageLoader;
class SegmentedPicker;
class ThemeBuilderEditor;
class ThemeImageUploader;

// A theme's media: the four slot images, how screen artwork fits the screen, the splash
// video and the attract-loop carousel. File changes go through the model at once (refused
// while edits are unsaved); the fit and the carousel timing edit the draft like any field.
class MediaArtworkSection : public QWidget {
    Q_OBJECT

public:
    MediaArtworkSection(ThemeBuilderEditor& editor, QWidget* parent = nullptr);

private:
    QWidget* buildImages();
    QWidget* buildScreenArtwork();
    QWidget* buildSplashVideo();
    void refresh();
    void showImages();
    void recheckImages();
    void chooseVideo();

    ThemeBuilderEditor& editor_;
    ScaledImageLoader* images_ = nullptr;
    QProgressBar* busy_ = nullptr;
    std::vector<ThemeImageUploader*> uploaders_;
    QLabel* unsavedNotice_ = nullptr;
    SegmentedPicker* fit_ = nullptr;
    QWidget* videoShown_ = nullptr;
    ElidedLabel* videoName_ = nullptr;
    QPushButton* videoUpload_ = nullptr;
};

QWidget* mediaAndArtworkSection(ThemeBuilderEditor& editor, QWidget* parent);

}  // namespace mevo
