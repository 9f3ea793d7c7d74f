/*
 * Shows one background image as a tile, with a tier picker and a remove button under the picture.
 * The tile edits nothing itself: showDraft pushes a draft and a file path in, and the user's
 * choices leave as signals carrying the tile's file name, for the owner to act on. The picture
 * keeps only a path and asks the shared ScaledImageLoader for the image whenever it paints,
 * repainting when one arrives. That loader is held by reference and must outlive the tile.
 */
#include "ui/themebuilder/BackgroundTile.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include "models/PricingRecord.h"
#include "models/themebuilder/BackgroundTiers.h"
#include "ui/common/ComboBoxName.h"
#include "ui/common/FixedColors.h"
#include "ui/common/ScaledImageLoader.h"
#include "ui/common/TintedSymbol.h"
#include "ui/common/ToneColors.h"
#include "ui/themebuilder/CaptionText.h"

namespace mevo {
namespace {

constexpr qreal kCorner = 6;
constexpr int kMarkSide = 22;

// The picture filled into the tile and cropped, or the "photo" placeholder.
class Picture : public QWidget {
public:
    // The arrival signal is not matched against this picture's path: every arrival triggers a
    // repaint, and paintEvent then asks the loader again. qOverload picks the update() without
    // arguments.
    Picture(ScaledImageLoader& images, QWidget* parent) : QWidget(parent), images_(images) {
        setFixedSize(BackgroundTile::kImageSize);
        connect(&images_, &ScaledImageLoader::imageArrived, this, qOverload<>(&QWidget::update));
    }
    // No file is stored as an empty path. An unchanged path returns early, which matters because
    // showDraft passes the file again on every draft change.
    void setFile(const std::optional<std::filesystem::path>& file) {
        const QString path = file ? QString::fromStdString(file->string()) : QString();
        if (path == path_) return;
        path_ = path;
        update();
    }
    // Asks for the image in device pixels, so a 150 by 92 tile at ratio 2 requests 300 by 184 and
    // stays sharp. An empty path never reaches the loader. Painting and showsImage both use this,
    // so they judge by the same state.
    ScaledImageLoader::Result current() const {
        if (path_.isEmpty()) return {ScaledImageLoader::State::unavailable, {}};
        return images_.image(path_, size() * devicePixelRatioF(), ImageFit::fillCrop);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        // The inset of half a pixel puts the centre of the 1-pixel border on pixel centres; on the
        // plain rectangle half of the stroke would fall outside the widget.
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kCorner, kCorner);
        const QColor secondary = toneColor(TextTone::secondary, palette());
        const auto loaded = current();
        if (loaded.state == ScaledImageLoader::State::ready) {
            painter.setClipPath(shape);
            painter.drawImage(QRectF(rect()), loaded.image);
            // Clipping must end before the border is drawn, or the outer half of the stroke would
            // be cut away.
            painter.setClipping(false);
            painter.setPen(QPen(withOpacity(secondary, 0.35), 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(shape);
            return;
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(secondary, 0.12));
        painter.drawPath(shape);
        constexpr int side = 28;
        // Centres the symbol: in a 150 by 92 tile the integer centre is (74, 45), and taking off
        // 14 each way puts the corner at (60, 31).
        painter.drawPixmap(QRect(QPoint(0, 0), QSize(side, side)).translated(rect().center() - QPoint(side / 2, side / 2)),
                           tintedSymbol("photo", withOpacity(secondary, 0.8), side));
    }

private:
    ScaledImageLoader& images_;
    QString path_;
};

// Draws in logical units on a pixmap sized in device pixels: at ratio 2 it has 44 by 44 pixels but
// is still painted as 22 by 22.
QPixmap premiumBadge(qreal ratio) {
    QPixmap pixmap(QSize(kMarkSide, kMarkSide) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    // A new pixmap has undefined contents, so the corners around the circle must be cleared first.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(fixedColor(FixedColor::black), 0.5));
    painter.drawEllipse(QRectF(0, 0, kMarkSide, kMarkSide));
    constexpr int crown = 13;
    // Integer division: (22 - 13) / 2 gives 4, leaving 4 units before the crown and 5 after it.
    const int inset = (kMarkSide - crown) / 2;
    painter.drawPixmap(QRect(inset, inset, crown, crown),
                       tintedSymbol("crown.fill", fixedColor(FixedColor::yellow), static_cast<int>(crown * ratio)));
    return pixmap;
}

// For display only. The picker's item data holds the bare tier name, so a price never becomes part
// of a choice.
QString tierLabel(const ThemeBackgroundTier& tier) {
    return QString::fromStdString(tier.name + " (" + pricing::moneyText(tier.price) + ")");
}

}  // namespace

// Builds the fixed parts only; the tier picker has no rows and the crown is hidden until showDraft
// is called. The file name cannot change later, so another image needs another tile.
BackgroundTile::BackgroundTile(std::string fileName, ScaledImageLoader& images, QWidget* parent)
    : QWidget(parent), fileName_(std::move(fileName)) {
    setObjectName("backgroundTile");
    const QString name = QString::fromStdString(fileName_);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* picture = new Picture(images, this);
    picture->setObjectName("backgroundPicture");
    picture->setAccessibleName(name);
    picture_ = picture;
    column->addWidget(picture_, 0, Qt::AlignHCenter);

    // A child of the picture, not of the layout, so that it lies over the image.
    premiumMark_ = new QLabel(picture_);
    premiumMark_->setObjectName("premiumMark");
    premiumMark_->setPixmap(premiumBadge(devicePixelRatioF()));
    premiumMark_->setFixedSize(kMarkSide, kMarkSide);
    // Top right corner with a margin of 4: x is 150 - 22 - 4 = 124.
    premiumMark_->move(kImageSize.width() - kMarkSide - 4, 4);
    premiumMark_->setAccessibleName(tr("Premium"));
    premiumMark_->hide();

    auto* row = new QHBoxLayout();
    row->setSpacing(4);
    tierPicker_ = new QComboBox(this);
    tierPicker_->setObjectName("tierPicker");
    nameComboBox(*tierPicker_, tr("Tier of %1").arg(name));
    tierPicker_->setMaximumWidth(120);
    tierPicker_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    useCaptionFont(*tierPicker_);
    // Only a user's choice arrives here. The "Free" row carries an empty string as its data.
    connect(tierPicker_, &QComboBox::activated, this, [this](int index) {
        Q_EMIT tierChosen(fileName_, tierPicker_->itemData(index).toString().toStdString());
    });
    row->addWidget(tierPicker_, 1);

    removeButton_ = new QToolButton(this);
    removeButton_->setObjectName("removeBackgroundButton");
    removeButton_->setAutoRaise(true);
    removeButton_->setIcon(tintedSymbolIcon("trash", toneColor(TextTone::red, palette()), 28));
    removeButton_->setIconSize({14, 14});
    removeButton_->setAccessibleName(tr("Remove %1").arg(name));
    removeButton_->setToolTip(tr("Remove background"));
    connect(removeButton_, &QToolButton::clicked, this, [this] { Q_EMIT removeClicked(fileName_); });
    row->addWidget(removeButton_);
    column->addLayout(row);
    setFixedWidth(kImageSize.width());
}

void BackgroundTile::showDraft(const Theme& draft, const std::optional<std::filesystem::path>& file) {
    static_cast<Picture*>(picture_)->setFile(file);
    premiumMark_->setVisible(themebuilder::isPremiumBackground(draft, fileName_));

    // Filling the picker must never read as a choice: a choice migrates legacy marks.
    const QSignalBlocker quiet(tierPicker_);
    // The two lists run in parallel, row by row, with "Free" always first.
    QStringList labels{tr("Free")};
    QStringList values{QString()};
    for (const auto& tier : themebuilder::namedTiersByPrice(draft)) {
        labels << tierLabel(tier);
        values << QString::fromStdString(tier.name);
    }
    // The rows are rebuilt only if a text or value differs. Texts are compared too, so a new price
    // for a tier of the same name also refreshes the list.
    bool same = tierPicker_->count() == labels.size();
    for (int row = 0; same && row < labels.size(); ++row) {
        same = tierPicker_->itemText(row) == labels[row] && tierPicker_->itemData(row).toString() == values[row];
    }
    if (!same) {
        tierPicker_->clear();
        for (int row = 0; row < labels.size(); ++row) tierPicker_->addItem(labels[row], values[row]);
    }
    // A tier no longer in the list matches no row.
    tierPicker_->setCurrentIndex(tierPicker_->findData(QString::fromStdString(themebuilder::assignedTier(draft, fileName_))));
}

// Asks the loader now instead of remembering what was last painted.
bool BackgroundTile::showsImage() const {
    return static_cast<const Picture*>(picture_)->current().state == ScaledImageLoader::State::ready;
}

}  // namespace mevo
