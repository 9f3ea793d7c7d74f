/*
 * Arranges a tab strip, element list, canvas and inspector around one BuilderSelection and keeps
 * them in step with it. A click in the tabs, the list or the canvas changes the selection here,
 * and selectionUpdated then passes the result to the columns; edits to the model's draft come in
 * through draftUpdated instead. Artwork files are looked up by BuilderArtworkLoads, which is first
 * asked once the widget has been shown and reports back by signal. The tab order is separate from
 * the selection: it is shown at once, then saved through the settings writer.
 */
#include "ui/themebuilder/advanced/AdvancedThemeBuilder.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>

#include "models/themebuilder/ScreenOrder.h"
#include "models/themebuilder/ScreenTabs.h"
#include "state/AppSettings.h"
#include "ui/common/PaneWidgets.h"
#include "ui/common/SettingsWriter.h"
#include "ui/common/SymbolIcons.h"
#include "ui/themebuilder/MediaLibraryBrowser.h"
#include "ui/themebuilder/ThemeBuilderViewModel.h"
#include "ui/themebuilder/advanced/BuilderArtworkLoads.h"
#include "ui/themebuilder/advanced/BuilderCanvas.h"
#include "ui/themebuilder/advanced/ElementList.h"
#include "ui/themebuilder/advanced/InspectorColumn.h"
#include "ui/themebuilder/advanced/ScreenTabStrip.h"

namespace mevo {
namespace {

constexpr int kTopBarHeight = 34;
constexpr int kElementListWidth = 240;
constexpr int kInspectorWidth = 260;

QFrame* verticalDivider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Plain);
    line->setForegroundRole(QPalette::Mid);
    return line;
}

// The selection needs a key from the start, and front() on an empty vector is undefined, so an
// empty catalog falls back to "home".
std::string firstScreenKey() {
    const auto& screens = ScreenArtworkCatalog::builderScreens();
    return screens.empty() ? "home" : screens.front().key;
}

}  // namespace

