/*
 * Shows the themes in a list with a toolbar on the left and the selected theme's cards on the
 * right. Clicks and typing go to the view model, directly or after a dialog, and its signals come
 * back to the show methods, which set the widgets from the model's state alone. Those methods can
 * therefore run at any time after construction and in any order. Because showing the selection
 * also moves the list's current row, a flag tells that apart from a pick by the user.
 */
#include "ui/themebuilder/ThemesSchedulesPane.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "models/themebuilder/ThemePresets.h"
#include "ui/common/ContentUnavailable.h"
#include "ui/common/DialogPresenter.h"
#include "ui/common/SymbolIcons.h"
#include "ui/common/TintedSymbol.h"
#include "ui/common/ToneColors.h"
#include "ui/pane/PaneContext.h"
#include "ui/themebuilder/ThemeBuilderViewModel.h"
#include "ui/themebuilder/ThemeList.h"
#include "ui/themebuilder/ThemeReportAlert.h"
#include "ui/themebuilder/ThemeScheduleEditor.h"
#include "ui/themebuilder/ThemeSectionCard.h"
#include "ui/themebuilder/ThemeSwitch.h"

namespace mevo {
namespace {

// Shared by the field labels and the indent of the note under them, so both must use the same
// number to stay in line.
constexpr int kLabelColumn = 120;
constexpr int kToolbarIcon = 16;

QString text(const std::string& value) { return QString::fromStdString(value); }

// Names and messages are shown letter for letter: a theme called "<b>Winter</b>" keeps its angle
// brackets instead of turning bold, as Qt's automatic text detection would have it.
QLabel* plainLabel(const QString& value, QWidget* parent) {
    auto* label = new QLabel(value, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLabel* secondaryText(const QString& value, QWidget* parent, bool wrap = true) {
    auto* label = plainLabel(value, parent);
    label->setWordWrap(wrap);
    setTone(*label, TextTone::secondary);
    return label;
}

// The fixed width makes the fields of separate rows start at the same x, though each row has its
// own layout. Wrapping is off, so a translated label has to fit that width on one line.
QLabel* fieldLabel(const QString& value, QWidget* parent) {
    auto* label = secondaryText(value, parent, false);
    label->setFixedWidth(kLabelColumn);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QToolButton* toolButton(const char* objectName, const QIcon& icon, const QString& tip, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setIcon(icon);
    button->setIconSize({kToolbarIcon, kToolbarIcon});
    button->setAutoRaise(true);
    button->setToolTip(tip);
    // The button shows only an icon, so the tip also serves as its accessible name.
    button->setAccessibleName(tip);
    return button;
}

QToolButton* menuButton(const char* objectName, const QIcon& icon, const QString& tip, QMenu* menu,
                        QWidget* parent) {
    // A plain button whose press opens the menu: an instant-popup menu button offers assistive
    // technology a "show menu" action that does nothing.
    auto* button = toolButton(objectName, icon, tip, parent);
    // The menu is the connection's context object, so the connection ends with the menu. The point
    // (0, height) is the button's lower left corner, which makes the menu open just below it.
    QObject::connect(button, &QToolButton::clicked, menu,
                     [button, menu] { menu->popup(button->mapToGlobal(QPoint(0, button->height()))); });
    return button;
}

QPushButton* prominentButton(const QString& title, const char* objectName, std::string_view symbol,
                             QWidget* parent) {
    auto* button = new QPushButton(title, parent);
    button->setObjectName(objectName);
    // With an empty symbol the button carries its title alone.
    if (!symbol.empty()) button->setIcon(symbolIcon(symbol));
    button->setDefault(true);
    button->setAutoDefault(false);
    return button;
}

// A symbol and a text in one tone, as one status line. `symbol` is drawn in the tone unless
// it has colours of its own.
QWidget* toneLine(std::string_view symbol, bool tintSymbol, const QString& value, TextTone tone,
                  const char* objectName, QWidget* parent) {
    auto* line = new QWidget(parent);
    line->setObjectName(objectName);
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto* icon = new QLabel(line);
    // The symbol is a square as high as one line of text, so it grows with the font.
    const int side = line->fontMetrics().height();
    // An untinted symbol keeps its own colours; `tone` then affects the text only.
    icon->setPixmap(tintSymbol ? tintedSymbol(symbol, toneColor(tone, line->palette()), side)
                               : symbolIcon(symbol).pixmap(side, side));
    layout->addWidget(icon);
    auto* label = plainLabel(value, line);
    label->setObjectName("toneText");
    label->setWordWrap(true);
    setTone(*label, tone);
    layout->addWidget(label, 1);
    // Names the whole line after its text, since the symbol says nothing to assistive technology.
    line->setAccessibleName(value);
    return line;
}

// A row of an explanation, a gap and the button that acts on it.
QWidget* actionRow(QLabel* explanation, QWidget* button, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    // Both widgets may arrive with another parent. Moving them into the row means that hiding the
    // row hides them together, which showMarks() relies on.
    explanation->setParent(row);
    button->setParent(row);
    // The explanation takes the spare width and wraps in it, while the button keeps its own size.
    layout->addWidget(explanation, 1);
    layout->addWidget(button, 0, Qt::AlignVCenter);
    return row;
}

}  // namespace

// Picks the needed services out of the context and hands them to the constructor below. `tasks`
// and `dialogs` are dereferenced here, so neither may be null.
ThemesSchedulesPane::ThemesSchedulesPane(const PaneContext& context, QWidget* parent)
    : ThemesSchedulesPane(context.services.themes, context.services.catalog, *context.tasks, *context.dialogs,
                          parent) {}

// The order matters: both models exist before buildList() and buildDetail(), which hand them to
// the views, and the signals are connected once the widgets that the show methods touch have been
// built. `dialogs` is kept by reference and must outlive the pane.
ThemesSchedulesPane::ThemesSchedulesPane(std::shared_ptr<ThemeService> themes, std::shared_ptr<CatalogService> catalog,
                                         BackgroundTask& tasks, DialogPresenter& dialogs, QWidget* parent)
    : QWidget(parent), dialogs_(dialogs) {
    setObjectName("ThemesSchedulesPane");
    // No library here: this pane never shows it.
    model_ = new ThemeBuilderViewModel(std::move(themes), std::move(catalog), nullptr, tasks,
                                       std::chrono::milliseconds(1800), this);
    listModel_ = new ThemeListModel(this);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName("themesSplitter");
    // Dragging the handle stops at each side's minimum width instead of folding that side away.
    splitter->setChildrenCollapsible(false);
    QWidget* left = buildList();
    left->setMinimumWidth(200);
    left->setMaximumWidth(300);
    splitter->addWidget(left);
    QWidget* right = buildDetail();
    right->setMinimumWidth(440);
    splitter->addWidget(right);
    // Stretch 0 against 1: when the window widens, the extra width goes to the detail and the list
    // keeps the width it has.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({240, 600});
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);

    showThemeErrors(*model_, dialogs_, this);
    // The alert's two lambdas hold this guard and not the bare pointer, so if the model is gone
    // they report nothing pending and clear nothing.
    QPointer<ThemeBuilderViewModel> guard(model_);
    auto* imported = new ThemeReportAlert(
        this, dialogs_, tr("Screen artwork imported"),
        [guard]() -> std::optional<std::string> { return guard ? guard->artworkImportSummary() : std::nullopt; },
        [guard] {
            // Clearing the summary marks it as shown, so the same import is not reported again.
            if (guard) guard->setArtworkImportSummary(std::nullopt);
        });
    // Queued, so the dialog opens from the event loop after the model has finished the work that
    // raised the signal, and not in the middle of it.
    connect(model_, &ThemeBuilderViewModel::artworkImportSummaryChanged, imported, &ThemeReportAlert::showPending,
            Qt::QueuedConnection);

    // The active and the default theme are marked in the list as well, so a change of either one
    // refreshes the rows just as a changed set of themes does.
    connect(model_, &ThemeBuilderViewModel::entriesChanged, this, &ThemesSchedulesPane::showEntries);
    connect(model_, &ThemeBuilderViewModel::activeNameChanged, this, &ThemesSchedulesPane::showEntries);
    connect(model_, &ThemeBuilderViewModel::fallbackNameChanged, this, &ThemesSchedulesPane::showEntries);
    connect(model_, &ThemeBuilderViewModel::selectedNameChanged, this, &ThemesSchedulesPane::showSelection);
    // Whether the name is unsaved depends on both the draft and the saved name, so a change to
    // either one leads to the same method.
    connect(model_, &ThemeBuilderViewModel::displayNameDraftChanged, this, &ThemesSchedulesPane::showNameState);
    connect(model_, &ThemeBuilderViewModel::savedDisplayNameChanged, this, &ThemesSchedulesPane::showNameState);
    connect(model_, &ThemeBuilderViewModel::derivedValuesChanged, this, &ThemesSchedulesPane::showMarks);
    connect(model_, &ThemeBuilderViewModel::isWorkingChanged, this,
            [this] { busy_->setVisible(model_->isWorking()); });
    // The signals report changes only, so the widgets get their first state here.
    showEntries();
    showSelection();
}

// Left to the base class, the model could be deleted before the views, as all of them are children
// of the pane. The schedule editor holds the model by reference and the buttons' lambdas reach it
// through the pane, so the direct child widgets, and everything inside them, are deleted while
// both models still exist.
ThemesSchedulesPane::~ThemesSchedulesPane() {
    // The views first: they call the model until they are gone.
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

void ThemesSchedulesPane::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A window coming back from the dock is no new appearance of the pane.
    if (!event->spontaneous()) model_->refresh();
}

QWidget* ThemesSchedulesPane::buildList() {
    auto* column = new QWidget(this);
    column->setObjectName("themeListColumn");
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // Two pages, the list and the text for when it is empty. showEntries() finds this stack as the
    // list's parent, so the list has to stay a direct page of it.
    auto* stack = new QStackedWidget(column);
    list_ = new QListView(stack);
    list_->setObjectName("themeList");
    list_->setModel(listModel_);
    list_->setItemDelegate(new ThemeListDelegate(list_));
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    // A display name is changed in the identity card, where it remains a draft until saved, and
    // not in the list itself.
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setUniformItemSizes(false);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setAccessibleName(tr("Themes"));
    stack->addWidget(list_);
    // The empty list says what to do and offers it, rather than pointing at an icon.
    emptyList_ = new QWidget(stack);
    emptyList_->setObjectName("themeListEmptyState");
    emptyList_->setBackgroundRole(QPalette::Base);
    emptyList_->setAutoFillBackground(true);
    auto* emptyColumn = new QVBoxLayout(emptyList_);
    emptyColumn->setContentsMargins(12, 16, 12, 12);
    auto* emptyText = secondaryText(tr("No themes yet."), emptyList_);
    emptyText->setObjectName("themeListEmpty");
    emptyText->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    emptyColumn->addWidget(emptyText);
    auto* firstTheme = new QPushButton(tr("New Theme"), emptyList_);
    firstTheme->setObjectName("emptyNewThemeButton");
    connect(firstTheme, &QPushButton::clicked, this, [this] { model_->createNewTheme(); });
    emptyColumn->addWidget(firstTheme, 0, Qt::AlignHCenter);
    emptyColumn->addStretch(1);
    stack->addWidget(emptyList_);
    layout->addWidget(stack, 1);

    // setModel() gives the view a new selection model, so this connection has to come after it;
    // one made earlier would listen to an object the view no longer uses.
    connect(list_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                // Skips changes that showSelection() makes itself, which would otherwise come back
                // as picks and could raise the discard question. An invalid index means that the
                // current row was cleared, which picks nothing.
                if (syncingSelection_ || !current.isValid()) return;
                // The folder name identifies the theme; it is what the model's selectedName() is
                // compared with and what select() receives.
                pick(current.data(ThemeListModel::FolderNameRole).toString().toStdString());
            });

    auto* line = new QFrame(column);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);
    layout->addWidget(buildToolbar(column));
    return column;
}

QWidget* ThemesSchedulesPane::buildToolbar(QWidget* parent) {
    auto* bar = new QWidget(parent);
    bar->setObjectName("themeListToolbar");
    bar->setAutoFillBackground(true);
    QPalette tinted = bar->palette();
    // The automatic fill paints with the Window colour, so the bar's shade is set by replacing
    // that role in its own palette.
    tinted.setColor(QPalette::Window, tinted.color(QPalette::AlternateBase));
    bar->setPalette(tinted);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(6, 4, 6, 4);
    row->setSpacing(6);

    auto* newMenu = new QMenu(bar);
    newMenu->setObjectName("newThemeMenu");
    QAction* blank = newMenu->addAction(tr("Blank theme"));
    blank->setObjectName("blankThemeAction");
    connect(blank, &QAction::triggered, this, [this] { model_->createNewTheme(); });
    newMenu->addSeparator();
    newMenu->addSection(tr("Start from a preset"));
    for (const auto& preset : ThemePreset::builtIn()) {
        QAction* action = newMenu->addAction(text(preset.displayName));
        action->setObjectName(text("preset-" + preset.id));
        // The action remembers only the preset's id and looks the preset up again when triggered.
        // An id that matches no preset creates nothing.
        connect(action, &QAction::triggered, this, [this, id = preset.id] {
            for (const auto& candidate : ThemePreset::builtIn()) {
                if (candidate.id == id) model_->createTheme(candidate);
            }
        });
    }
    row->addWidget(menuButton("newThemeButton", symbolIcon("plus"), tr("New theme"), newMenu, bar));

    // Kept as a member, like the delete and export buttons, because showSelection() disables these
    // three while no theme is selected. Creating and importing need no selection.
    duplicateButton_ =
        toolButton("duplicateThemeButton", symbolIcon("plus.square.on.square"), tr("Duplicate selected theme"), bar);
    connect(duplicateButton_, &QToolButton::clicked, this, [this] { model_->duplicateSelected(); });
    row->addWidget(duplicateButton_);

    deleteButton_ = toolButton("deleteThemeButton",
                               tintedSymbolIcon("trash", toneColor(TextTone::red, palette()), 2 * kToolbarIcon),
                               tr("Delete selected theme"), bar);
    // Goes through the question in confirmDelete(); the model is not asked to delete anything
    // before the answer.
    connect(deleteButton_, &QToolButton::clicked, this, &ThemesSchedulesPane::confirmDelete);
    row->addWidget(deleteButton_);

    auto* separator = new QFrame(bar);
    separator->setFrameShape(QFrame::VLine);
    separator->setFrameShadow(QFrame::Sunken);
    separator->setFixedHeight(16);
    row->addWidget(separator);

    auto* importMenu = new QMenu(bar);
    importMenu->setObjectName("importThemeMenu");
    QAction* bundle = importMenu->addAction(tr("Theme bundle (.zemakiosktheme)…"));
    bundle->setObjectName("importBundleAction");
    connect(bundle, &QAction::triggered, this, &ThemesSchedulesPane::importBundlePanel);
    QAction* artwork = importMenu->addAction(tr("Screen artwork folder…"));
    artwork->setObjectName("importArtworkAction");
    connect(artwork, &QAction::triggered, this, &ThemesSchedulesPane::importArtworkPanel);
    row->addWidget(menuButton("importThemeButton", symbolIcon("square.and.arrow.down"),
                              tr("Import a theme bundle or screen artwork folder"), importMenu, bar));

    exportButton_ = toolButton("exportThemeButton", symbolIcon("square.and.arrow.up"),
                               tr("Export selected theme as a bundle"), bar);
    connect(exportButton_, &QToolButton::clicked, this, &ThemesSchedulesPane::exportBundlePanel);
    row->addWidget(exportButton_);
    // Takes up the free width, which pushes the busy indicator to the right end and keeps the
    // buttons together on the left.
    row->addStretch(1);

    // Imports and exports may take a while; the buttons stay usable meanwhile.
    busy_ = new QProgressBar(bar);
    busy_->setObjectName("themesBusyIndicator");
    // Equal limits make the bar show endless motion, as no share of the work is known here.
    busy_->setRange(0, 0);
    busy_->setTextVisible(false);
    busy_->setFixedSize(48, 6);
    busy_->setAccessibleName(tr("Working"));
    // Stays hidden until isWorkingChanged reports work.
    busy_->setVisible(false);
    row->addWidget(busy_);
    return bar;
}

// The order of the pages is fixed by use: showSelection() chooses by number, 0 for the placeholder
// and 1 for the cards. A page put in front of either one would shift those numbers.
QWidget* ThemesSchedulesPane::buildDetail() {
    detail_ = new QStackedWidget(this);
    detail_->setObjectName("themeDetail");
    auto* placeholder = new ContentUnavailable(
        "paintpalette", tr("Select a theme"),
        tr("Pick a theme from the list to view its settings, set it as active, or manage its visibility schedule."),
        detail_);
    placeholder->setObjectName("themePlaceholder");
    // The label is looked up by its object name; if no such label is found, the placeholder keeps
    // its standard layout.
    if (auto* why = placeholder->findChild<QLabel*>("contentUnavailableDescription")) {
        why->setFixedWidth(300);
        // Centred, a layout gives the label its one-line height: the wrapped lines need more.
        why->setMinimumHeight(why->heightForWidth(300));
        placeholder->layout()->setAlignment(why, Qt::AlignHCenter);
    }
    detail_->addWidget(placeholder);

    auto* scroll = new QScrollArea(detail_);
    scroll->setObjectName("themeCards");
    // It scrolls, so Tab stops on it: named for what it holds.
    scroll->setAccessibleName(tr("Theme details"));
    // The content follows the width of the visible area, so the texts in the cards wrap to it and
    // only the height has to scroll.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(scroll);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(20);
    // The cards are made without a parent; adding them to this layout gives them to the scrolled
    // content.
    column->addWidget(identityCard());
    column->addWidget(activeCard());
    column->addWidget(defaultCard());
    column->addWidget(scheduleCard());
    column->addStretch(1);
    scroll->setWidget(content);
    detail_->addWidget(scroll);
    return detail_;
}

QWidget* ThemesSchedulesPane::identityCard() {
    auto* card = new ThemeSectionCard(tr("Identity"));
    card->setObjectName("identityCard");

    auto* nameRow = new QHBoxLayout();
    nameRow->setSpacing(12);
    nameRow->addWidget(fieldLabel(tr("Display name"), card));
    displayName_ = new QLineEdit(card);
    displayName_->setObjectName("displayNameField");
    displayName_->setPlaceholderText(tr("Untitled Theme"));
    displayName_->setAccessibleName(tr("Display name"));
    // textChanged, not textEdited: text set through the accessible text interface is typed
    // too. The model's own draft shown again changes nothing.
    connect(displayName_, &QLineEdit::textChanged, this, [this](const QString& typed) {
        // The comparison ends the circle in which the field changes the draft, the draft's signal
        // sets the field, and the field reports a change again.
        if (typed.toStdString() != model_->displayNameDraft()) model_->setDisplayNameDraft(typed.toStdString());
    });
    nameRow->addWidget(displayName_, 1);
    // Visible only while the draft differs from the saved name, see showNameState().
    saveName_ = new QPushButton(tr("Save name"), card);
    saveName_->setObjectName("saveNameButton");
    saveName_->setDefault(true);
    saveName_->setAutoDefault(false);
    connect(saveName_, &QPushButton::clicked, this, [this] { model_->save(); });
    nameRow->addWidget(saveName_);
    card->content()->addLayout(nameRow);

    auto* folderRow = new QHBoxLayout();
    folderRow->setSpacing(12);
    folderRow->addWidget(fieldLabel(tr("Folder name"), card));
    // The dash stands in until a theme is selected; showSelection() puts it back when there is
    // none.
    folderName_ = secondaryText("\u2014", card, false);
    folderName_->setObjectName("folderNameLabel");
    folderName_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Lets the user mark and copy the folder name, which cannot be edited here.
    folderName_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    folderRow->addWidget(folderName_, 1);
    card->content()->addLayout(folderRow);

    auto* note = secondaryText(tr("The folder name is the stable identifier used on disk and in schedule entries. "
                                  "The display name is what operators see in Theme Builder \u2014 change it freely."),
                               card);
    // 120 for the label column plus 12 for the row's spacing is 132, so the note starts where the
    // fields above it start.
    note->setContentsMargins(kLabelColumn + 12, 0, 0, 0);
    card->content()->addWidget(note);
    return card;
}

// Builds the card for both states at once, the green status line and the row with the button.
// showMarks() leaves one of the two visible, so nothing has to be created or deleted when the
// active theme changes.
QWidget* ThemesSchedulesPane::activeCard() {
    auto* card = new ThemeSectionCard(tr("Active Theme"));
    card->setObjectName("activeCard");
    activeText_ = toneLine("checkmark.circle.fill", false, tr("Active \u2014 kiosks are using this theme now"),
                           TextTone::green, "activeText", card);
    card->content()->addWidget(activeText_);
    auto* activate = prominentButton(tr("Set Active"), "setActiveButton", "play.circle.fill", card);
    // Only asks the model; the card turns to its other state when the model's signal reaches
    // showMarks().
    connect(activate, &QPushButton::clicked, this, [this] { model_->activateSelected(); });
    activateRow_ = actionRow(
        secondaryText(tr("Activating switches all kiosks to this theme on their next status poll."), card), activate,
        card);
    card->content()->addWidget(activateRow_);
    return card;
}

QWidget* ThemesSchedulesPane::defaultCard() {
    auto* card = new ThemeSectionCard(tr("Default Theme"));
    card->setObjectName("defaultCard");
    auto* remove = new QPushButton(tr("Remove Default"), card);
    remove->setObjectName("removeDefaultButton");
    connect(remove, &QPushButton::clicked, this, [this] { model_->clearFallback(); });
    // Holds the status line and its button together, so that one setVisible() call covers both.
    defaultRow_ = new QWidget(card);
    auto* defaultLayout = new QHBoxLayout(defaultRow_);
    defaultLayout->setContentsMargins(0, 0, 0, 0);
    defaultLayout->setSpacing(12);
    const QString isDefault = tr("Default \u2014 kiosks return here when no schedule entry is active.");
    defaultLayout->addWidget(toneLine("house.fill", true, isDefault, TextTone::blue, "defaultText", defaultRow_), 1);
    // The button was made as a child of the card; as a child of the row it is hidden along with
    // it.
    remove->setParent(defaultRow_);
    defaultLayout->addWidget(remove);
    card->content()->addWidget(defaultRow_);

    auto* makeDefault = prominentButton(tr("Set as Default"), "setDefaultButton", "house", card);
    connect(makeDefault, &QPushButton::clicked, this, [this] { model_->setSelectedAsFallback(); });
    makeDefaultRow_ = actionRow(secondaryText(tr("When no schedule entry covers the current date, kiosks "
                                                 "automatically return to the default theme."),
                                              card),
                                makeDefault, card);
    card->content()->addWidget(makeDefaultRow_);
    return card;
}

QWidget* ThemesSchedulesPane::scheduleCard() {
    auto* card = new ThemeSectionCard(tr("Visibility Schedule"));
    card->setObjectName("scheduleCard");
    card->content()->addWidget(secondaryText(tr("Auto-activate this theme during a date window. Mevo applies the "
                                                "latest matching entry at startup and whenever settings are "
                                                "refreshed."),
                                             card));
    // The editor follows the model's selection and entries through its own connections, so none of
    // the show methods has to update it.
    card->content()->addWidget(new ThemeScheduleEditor(*model_, card));
    return card;
}

// The list has already moved its current row when this runs, before anyone knows whether the
// switch will happen. With A selected and B clicked, Cancel leaves the model on A, and the last
// call moves the list back from B to A. The name counts as unsaved when draft and saved name
// differ in any way, and the question quotes the saved one.
void ThemesSchedulesPane::pick(const std::string& name) {
    switchTheme(*model_, dialogs_, this, name, model_->displayNameDraft() != model_->savedDisplayName(),
                {tr("Discard unsaved display name?"),
                 tr("The display name change for \"%1\" hasn't been saved.").arg(text(model_->savedDisplayName()))});
    // The list shows the model's selection until the model has switched.
    showSelection();
}

void ThemesSchedulesPane::confirmDelete() {
    // Without a selected theme there is nothing to ask about, and the question would show an empty
    // name.
    if (!model_->selectedName()) return;
    const QString answer = dialogs_.message(
        alertParent(this),
        {QMessageBox::Warning,
         tr("Delete theme?"),
         tr("\"%1\" and all its files in the Kiosk folder will be permanently removed. This cannot be undone.")
             .arg(text(model_->savedDisplayName())),
         {{tr("Delete"), QMessageBox::DestructiveRole}, {tr("Cancel"), QMessageBox::RejectRole}}});
    // The answer is the text of the chosen button, compared in the same translation; an answer
    // other than Delete leaves the theme in place.
    if (answer == tr("Delete")) model_->deleteSelected();
}

void ThemesSchedulesPane::importBundlePanel() {
    OpenFilesRequest panel;
    panel.title = tr("Import Theme Bundle");
    panel.nameFilters = {"Theme bundle (*.zemakiosktheme *.zip)"};
    const auto files = dialogs_.openFiles(this, panel);
    // An empty result means the dialog was cancelled. If several files come back, only the first
    // is imported.
    if (!files.empty()) model_->importBundle(files.front());
}

void ThemesSchedulesPane::importArtworkPanel() {
    FolderChooser panel;
    panel.title = tr("Import Screen Artwork Folder");
    panel.message = tr("Choose a folder of kiosk screen images. The folder name becomes the theme name.");
    // No folder comes back when the dialog is cancelled, and then the model is not called.
    if (const auto folder = dialogs_.chooseFolder(this, panel)) model_->importArtworkFolder(*folder);
}

void ThemesSchedulesPane::exportBundlePanel() {
    if (!model_->selectedName()) return;
    SaveFileRequest panel;
    panel.title = tr("Export Theme");
    // The proposal is the folder name plus the bundle extension, and not the display name: a theme
    // in the folder "winter" is offered under "winter" even if operators see another title.
    panel.proposedName = text(*model_->selectedName() + ".zemakiosktheme");
    panel.canCreateFolders = true;
    if (const auto destination = dialogs_.saveFile(this, panel)) model_->exportSelectedBundle(*destination);
}

void ThemesSchedulesPane::showEntries() {
    listModel_->setThemes(model_->entries(), model_->activeName(), model_->fallbackName());
    // The cast is unchecked and holds because buildList() adds the list straight to the stack as a
    // page.
    auto* stack = static_cast<QStackedWidget*>(list_->parentWidget());
    stack->setCurrentWidget(model_->entries().empty() ? static_cast<QWidget*>(emptyList_) : list_);
    // The selected theme may now sit in another row or be missing from the list, so the current
    // row is worked out afresh.
    showSelection();
}

// Brings everything that depends on the selected theme in line with the model: the list's current
// row, the toolbar, the detail page and the fields in it. It changes nothing in the model, so
// calling it again does no harm.
void ThemesSchedulesPane::showSelection() {
    const auto& selected = model_->selectedName();
    {
        // Setting the current index emits currentChanged before the call returns, so the flag has
        // to be up around both branches and down again afterwards, or later clicks would be
        // ignored.
        syncingSelection_ = true;
        // A row of -1 covers having no selection. A selected theme that the list does not contain
        // clears the list's highlight too, while the detail still shows that theme.
        const int row = selected ? listModel_->rowOf(*selected) : -1;
        if (row >= 0) {
            list_->selectionModel()->setCurrentIndex(listModel_->index(row), QItemSelectionModel::ClearAndSelect);
        } else {
            list_->selectionModel()->clear();
        }
        syncingSelection_ = false;
    }
    duplicateButton_->setEnabled(selected.has_value());
    deleteButton_->setEnabled(selected.has_value());
    exportButton_->setEnabled(selected.has_value());
    // Page 1 holds the cards and page 0 the placeholder, as buildDetail() added them.
    detail_->setCurrentIndex(selected ? 1 : 0);
    folderName_->setText(selected ? text(*selected) : QString::fromUtf8("\u2014"));
    showNameState();
    showMarks();
}

void ThemesSchedulesPane::showNameState() {
    const QString draft = text(model_->displayNameDraft());
    // While the user types, the draft's signal leads back here with the text already in the field.
    // Setting it again would send the cursor to the end, so typing in the middle of a name would
    // jump after each letter.
    if (displayName_->text() != draft) displayName_->setText(draft);
    // Typing the saved name back by hand hides the button again, since the two texts are compared
    // and no edit is remembered.
    saveName_->setVisible(model_->displayNameDraft() != model_->savedDisplayName());
}

// Each card has two rows with opposite conditions, so exactly one of them shows. Being active and
// being the default are separate: a theme can be both, either or neither.
void ThemesSchedulesPane::showMarks() {
    activeText_->setVisible(model_->isSelectedActive());
    activateRow_->setVisible(!model_->isSelectedActive());
    defaultRow_->setVisible(model_->isSelectedFallback());
    makeDefaultRow_->setVisible(!model_->isSelectedFallback());
}

}  // namespace mevo
