/*
 * Builds two theme editor panes: a list of package rows for uploading, replacing or removing a
 * card graphic, and two pickers for button positions. The list's refresh is the single place where
 * rows, thumbnails and buttons are brought in line with the model, and four change signals lead to
 * it. A click starts a model operation at once, with the row marked busy until it reports, and
 * that needs a draft without unsaved changes. The position pickers edit the draft instead.
 * Thumbnails share one image loader, which belongs to the list.
 */
#include "ui/themebuilder/editor/PackageGraphicsSection.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "models/themebuilder/DraftBindings.h"
#include "ui/common/ComboBoxName.h"
#include "ui/common/DialogPresenter.h"
#include "ui/common/PaneWidgets.h"
#include "ui/common/ScaledImageLoader.h"
#include "ui/common/SymbolIcons.h"
#include "ui/common/ThenWhileAlive.h"
#include "ui/common/ToneColors.h"
#include "ui/themebuilder/ThemeBuilderViewModel.h"
#include "ui/themebuilder/editor/DraftFieldAdaptors.h"
#include "ui/themebuilder/editor/EditorUrlCaches.h"
#include "ui/themebuilder/editor/PackageSectionWidgets.h"
#include "ui/themebuilder/editor/ThemeBuilderEditor.h"

namespace mevo {
namespace {

namespace parts = package_section;
using parts::column;
// Must equal one of the values in the table below: an absent setting is looked up in the picker by
// this string, and a string not listed there would leave the picker with nothing selected.
constexpr const char* kBottomRight = "bottomRight";

// The value is what the pickers keep as item data and hand to the draft; the title goes through
// tr() when the items are added.
struct PositionOption {
    const char* value;
    const char* title;
};
constexpr PositionOption kCardButtonPositionOptions[] = {
    {"bottomRight", "Bottom right"},
    {"bottomCenter", "Bottom center"},
    {"bottomLeft", "Bottom left"},
    {"bottomRightOverhang", "Bottom right (overhang)"},
    {"bottomCenterOverhang", "Bottom center (overhang)"},
    {"topRight", "Top right"},
    {"topCenter", "Top center"},
    {"topLeft", "Top left"},
    {"hidden", "Hidden (tap card)"},
};

// The graphic scaled into a rounded box, or the "photo" placeholder while there is none
// that decodes. It reads its file at paint time, so only the newest location ever shows.
class PackageThumbnail : public QWidget {
public:
    // The loader is shared, so one arriving image repaints all thumbnails and each asks again for
    // its own path. qOverload<> selects the update() without arguments, which lets the signal's
    // own arguments be dropped.
    PackageThumbnail(ScaledImageLoader& loader, QWidget* parent) : QWidget(parent), loader_(loader) {
        setObjectName("packageThumbnail");
        setFixedSize(PackageGraphicsSection::kThumbWidth, PackageGraphicsSection::kThumbHeight);
        connect(&loader_, &ScaledImageLoader::imageArrived, this, qOverload<>(&QWidget::update));
    }
    void setPath(const QString& path) {
        // The section's refresh passes the path again on each model change, so an equal path
        // returns early and costs no repaint.
        if (path == path_) return;
        path_ = path;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor secondary = toneColor(TextTone::secondary, palette());
        QPainterPath box;
        // The half pixel inset centres the 1 pixel border on whole pixels: on the 56 wide box the
        // path runs from 0.5 to 55.5 and the stroke covers 0 to 56, so nothing is cut off at the
        // edge.
        box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        QColor fill = secondary;
        fill.setAlphaF(0.08);
        painter.fillPath(box, fill);
        QImage image;
        if (!path_.isEmpty()) {
            const auto result = loader_.image(path_, size(), ImageFit::fit);
            if (result.state == ScaledImageLoader::State::ready) image = result.image;
        }
        // The image stays null when there is no path and also while the loader has no ready
        // result, so both cases draw the placeholder. Opacity needs no reset because the painter
        // ends with this return.
        if (image.isNull()) {
            painter.setOpacity(0.5);
            const QRect mark(QPoint(0, 0), QSize(22, 22));
            symbolIcon("photo").paint(&painter, mark.translated(rect().center() - mark.center()));
            return;
        }
        painter.setClipPath(box);
        // Fits the image inside the box without distortion and centres it. A 400 × 560 image
        // becomes 55 × 78, as 78 * 400 / 560 rounds down to 55; a square one becomes 56 × 56 with
        // free space above and below.
        const QRect target(QPoint(0, 0), image.size().scaled(size(), Qt::KeepAspectRatio));
        painter.drawImage(target.translated(rect().center() - target.center()), image);
        // The border is centred on the clip path, so half of its width lies outside. Clipping has
        // to end first or that half would be lost.
        painter.setClipping(false);
        QColor border = secondary;
        border.setAlphaF(0.2);
        painter.setPen(QPen(border, 1));
        painter.drawPath(box);
    }

private:
    ScaledImageLoader& loader_;
    QString path_;
};

// The object name is how refresh finds the button again. Auto-default is off so that Enter inside
// a dialog doesn't press one of these buttons.
QPushButton* rowButton(const QString& title, const char* name, QWidget* parent) {
    auto* button = new QPushButton(title, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

}  // namespace

// The loader and the notice have to exist before the closing refresh(), which uses both. The task
// runner in the editor's inputs is dereferenced here, so it must be set. The signals report later
// changes only, hence the explicit first call.
PackageGraphicsSection::PackageGraphicsSection(ThemeBuilderEditor& editor, QWidget* parent)
    : QWidget(parent), editor_(editor) {
    setObjectName("PackageGraphicsSection");
    thumbnails_ = new ScaledImageLoader(*editor_.inputs().tasks, this);
    rows_ = column(this, 0);
    rows_->addWidget(parts::helpLine(
        tr("Upload a graphic for each package and the kiosk renders it as that package's full card \u2014 no text "
           "overlay, the image IS the button. PNG at 1:1.4 ratio (e.g. 400 \u00d7 560) recommended."),
        this));
    notice_ = new QLabel(tr("Save your edits before uploading or removing package graphics."), this);
    notice_->setObjectName("saveFirstNotice");
    notice_->setFont(parts::captionFont(notice_->font()));
    notice_->setWordWrap(true);
    setTone(*notice_, TextTone::orange);
    rows_->addSpacing(10);
    rows_->addWidget(notice_);
    auto& model = editor_.model();
    connect(&model, &ThemeBuilderViewModel::draftChanged, this, &PackageGraphicsSection::refresh);
    connect(&model, &ThemeBuilderViewModel::derivedValuesChanged, this, &PackageGraphicsSection::refresh);
    connect(&model, &ThemeBuilderViewModel::availablePackagesChanged, this, &PackageGraphicsSection::refresh);
    connect(&editor_.urls(), &EditorUrlCaches::packageGraphicURLsChanged, this, &PackageGraphicsSection::refresh);
    refresh();
}

// Works in two passes: the row list is brought up to date first, then each row present, new or
// kept, gets its thumbnail path, button visibility and enabled state. Whatever can change while a
// row lives belongs in the second pass.
void PackageGraphicsSection::refresh() {
    const bool unsaved = editor_.model().hasUnsavedChanges();
    notice_->setVisible(unsaved);
    const auto ordered = parts::orderedChoices(editor_);
    // Rows start after the help line, the spacing and the notice.
    constexpr int kFirstRow = 3;
    parts::rebuildRowsIfChanged(rows_, kFirstRow, rowIds_, ordered, [this](const PackageInfo& choice) {
        auto* row = new QWidget(this);
        row->setObjectName("PackageGraphicRow");
        // The second pass reads the PLU back from this property, so a row carries its own key into
        // the graphics map.
        row->setProperty("plu", QString::fromStdString(choice.pluCode));
        auto* lines = column(row, 0);
        auto* line = new QHBoxLayout;
        line->setContentsMargins(0, 10, 0, 0);
        line->setSpacing(12);
        line->addWidget(new PackageThumbnail(*thumbnails_, row));
        auto* labels = new QVBoxLayout;
        labels->setSpacing(2);
        auto* name = new QLabel(QString::fromStdString(choice.displayName()), row);
        name->setObjectName("packageName");
        name->setTextFormat(Qt::PlainText);
        labels->addWidget(name);
        labels->addWidget(parts::pluLine(choice.pluCode, row));
        line->addLayout(labels);
        // Name and PLU together beside the thumbnail's middle, not spread over its height.
        line->setAlignment(labels, Qt::AlignVCenter);
        line->addStretch(1);
        auto* busy = new QProgressBar(row);
        busy->setObjectName("busy");
        // A range of 0 to 0 makes the bar show activity without a percentage. It is hidden
        // explicitly because its visibility doubles as the row's busy mark and would otherwise
        // follow the row's own show.
        busy->setRange(0, 0);
        busy->setMaximumWidth(60);
        busy->setTextVisible(false);
        busy->hide();
        line->addWidget(busy);
        auto* upload = rowButton(tr("Upload graphic\u2026"), "uploadGraphic", row);
        upload->setIcon(symbolIcon("plus"));
        auto* replace = rowButton(tr("Replace\u2026"), "replaceGraphic", row);
        auto* remove = rowButton(tr("Remove"), "removeGraphic", row);
        setTone(*remove, TextTone::red);
        for (auto* button : {upload, replace, remove}) line->addWidget(button);
        lines->addLayout(line);
        auto* divider = horizontalDivider(row);
        divider->setObjectName("rowDivider");
        lines->addSpacing(12);
        lines->addWidget(divider);
        // The click handlers outlive this callback, so they capture a copy of the PLU and not the
        // reference to the choice.
        const std::string plu = choice.pluCode;
        connect(upload, &QPushButton::clicked, this, [this, row, plu] { this->upload(row, plu); });
        connect(replace, &QPushButton::clicked, this, [this, row, plu] { this->upload(row, plu); });
        connect(remove, &QPushButton::clicked, this, [this, row, plu] { this->remove(row, plu); });
        rows_->addWidget(row);
    });
    const auto& urls = editor_.urls().packageGraphicURLs();
    const std::string lastPlu = ordered.empty() ? std::string{} : ordered.back().pluCode;
    // Each item from kFirstRow on is used as a row widget without a check, so nothing else, not
    // even a spacing, may be appended to this layout.
    for (int index = kFirstRow; index < rows_->count(); ++index) {
        QWidget* row = rows_->itemAt(index)->widget();
        const std::string plu = row->property("plu").toString().toStdString();
        const auto found = urls.find(plu);
        row->findChild<PackageThumbnail*>()->setPath(
            found == urls.end() ? QString() : QString::fromStdString(found->second.string()));
        const bool busy = row->findChild<QProgressBar*>("busy")->isVisible();
        // A row offers either Upload, when its PLU has no graphic location, or Replace and Remove,
        // when it has one.
        row->findChild<QPushButton*>("uploadGraphic")->setVisible(found == urls.end());
        for (const char* name : {"replaceGraphic", "removeGraphic"}) {
            row->findChild<QPushButton*>(name)->setVisible(found != urls.end());
        }
        // One row's running operation disables that row's buttons alone, while unsaved edits
        // disable those of all rows.
        for (auto* button : row->findChildren<QPushButton*>()) button->setEnabled(!unsaved && !busy);
        row->findChild<QFrame*>("rowDivider")->setVisible(plu != lastPlu);
    }
}

// The operation is already running when it arrives here. The first refresh disables the row's
// buttons and the second enables them again. The row is watched through a QPointer because it may
// be rebuilt meanwhile; the section needs no such check, as the continuation runs only while it is
// alive.
template <typename Future>
void PackageGraphicsSection::whileBusy(QWidget* row, Future operation) {
    QPointer<QWidget> watched(row);
    row->findChild<QProgressBar*>("busy")->show();
    refresh();
    thenWhileAlive(operation, this, [this, watched] {
        if (watched) watched->findChild<QProgressBar*>("busy")->hide();
        refresh();
    });
}

void PackageGraphicsSection::upload(QWidget* row, const std::string& plu) {
    DialogPresenter* dialogs = editor_.inputs().dialogs;
    if (!dialogs) return;
    OpenFilesRequest panel;
    panel.title = tr("Choose Package Graphic");
    // Both spellings of the extensions are listed because file name matching can depend on case.
    panel.nameFilters = QStringList{tr("Images (*.png *.jpg *.jpeg *.PNG *.JPG *.JPEG)")};
    panel.allowsMultiple = false;
    // The dialog runs its own event loop: a reload may have replaced the section or its row.
    const QPointer<PackageGraphicsSection> alive(this);
    const QPointer<QWidget> rowAlive(row);
    const auto files = dialogs->openFiles(this, panel);
    // An empty list means that no file was chosen. The checks come before any further use of the
    // row or the model, and front() relies on the list having an entry.
    if (!alive || !rowAlive || files.empty()) return;
    whileBusy(row, editor_.model().uploadPackageGraphic(files.front(), plu));
}

// Starts the removal on the click itself, with no question asked first.
void PackageGraphicsSection::remove(QWidget* row, const std::string& plu) {
    whileBusy(row, editor_.model().removePackageGraphic(plu));
}

CardButtonPositionSection::CardButtonPositionSection(ThemeBuilderEditor& editor, QWidget* parent) : QWidget(parent) {
    setObjectName("CardButtonPositionSection");
    auto* layout = column(this, 10);
    layout->addWidget(parts::helpLine(
        tr("Where the ADD TO CART button sits on graphic package cards. \"Hidden\" makes the whole card tappable "
           "with no visible button \u2014 good for full-bleed artwork."),
        this));
    auto* card = new QComboBox(this);
    card->setObjectName("cardButtonPositionPicker");
    card->setMaximumWidth(240);
    nameComboBox(*card, tr("Add to cart"));
    auto* quantity = new QComboBox(this);
    quantity->setObjectName("quantityButtonPositionPicker");
    quantity->setMaximumWidth(240);
    nameComboBox(*quantity, tr("Quantity stepper"));
    // This extra item carries an empty value and exists for the quantity picker alone. The card
    // picker has no such entry and shows an absent value as "bottomRight".
    quantity->addItem(tr("Same as card button"), QString());
    for (const auto& option : kCardButtonPositionOptions) {
        card->addItem(tr(option.title), QString::fromUtf8(option.value));
        quantity->addItem(tr(option.title), QString::fromUtf8(option.value));
    }
    layout->addWidget(parts::labelledRow(tr("Add to cart"), card, this, false));
    layout->addWidget(parts::labelledRow(tr("Quantity stepper"), quantity, this, false));
    bindDraftPicker(quantity, editor.model(), &Theme::quantityButtonPosition);

    // Absent stands for "bottomRight", and choosing it stores absent again.
    auto& model = editor.model();
    // Shows the draft's value. A value missing from the table gives index -1, which leaves the
    // picker blank and the draft untouched. The model is captured through a reference to the view
    // model itself, so the lambda stays valid after the constructor returns.
    const auto show = [card, &model] {
        const QSignalBlocker quiet(card);
        const std::string shown = model.draft().cardButtonPosition.value_or(kBottomRight);
        card->setCurrentIndex(card->findData(QString::fromStdString(shown)));
    };
    // activated fires for a user's choice and not for setCurrentIndex, so showing a value can't
    // write it back. Picking "Top left" passes "topLeft" on, while "Bottom right" passes an empty
    // string.
    connect(card, &QComboBox::activated, this, [&editor, card](int index) {
        const std::string chosen = card->itemData(index).toString().toStdString();
        editor.changeDraft([&](Theme& draft) {
            themebuilder::writePickerValue(draft, &Theme::cardButtonPosition, chosen == kBottomRight ? "" : chosen);
        });
    });
    connect(&model, &ThemeBuilderViewModel::draftChanged, card, show);
    show();
}

QWidget* packageGraphicsSection(ThemeBuilderEditor& editor, QWidget* parent) {
    return new PackageGraphicsSection(editor, parent);
}

QWidget* cardButtonPositionSection(ThemeBuilderEditor& editor, QWidget* parent) {
    return new CardButtonPositionSection(editor, parent);
}

}  // namespace mevo
