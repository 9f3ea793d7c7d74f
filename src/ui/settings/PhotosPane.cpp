/*
 * Builds the photo quality and search settings and writes choices straight into the configuration
 * model. Text fields and the favorite switch are bound by helpers, while the two combo boxes are
 * wired by hand: user picks go to the model through activated. In the other direction,
 * fieldChanged rebuilds the quality list or the date preview. The first fill happens after all
 * widgets exist and before the signals are connected.
 */
#include "ui/settings/PhotosPane.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <array>

#include "platform/LocaleFormat.h"
#include "ui/common/AppStateModel.h"
#include "ui/common/ElidedLabel.h"
#include "ui/common/ToneColors.h"
#include "ui/common/TypedFieldLine.h"
#include "ui/settings/ConfigurationBindings.h"
#include "ui/pane/PaneContext.h"

namespace mevo {

namespace {

using Fields = ConfigurationModel::Fields;

// width is the stored previewMaxWidth in pixels, with 0 standing for the original size.
struct QualityChoice {
    const char* label;
    std::int64_t width;
};
// The order here is the order in the list. Labels pass through tr() when the list is filled, not
// here.
constexpr std::array<QualityChoice, 5> kQualityChoices{{
    {"1280 px", 1280},
    {"1920 px (recommended)", 1920},
    {"2560 px", 2560},
    {"3840 px", 3840},
    {"Full size (original)", 0},
}};

struct ScopeChoice {
    const char* label;
    ImageSearchScope scope;
};
constexpr std::array<ScopeChoice, 3> kScopeChoices{{
    {"Today only", ImageSearchScope::todayOnly},
    {"Today, then all days", ImageSearchScope::todayThenAll},
    {"All days", ImageSearchScope::all},
}};

}  // namespace

// context.model has to be set, as it is dereferenced at once; context.context may be null, and the
// date preview then uses the system clock.
PhotosPane::PhotosPane(const SettingsPaneContext& context, QWidget* parent) : QScrollArea(parent), context_(context) {
    setObjectName("PhotosPane");
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    auto& model = *context_.model;

    auto* content = new QWidget(this);
    auto* column = new QVBoxLayout(content);

    auto* qualityBox = new QGroupBox(tr("Quality"), content);
    auto* qualityForm = new QFormLayout(qualityBox);
    quality_ = new QComboBox(qualityBox);
    quality_->setObjectName("qualityPicker");
    quality_->setToolTip(tr("Longest edge of the photos kiosks display and compose with. Full size sends the "
                            "photographer's original resolution \u2014 sharpest, but slower on large files."));
    qualityForm->addRow(tr("Kiosk Image Quality:"), quality_);
    auto* thumbnail = new QLineEdit(qualityBox);
    thumbnail->setObjectName("thumbnailField");
    thumbnail->setAccessibleName(tr("Thumbnail Max Width (px)"));
    thumbnail->setMaximumWidth(120);
    bindText(thumbnail, model, "thumbnailMaxWidth", &Fields::thumbnailMaxWidth);
    qualityForm->addRow(tr("Thumbnail Max Width (px):"),
                        withRefusalLine(thumbnail, checkBy(typed_fields::thumbnailMaxWidth), qualityBox));
    column->addWidget(qualityBox);

    auto* searchBox = new QGroupBox(tr("Search"), content);
    auto* searchForm = new QFormLayout(searchBox);
    auto* dateRow = new QWidget(searchBox);
    auto* dateLayout = new QHBoxLayout(dateRow);
    dateLayout->setContentsMargins(0, 0, 0, 0);
    dateFormat_ = new QLineEdit(dateRow);
    dateFormat_->setObjectName("dateFormatField");
    dateFormat_->setAccessibleName(tr("Date Folder Format"));
    bindText(dateFormat_, model, "imageDateFolderFormat", &Fields::imageDateFolderFormat);
    dateLayout->addWidget(dateFormat_, 1);
    datePreview_ = new ElidedLabel(QString(), dateRow);
    datePreview_->setObjectName("datePreview");
    setTone(*datePreview_, TextTone::secondary);
    dateLayout->addWidget(datePreview_, 1);
    dateRow->setToolTip(tr("Date format for today's image subfolder (e.g. MM-dd-yyyy)"));
    searchForm->addRow(tr("Date Folder Format:"), dateRow);
    scope_ = new QComboBox(searchBox);
    scope_->setObjectName("scopePicker");
    scope_->setToolTip(tr("How a photo-code search scopes across daily folders. \"Today\" uses the dated folder "
                          "above, or \u2014 if photos aren't in dated folders \u2014 the file's own date."));
    // Each entry carries the scope's text form as data. The lookup of the stored scope and the
    // handler for a pick both compare that text, so neither depends on the position in the list.
    for (const auto& choice : kScopeChoices) scope_->addItem(tr(choice.label), QString::fromStdString(toString(choice.scope)));
    searchForm->addRow(tr("Photo Search Scope:"), scope_);
    auto* favorite = new QCheckBox(tr("Favorite Mode (show only the starred photo)"), searchBox);
    favorite->setObjectName("favoriteModeSwitch");
    favorite->setToolTip(tr("When on, customers see only the photo starred as the favorite in Galvora. If no photo is "
                            "starred for a code, all of their photos show as usual."));
    bindSwitch(favorite, model, "favoriteModeEnabled", &Fields::favoriteModeEnabled);
    searchForm->addRow(favorite);
    column->addWidget(searchBox);
    column->addStretch(1);
    // The scroll area takes ownership of content here. The layout has to be on it beforehand, or
    // the content would not show.
    setWidget(content);

    fillQualityChoices();
    scope_->setCurrentIndex(scope_->findData(QString::fromStdString(toString(model.fields().imageSearchScope))));
    showDatePreview();

    // activated fires for a user's pick and not for setCurrentIndex, so filling the list never
    // writes a width back to the model.
    connect(quality_, &QComboBox::activated, this, [this](int index) {
        context_.model->set("previewMaxWidth", &Fields::previewMaxWidth,
                            static_cast<std::int64_t>(quality_->itemData(index).toLongLong()));
    });
    connect(scope_, &QComboBox::activated, this, [this](int index) {
        // The text is matched back to its enum value through the same table that filled the list;
        // text that matches no entry leaves the model unchanged.
        const auto wanted = scope_->itemData(index).toString().toStdString();
        for (const auto& choice : kScopeChoices) {
            if (toString(choice.scope) == wanted) context_.model->set("imageSearchScope", &Fields::imageSearchScope, choice.scope);
        }
    });
    connect(&model, &ConfigurationModel::fieldChanged, this, [this](const QString& name) {
        if (name == "previewMaxWidth") fillQualityChoices();
        if (name == "imageDateFolderFormat") showDatePreview();
    });
}

// Rebuilds the whole list instead of only moving the selection, so that an extra entry for an
// unusual width goes away once it is no longer current. A stored 1600 adds a sixth entry, "1600 px
// (current)"; after 1920 is chosen, the next rebuild has the five standard ones.
void PhotosPane::fillQualityChoices() {
    // Clearing and refilling moves the current index several times; the blocker keeps those
    // passing states from being signalled.
    const QSignalBlocker blocker(quality_);
    const std::int64_t current = context_.model->fields().previewMaxWidth;
    quality_->clear();
    for (const auto& choice : kQualityChoices) quality_->addItem(tr(choice.label), QVariant::fromValue<qlonglong>(choice.width));
    // A stored width none of the choices offers stays visible and selected.
    if (quality_->findData(QVariant::fromValue<qlonglong>(current)) < 0) {
        quality_->addItem(tr("%1 px (current)").arg(current), QVariant::fromValue<qlonglong>(current));
    }
    // The lookup finds an entry in either case, since a missing width was just added. Data and
    // search value are both qlonglong, so they compare as the same type.
    quality_->setCurrentIndex(quality_->findData(QVariant::fromValue<qlonglong>(current)));
}

void PhotosPane::showDatePreview() {
    // The formatter today's image folder is named by: "→ " and exactly the folder a search
    // looks in. A pattern the formatter refuses gives the empty text.
    const auto* model = context_.context ? context_.context->model : nullptr;
    // The app state's clock comes first, so the preview follows the application's idea of today
    // where there is one.
    const auto now = model ? model->now() : systemClock()->now();
    const LocaleDateFormatter formatter(context_.model->fields().imageDateFolderFormat);
    // With MM-dd-yyyy, the fifth of March reads as the arrow followed by 03-05 and the year. For a
    // refused pattern only the arrow remains.
    datePreview_->setText(QStringLiteral("\u2192 ") + QString::fromStdString(formatter.format(now)));
}

}  // namespace mevo