// The body reads services_, because the services parameter has already been moved from. Its
// settings and tasks pointers are dereferenced here without a check, so both must be set.
AdvancedThemeBuilder::AdvancedThemeBuilder(ThemeBuilderViewModel* model, Services services, QWidget* parent)
    : QWidget(parent), model_(model), services_(std::move(services)), selection_(firstScreenKey()) {
    setObjectName("AdvancedThemeBuilder");
    // At the minimum width the fixed side columns take 240 + 260 = 500 of the 932, which leaves
    // 432 for the canvas and the two dividers.
    setMinimumSize(932, 520);
    screenOrder_ = themebuilder::screenOrderFrom(services_.settings->advancedBuilderScreenOrder());
    loads_ = new BuilderArtworkLoads(*model_, *services_.tasks, this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Sets tabs_, so it has to run before the connects below and before the first
    // selectionUpdated.
    layout->addWidget(buildTopBar());
    layout->addWidget(horizontalDivider(this));

    auto* columns = new QHBoxLayout();
    columns->setSpacing(0);
    auto* elementScroll = new QScrollArea(this);
    elementScroll->setObjectName("elementListColumn");
    elementScroll->setAccessibleName(tr("Elements"));
    elementScroll->setFrameShape(QFrame::NoFrame);
    elementScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    elementScroll->setWidgetResizable(true);
    elementScroll->setFixedWidth(kElementListWidth);
    elements_ = new ElementList(elementScroll);
    elementScroll->setWidget(elements_);
    columns->addWidget(elementScroll);
    columns->addWidget(verticalDivider(this));
    canvas_ = new BuilderCanvas(*model_, *services_.tasks, this);
    columns->addWidget(canvas_, 1);
    columns->addWidget(verticalDivider(this));
    // The inspector is handed the builder itself while this constructor is still running. loads_,
    // tabs_ and canvas_ are set by now, so the accessors that dereference them work, but
    // inspector() does not yet.
    inspector_ = new InspectorColumn(*this, this);
    inspector_->setFixedWidth(kInspectorWidth);
    columns->addWidget(inspector_);
    layout->addLayout(columns, 1);

    connect(tabs_, &ScreenTabStrip::tabClicked, this, [this](const QString& key) { selectScreen(key.toStdString()); });
    connect(tabs_, &ScreenTabStrip::reorderRequested, this,
            [this](const QString& dragged, const QString& target) { reorder(dragged.toStdString(), target.toStdString()); });
    connect(elements_, &ElementList::rowClicked, this, [this](const QString& rowId) { clickRow(rowId.toStdString()); });
    connect(canvas_, &BuilderCanvas::slotClicked, this, [this](const QString& slot) { selectSlot(slot.toStdString()); });
    connect(loads_, &BuilderArtworkLoads::canvasLoaded, this, &AdvancedThemeBuilder::showCanvasArtwork);
    connect(loads_, &BuilderArtworkLoads::inspectorLoaded, this, &AdvancedThemeBuilder::inspectorArtworkChanged);

    connect(model_, &ThemeBuilderViewModel::draftChanged, this, &AdvancedThemeBuilder::draftUpdated);
    connect(model_, &ThemeBuilderViewModel::previewLanguageChanged, this, [this] {
        canvas_->showLanguage();
        if (shownOnce_) loads_->refresh(selection_);
    });
    // These changes leave the selection alone, so no column is rebuilt. refresh compares its keys
    // and starts just the loads that are affected.
    const auto reload = [this] {
        if (shownOnce_) loads_->refresh(selection_);
    };
    connect(model_, &ThemeBuilderViewModel::selectedNameChanged, this, reload);
    connect(model_, &ThemeBuilderViewModel::libraryAssetsChanged, this, reload);
    // A request made before the first show stays in the model for showEvent to take. If clearing
    // the request raises this signal again, the nested takeRequest finds nothing and returns.
    connect(model_, &ThemeBuilderViewModel::requestedStylingScreenKeyChanged, this, [this] {
        if (shownOnce_ && isVisible()) takeRequest();
    });

    // Passing true fills the list and the canvas for the first time. shownOnce_ is still false, so
    // no artwork is loaded yet.
    selectionUpdated(true);
}

AdvancedThemeBuilder::~AdvancedThemeBuilder() = default;

QWidget* AdvancedThemeBuilder::buildTopBar() {
    auto* bar = new QWidget(this);
    bar->setObjectName("builderTopBar");
    bar->setFixedHeight(kTopBarHeight);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 6, 0);
    row->setSpacing(0);
    tabs_ = new ScreenTabStrip(bar);
    tabs_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    row->addWidget(tabs_, 1);
    row->addWidget(verticalDivider(bar));
    const auto label = labelWithSystemImage("Media Library", "photo.on.rectangle.angled");
    libraryButton_ = new QPushButton(label.icon, label.text, bar);
    libraryButton_->setObjectName("mediaLibraryButton");
    libraryButton_->setFlat(true);
    libraryButton_->setToolTip(tr("Browse, import, and manage reusable screen artwork"));
    connect(libraryButton_, &QPushButton::clicked, this, &AdvancedThemeBuilder::openLibraryBrowser);
    row->addSpacing(6);
    row->addWidget(libraryButton_);
    return bar;
}

const ScreenArtworkCatalog::BuilderScreen& AdvancedThemeBuilder::selectedScreen() const {
    return themebuilder::selectedBuilderScreen(selection_.screenKey());
}

const std::map<std::string, std::filesystem::path>& AdvancedThemeBuilder::slotURLs() const {
    return loads_->slotURLs();
}
const std::optional<std::filesystem::path>& AdvancedThemeBuilder::inspectorCurrentURL() const {
    return loads_->inspectorCurrentURL();
}
const std::map<std::string, std::filesystem::path>& AdvancedThemeBuilder::assetThumbURLs() const {
    return loads_->assetThumbURLs();
}

// The QPointer turns null by itself when the browser is destroyed, so this becomes false without a
// close handler.
bool AdvancedThemeBuilder::showLibraryBrowser() const { return libraryBrowser_ != nullptr; }
MediaLibraryBrowser* AdvancedThemeBuilder::libraryBrowser() const { return libraryBrowser_; }

// Just the first show does any work. The flag is set before takeRequest so that a selection change
// made there can load, and the request goes first so that artwork is not started for a screen
// about to be left. The last refresh covers the case without a request and starts nothing if the
// keys already match.
void AdvancedThemeBuilder::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (shownOnce_) return;
    shownOnce_ = true;
    takeRequest();
    loads_->refresh(selection_);
}

// The request is used up even when it leaves the selection as it was, so it cannot be applied a
// second time. The old screen key is copied beforehand because a change within the same screen
// needs no rebuild of the list and canvas.
void AdvancedThemeBuilder::takeRequest() {
    const auto requested = model_->requestedStylingScreenKey();
    if (!requested) return;
    const std::string previousScreen = selection_.screenKey();
    const bool changed = selection_.takeRequest(*requested);
    model_->setRequestedStylingScreenKey(std::nullopt);
    if (changed) selectionUpdated(selection_.screenKey() != previousScreen);
}

