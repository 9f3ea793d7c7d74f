/*
 * Draws a scaled kiosk screen with its artwork slots and turns pointer input into slot selection,
 * hover and form dragging. The setters store their input and call rebuild, which turns the whole
 * state into a flat list of scene items; paintEvent only paints that list, and hit tests read the
 * same list, so what is seen and what is clicked agree. Images load in the background, and each
 * arrival triggers another rebuild. The widget never edits the theme: slot clicks go out as
 * signals and a moved form goes out through the callback.
 */
#include "ui/themebuilder/advanced/preview/AdvancedScreenPreview.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "ui/common/FixedColors.h"
#include "ui/common/ScaledImageLoader.h"
#include "ui/themebuilder/advanced/preview/PreviewAccessible.h"
#include "ui/themebuilder/advanced/preview/PreviewContext.h"
#include "ui/themebuilder/advanced/preview/ScreenMocks.h"
#include "ui/themebuilder/advanced/preview/StandardLooks.h"

namespace mevo {

namespace {

constexpr double kCanvasRadius = 8;
// Over everything the screen draws, the raised top bar included.
constexpr int kFrameZ = 100;

// Rounds up to whole pixels so that the image covers its frame. The small subtraction absorbs
// floating-point noise: a width of 100.0000004 gives 100 instead of 101, while 100.2 still gives
// 101.
QSize imageTarget(const QRectF& frame) {
    return QSize(static_cast<int>(std::ceil(frame.width() - 1e-6)), static_cast<int>(std::ceil(frame.height() - 1e-6)));
}

// An absent list hides nothing.
bool isHiddenSlot(const Theme& theme, const std::string& key) {
    return theme.hiddenSlots && std::find(theme.hiddenSlots->begin(), theme.hiddenSlots->end(), key) !=
                                    theme.hiddenSlots->end();
}

}  // namespace

AdvancedScreenPreview::AdvancedScreenPreview(BackgroundTask& tasks, QWidget* parent)
    : QWidget(parent), images_(std::make_unique<ScaledImageLoader>(tasks)) {
    setObjectName("AdvancedScreenPreview");
    // Without tracking, move events arrive only while a button is held, and hovering would go
    // unnoticed.
    setMouseTracking(true);
    setMinimumSize(320, 180);
    installPreviewAccessibility();
    connect(images_.get(), &ScaledImageLoader::imageArrived, this, [this] { rebuild(); });
    // rebuild reads the screen's key and slots, so a screen must be chosen first. This needs at
    // least one entry in the catalogue.
    screen_ = ScreenArtworkCatalog::builderScreens().front();
    rebuild();
}

AdvancedScreenPreview::~AdvancedScreenPreview() = default;

void AdvancedScreenPreview::setScreen(const ScreenArtworkCatalog::BuilderScreen& screen) {
    // A drag belongs to the screen it began on. Setting the same screen again leaves a drag under
    // way.
    if (screen.key != screen_.key) formDrag_.cancel();
    screen_ = screen;
    rebuild();
}

void AdvancedScreenPreview::setTheme(const Theme& theme) {
    theme_ = theme;
    rebuild();
}

void AdvancedScreenPreview::setSlotImageLocations(std::map<std::string, QString> locations) {
    slotImages_ = std::move(locations);
    // Comes before the rebuild, so the loader has been told to look at the files again by the time
    // the slots ask it for their images.
    recheckImages();
    rebuild();
}

void AdvancedScreenPreview::setLanguage(std::optional<std::string> language) {
    language_ = std::move(language);
    rebuild();
}

void AdvancedScreenPreview::setSelectedSlot(std::optional<std::string> slotKey) {
    selectedSlot_ = std::move(slotKey);
    rebuild();
}

void AdvancedScreenPreview::setEmailFormPositionChanged(EmailFormPositionChanged callback) {
    emailFormPositionChanged_ = std::move(callback);
    // Without a receiver the form cannot be moved: no handle, and a drag under way ends.
    if (!emailFormPositionChanged_) formDrag_.cancel();
    rebuild();
}

// Puts the preview into the dragging state at a given position without any mouse press. Cancelling
// first clears whatever an earlier drag left behind.
void AdvancedScreenPreview::showFormDragAt(std::optional<double> x, std::optional<double> y) {
    formDrag_.cancel();
    formDrag_.x = x;
    formDrag_.y = y;
    formDrag_.dragging = true;
    rebuild();
}

// Centres the fitted frame in the widget. In a widget of 400 by 300, a frame of 400 by 225 starts
// at 0, 37.5.
QRectF AdvancedScreenPreview::canvasRect() const {
    return QRectF((width() - frame_.width) / 2, (height() - frame_.height) / 2, frame_.width, frame_.height);
}

int AdvancedScreenPreview::pendingImageLoads() const { return images_->pendingImageLoads(); }

// addSlot adds one slotFrame item for each slot it draws, so picking out that kind yields each
// drawn slot once, in drawing order and in widget coordinates.
std::vector<std::pair<std::string, QRectF>> AdvancedScreenPreview::drawnSlots() const {
    std::vector<std::pair<std::string, QRectF>> slots;
    for (const auto& item : items_)
        if (item.kind == SceneItemKind::slotFrame) slots.emplace_back(item.slotKey.toStdString(), item.rect);
    return slots;
}

void AdvancedScreenPreview::recheckImages() {
    for (const auto& [key, path] : slotImages_) {
        const auto rect = slotRect(key);
        if (!rect) continue;
        // Path, pixel size and fit must match what addSlot requests. Only the size matters to
        // imageTarget, so the frame's position can stay at 0, 0.
        images_->recheck(path, imageTarget(QRectF(0, 0, rect->width * frame_.scale, rect->height * frame_.scale)),
                         ImageFit::fillCrop);
    }
}

// Recreates every item from the current state and schedules a repaint. Indices and references into
// items_ do not survive it.
void AdvancedScreenPreview::rebuild() {
    // Must come first, because canvasRect, the context's scale and the image sizes all follow from
    // frame_.
    frame_ = fitPreviewFrame(width(), height());
    const QRectF canvas = canvasRect();
    auto context = makePreviewContext(frame_.scale, theme_, language_, slotImages_, palette());
    context.formDrag = formDrag_;
    context.formMovable = static_cast<bool>(emailFormPositionChanged_);
    SceneBuilder scene;
    scene.addFill(canvas, context.colors.background);
    const auto layers = layerSlots(previewSlotKeys(screen_));
    // Large slots go beneath the screen's mock content and the rest above it.
    for (const auto& key : layers.large) addSlot(scene, context, key);
    addScreenMock(scene, context, screen_.key, canvas);
    for (const auto& key : layers.rest) addSlot(scene, context, key);
    scene.setZ(kFrameZ);
    // The reference points into the builder, so the border has to be finished before take() hands
    // the items over.
    auto& border = scene.addOutline(canvas, withOpacity(context.systemPrimary, 0.15), 1);
    border.radius = kCanvasRadius;
    border.strokeInside = true;
    items_ = scene.take();
    update();
}

// Adds one slot in layers: its content, then the selection or hover marks, then an area for the
// pointer. A slot without a rectangle, or one whose card is to stay hidden, adds nothing at all
// and so can be neither hovered nor clicked.
void AdvancedScreenPreview::addSlot(SceneBuilder& scene, const PreviewContext& context, const std::string& key) {
    const auto rect = slotRect(key);
    const auto hasArtwork = [this](std::string_view slot) { return slotImages_.contains(std::string(slot)); };
    if (!rect || confirmationCardHidden(key, selectedSlot_, hasArtwork)) return;
    // Remembers where this slot's items begin, so the loop at the end can label exactly those.
    const std::size_t first = scene.items().size();
    const QRectF canvas = canvasRect();
    const QRectF frame(canvas.left() + rect->x * context.scale, canvas.top() + rect->y * context.scale,
                       rect->width * context.scale, rect->height * context.scale);

    const auto image = slotImages_.find(key);
    // Hidden is tested before artwork, so a hidden slot shows its dashed marker even when it has
    // an image.
    if (isHiddenSlot(theme_, key)) {
        scene.addOutline(frame, withOpacity(context.systemSecondary, 0.6), 1, {4, 3});
        // The symbol takes 40% of the frame's height but at least 8: a height of 50 gives 20,
        // while a height of 10 gives 8 instead of 4.
        scene.addSymbol(frame, "eye.slash", std::max(0.4 * frame.height(), 8.0), context.systemSecondary);
    } else if (image != slotImages_.end()) {
        // While the image is still loading, neither branch below applies and the slot has no
        // content. The rebuild on imageArrived fills it in, which avoids a flash of the standard
        // look.
        const auto loaded = images_->image(image->second, imageTarget(frame), ImageFit::fillCrop);
        if (loaded.state == ScaledImageLoader::State::ready) {
            SceneItem item;
            item.kind = SceneItemKind::image;
            item.rect = frame;
            item.image = loaded.image;
            scene.add(std::move(item));
        } else if (loaded.state == ScaledImageLoader::State::unavailable) {
            addStandardLook(scene, context, key, frame);
        }
    } else {
        addStandardLook(scene, context, key, frame);
    }

    const bool selected = selectedSlot_ == key;
    if (selected) {
        // Selection wins over hover, so a slot that is both gets the solid outline alone.
        scene.addOutline(frame, context.systemAccent, 2);
    } else if (hoveredSlot_ == key) {
        scene.addOutline(frame, withOpacity(context.systemAccent, 0.5), 1.5, {5, 3});
    }
    if (selected || hoveredSlot_ == key) {
        const QString label = QString::fromStdString(ScreenArtworkCatalog::slotLabel(key));
        const double pixels = context.font(35.2, 9);
        const QFontMetricsF metrics(previewFont(pixels, QFont::Normal));
        // The name chip is sized from the measured text, with 10 extra in width and 4 in height,
        // and starts 4 above the frame's top edge.
        const QRectF chip(frame.left(), frame.top() - 4, metrics.horizontalAdvance(label) + 10, metrics.height() + 4);
        scene.addFill(chip, context.systemAccent, 3);
        scene.addText(chip, label, pixels, QFont::Normal, fixedColor(FixedColor::white));
    }

    // Added whatever the slot shows, so a hidden slot or one still loading can also be selected.
    SceneItem hitArea;
    hitArea.kind = SceneItemKind::slotFrame;
    hitArea.rect = frame;
    hitArea.takesPointer = true;
    scene.add(std::move(hitArea));
    // Everything the element drew carries its key.
    for (std::size_t i = first; i < scene.items().size(); ++i) scene.itemAt(i).slotKey = QString::fromStdString(key);
}

std::optional<std::string> AdvancedScreenPreview::slotAt(const QPointF& point) const {
    const auto hit = hitTest(items_, point);
    // The hit may be something other than a slot, such as the movable form; no slot counts as
    // hovered then.
    if (!hit || items_[*hit].kind != SceneItemKind::slotFrame) return std::nullopt;
    return items_[*hit].slotKey.toStdString();
}

void AdvancedScreenPreview::setHovered(std::optional<std::string> slotKey) {
    // Moving within one slot ends here. Otherwise each mouse move would rebuild the whole scene
    // and repeat the signal.
    if (slotKey == hoveredSlot_) return;
    hoveredSlot_ = std::move(slotKey);
    rebuild();
    Q_EMIT hoveredSlotChanged();
}

void AdvancedScreenPreview::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(canvasRect(), kCanvasRadius, kCanvasRadius);
    // Cuts the contents to the same rounded corners as the border that rebuild adds.
    painter.setClipPath(clip);
    paintScene(painter, items_);
}

