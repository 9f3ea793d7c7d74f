#pragma once

#include <QString>
#include <QWidget>
#include <map>
#include <optional>
#include <string>

#include "models/ScreenArtworkCatalog.h"
#include "ui/themebuilder/advanced/preview/AdvancedScreenPreview.h"

namespace mevo {

class BackgroundTask;
class SegmentedPicker;
class ThemeBuilderViewModel;

// The middle column of the advanced builder: a hint with the preview-language picker, the
// live preview of the screen and a footnote. The picker writes the model's preview language;
// on the marketing prompt, dragging the e-mail form writes its position to the draft.
class BuilderCanvas : public QWidget {
    Q_OBJECT

public:
    BuilderCanvas(ThemeBuilderViewModel& model, BackgroundTask& tasks, QWidget* parent = nullptr);

    void showScreen(const ScreenArtworkCatalog::BuilderScreen& screen);
    void showDraft();
    void showLanguage();
    void showSlotImages(std::map<std::string, QString> locations);
    void showSelectedSlot(const std::optional<std::string>& slotKey);

    AdvancedScreenPreview& preview() { return *preview_; }
    // What the preview was handed for the e-mail form; empty on every screen but the prompt.
    const AdvancedScreenPreview::EmailFormPositionChanged& emailFormCallback() const { return emailFormCallback_; }

Q_SIGNALS:
    void slotClicked(const QString& slotKey);

private:
    void storeEmailFormPosition(double x, double y);

    ThemeBuilderViewModel& model_;
    SegmentedPicker* languages_ = nullptr;
    AdvancedScreenPreview* preview_ = nullptr;
    AdvancedScreenPreview::EmailFormPositionChanged emailFormCallback_;
};

}  // namespace mevo
