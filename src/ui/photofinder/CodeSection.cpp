/*
 * Presents one photo code as a header, its photos and its database details, and keeps them in step
 * with the PhotoFinderView. The view holds the shared state, such as expanded codes, heroes, view
 * counts, selection mode and thumbnail size. Clicks and the slider only call the view; refresh
 * then reads the state back and adjusts the widgets. Strip, grid and details each refresh
 * themselves when called from there. setGroup swaps in new photos for the same code and ends in
 * the same refresh.
 */
#include "ui/photofinder/CodeSection.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include "models/TextTone.h"
#include "ui/common/ElidedLabel.h"
#include "ui/common/FixedColors.h"
#include "ui/common/OutsideText.h"
#include "ui/common/ToneColors.h"
#include "ui/photofinder/CodeDetailsRow.h"
#include "ui/photofinder/PhotoFinderView.h"
#include "ui/photofinder/PhotoTiles.h"
#include "ui/photofinder/TileArt.h"

namespace mevo {
namespace {

// Codes come from outside the program's own texts, so markup in them is shown literally instead of
// being rendered.
QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLabel* symbolLabel(const QPixmap& symbol, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setPixmap(symbol);
    return label;
}

// Only exactly 1 takes the singular: 0 gives "0 photos", 1 gives "1 photo". Both patterns must
// hold %1.
QString countText(qlonglong count, const QString& one, const QString& many) {
    return (count == 1 ? one : many).arg(count);
}

}  // namespace

// The argument is moved into group_, so the body reads group_ only. The column ends up as header,
// strip, details, and refresh runs last because it touches widgets from all three.
CodeSection::CodeSection(PhotoFinderView& view, ImageBrowseGroup group, QWidget* parent)
    : QFrame(parent), view_(view), group_(std::move(group)) {
    setObjectName("CodeSection");
    setAccessibleName(QString::fromStdString(group_.code));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 8, 0, 8);
    column->setSpacing(8);
    column->addWidget(buildHeader());

    strip_ = new PhotoTiles(view_, group_.code, group_.images, PhotoTiles::Layout::strip, this);
    stripScroll_ = new QScrollArea(this);
    stripScroll_->setObjectName("stripScroll");
    // It scrolls, so Tab stops on it: named with its code.
    stripScroll_->setAccessibleName(tr("Photos of %1").arg(QString::fromStdString(group_.code)));
    stripScroll_->setFrameShape(QFrame::NoFrame);
    stripScroll_->setWidget(strip_);
    // The strip keeps its own width instead of being squeezed into the viewport; without this it
    // could not overflow and scroll.
    stripScroll_->setWidgetResizable(false);
    stripScroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A mouse without a horizontal wheel still needs a way along a long strip.
    stripScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    stripScroll_->viewport()->setAutoFillBackground(false);
    fitStrip();
    column->addWidget(stripScroll_);
    details_ = new CodeDetailsRow(view_, group_.code, this);
    column->addWidget(details_);
    refresh();
}

