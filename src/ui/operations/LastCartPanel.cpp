/*
 * Builds every fixed widget once in the constructor, then refills them in place. setCart writes
 * the texts, lines and total and clears the photo tiles, so setPhotos has to follow it for
 * pictures to appear; setAge touches nothing but the age label. Tiles are children of the panel,
 * each sized from its own image. Both setCart and setPhotos finish with remeasure, so a change
 * made while the panel is hidden still gets a fresh layout.
 */
#include "ui/operations/LastCartPanel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "models/PricingRecord.h"
#include "models/KioskMonitorRules.h"
#include "ui/common/ElidedLabel.h"
#include "ui/common/FlowLayout.h"
#include "ui/common/OutsideText.h"
#include "ui/common/SymbolIcons.h"
#include "ui/common/ToneColors.h"

namespace mevo {

namespace mw = monitor_widgets;

namespace {

// The values follow Look's order: tone, fill opacity, stroke opacity, stroke width, corner radius.
// The placeholder's stroke opacity of 0 turns its outline off, so its stroke width of 1 does no
// more than inset the fill by half a pixel.
constexpr mw::RoundedPanel::Look kPanelLook{TextTone::green, 0.08, 0.35, 1.5, 12};
constexpr mw::RoundedPanel::Look kPlaceholderLook{TextTone::secondary, 0.10, 0, 1, 8};

// One cart photo, rounded and outlined.
class PhotoTile : public QWidget {
public:
    // The image must not be null: scaling an empty size returns the whole 10000 by 140 bound,
    // which would become the tile's fixed size. setPhotos filters null images out before it gets
    // here.
    PhotoTile(QImage image, QWidget* parent) : QWidget(parent), image_(std::move(image)) {
        setObjectName("cartPhoto");
        setAccessibleName(LastCartPanel::tr("Cart photo"));
        // The huge width bound leaves the height as the limit, so tiles share one height and
        // differ in width: a 4000 x 3000 photo becomes 186 x 140. Smaller photos are enlarged the
        // same way, 70 x 70 becoming 140 x 140.
        const QSize shown = image_.size().scaled(QSize(10'000, LastCartPanel::kTileHeight), Qt::KeepAspectRatio);
        setFixedSize(shown);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath path;
        // A 1-pixel pen is centred on its path, so the half-pixel inset keeps the whole outline
        // inside the widget.
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        // The clip rounds the photo's corners and is lifted again before the outline is drawn;
        // left in place, it would cut away the outer half of the stroke.
        painter.save();
        painter.setClipPath(path);
        painter.drawImage(QRectF(rect()), image_);
        painter.restore();
        QColor stroke = toneColor(TextTone::secondary, palette());
        stroke.setAlphaF(0.30f);
        painter.setPen(QPen(stroke, 1));
        painter.drawPath(path);
    }

private:
    QImage image_;
};

}  // namespace

LastCartPanel::LastCartPanel(QWidget* parent) : RoundedPanel(kPanelLook, parent) {
    setObjectName("LastCartPanel");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);

    auto* header = new QHBoxLayout();
    header->setSpacing(8);
    auto* bag = new QLabel(this);
    bag->setPixmap(mw::tintedSymbol("bag.fill", 16, toneColor(TextTone::green, palette())));
    header->addWidget(bag);
    auto* title = mw::plainLabel(tr("Last Cart"), this, "lastCartTitle");
    title->setFont(mw::scaledFont(title->font(), 1.0, true));
    header->addWidget(title);
    auto* subtitle = mw::plainLabel(tr("ready to grab"), this, "lastCartSubtitle");
    subtitle->setFont(mw::scaledFont(subtitle->font(), 0.85));
    setTone(*subtitle, TextTone::secondary);
    header->addWidget(subtitle);
    header->addStretch(1);
    kiosk_ = new ElidedLabel(QString(), this);
    kiosk_->setObjectName("lastCartKiosk");
    kiosk_->setFont(mw::scaledFont(kiosk_->font(), 0.85, false, true));
    setTone(*kiosk_, TextTone::secondary);
    header->addWidget(kiosk_, 0);
    age_ = mw::plainLabel(QString(), this, "lastCartAge");
    age_->setFont(mw::scaledFont(age_->font(), 0.75));
    setTone(*age_, TextTone::secondary);
    header->addWidget(age_);
    column->addLayout(header);

