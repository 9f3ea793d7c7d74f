/*
 * Edits the domain keys through the shared ConfigurationModel and stores them in AppSettings.
 * Widgets write to the model, and its fieldChanged signal leads back to the show methods, which
 * bring visibility, region, list and captions in line; a drag, an Alt+arrow move and a region
 * change all meet there. load fills the model from the settings each time the pane is shown, and
 * save gathers the fields into one batch for the SettingsWriter. The sections must be built before
 * the first show call, since those methods use the widgets without checking them.
 */
#include "ui/settings/EmailKeyboardPane.h"

#include <QAbstractItemModel>
#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <array>

#include "platform/Log.h"
#include "platform/PlainText.h"
#include "state/AppSettings.h"
#include "state/MailDomainLists.h"
#include "ui/common/PaneWidgets.h"
#include "ui/common/SettingsWriter.h"
#include "ui/common/SymbolIcons.h"
#include "ui/common/ToneColors.h"
#include "ui/settings/ConfigurationBindings.h"
#include "ui/settings/ProfileControls.h"
#include "ui/pane/PaneContext.h"

namespace mevo {

namespace {

using Fields = ConfigurationModel::Fields;
constexpr int kDomainLabelWidth = 70;

// The label is translated for the picker; the value is what the model, the settings and
// mailDomainList receive.
struct RegionChoice {
    const char* label;
    const char* value;
};
// Listed in the order the picker shows. The values are compared with stored settings, so changing
// one would leave an existing choice without a match.
constexpr std::array<RegionChoice, 3> kRegions{{
    {"United States", "us"},
    {"Australia & New Zealand", "au"},
    {"United Kingdom", "uk"},
}};

// How many domains page 1 holds at the given columns per page.
int pageSize(std::int64_t columns) { return columns == 2 ? 6 : 4; }

// Makes one domain entry and binds it to the model, so save reads the text from the model and not
// from the widget. The name and the member have to denote the same field.
QLineEdit* customField(const char* objectName, const char* name, std::string Fields::*member, ConfigurationModel& model,
                       QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(objectName);
    field->setPlaceholderText(QStringLiteral("@example.com"));
    bindText(field, model, name, member);
    return field;
}

}  // namespace

// Position is not kept: a blank Domain 1 and "@venue.example " as Domain 2 give a single entry,
// "@venue.example", which the next load puts into Domain 1.
std::vector<std::string> customDomainsToStore(const std::string& first, const std::string& second) {
    std::vector<std::string> out;
    for (const auto* text : {&first, &second}) {
        const auto trimmed = trimSpacesAndTabs(*text);
        if (!trimmed.empty()) out.emplace_back(trimmed);
    }
    return out;
}

// The build order is the order on screen. Each section adds itself to the parent's layout, except
// the save row, which is returned and added here.
EmailKeyboardPane::EmailKeyboardPane(const SettingsPaneContext& context, QWidget* parent)
    : QScrollArea(parent), context_(context) {
    const auto column = paneColumn(*this, "EmailKeyboardPane");
    buildOrdering(column.content);
    buildRegion(column.content);
    buildLayout(column.content);
    buildOrder(column.content);
    buildCustomDomains(column.content);
    column.column->addWidget(buildSaveRow(column.content));
    finishPaneColumn(*this, column);
    // The model may hold values from before this pane existed, so everything is shown once by
    // hand; later changes arrive through the connection below.
    showMode();
    showRegion();
    showOrder();
    showPageSize();
    // With the pane as context object, the connection ends when the pane is destroyed. The custom
    // domains need no branch here because nothing else on the pane depends on them.
    connect(context_.model, &ConfigurationModel::fieldChanged, this, [this](const QString& name) {
        if (name == "domainOrderMode") showMode();
        if (name == "domainRegion") showRegion();
        if (name == "domainStaticOrder") showOrder();
        if (name == "domainColumns") showPageSize();
    });
}

void EmailKeyboardPane::buildOrdering(QWidget* parent) {
    auto* box = titledSection(tr("Ordering"), parent);
    auto* form = new QFormLayout(box);
    auto* mode = addRadioRow(form, tr("Mode"), "orderModeChoices",
                             {tr("Dynamic \u2014 sorts by tap frequency"), tr("Static \u2014 you set the order")});
    // The values pair with the radio labels above by position: the first is dynamic, the second
    // static. Reordering one list without the other would store the wrong mode.
    bindChoices(*mode, std::vector<std::string>{"dynamic", "static"}, *context_.model, "domainOrderMode",
                &Fields::domainOrderMode);
    form->addRow(secondaryText("orderingCaption",
                               tr("Dynamic mode re-ranks the domain list automatically based on tap counts across all "
                                  "kiosks at this venue. Static mode uses your fixed order."),
                               box));
    parent->layout()->addWidget(box);
}

void EmailKeyboardPane::buildRegion(QWidget* parent) {
    auto* box = titledSection(tr("Region"), parent);
    auto* form = new QFormLayout(box);
    region_ = new QComboBox(box);
    region_->setObjectName("regionPicker");
    for (const auto& choice : kRegions) region_->addItem(tr(choice.label), QString::fromLatin1(choice.value));
    form->addRow(tr("Domain pool"), region_);
    form->addRow(secondaryText("regionCaption",
                               tr("Changes the preset domain list to providers popular in that country. Your custom "
                                  "domains always appear regardless of region."),
                               box));
    // activated comes from a user's choice, not from setCurrentIndex. Loading a stored region
    // therefore never runs regionPicked, which would replace the stored order with the preset one.
    connect(region_, &QComboBox::activated, this, &EmailKeyboardPane::regionPicked);
    parent->layout()->addWidget(box);
}

void EmailKeyboardPane::buildLayout(QWidget* parent) {
    layoutBox_ = titledSection(tr("Layout"), parent);
    auto* form = new QFormLayout(layoutBox_);
    // A segmented control: two joined buttons, one of them pressed.
    auto* segments = new QWidget(layoutBox_);
    auto* row = new QHBoxLayout(segments);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // A button group is exclusive by default, so checking one segment releases the other.
    auto* columns = new QButtonGroup(segments);
    columns->setObjectName("columnChoices");
    const QStringList labels{tr("1 column"), tr("2 columns")};
    for (int index = 0; index < labels.size(); ++index) {
        auto* button = new QPushButton(labels[index], segments);
        button->setCheckable(true);
        row->addWidget(button);
        // The id is the position in the value list given to bindChoices: id 0 stands for 1 column,
        // id 1 for 2 columns.
        columns->addButton(button, index);
    }
    row->addStretch(1);
    bindChoices(*columns, std::vector<std::int64_t>{1, 2}, *context_.model, "domainColumns", &Fields::domainColumns);
    form->addRow(tr("Columns per page"), segments);
    // Left empty here; showPageSize writes the text, as its number depends on the columns.
    layoutCaption_ = secondaryText("layoutCaption", QString(), layoutBox_);
    form->addRow(layoutCaption_);
    parent->layout()->addWidget(layoutBox_);
}

void EmailKeyboardPane::buildOrder(QWidget* parent) {
    orderBox_ = titledSection(tr("Domain order \u2014 drag to reorder"), parent);
    auto* rows = new QVBoxLayout(orderBox_);
    order_ = new QListWidget(orderBox_);
    order_->setObjectName("domainOrderList");
    order_->setAccessibleName(tr("Domain order"));
    order_->setDragDropMode(QAbstractItemView::InternalMove);
    order_->setDefaultDropAction(Qt::MoveAction);
    order_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The list can do without a scroll bar because showOrder fixes its height to fit its rows.
    order_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rows->addWidget(order_);
    orderFooter_ = secondaryText("orderFooter", QString(), orderBox_);
    rows->addWidget(orderFooter_);
    // rowsMoved reports moves within the list. Clearing and refilling it in showOrder raises other
    // signals, so a redraw is not mistaken for a drag.
    connect(order_->model(), &QAbstractItemModel::rowsMoved, this, &EmailKeyboardPane::orderMoved);
    // The keyboard's drag: Alt+Up/Down move the current domain a place.
    order_->setAccessibleDescription(tr("Alt+Up and Alt+Down move the current domain."));
    // The list has the focus while a domain is current, so its key presses are caught here before
    // the list handles them.
    order_->installEventFilter(this);
    parent->layout()->addWidget(orderBox_);
}

void EmailKeyboardPane::buildCustomDomains(QWidget* parent) {
    auto* box = titledSection(tr("Custom domains"), parent);
    auto* form = new QFormLayout(box);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto& model = *context_.model;
    const auto label = [box](const QString& text) {
        auto* caption = new QLabel(text, box);
        caption->setFixedWidth(kDomainLabelWidth);
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        setTone(*caption, TextTone::secondary);
        return caption;
    };
    form->addRow(label(tr("Domain 1")), customField("customDomain1", "domainCustom1", &Fields::domainCustom1, model, box));
    form->addRow(label(tr("Domain 2")), customField("customDomain2", "domainCustom2", &Fields::domainCustom2, model, box));
    form->addRow(secondaryText("customDomainsCaption",
                               tr("Venue-specific domains pinned to the bottom of page 2 \u2014 good for staff "
                                  "addresses or partner brands. Always appear in the order entered, regardless of "
                                  "tap counts. Include the @ prefix (e.g. @venue.example)"),
                               box));
    parent->layout()->addWidget(box);
}

// Builds the button with both outcome notices beside it, hidden until a save reports back. The
// caller places the returned bar in the column.
QWidget* EmailKeyboardPane::buildSaveRow(QWidget* parent) {
    auto* bar = new QWidget(parent);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    auto* save = new QPushButton(tr("Save"), bar);
    save->setObjectName("emailKeyboardSaveButton");
    // Beside the settings' own Save: named for what it stores.
    save->setAccessibleName(tr("Save Email Keyboard"));
    row->addWidget(save);
    saved_ = new SavedLabel(bar);
    saved_->hide();
    row->addWidget(saved_);
    saveError_ = new QLabel(tr("Not saved \u2014 see the log"), bar);
    saveError_->setObjectName("emailKeyboardSaveError");
    setTone(*saveError_, TextTone::red);
    saveError_->hide();
    row->addWidget(saveError_);
    row->addStretch(1);
    connect(save, &QPushButton::clicked, this, &EmailKeyboardPane::save);
    return bar;
}

void EmailKeyboardPane::paneShown() { load(); }

// Overwrites the model's domain fields with the stored ones. Without settings it returns early and
// the model stays as it is.
void EmailKeyboardPane::load() {
    const auto settings = context_.context ? context_.context->services.settings : nullptr;
    if (!settings) return;
    auto& model = *context_.model;
    const DomainConfig config = settings->domainConfig();
    auto order = settings->domainStaticOrder();
    // With no stored order, the region's preset is used, so switching to static starts from a
    // filled list. It reaches the settings only if Save is pressed in static mode.
    if (order.empty()) order = mailDomainList(config.region);
    model.set("domainOrderMode", &Fields::domainOrderMode, config.mode);
    model.set("domainColumns", &Fields::domainColumns, config.columns);
    model.set("domainRegion", &Fields::domainRegion, config.region);
    model.set("domainStaticOrder", &Fields::domainStaticOrder, std::move(order));
    const auto& custom = config.customDomains;
    // Missing entries are set to empty text instead of being skipped, or an unsaved edit would
    // survive the reload. With one stored domain, Domain 1 gets it and Domain 2 is cleared.
    model.set("domainCustom1", &Fields::domainCustom1, custom.size() > 0 ? custom[0] : std::string());
    model.set("domainCustom2", &Fields::domainCustom2, custom.size() > 1 ? custom[1] : std::string());
}

// Copies the fields into a batch first, so typing after the click does not alter what is being
// written. Without a writer it does nothing.
void EmailKeyboardPane::save() {
    auto* writer = context_.context ? context_.context->settingsWriter : nullptr;
    if (!writer) return;
    const auto& fields = context_.model->fields();
    AppSettings::Batch batch;
    batch.setDomainOrderMode(fields.domainOrderMode)
        .setDomainColumns(fields.domainColumns)
        .setDomainRegion(fields.domainRegion)
        .setDomainCustomDomains(customDomainsToStore(fields.domainCustom1, fields.domainCustom2));
    // In dynamic mode the arranged order stays as stored, ready for a return to static.
    if (fields.domainOrderMode == "static") batch.setDomainStaticOrder(fields.domainStaticOrder);
    // An earlier failure must not stand beside the outcome of this attempt.
    saveError_->hide();
    writer->saveReporting(
        this, "the e-mail keyboard",
        [batch = std::move(batch)](AppSettings& settings) {
            // write gives back an error or nothing. The details go to the log here, and the
            // returned bool picks which of the two notices below appears.
            if (const auto error = settings.write(batch)) {
                logError("SETTINGS e-mail keyboard could not be saved", *error);
                return false;
            }
            return true;
        },
        [this] {
            saved_->show();
            // Each Save's own timer: an earlier one may clear a later notice, as it always has.
            QTimer::singleShot(savedShownMs_, saved_, &QWidget::hide);
        },
        [this](const QString&) {
            // The notice of an earlier successful save may still be showing, and its timer may not
            // have run out yet.
            saved_->hide();
            saveError_->show();
        });
}

// Stores the chosen region and swaps the static order for that region's preset, dropping any
// arrangement made by hand. The custom domains are left alone.
void EmailKeyboardPane::regionPicked(int index) {
    auto& model = *context_.model;
    const auto picked = region_->itemData(index).toString().toStdString();
    // Picking the region already in use also raises activated; returning here keeps the arranged
    // order from being reset.
    if (picked == model.fields().domainRegion) return;
    model.set("domainRegion", &Fields::domainRegion, picked);
    model.set("domainStaticOrder", &Fields::domainStaticOrder, mailDomainList(picked));
}

// Takes the whole order from the list after a drag, top row first. The model then matches the
// list, so showOrder finds nothing to do and does not clear the list while it is still reporting
// the move.
void EmailKeyboardPane::orderMoved() {
    std::vector<std::string> order;
    for (int row = 0; row < order_->count(); ++row) order.push_back(order_->item(row)->text().toStdString());
    context_.model->set("domainStaticOrder", &Fields::domainStaticOrder, std::move(order));
}

bool EmailKeyboardPane::eventFilter(QObject* watched, QEvent* event) {
    if (watched == order_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() == Qt::AltModifier && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
            moveCurrentDomain(key->key() == Qt::Key_Up ? -1 : 1);
            // Marks the key as handled, so the list does not also move its current row by its own
            // arrow-key rule.
            return true;
        }
    }
    return QScrollArea::eventFilter(watched, event);
}