// Creates the header's widgets once and keeps pointers to those that change later. What depends on
// the view's state, such as the expand icon, the hero mark and the views, is left for refresh to
// set.
QWidget* CodeSection::buildHeader() {
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(16, 0, 16, 0);
    row->setSpacing(10);

    expandButton_ = new QToolButton(header);
    expandButton_->setObjectName("expandButton");
    expandButton_->setAutoRaise(true);
    expandButton_->setIconSize(QSize(14, 14));
    // The section does not expand itself: the view records the change, and refresh reads it from
    // expandedCodes.
    connect(expandButton_, &QToolButton::clicked, this, [this] { view_.toggleExpanded(group_.code); });
    row->addWidget(expandButton_);

    auto* code = plainLabel(QString::fromStdString(group_.code), header);
    code->setObjectName("codeLabel");
    QFont codeFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    codeFont.setBold(true);
    codeFont.setPointSizeF(font().pointSizeF() * 1.1);
    code->setFont(codeFont);
    row->addWidget(code);

    photoCount_ = plainLabel({}, header);
    photoCount_->setObjectName("photoCountLabel");
    setTone(*photoCount_, TextTone::secondary);
    // Needs photoCount_ to exist, so it follows its creation.
    showCount();
    row->addWidget(photoCount_);

    TileArt& art = view_.tileArt();
    heroMark_ = symbolLabel(art.symbol("star.fill", fixedColor(FixedColor::yellow), 12), header);
    heroMark_->setObjectName("heroMark");
    heroMark_->setToolTip(tr("Hero photo set for this code"));
    heroMark_->setAccessibleName(heroMark_->toolTip());
    row->addWidget(heroMark_);

    // Eye symbol and text share one widget, so refresh can hide or show them together.
    viewsLabel_ = new QWidget(header);
    viewsLabel_->setObjectName("viewsLabel");
    auto* views = new QHBoxLayout(viewsLabel_);
    views->setContentsMargins(0, 0, 0, 0);
    views->setSpacing(3);
    views->addWidget(symbolLabel(art.symbol("eye", systemSecondaryColor(palette()), 12), viewsLabel_));
    viewsText_ = plainLabel({}, viewsLabel_);
    viewsText_->setObjectName("viewsText");
    setTone(*viewsText_, TextTone::secondary);
    views->addWidget(viewsText_);
    row->addWidget(viewsLabel_);
    row->addStretch(1);

    sendMenuButton_ = kioskMenuButton(tr("Send to kiosk"), "paperplane", "sendMenu", KioskSendAction::startCode);
    row->addWidget(sendMenuButton_);
    heroMenuButton_ = kioskMenuButton(tr("Choose hero"), "star", "heroMenu", KioskSendAction::pickHero);
    row->addWidget(heroMenuButton_);

    renameButton_ = new QToolButton(header);
    renameButton_->setObjectName("renameButton");
    renameButton_->setText(tr("Rename code"));
    // Every section has these buttons: each is named with its code.
    renameButton_->setAccessibleName(tr("Rename code %1").arg(QString::fromStdString(group_.code)));
    renameButton_->setIcon(view_.tileArt().icon("pencil"));
    renameButton_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    renameButton_->setAutoRaise(true);
    connect(renameButton_, &QToolButton::clicked, this, [this] { view_.beginRename(group_.code); });
    row->addWidget(renameButton_);
    return header;
}

// Makes a button whose click opens a menu of kiosks; the action decides both the wording of the
// entries and what the view is asked to do. The button starts as a child of the section and moves
// under the header when its row takes it in.
QToolButton* CodeSection::kioskMenuButton(const QString& title, const char* symbol, const char* name,
                                          KioskSendAction action) {
    auto* button = new QToolButton(this);
    button->setObjectName(QString(name) + "Button");
    button->setText(title);
    button->setAccessibleName(tr("%1 for %2").arg(title, QString::fromStdString(group_.code)));
    button->setIcon(view_.tileArt().icon(symbol));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The button has no action of its own: a click opens the menu at once.
    button->setPopupMode(QToolButton::InstantPopup);
    button->setAutoRaise(true);
    auto* menu = new QMenu(button);
    menu->setObjectName(name);
    // Filled as it opens: the kiosks online now.
    connect(menu, &QMenu::aboutToShow, this, [this, menu, action] { fillKioskMenu(*menu, action); });
    button->setMenu(menu);
    return button;
}