    auto* body = new QHBoxLayout();
    body->setSpacing(16);
    noPhoto_ = new mw::RoundedPanel(kPlaceholderLook, this);
    noPhoto_->setObjectName("noPhoto");
    // A square with the tiles' height as its side, so the row is as tall without a photo as with
    // one line of tiles.
    noPhoto_->setFixedSize(kTileHeight, kTileHeight);
    auto* placeholder = new QVBoxLayout(noPhoto_);
    placeholder->setSpacing(6);
    placeholder->addStretch(1);
    auto* photoSymbol = new QLabel(noPhoto_);
    photoSymbol->setPixmap(mw::tintedSymbol("photo", 26, toneColor(TextTone::secondary, palette())));
    photoSymbol->setAlignment(Qt::AlignCenter);
    placeholder->addWidget(photoSymbol);
    auto* noPhotoText = mw::plainLabel(tr("No photo"), noPhoto_, "noPhotoText");
    noPhotoText->setFont(mw::scaledFont(noPhotoText->font(), 0.75));
    noPhotoText->setAlignment(Qt::AlignCenter);
    setTone(*noPhotoText, TextTone::secondary);
    placeholder->addWidget(noPhotoText);
    placeholder->addStretch(1);
    body->addWidget(noPhoto_, 0, Qt::AlignTop);
    // The photos wrap onto more lines rather than widen the pane past the window.
    tiles_ = new FlowLayout(nullptr, 8, 8);
    // The flow layout is created without a parent and handed to the body here. It and the text
    // column both have stretch 1, so they share the width evenly, while the placeholder keeps its
    // fixed size.
    body->addLayout(tiles_, 1);

    auto* lines = new QVBoxLayout();
    lines->setSpacing(8);
    code_ = mw::plainLabel(QString(), this, "lastCartCode");
    code_->setFont(mw::scaledFont(code_->font(), 1.3, true, true));
    lines->addWidget(code_);
    noLines_ = mw::plainLabel(QStringLiteral("\u2014 no line items reported \u2014"), this, "noLineItems");
    noLines_->setFont(mw::scaledFont(noLines_->font(), 0.85, false, true));
    setTone(*noLines_, TextTone::secondary);
    lines->addWidget(noLines_);
    // Stays empty until setCart has fillCartLines put one row per item in it.
    lines_ = new QGridLayout();
    lines->addLayout(lines_);
    lines->addWidget(mw::dashedRule(this), 0, Qt::AlignLeft);
    auto* totalRow = new QHBoxLayout();
    auto* totalWord = mw::plainLabel(QStringLiteral("TOTAL"), this);
    totalWord->setFont(mw::scaledFont(totalWord->font(), 1.0, true, true));
    totalRow->addWidget(totalWord);
    totalRow->addStretch(1);
    total_ = mw::plainLabel(QString(), this, "lastCartTotal");
    total_->setFont(mw::scaledFont(total_->font(), 1.5, true, true));
    totalRow->addWidget(total_);
    lines->addLayout(totalRow);
    // Takes up the spare height, so the code, lines and total stay at the top when the photos
    // beside them are taller.
    lines->addStretch(1);
    body->addLayout(lines, 1);
    column->addLayout(body);
}

// Replaces everything the previous cart showed except the age, which setAge supplies separately. A
// part the cart lacks is hidden rather than left blank, so it takes no room in the layout.
void LastCartPanel::setCart(const LastCart& cart) {
    kiosk_->setText(withoutBidiControls(QString::fromStdString(cart.kioskId)));
    kiosk_->setVisible(!cart.kioskId.empty());
    // A missing code and an empty one are treated alike: the label is cleared and hidden. A code
    // of "A12" reads "CODE A12".
    const bool hasCode = cart.code && !cart.code->empty();
    code_->setText(hasCode ? QStringLiteral("CODE ") + QString::fromStdString(*cart.code) : QString());
    code_->setVisible(hasCode);
    noLines_->setVisible(cart.items.empty());
    // A 30-pixel quantity column, text at 95% size, and no amount on lines whose price is 0.
    mw::fillCartLines(*lines_, cart.items, mw::CartLineStyle{30, 0.95, false}, this);
    total_->setText(QString::fromStdString(pricing::moneyText(cart.total)));
    // The placeholder stands only for a cart without photos; photos that fail to decode
    // simply leave no tile.
    noPhoto_->setVisible(cart.photos.empty());
    // Drops the previous cart's tiles at once, so its photos never stand beside the new cart's
    // lines while the new ones are awaited.
    setPhotos({});
    remeasure();
}

void LastCartPanel::setPhotos(const std::vector<QImage>& photos) {
    // takeAt gives up the layout item but not the widget it points to. The tile is a child of the
    // panel and would stay on screen if the item alone were deleted, so the widget goes first,
    // then its item.
    while (auto* item = tiles_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const auto& photo : photos) {
        if (!photo.isNull()) tiles_->addWidget(new PhotoTile(photo, this));
    }
    remeasure();
}

void LastCartPanel::remeasure() {
    // Texts and lines set while the panel is hidden do not reach its layout, which would show
    // them at the sizes of the cart before (or of none): every item is measured again.
    if (auto* top = layout()) top->invalidate();
    // Invalidating the layout drops the sizes cached inside the panel; this passes the change on
    // to the layout that holds the panel.
    updateGeometry();
}

void LastCartPanel::setAge(double ageSeconds) {
    age_->setText(QString::fromStdString(kiosk_monitor::lastSeenLabel(ageSeconds)));
}

// Counts tiles, not photos: a null image leaves no tile, so the result can be smaller than the
// number of images given to setPhotos.
int LastCartPanel::tileCount() const { return tiles_->count(); }

}  // namespace mevo
