#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "models/ScreenArtworkCatalog.h"
#include "models/Theme.h"
#include "models/themebuilder/EmailFormDrag.h"
#include "models/themebuilder/PreviewSlotLayout.h"
#include "ui/themebuilder/advanced/preview/PreviewScene.h"

namespace mevo {

class BackgroundTask;
class ScaledImageLoader;

// The live picture of one kiosk screen in the theme builder: every element at its kiosk
// place, as its artwork, its standard look or a hidden marker, with the screen's mock
// around them. Clicking an element reports it; the builder owns the selection and hands it
// back. Every input change rebuilds one item list, which painting and the pointer both use.
class AdvancedScreenPreview : public QWidget {
    Q_OBJECT

public:
    using EmailFormPositionChanged = std::function<void(double x, double y)>;

    explicit AdvancedScreenPreview(BackgroundTask& tasks, QWidget* parent = nullptr);
    ~AdvancedScreenPreview() override;

    void setScreen(const ScreenArtworkCatalog::BuilderScreen& screen);
    void setTheme(const Theme& theme);
    // Element key to the artwork file chosen for the previewed language.
    void setSlotImageLocations(std::map<std::string, QString> locations);
    // nullopt for English, "es", "fr".
    void setLanguage(std::optional<std::string> language);
    void setSelectedSlot(std::optional<std::string> slotKey);
    void setEmailFormPositionChanged(EmailFormPositionChanged callback);

    const ScreenArtworkCatalog::BuilderScreen& screen() const { return screen_; }
    const std::optional<std::string>& hoveredSlot() const { return hoveredSlot_; }
    const std::optional<std::string>& selectedSlot() const { return selectedSlot_; }
    const std::vector<SceneItem>& sceneItems() const { return items_; }
    // The elements drawn, bottom to top, with their frames.
    std::vector<std::pair<std::string, QRectF>> drawnSlots() const;
    PreviewFrame frame() const { return frame_; }
    QRectF canvasRect() const;
    int pendingImageLoads() const;

    // The e-mail form's drag, ended when another screen is shown.
    const themebuilder::EmailFormDrag& emailFormDrag() const { return formDrag_; }
    // Shows the form as dragged to a position, as a drag under way would (pictures, tests).
    void showFormDragAt(std::optional<double> x, std::optional<double> y);

Q_SIGNALS:
    void slotClicked(const QString& slotKey);
    void hoveredSlotChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void rebuild();
    void recheckImages();
    void addSlot(SceneBuilder& scene, const struct PreviewContext& context, const std::string& key);
    std::optional<std::string> slotAt(const QPointF& point) const;
    void setHovered(std::optional<std::string> slotKey);

    ScreenArtworkCatalog::BuilderScreen screen_;
    Theme theme_;
    std::map<std::string, QString> slotImages_;
    std::optional<std::string> language_;
    std::optional<std::string> selectedSlot_;
    std::optional<std::string> hoveredSlot_;
    EmailFormPositionChanged emailFormPositionChanged_;
    themebuilder::EmailFormDrag formDrag_;
    std::unique_ptr<ScaledImageLoader> images_;
    PreviewFrame frame_;
    std::vector<SceneItem> items_;
};

}  // namespace mevo
