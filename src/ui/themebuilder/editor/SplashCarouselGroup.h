#pragma once

#include <QWidget>
#include <string>
#include <vector>

class QHBoxLayout;
class QLabel;
class QScrollArea;

namespace mevo {

class AddTile;
class ScaledImageLoader;
class SequentialUploads;
class ThemeBuilderEditor;

// The attract loop: a strip of the draft's carousel images, each with its trash button, an
// Add tile that uploads chosen images one after another, and the loop's timing rows.
class SplashCarouselGroup : public QWidget {
    Q_OBJECT

public:
    static constexpr int kThumbWidth = 120;
    static constexpr int kThumbHeight = 74;

    SplashCarouselGroup(ThemeBuilderEditor& editor, ScaledImageLoader& images, QWidget* parent = nullptr);

private:
    void showTiles();
    void showProgress();
    void chooseFiles();
    QWidget* timingRow(const QString& label, QWidget* control);

    ThemeBuilderEditor& editor_;
    ScaledImageLoader& images_;
    SequentialUploads* uploads_ = nullptr;
    QScrollArea* strip_ = nullptr;
    QHBoxLayout* tileRow_ = nullptr;
    AddTile* addTile_ = nullptr;
    QLabel* progress_ = nullptr;
    std::vector<std::string> shownNames_;
    std::vector<QWidget*> tiles_;
};

}  // namespace mevo