// BuilderSelection reports whether anything changed, so picking what is already selected updates
// no column and emits nothing.
void AdvancedThemeBuilder::selectScreen(const std::string& screenKey) {
    if (selection_.selectScreen(screenKey)) selectionUpdated(true);
}

void AdvancedThemeBuilder::selectSlot(const std::optional<std::string>& slotKey) {
    if (selection_.selectSlot(slotKey)) selectionUpdated(false);
}

void AdvancedThemeBuilder::clickRow(const std::string& rowId) {
    if (selection_.clickRow(rowId)) selectionUpdated(false);
}

// Skips selectionUpdated because the tabs, list and canvas are not given this language. The canvas
// key is built from the preview language, so the refresh can restart the inspector load alone.
void AdvancedThemeBuilder::setInspectorLanguage(themebuilder::LanguageChoice language) {
    if (!selection_.setInspectorLanguage(language)) return;
    if (shownOnce_) loads_->refresh(selection_);
    Q_EMIT selectionChanged();
}

void AdvancedThemeBuilder::openLibraryBrowser() {
    if (libraryBrowser_) return;
    libraryBrowser_ = MediaLibraryBrowser::present(*model_, *services_.tasks, *services_.dialogs, this);
}

// Without a resulting order nothing is shown or saved. Otherwise the tabs move before the save is
// requested, and the save holds its own copy of the order because the local one ends with this
// call. A failure reads the stored order back and puts the error in the model.
void AdvancedThemeBuilder::reorder(const std::string& dragged, const std::string& target) {
    auto order = themebuilder::reorderedScreens(screenOrder_, dragged, target);
    if (!order) return;
    showOrder(*order);
    services_.settingsWriter->save(
        this, "the screen tab order",
        [order = *order](AppSettings& settings) { return settings.setAdvancedBuilderScreenOrder(order); }, {},
        [this](const QString& error) {
            // Not stored: the tabs go back to what is.
            showOrder(themebuilder::screenOrderFrom(services_.settings->advancedBuilderScreenOrder()));
            model_->setErrorMessage(error.toStdString());
        });
}

// Used for a new order and for the return to the stored one, so screenOrder_ and the strip stay
// the same. The selected screen is not touched.
void AdvancedThemeBuilder::showOrder(std::vector<std::string> order) {
    screenOrder_ = std::move(order);
    tabs_->showTabs(screenOrder_, model_->draft(), selection_.screenKey());
}

// With screenChanged false the list just moves its selection and the canvas keeps its screen. The
// signal goes last, so listeners find the columns already switched, though the loaded files may
// still be those of the previous selection until the loads report.
void AdvancedThemeBuilder::selectionUpdated(bool screenChanged) {
    const auto& screen = selectedScreen();
    tabs_->showTabs(screenOrder_, model_->draft(), selection_.screenKey());
    if (screenChanged) {
        elements_->showScreen(screen, model_->draft(), selection_);
        canvas_->showScreen(screen);
    } else {
        elements_->showSelection(selection_);
    }
    // Comes after showScreen, so the canvas already has the new screen when it is told which slot
    // is selected.
    canvas_->showSelectedSlot(selection_.slot());
    inspector_->showSelection();
    if (shownOnce_) loads_->refresh(selection_);
    Q_EMIT selectionChanged();
}

// The draft feeds the canvas key, so an edit that leaves the key unchanged redraws from the draft
// without a new file lookup.
void AdvancedThemeBuilder::draftUpdated() {
    tabs_->showTabs(screenOrder_, model_->draft(), selection_.screenKey());
    elements_->showScreen(selectedScreen(), model_->draft(), selection_);
    canvas_->showDraft();
    if (shownOnce_) loads_->refresh(selection_);
}

// Hands the canvas its own copy of the paths as text, independent of the map that the next load
// replaces. The signal follows once the canvas has them.
void AdvancedThemeBuilder::showCanvasArtwork() {
    std::map<std::string, QString> locations;
    for (const auto& [slot, file] : loads_->slotURLs()) locations.emplace(slot, QString::fromStdString(file.string()));
    canvas_->showSlotImages(std::move(locations));
    Q_EMIT canvasArtworkChanged();
}

}  // namespace mevo