// Swaps the current domain with its neighbour in the model, not in the list. For example, row 2
// with step -1 swaps entries 2 and 1 and makes row 1 current; row 0 with step -1 gives target -1
// and changes nothing. With no current row, currentRow is -1 and the move is dropped as well.
void EmailKeyboardPane::moveCurrentDomain(int step) {
    const int row = order_->currentRow();
    const int target = row + step;
    if (row < 0 || target < 0 || target >= order_->count()) return;
    auto order = context_.model->fields().domainStaticOrder;
    // Rows are used as indexes into the model's order, so both must have the same length.
    if (static_cast<int>(order.size()) != order_->count()) return;
    std::swap(order[static_cast<std::size_t>(row)], order[static_cast<std::size_t>(target)]);
    context_.model->set("domainStaticOrder", &Fields::domainStaticOrder, std::move(order));
    // Comes after the model is set: showOrder clears the list for the new order, and the current
    // row goes with it. Restoring it lets repeated presses carry the same domain further.
    order_->setCurrentRow(target);
}

void EmailKeyboardPane::showMode() {
    // Any mode other than "static" hides both boxes. Their fields keep their values, and save
    // still stores the hidden column count.
    const bool arranged = context_.model->fields().domainOrderMode == "static";
    layoutBox_->setVisible(arranged);
    orderBox_->setVisible(arranged);
}