void CodeSection::fillKioskMenu(QMenu& menu, KioskSendAction action) {
    // The menu owns the entries added below, so clearing deletes the previous ones along with
    // their connections.
    menu.clear();
    const auto kiosks = view_.onlineKiosks();
    if (kiosks.empty()) {
        // A disabled entry explains the empty list; it has no handler.
        menu.addAction(tr("No kiosks online"))->setEnabled(false);
        return;
    }
    for (const auto& kioskId : kiosks) {
        // A kiosk names itself: an "&" in its id is shown, not taken as a shortcut.
        const QString id = mnemonicEscaped(QString::fromStdString(kioskId));
        const QString text = action == KioskSendAction::pickHero ? tr("Choose hero on %1").arg(id) : tr("Send to %1").arg(id);
        // The handler keeps the unescaped id by value: the escaped text is for display only, and
        // the list it came from is gone by the time of the click.
        connect(menu.addAction(text), &QAction::triggered, this,
                [this, kioskId, action] { view_.sendToKiosk(group_.code, kioskId, action); });
    }
}

void CodeSection::showCount() {
    const auto count = static_cast<qlonglong>(group_.images.size());
    photoCount_->setText(countText(count, tr("%1 photo"), tr("%1 photos")));
}

// Called from refresh on the first expansion only. It fills expandedTop_, sizeSlider_,
// heroLineHolder_ and grid_ together, so a non-null grid_ also means the other three exist.
void CodeSection::buildExpanded() {
    TileArt& art = view_.tileArt();
    expandedTop_ = new QWidget(this);
    expandedTop_->setObjectName("expandedTop");
    auto* row = new QHBoxLayout(expandedTop_);
    row->setContentsMargins(16, 0, 16, 0);
    row->setSpacing(6);
    row->addWidget(symbolLabel(art.symbol("photo", systemSecondaryColor(palette()), 10), expandedTop_));
    sizeSlider_ = new QSlider(Qt::Horizontal, expandedTop_);
    sizeSlider_->setObjectName("sizeSlider");
    sizeSlider_->setAccessibleName(tr("Thumbnail size"));
    sizeSlider_->setRange(PhotoFinderView::kMinThumbnailSize, PhotoFinderView::kMaxThumbnailSize);
    sizeSlider_->setMaximumWidth(220);
    // Connected after the range is set, so a value moved into the range by setRange does not reach
    // the view as a size chosen by the user.
    connect(sizeSlider_, &QSlider::valueChanged, this, [this](int value) { view_.setThumbnailSize(value); });
    row->addWidget(sizeSlider_);
    row->addWidget(symbolLabel(art.symbol("photo.fill", systemSecondaryColor(palette()), 14), expandedTop_));
    heroLineHolder_ = new QWidget(expandedTop_);
    auto* holder = new QHBoxLayout(heroLineHolder_);
    holder->setContentsMargins(0, 0, 0, 0);
    // The holder takes the spare width and keeps its place while the hero label inside it comes
    // and goes.
    row->addWidget(heroLineHolder_, 1);

    grid_ = new PhotoTiles(view_, group_.code, group_.images, PhotoTiles::Layout::grid, this);
    // Above the strip and below it, in the order the column shows them.
    auto* column = static_cast<QVBoxLayout*>(layout());
    column->insertWidget(1, expandedTop_);
    // The column was header 0, strip 1, details 2. Inserting the top line at 1 moves the strip to
    // 2, so the grid goes in at 3 and the details end up at 4.
    column->insertWidget(column->indexOf(stripScroll_) + 1, grid_);
    // Built last, they would come last in the window's Tab order: they go where they stand.
    setTabOrder(renameButton_, sizeSlider_);
    setTabOrder(strip_, grid_);
}

// Works inside heroLineHolder_, so buildExpanded must have run. A hero that is not among the
// group's photos leaves the text empty and gives no line.
void CodeSection::updateHeroLine() {
    QString text;
    if (const auto hero = view_.heroOf(group_.code)) {
        for (const auto& image : group_.images) {
            if (image.id == *hero) text = tr("Hero: ") + QString::fromStdString(image.filename);
        }
    }
    // An unchanged label is kept. Otherwise the old one is deleted, which also takes it out of the
    // layout, and a new one is made only when there is text.
    if (heroLine_ && heroLine_->text() == text) return;
    delete heroLine_;
    heroLine_ = nullptr;
    if (text.isEmpty()) return;
    heroLine_ = new ElidedLabel(text, heroLineHolder_, Qt::ElideMiddle);
    heroLine_->setObjectName("heroLine");
    setTone(*heroLine_, TextTone::secondary);
    heroLineHolder_->layout()->addWidget(heroLine_);
}

