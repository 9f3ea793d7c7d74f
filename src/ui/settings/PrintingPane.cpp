/*
 * Builds the printing form and copies the stored settings into it. The widgets have to exist
 * first, since filling, the code read and both list loads all reach into them. Output, package and
 * folder are held in member strings that the widgets merely display, so a stored value the form
 * cannot show survives until the user picks another. Switches with dependent rows, and the output
 * and package choices, all lead to one method that works out which rows are visible. Edits stay in
 * the widgets and those strings until Save collects them.
 */
#include "ui/settings/PrintingPane.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "state/AppSettings.h"
#include "ui/common/Announcer.h"
#include "ui/common/ElidedLabel.h"
#include "ui/common/PaneWidgets.h"
#include "ui/common/ToneColors.h"
#include "ui/common/ToneLine.h"
#include "ui/common/TypedFieldLine.h"
#include "ui/settings/PrinterPicker.h"
#include "ui/settings/StationCodeBlock.h"
#include "ui/pane/PaneContext.h"

namespace mevo {

namespace {

constexpr int kNumberFieldWidth = 80;
// Stored as they stand in the order sheet output setting and compared as text, so changing either
// word would make settings already saved read differently.
constexpr const char* kMediaOutput = "media";
constexpr const char* kCupsOutput = "cups";

QString text(const std::string& value) { return QString::fromStdString(value); }

QCheckBox* toggle(const char* name, const QString& label, QWidget* parent) {
    auto* box = new QCheckBox(label, parent);
    box->setObjectName(name);
    return box;
}

QLineEdit* numberField(const char* name, QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setFixedWidth(kNumberFieldWidth);
    return field;
}

}  // namespace

// Supplies the accessible announcer by default; the other constructor lets the caller pass its
// own, shared with the pane.
PrintingPane::PrintingPane(const PaneContext& context, QWidget* parent)
    : PrintingPane(context, std::make_shared<AccessibleAnnouncer>(), parent) {}

// The order of the calls in the body matters: build() creates the widgets the rest dereference,
// and fill() gives the pickers and orderSheetPlu_ their stored values before a printer or package
// list is matched against them. Without a task runner, refreshPrinters() sets its lists at once,
// so it cannot come before fill().
PrintingPane::PrintingPane(const PaneContext& context, std::shared_ptr<Announcer> announcer, QWidget* parent)
    : QWidget(parent),
      services_(context.services),
      tasks_(context.tasks),
      writer_(context.settingsWriter),
      dialogs_(context.dialogs),
      notifications_(context.notifications),
      actions_(context.actions),
      announcer_(std::move(announcer)) {
    setObjectName("PrintingPane");
    build();
    fill();
    reloadCode();
    refreshPrinters();
    loadPackages();
}

// The sections scroll, while the divider and bottom bar are added to the outer column, so Save and
// its error line stay in view however far the form is scrolled.
void PrintingPane::build() {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* scroll = new QScrollArea(this);
    scroll->setAccessibleName(tr("Printing"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(scroll);
    auto* form = new QVBoxLayout(content);
    form->addWidget(toneCaption("introText",
                                tr("Kiosk Mevo polls a remote queue for orders placed online \u2014 print-down jobs from "
                                   "your booking or e-commerce platform \u2014 and fulfills them as local print jobs "
                                   "without operator involvement. Receipt printing is separate: it fires a receipt at "
                                   "the kiosk printer whenever a customer checks out."),
                                TextTone::secondary, content));
    form->addWidget(buildRemoteSection(content));
    form->addWidget(buildReceiptSection(content));
    form->addWidget(buildOrderSheetSection(content));
    form->addWidget(buildCustomerSection(content));
    form->addStretch(1);
    scroll->setWidget(content);
    column->addWidget(scroll, 1);
    column->addWidget(horizontalDivider(this));
    column->addWidget(buildBottomBar());
}

QWidget* PrintingPane::buildRemoteSection(QWidget* parent) {
    auto* box = titledSection(tr("Remote Print Jobs"), parent);
    auto* column = new QVBoxLayout(box);
    pollingToggle_ = toggle("pollingToggle", tr("Enable remote print polling"), box);
    column->addWidget(pollingToggle_);
    // Interval, code block and folder share this one parent, so a single setVisible() hides them
    // together when polling is off.
    pollingRows_ = new QWidget(box);
    auto* rows = new QVBoxLayout(pollingRows_);
    rows->setContentsMargins(0, 0, 0, 0);
    auto* intervalForm = new QFormLayout;
    pollInterval_ = numberField("pollIntervalField", pollingRows_);
    // Inside its refusal line, so the form's label is no buddy: named here.
    pollInterval_->setAccessibleName(tr("Poll Interval (seconds)"));
    intervalForm->addRow(tr("Poll Interval (seconds):"),
                         withRefusalLine(pollInterval_, checkBy(typed_fields::remotePrintPollInterval), pollingRows_));
    rows->addLayout(intervalForm);
    codeBlock_ = new StationCodeBlock(pollingRows_);
    rows->addWidget(codeBlock_);

    auto* folderRow = new QHBoxLayout;
    auto* folderText = new QVBoxLayout;
    folderText->setSpacing(2);
    auto* title = toneCaption("fulfillmentTitle", tr("Online Fulfillment Folder"), TextTone::primary, pollingRows_);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    folderText->addWidget(title);
    fulfillmentLabel_ = new ElidedLabel(QString(), pollingRows_, Qt::ElideMiddle);
    fulfillmentLabel_->setObjectName("fulfillmentPath");
    folderText->addWidget(fulfillmentLabel_);
    folderRow->addLayout(folderText, 1);
    auto* browse = new QPushButton(tr("Browse..."), pollingRows_);
    browse->setObjectName("fulfillmentBrowseButton");
    // In a dialog an auto-default button takes over Enter when it has the focus. Turning that off
    // here and on Clear leaves Enter to the Save button, which is the default.
    browse->setAutoDefault(false);
    folderRow->addWidget(browse);
    fulfillmentClear_ = new QPushButton(tr("Clear"), pollingRows_);
    fulfillmentClear_->setObjectName("fulfillmentClearButton");
    fulfillmentClear_->setAutoDefault(false);
    setTone(*fulfillmentClear_, TextTone::secondary);
    folderRow->addWidget(fulfillmentClear_);
    rows->addLayout(folderRow);
    column->addWidget(pollingRows_);

    // toggled also fires when fill() sets the box from code, and showVisibility() touches widgets
    // of sections built later. The box must therefore keep its state until build() has finished.
    connect(pollingToggle_, &QCheckBox::toggled, this, &PrintingPane::showVisibility);
    connect(browse, &QPushButton::clicked, this, &PrintingPane::chooseFulfillmentFolder);
    // Empties the pane's copy alone; the stored path changes when Save writes the batch.
    connect(fulfillmentClear_, &QPushButton::clicked, this, [this] {
        fulfillmentPath_.clear();
        showFulfillment();
    });
    connect(codeBlock_, &StationCodeBlock::checkRequested, this, &PrintingPane::checkCode);
    connect(codeBlock_, &StationCodeBlock::returnPressed, this, &PrintingPane::save);
    // saveError_ is still null when this is connected, as buildBottomBar() runs last. The lambda
    // reads the member when the signal arrives, so no code edit may be signalled during build().
    connect(codeBlock_, &StationCodeBlock::codeEdited, this, [this] { saveError_->hide(); });
    connect(pollInterval_, &QLineEdit::returnPressed, this, &PrintingPane::save);
    return box;
}

QWidget* PrintingPane::buildReceiptSection(QWidget* parent) {
    auto* box = titledSection(tr("Receipt Printer"), parent);
    auto* column = new QVBoxLayout(box);
    receiptToggle_ = toggle("receiptToggle", tr("Enable receipt printing"), box);
    column->addWidget(receiptToggle_);
    receiptPicker_ = new PrinterPicker("receiptPrinterPicker", box);
    column->addWidget(receiptPicker_);
    connect(receiptToggle_, &QCheckBox::toggled, this, &PrintingPane::showVisibility);
    connect(receiptPicker_, &PrinterPicker::refreshClicked, this, &PrintingPane::refreshPrinters);
    return box;
}

// The radio buttons and the package list are views of orderSheetOutput_ and orderSheetPlu_. User
// actions write the strings, showVisibility() and showPackages() write the widgets, and Save reads
// the strings.
QWidget* PrintingPane::buildOrderSheetSection(QWidget* parent) {
    auto* box = titledSection(tr("Order Sheet"), parent);
    auto* column = new QVBoxLayout(box);
    sheetToggle_ = toggle("orderSheetToggle", tr("Enable order sheets"), box);
    column->addWidget(sheetToggle_);
    column->addWidget(toneCaption("orderSheetCaption",
                                  tr("Prints a one-page summary of a remote order \u2014 the photo code, where it's "
                                     "going, the prints in it, and thumbnails \u2014 onto a sheet of your photo media. "
                                     "Choose a single full-page package for the media size; the summary fills it."),
                                  TextTone::secondary, box));
    // Holds the media rows, the sheet printer and the hold rows. Each keeps its own visible flag
    // while this parent is hidden, so switching order sheets back on restores the right
    // combination.
    sheetRows_ = new QWidget(box);
    auto* rows = new QVBoxLayout(sheetRows_);
    rows->setContentsMargins(0, 0, 0, 0);
    auto* outputForm = new QFormLayout;
    auto* outputs = new QVBoxLayout;
    mediaOutput_ = new QRadioButton(tr("Photo media"), sheetRows_);
    mediaOutput_->setObjectName("mediaOutputRadio");
    cupsOutput_ = new QRadioButton(tr("System printer (CUPS)"), sheetRows_);
    cupsOutput_->setObjectName("cupsOutputRadio");
    // The group is exclusive, as is the default: checking one button unchecks the other, and the
    // checked one cannot be unchecked directly. showVisibility() relies on this.
    auto* group = new QButtonGroup(sheetRows_);
    group->addButton(mediaOutput_);
    group->addButton(cupsOutput_);
    outputs->addWidget(mediaOutput_);
    outputs->addWidget(cupsOutput_);
    outputForm->addRow(tr("Print to:"), outputs);
    rows->addLayout(outputForm);

    mediaRows_ = new QWidget(sheetRows_);
    auto* mediaForm = new QFormLayout(mediaRows_);
    mediaForm->setContentsMargins(0, 0, 0, 0);
    mediaPicker_ = new QComboBox(mediaRows_);
    mediaPicker_->setObjectName("mediaPackagePicker");
    mediaForm->addRow(tr("Media package:"), mediaPicker_);
    mediaWarning_ = new ToneLine(mediaRows_);
    mediaWarning_->setObjectName("mediaWarning");
    // The text is set once here; afterwards showVisibility() just shows or hides the line,
    // depending on whether a package code is chosen.
    mediaWarning_->showLine("exclamationmark.triangle.fill", TextTone::orange,
                            tr("Pick the package whose media the sheet prints on."));
    mediaForm->addRow(mediaWarning_);
    rows->addWidget(mediaRows_);
    sheetPicker_ = new PrinterPicker("sheetPrinterPicker", sheetRows_);
    rows->addWidget(sheetPicker_);

    autoPrintToggle_ = toggle("autoPrintToggle", tr("Print a sheet automatically for each order"), sheetRows_);
    rows->addWidget(autoPrintToggle_);
    holdRows_ = new QWidget(sheetRows_);
    auto* holdForm = new QFormLayout(holdRows_);
    holdForm->setContentsMargins(0, 0, 0, 0);
    holdSeconds_ = numberField("holdSecondsField", holdRows_);
    holdSeconds_->setAccessibleName(tr("Wait before printing (seconds)"));
    holdForm->addRow(tr("Wait before printing (seconds):"),
                     withRefusalLine(holdSeconds_, checkBy(typed_fields::orderSheetHoldSeconds), holdRows_));
    holdForm->addRow(toneCaption("holdCaption",
                                 tr("A short wait groups a multi-item order into one sheet. The timer restarts as each "
                                    "item arrives."),
                                 TextTone::secondary, holdRows_));
    rows->addWidget(holdRows_);
    column->addWidget(sheetRows_);

    connect(sheetToggle_, &QCheckBox::toggled, this, &PrintingPane::showVisibility);
    connect(autoPrintToggle_, &QCheckBox::toggled, this, &PrintingPane::showVisibility);
    // clicked comes from the user and not from setChecked(), so showing a stored value never
    // writes it back. A stored output of neither known word appears as photo media, yet is saved
    // unchanged until a radio button is clicked.
    connect(mediaOutput_, &QRadioButton::clicked, this, [this] {
        orderSheetOutput_ = kMediaOutput;
        showVisibility();
    });
    connect(cupsOutput_, &QRadioButton::clicked, this, [this] {
        orderSheetOutput_ = kCupsOutput;
        showVisibility();
    });
    // activated is likewise sent for a user's choice only. With currentIndexChanged, the clear()
    // and refill in showPackages() would overwrite orderSheetPlu_ before the stored code could be
    // looked up.
    connect(mediaPicker_, &QComboBox::activated, this, [this](int index) {
        orderSheetPlu_ = mediaPicker_->itemData(index).toString().toStdString();
        // Choosing a package removes the warning and choosing "Not set" brings it back, as that
        // row's data turns into an empty code.
        showVisibility();
    });
    // Either picker's refresh button reloads both, since one printer list serves the two.
    connect(sheetPicker_, &PrinterPicker::refreshClicked, this, &PrintingPane::refreshPrinters);
    connect(holdSeconds_, &QLineEdit::returnPressed, this, &PrintingPane::save);
    return box;
}

QWidget* PrintingPane::buildCustomerSection(QWidget* parent) {
    auto* box = titledSection(tr("Customer Details"), parent);
    auto* column = new QVBoxLayout(box);
    detailsCustomerToggle_ = toggle("orderDetailsCustomerToggle", tr("Show customer details in order details"), box);
    column->addWidget(detailsCustomerToggle_);
    sheetCustomerToggle_ = toggle("sheetCustomerToggle", tr("Print customer details on the order sheet"), box);
    column->addWidget(sheetCustomerToggle_);
    column->addWidget(toneCaption("customerCaption",
                                  tr("Customer details are the name, phone, email, and shipping address from the "
                                     "online order. Turn these off to keep that information off the printed sheet, or "
                                     "hidden in the order details on screen."),
                                  TextTone::secondary, box));
    return box;
}

QWidget* PrintingPane::buildBottomBar() {
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    saveError_ = toneCaption("saveError", QString(), TextTone::red, bar);
    saveError_->hide();
    row->addWidget(saveError_, 1);
    // While the error is hidden this spacer takes the free width and keeps Save at the right edge;
    // once the error shows, its stretch of 1 wins the room.
    row->addStretch(0);
    savedLabel_ = new SavedLabel(bar);
    savedLabel_->hide();
    row->addWidget(savedLabel_);
    saveButton_ = new QPushButton(tr("Save"), bar);
    saveButton_->setObjectName("saveButton");
    // Enter in the surrounding dialog presses Save. The number fields and the code block also
    // connect their own returnPressed to save().
    saveButton_->setDefault(true);
    connect(saveButton_, &QPushButton::clicked, this, &PrintingPane::save);
    row->addWidget(saveButton_);
    return bar;
}

void PrintingPane::fill() {
    // Without settings the form stays as built; save() returns early in the same case, so these
    // defaults are never stored.
    if (!services_.settings) return;
    const AppSettings& settings = *services_.settings;
    pollingToggle_->setChecked(settings.remotePrintEnabled());
    const auto interval = settings.remotePrintPollInterval();
    // A stored interval below 1 is shown as 30: 0 gives "30", while 5 gives "5". The field is what
    // Save reads, so the replacement is stored with the next accepted Save.
    pollInterval_->setText(QString::number(interval < 1 ? 30 : interval));
    fulfillmentPath_ = settings.onlineFulfillmentPath();
    receiptToggle_->setChecked(settings.receiptPrinterEnabled());
    receiptPicker_->setValue(settings.receiptPrinterName());
    sheetToggle_->setChecked(settings.orderSheetEnabled());
    autoPrintToggle_->setChecked(settings.orderSheetAutoPrint());
    orderSheetPlu_ = settings.orderSheetPackagePlu();
    holdSeconds_->setText(QString::number(settings.orderSheetHoldSeconds()));
    orderSheetOutput_ = settings.orderSheetOutput();
    sheetPicker_->setValue(settings.orderSheetPrinterName());
    sheetCustomerToggle_->setChecked(settings.orderSheetPrintCustomerDetails());
    detailsCustomerToggle_->setChecked(settings.orderDetailsShowCustomerDetails());
    // packages_ is still empty when the constructor gets here, so a stored code shows as no
    // selection at first. loadPackages() calls this again once the rows have arrived.
    showPackages();
    showFulfillment();
    // Needed even though the switches call it themselves: setChecked() signals nothing when the
    // state does not change, so with every switch off no earlier call would have hidden the rows.
    // Earlier calls may also have run before orderSheetOutput_ was read.
    showVisibility();
}

// Works out every dependent row afresh from the switches and member strings, so it may be called
// at any time after build() and any number of times. The radio buttons have no toggled connection,
// so setting them here does not call back into it.
void PrintingPane::showVisibility() {
    pollingRows_->setVisible(pollingToggle_->isChecked());
    receiptPicker_->setVisible(receiptToggle_->isChecked());
    sheetRows_->setVisible(sheetToggle_->isChecked());
    const bool cups = orderSheetOutput_ == kCupsOutput;
    // Any other stored text prints on media, as the sheet service reads it.
    cupsOutput_->setChecked(cups);
    // Both calls are needed. Going from CUPS to media, setChecked(false) on the checked CUPS
    // button is ignored by the exclusive group, and checking media is what clears it. Going the
    // other way, checking CUPS already clears media.
    mediaOutput_->setChecked(!cups);
    mediaRows_->setVisible(!cups);
    // Tests the code and not the list's selection: a stored code missing from the list shows no
    // selection but raises no warning. With CUPS chosen the hidden parent keeps the line out of
    // sight either way.
    mediaWarning_->setVisible(orderSheetPlu_.empty());
    sheetPicker_->setVisible(cups);
    holdRows_->setVisible(autoPrintToggle_->isChecked());
}

// Call after each change of fulfillmentPath_; text, tone and the Clear button all follow from
// whether it is empty.
void PrintingPane::showFulfillment() {
    const bool unset = fulfillmentPath_.empty();
    fulfillmentLabel_->setText(unset ? tr("Not set (will use Jobs/Pending)") : text(fulfillmentPath_));
    setTone(*fulfillmentLabel_, unset ? TextTone::orange : TextTone::secondary);
    fulfillmentClear_->setVisible(!unset);
}

void PrintingPane::showPackages() {
    mediaPicker_->clear();
    // This row carries a null string, which compares equal to an empty orderSheetPlu_, so
    // findData() selects it when no package is stored.
    mediaPicker_->addItem(tr("Not set"), QString());
    for (const auto& [plu, name] : packages_) mediaPicker_->addItem(text(name), text(plu));
    // A stored code the list does not hold shows as no selection and is saved unchanged.
    mediaPicker_->setCurrentIndex(mediaPicker_->findData(text(orderSheetPlu_)));
}

}  // namespace mevo