void EmailKeyboardPane::showRegion() {
    // A stored region none of the choices has selects none.
    region_->setCurrentIndex(region_->findData(QString::fromStdString(context_.model->fields().domainRegion)));
}

// Brings the list in line with the model, rebuilding it only when the two differ, so that
// selection and current row survive when nothing changed.
void EmailKeyboardPane::showOrder() {
    const auto& wanted = context_.model->fields().domainStaticOrder;
    bool same = order_->count() == static_cast<int>(wanted.size());
    // The counts were compared first, so wanted[row] stays in range; the loop ends at the first
    // difference.
    for (int row = 0; same && row < order_->count(); ++row) same = order_->item(row)->text().toStdString() == wanted[row];
    if (same) return;  // the list already shows it (a drag just made it)
    order_->clear();
    const QIcon handle = symbolIcon("line.3.horizontal");
    for (const auto& domain : wanted) {
        auto* item = new QListWidgetItem(handle, QString::fromStdString(domain), order_);
        // Without the drop flag on the items, a dragged domain lands between rows and never on top
        // of another one. Leaving out the editable flag keeps the text fixed.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
    }
    // Every row shows; the pane scrolls, not the list.
    const int rows = std::max(order_->count(), 1);
    // The first row's height serves for all, as each has the same icon and one line of text. Eight
    // rows of 20 pixels with a frame of 1 come to 160 + 2 + 2 = 164.
    order_->setFixedHeight(order_->sizeHintForRow(0) * rows + 2 * order_->frameWidth() + 2);
}

void EmailKeyboardPane::showPageSize() {
    // Two columns give 6, any other value 4. Both texts take the same number, so they cannot
    // disagree.
    const int size = pageSize(context_.model->fields().domainColumns);
    layoutCaption_->setText(tr("Page 1 shows the first %1 domains; page 2 shows the rest.").arg(size));
    orderFooter_->setText(tr("First %1 domains appear on page 1; the rest on page 2. Changing the region resets this list "
                             "to the region's defaults.")
                              .arg(size));
}

}  // namespace mevo
