/*
 * Lets staff choose what the top bar shows as store label, and sets the cart chip and title
 * colours. Two sources feed the panel: the model's draft gives the label mode and text, and the
 * builder's slot files give the graphic. Text and colours are plain draft edits, while adding or
 * removing the graphic is an asynchronous model operation run through whileBusy. Whatever the
 * path, refresh ends it by reading both sources again, so the controls show what really holds and
 * not what was last clicked.
 */
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "models/themebuilder/PackageChoices.h"
#include "models/themebuilder/StoreLabelMode.h"
#include "ui/common/PackagePickers.h"
#include "ui/common/PaneWidgets.h"
#include "ui/common/ScaledImageLoader.h"
#include "ui/themebuilder/CaptionText.h"
#include "ui/themebuilder/ThemeDraftEdit.h"
#include "ui/themebuilder/advanced/AdvancedThemeBuilder.h"
#include "ui/themebuilder/advanced/kit/InspectorKit.h"
#include "ui/themebuilder/advanced/settings/ScreenSettingsPanels.h"
#include "ui/themebuilder/advanced/settings/SettingsColorRow.h"
#include "ui/themebuilder/advanced/settings/SettingsPanelWidgets.h"

namespace mevo {
namespace {

using themebuilder::kStoreLabelSlot;

// Both thumbnail sizes are in device-independent pixels; showThumbnail multiplies them by the
// pixel ratio.
constexpr int kThumbHeight = 28;
// Wide enough for a wordmark, narrow enough to leave the buttons room in the column.
constexpr int kThumbMaxWidth = 56;

// The store label (off, text or a graphic), the cart chip and the top bar's text colour.
// The graphic's buttons and leaving the Graphic mode change the theme's files at once; each
// marks its control busy until the model reports.
class TopBarPanel : public QWidget {
public:
    TopBarPanel(AdvancedThemeBuilder& builder, QWidget* parent);

private:
    QWidget* graphicRow();
    void refresh();
    void showThumbnail();
    std::optional<QString> labelArtwork() const;
    void chooseMode(const std::string& chosen);
    void chooseGraphic();
    void removeGraphic();
    // `control` stays disabled and the busy mark shows until `operation` reports; `then`
    // runs once it has, even when this panel went meanwhile.
    void whileBusy(QWidget* control, QFuture<void> operation, std::function<void()> then = {});