// The scale depends on the widget's size, so the items have to be laid out again and not merely
// repainted.
void AdvancedScreenPreview::resizeEvent(QResizeEvent*) { rebuild(); }

void AdvancedScreenPreview::mouseMoveEvent(QMouseEvent* event) {
    // While the form is held only the drag follows the pointer; the draft is written at release.
    if (formDrag_.pressed()) {
        if (formDrag_.move(event->position().x(), event->position().y(), frame_.scale)) rebuild();
        return;
    }
    setHovered(slotAt(event->position()));
}

void AdvancedScreenPreview::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const auto hit = hitTest(items_, event->position());
    if (!hit) return;
    const auto& item = items_[*hit];
    if (item.kind == SceneItemKind::slotFrame) {
        Q_EMIT slotClicked(item.slotKey);
    } else if (item.part == "emailForm" && emailFormPositionChanged_) {
        formDrag_.press(event->position().x(), event->position().y(), themebuilder::emailFormRest(theme_));
    }
}

void AdvancedScreenPreview::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !formDrag_.pressed()) return;
    // Read before release(), which ends the drag.
    const bool wasDragging = formDrag_.dragging;
    const auto position = formDrag_.release();
    // Runs before the callback, so the scene no longer shows the drag when the receiver is told
    // the new position.
    if (wasDragging) rebuild();
    // A copy: the receiver may replace the callback while it runs.
    if (position && emailFormPositionChanged_) {
        const auto callback = emailFormPositionChanged_;
        callback(position->x, position->y);
    }
}

// No move event follows once the pointer is outside, so the hover mark has to be cleared here.
void AdvancedScreenPreview::leaveEvent(QEvent*) { setHovered(std::nullopt); }

}  // namespace mevo
