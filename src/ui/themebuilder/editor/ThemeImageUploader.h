#pragma once

#include <QList>
#include <QUrl>
#include <QWidget>
#include <filesystem>
#include <optional>

#include "models/ThemeImageSlot.h"

class QGraphicsOpacityEffect;
class QLabel;
class QPushButton;

namespace mevo {

class DialogPresenter;
class ScaledImageLoader;

// Sets or clears one of a theme's four single images: a preview that takes a dropped PNG or
// JPEG, "Choose…" and, while the slot holds a file, "Remove". It does no file work itself:
// it reports the file staff picked and the press of "Remove", and the caller passes the new
// state back in.
class ThemeImageUploader : public QWidget {
    Q_OBJECT

public:
    static constexpr int kPreviewWidth = 140;
    static constexpr int kPreviewHeight = 90;

    ThemeImageUploader(ThemeImageSlot slot, ScaledImageLoader& images, DialogPresenter* dialogs,
                       QWidget* parent = nullptr);

    ThemeImageSlot slot() const { return slot_; }
    const std::optional<std::filesystem::path>& currentURL() const { return currentURL_; }
    void setCurrentURL(std::optional<std::filesystem::path> url);
    // Dims the preview and blocks picking and removing. The preview stays enabled: a disabled
    // widget would get no drag events, and the hover shows even then.
    void setUploadsDisabled(bool disabled);
    bool uploadsDisabled() const { return disabled_; }
    bool isTargeted() const { return targeted_; }
    void setTargeted(bool targeted);
    // Reads the current file again: it may have been replaced under the same name.
    void recheck();

    // A drop of `urls`: whether it was taken (and `picked` sent).
    bool acceptDrop(const QList<QUrl>& urls);
    // The file panel; a chosen file is sent as `picked`.
    void chooseImage();

Q_SIGNALS:
    void picked(const std::filesystem::path& file);
    void removeRequested();

private:
    class Preview;

    ThemeImageSlot slot_;
    ScaledImageLoader& images_;
    DialogPresenter* dialogs_ = nullptr;
    std::optional<std::filesystem::path> currentURL_;
    bool disabled_ = false;
    bool targeted_ = false;
    Preview* preview_ = nullptr;
    QGraphicsOpacityEffect* dimming_ = nullptr;
    QPushButton* choose_ = nullptr;
    QPushButton* remove_ = nullptr;
};

}  // namespace mevo