    // Held as references, so the builder and its model have to stay alive as long as the panel
    // uses them.
    AdvancedThemeBuilder& builder_;
    ThemeBuilderViewModel& model_;
    ScaledImageLoader* thumbnails_ = nullptr;
    SegmentedPicker* mode_ = nullptr;
    QLineEdit* text_ = nullptr;
    QWidget* graphic_ = nullptr;
    QLabel* thumbnail_ = nullptr;
    QPushButton* choose_ = nullptr;
    QToolButton* remove_ = nullptr;
    QProgressBar* busy_ = nullptr;
    // Number of operations started by whileBusy that have not finished. They can overlap, because
    // whileBusy disables just the control that started one.
    int pending_ = 0;
};

TopBarPanel::TopBarPanel(AdvancedThemeBuilder& builder, QWidget* parent)
    : QWidget(parent), builder_(builder), model_(builder.model()) {
    setObjectName("topBarPanel");
    thumbnails_ = new ScaledImageLoader(*builder.services().tasks, this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(panelTitle(tr("Top bar"), this));

    auto* modeRow = new QHBoxLayout();
    modeRow->setSpacing(8);
    modeRow->addWidget(new QLabel(tr("Store label"), this));
    // The lower-case strings are the tags that reach chooseMode. They must match the modes
    // storeLabelMode returns, since refresh compares against "text" and "graphic" literally.
    mode_ = new SegmentedPicker({{"Off", "off"}, {"Text", "text"}, {"Graphic", "graphic"}}, this);
    mode_->setObjectName(controlName("picker", "storeLabelMode"));
    mode_->setToolTip(
        tr("Show a custom label in every screen's top bar \u2014 free-form text, or a logo graphic "
           "from your library."));
    mode_->setAccessibleName(tr("Store label"));
    modeRow->addWidget(mode_, 1);
    column->addLayout(modeRow);

    // An empty text stays: its presence is what selects the Text mode.
    text_ = draftTextField(
        model_, "navStoreLabel", tr("Label text (e.g. Harrowfield Santa #123)"),
        [](const Theme& draft) { return QString::fromStdString(draft.navStoreLabel.value_or("")); },
        [](Theme& draft, const QString& typed) { draft.navStoreLabel = typed.toStdString(); }, this);
    column->addWidget(text_);
    graphic_ = graphicRow();
    column->addWidget(graphic_);

    auto& dialogs = *builder.services().dialogs;
    // While cartIconColor is unset the well shows the theme's primary colour; green appears if
    // that text is no colour.
    column->addWidget(new SettingsColorRow(model_, dialogs,
                                           optionalColorRow("cartIconColor", tr("Cart chip color"), Qt::green,
                                                            tr("No distinct chip \u2014 inherits the nav bar color"),
                                                            &Theme::cartIconColor, &Theme::primary),
                                           this));
    column->addWidget(panelHelp(tr("Background swatch behind the cart icon and total in the top-right corner. Leave "
                                   "unset for no distinct chip."),
                                this));
    column->addWidget(horizontalDivider(this));
    column->addWidget(panelSubheading(tr("Text color"), this));
    // The `true` makes textOnPrimary the colour shown while "nav.title" has no entry of its own.
    column->addWidget(new SettingsColorRow(
        model_, dialogs,
        textColorRow("nav.title", tr("Top bar text color"), true, tr("Back to the theme's text color")), this));
    column->addWidget(panelHelp(tr("Text color for the nav bar across all screens."), this));

    connect(mode_, &SegmentedPicker::chosen, this, [this](const QString& tag) { chooseMode(tag.toStdString()); });
    // The mode lives in the draft and the graphic in the builder's slot files. Either can change
    // without the other, so both signals lead to refresh; an arriving image affects just the
    // thumbnail.
    connect(&model_, &ThemeBuilderViewModel::draftChanged, this, [this] { refresh(); });
    connect(&builder_, &AdvancedThemeBuilder::canvasArtworkChanged, this, [this] { refresh(); });
    connect(thumbnails_, &ScaledImageLoader::imageArrived, this, [this] { showThumbnail(); });
    refresh();
}

QWidget* TopBarPanel::graphicRow() {
    auto* row = new QWidget(this);
    row->setObjectName("graphicRow_storeLabel");
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* line = new QHBoxLayout();
    line->setSpacing(8);
    column->addLayout(line);
    thumbnail_ = new QLabel(row);
    thumbnail_->setObjectName("thumbnail_storeLabel");
    thumbnail_->setFixedHeight(kThumbHeight);
    line->addWidget(thumbnail_);
    choose_ = new QPushButton(tr("Choose image\u2026"), row);
    choose_->setObjectName("choose_storeLabel");
    line->addWidget(choose_);
    remove_ = new QToolButton(row);
    remove_->setObjectName("remove_storeLabel");
    remove_->setText(tr("Remove"));
    remove_->setAutoRaise(true);
    remove_->setCursor(Qt::PointingHandCursor);
    useCaptionFont(*remove_);
    remove_->setStyleSheet("QToolButton { border: none; padding: 0; color: #D32F2F; }");
    line->addWidget(remove_);
    line->addStretch(1);
    // Under the buttons: the row has no width to spare beside them.
    busy_ = new QProgressBar(row);
    busy_->setObjectName("busy_storeLabel");
    // An empty range turns QProgressBar into a moving busy bar, which suits operations whose
    // progress is not tracked here.
    busy_->setRange(0, 0);
    busy_->setTextVisible(false);
    busy_->setFixedHeight(6);
    busy_->setAccessibleName(tr("Working"));
    busy_->hide();
    column->addWidget(busy_);
    connect(choose_, &QPushButton::clicked, this, [this] { chooseGraphic(); });
    connect(remove_, &QToolButton::clicked, this, [this] { removeGraphic(); });
    return row;
}

// Path of the store label's graphic, or none while the builder has no file for that slot.
std::optional<QString> TopBarPanel::labelArtwork() const {
    const auto& files = builder_.slotURLs();
    const auto found = files.find(std::string(kStoreLabelSlot));
    if (found == files.end()) return std::nullopt;
    return QString::fromStdString(found->second.string());
}

// Takes the mode from the draft rather than from the picker, so a choice that did not take effect
// is replaced by the mode that holds. Remove follows the file instead, as its presence decides
// whether there is anything to remove.
void TopBarPanel::refresh() {
    const std::string mode = themebuilder::storeLabelMode(model_.draft());
    mode_->setValue(mode);
    text_->setVisible(mode == "text");
    graphic_->setVisible(mode == "graphic");
    remove_->setVisible(labelArtwork().has_value());
    showThumbnail();
}

// May run more than once for the same file: until the loader reports the image as ready the label
// stays hidden, and imageArrived calls this again to fill it.
void TopBarPanel::showThumbnail() {
    const auto file = labelArtwork();
    QPixmap shown;
    if (file) {
        const qreal ratio = devicePixelRatioF();
        // In device pixels, for a sharp result on dense screens. At ratio 2 the target is 112 x
        // 56; a 200 x 50 graphic fits it as 112 x 28 and takes up 56 x 14 in the layout.
        const QSize target(qRound(kThumbMaxWidth * ratio), qRound(kThumbHeight * ratio));
        const auto loaded = thumbnails_->image(*file, target, ImageFit::fit);
        if (loaded.state == ScaledImageLoader::State::ready && !loaded.image.isNull()) {
            // The loader does not enlarge: a small graphic is brought up to the row's height.
            QPixmap image =
                QPixmap::fromImage(loaded.image.scaled(target, Qt::KeepAspectRatio, Qt::SmoothTransformation));
            // Must be set before deviceIndependentSize is read for the clip below; at ratio 2 the
            // rounded rectangle would otherwise be twice too large and miss the right and bottom
            // corners.
            image.setDevicePixelRatio(ratio);
            shown = QPixmap(image.size());
            shown.setDevicePixelRatio(ratio);
            // The corners outside the clip are never painted, so they keep this transparent fill.
            shown.fill(Qt::transparent);
            QPainter painter(&shown);
            painter.setRenderHint(QPainter::Antialiasing);
            QPainterPath corners;
            corners.addRoundedRect(QRectF(QPointF(0, 0), image.deviceIndependentSize()), 3, 3);
            painter.setClipPath(corners);
            painter.drawPixmap(0, 0, image);
        }
    }
    // With no file, or an image not ready, `shown` is still null: this clears the previous
    // graphic, and the hidden label gives up its space.
    thumbnail_->setPixmap(shown);
    thumbnail_->setVisible(!shown.isNull());
}

// Leaving Graphic has to wait for the file's removal, so the new mode is applied in a callback;
// the other choices edit the draft at once.
void TopBarPanel::chooseMode(const std::string& chosen) {
    const std::string current = themebuilder::storeLabelMode(model_.draft());
    if (themebuilder::leavesGraphic(current, chosen)) {
        // The removal first, on the draft as it is: an edit made before it would be the
        // unsaved change the model refuses it for.
        QPointer<ThemeBuilderViewModel> model(&model_);
        // The callback reads the mode again, because the removal may not have taken the label out
        // of Graphic mode; the choice is then dropped. It holds the model and not the panel, so
        // the choice still lands if the panel is gone.
        whileBusy(mode_, model_.removeScreenArtwork(std::string(kStoreLabelSlot), std::nullopt), [model, chosen] {
            if (!model || themebuilder::storeLabelMode(model->draft()) == "graphic") return;
            editDraft(*model, [&](Theme& draft) { themebuilder::applyStoreLabelMode(draft, chosen); });
        });
        // Puts the picker back on the draft's present mode while the removal is still running.
        refresh();
        return;
    }
    // The choice is tried on a copy, so one that leaves navStoreLabel as it was causes no setDraft
    // call.
    Theme changed = model_.draft();
    themebuilder::applyStoreLabelMode(changed, chosen);
    if (changed.navStoreLabel != model_.draft().navStoreLabel) model_.setDraft(std::move(changed));
    // Graphic without artwork changes nothing: the mode from before shows again.
    refresh();
}

void TopBarPanel::chooseGraphic() {
    const auto file =
        chooseArtworkImage(*builder_.services().dialogs, this, tr("Choose Store Label Graphic"), tr("Use"));
    if (!file) return;
    whileBusy(choose_, model_.setScreenArtwork(*file, std::string(kStoreLabelSlot), std::nullopt));
}

// Passes no follow-up, unlike chooseMode: the picker ends up on whatever mode the draft has after
// the removal.
void TopBarPanel::removeGraphic() {
    whileBusy(remove_, model_.removeScreenArtwork(std::string(kStoreLabelSlot), std::nullopt));
}

void TopBarPanel::whileBusy(QWidget* control, QFuture<void> operation, std::function<void()> then) {
    control->setEnabled(false);
    ++pending_;
    busy_->show();
    // Either widget may be deleted before the operation ends, so the callback touches `this` and
    // the control only after checking these pointers.
    QPointer<QWidget> panel(this);
    QPointer<QWidget> started(control);
    // The watcher belongs to the model, which outlives the operation it reports on; a panel
    // that went meanwhile is only skipped.
    auto* watcher = new QFutureWatcher<void>(&model_);
    connect(watcher, &QFutureWatcherBase::finished, watcher, [this, watcher, panel, started, then] {
        watcher->deleteLater();
        // Runs before the panel check because its work concerns the model, not the widgets.
        if (then) then();
        if (!panel) return;
        if (started) started->setEnabled(true);
        // If an image is chosen while a removal runs, the count is 2; the first to finish brings
        // it to 1 and the bar stays until the second.
        if (--pending_ == 0) busy_->hide();
        refresh();
    });
    // Set after the connection, so that the end of an operation that is already finished is not
    // missed.
    watcher->setFuture(operation);
}

}  // namespace

QWidget* topBarPanel(AdvancedThemeBuilder& builder, QWidget* parent) { return new TopBarPanel(builder, parent); }

}  // namespace mevo