void CodeSection::setGroup(ImageBrowseGroup group) {
    // Button names, child widgets and handlers are tied to the code given at construction, so a
    // group with another code is ignored.
    if (group.code != group_.code) return;
    group_ = std::move(group);
    showCount();
    strip_->setImages(group_.images);
    if (grid_) grid_->setImages(group_.images);
    // After setImages, because the height depends on how wide the strip has become.
    fitStrip();
    refresh();
}

// Can be called at any time after construction, and repeated calls with the same state show the
// same result. The grid is built before any visibility is set, since the expanded branch uses it
// and the slider.
void CodeSection::refresh() {
    const bool expanded = view_.expandedCodes().count(group_.code) > 0;
    // An empty optional differs from both true and false, so the first refresh always sets the
    // icon and the name.
    if (shownExpanded_ != expanded) {
        shownExpanded_ = expanded;
        expandButton_->setIcon(view_.tileArt().icon(expanded ? "chevron.down" : "chevron.right"));
        expandButton_->setAccessibleName((expanded ? tr("Collapse %1") : tr("Expand %1")).arg(QString::fromStdString(group_.code)));
    }
    if (expanded && !grid_) buildExpanded();
    heroMark_->setVisible(view_.heroOf(group_.code).has_value());

    const auto views = view_.codeViews().find(group_.code);
    // No entry and a count of zero both hide the label, so "0 views" never appears.
    const bool showViews = view_.showViewed() && views != view_.codeViews().end() && views->second > 0;
    if (showViews) viewsText_->setText(countText(static_cast<qlonglong>(views->second), tr("%1 view"), tr("%1 views")));
    viewsLabel_->setVisible(showViews);

    // The code's own actions give way while photos are being selected.
    const bool selecting = view_.selecting();
    sendMenuButton_->setVisible(!selecting);
    heroMenuButton_->setVisible(!selecting);
    renameButton_->setVisible(!selecting);

    // Once built, the expanded part is only hidden on collapse and reused at the next expansion.
    if (grid_) {
        expandedTop_->setVisible(expanded);
        grid_->setVisible(expanded);
    }
    stripScroll_->setVisible(!expanded);
    if (expanded) {
        // The slider only follows the view here. Unblocked, setValue would emit valueChanged and
        // call setThumbnailSize again in the middle of a refresh.
        const QSignalBlocker quiet(sizeSlider_);
        sizeSlider_->setValue(view_.thumbnailSize());
        updateHeroLine();
        grid_->refresh();
    } else {
        // Only the layout on display is refreshed; the other catches up when it is shown, as
        // refresh is also what switches between them.
        strip_->refresh();
    }
    details_->refresh();
}

// A strip 900 wide in a section 600 wide gets the tile height plus the bar's; one of exactly 600
// gets the tile height alone. The fixed height keeps the bar from covering the tiles.
void CodeSection::fitStrip() {
    const int bar = stripScroll_->horizontalScrollBar()->sizeHint().height();
    const bool overflows = strip_->sizeHint().width() > width();
    stripScroll_->setFixedHeight(PhotoTiles::kStripHeight + (overflows ? bar : 0));
}

void CodeSection::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    // The width known in the constructor is not the final one, so whether the strip overflows is
    // decided anew at each resize.
    fitStrip();
}

// The backing is painted on the section itself, so the child widgets appear on top of it. Its
// colour is read from the palette at each paint.
void CodeSection::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath backing;
    backing.addRoundedRect(QRectF(rect()), 8, 8);
    painter.fillPath(backing, withOpacity(systemSecondaryColor(palette()), 0.05));
}

}  // namespace mevo
