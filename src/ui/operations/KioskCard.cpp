/*
 * Builds one kiosk's card and updates its widgets in place as data arrives. The constructor
 * creates the whole widget tree once; after that setSession fills the guest's side, setScreens and
 * setAssignedDisplay keep the display picker, and setFrame and setAge drive the mirrored picture.
 * Frames and age meet in showFrame, which picks the colour or the grey image by the stale flag, so
 * either can arrive first. User actions leave the card as signals carrying the kiosk's id; the
 * card carries out no command itself.
 */
#include "ui/operations/KioskCard.h"

#include <QComboBox>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "models/KioskMonitorRules.h"
#include "models/PricingRecord.h"
#include "ui/common/ComboBoxName.h"
#include "ui/common/ElidedLabel.h"
#include "ui/common/OutsideText.h"
#include "ui/common/PaneWidgets.h"
#include "ui/common/StatusDisc.h"
#include "ui/common/SymbolIcons.h"
#include "ui/common/ToneColors.h"
#include "ui/operations/MirroredScreen.h"

namespace mevo {

namespace mw = monitor_widgets;

namespace {

constexpr mw::RoundedPanel::Look kCardLook{TextTone::secondary, 0.06, 0.15, 1, 10};
constexpr mw::RoundedPanel::Look kBodyLook{TextTone::secondary, 0.07, 0, 1, 6};

// The object name is set apart from the visible text, so the button can be found by name whatever
// the translation.
QPushButton* commandButton(const QString& text, std::string_view symbol, const char* name, QWidget* parent) {
    auto* button = new QPushButton(symbolIcon(symbol), text, parent);
    button->setObjectName(name);
    button->setFont(mw::scaledFont(button->font(), 0.8));
    button->setIconSize(QSize(12, 12));
    return button;
}

}  // namespace

KioskCard::KioskCard(const QString& kioskId, QWidget* parent) : RoundedPanel(kCardLook, parent), kioskId_(kioskId) {
    setObjectName("kioskCard");
    setProperty("kioskId", kioskId);
    // The effect stays disabled while the kiosk is fresh, so the card is painted directly and not
    // through an offscreen pixmap. setAge turns it on for a stale kiosk. The card owns the effect
    // once it is set.
    dimming_ = new QGraphicsOpacityEffect(this);
    dimming_->setOpacity(1);
    dimming_->setEnabled(false);
    setGraphicsEffect(dimming_);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(12);
    screen_ = new MirroredScreen(this);
    // The screen takes the stretch and the body keeps its fixed width. On a card 440 wide, two
    // margins of 12, a gap of 12 and the body's 230 leave 174 for the screen.
    row->addWidget(screen_, 1, Qt::AlignTop);

    auto* body = new mw::RoundedPanel(kBodyLook, this);
    body->setObjectName("cardBody");
    body->setFixedWidth(kBodyWidth);
    row->addWidget(body, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(8);

    auto* header = new QHBoxLayout();
    header->setSpacing(6);
    dot_ = new StatusDisc(toneColor(TextTone::green, palette()), 8, body);
    dot_->setObjectName("livenessDot");
    header->addWidget(dot_);
    // Cut to the column with the whole id in its tooltip: a kiosk names itself, at any length.
    auto* name = new ElidedLabel(kioskId.isEmpty() ? tr("Unnamed kiosk") : withoutBidiControls(kioskId), body);
    name->setObjectName("kioskName");
    name->setFont(mw::scaledFont(name->font(), 0.95, true, true));
    header->addWidget(name, 1);
    age_ = mw::plainLabel(QString(), body, "kioskAge");
    age_->setFont(mw::scaledFont(age_->font(), 0.75));
    setTone(*age_, TextTone::secondary);
    header->addWidget(age_);
    column->addLayout(header);

    displayRow_ = new QWidget(body);
    displayRow_->setObjectName("displayRow");
    auto* displayLayout = new QHBoxLayout(displayRow_);
    displayLayout->setContentsMargins(0, 0, 0, 0);
    displayLayout->setSpacing(4);
    displaySymbol_ = new QLabel(displayRow_);
    displaySymbol_->setObjectName("displaySymbol");
    displayLayout->addWidget(displaySymbol_);
    displayPicker_ = new QComboBox(displayRow_);
    displayPicker_->setObjectName("displayPicker");
    nameComboBox(*displayPicker_, tr("Screen for %1").arg(withoutBidiControls(kioskId)));
    QFont pickerFont = displayPicker_->font();
    // A font sized in pixels reports a point size of -1, which cannot be scaled, so 9 points are
    // used then.
    pickerFont.setPointSizeF(pickerFont.pointSizeF() > 0 ? pickerFont.pointSizeF() * 0.85 : 9);
    displayPicker_->setFont(pickerFont);
    displayLayout->addWidget(displayPicker_, 1);
    // The activated signal comes from the user's choice alone. Filling the picker or selecting the
    // stored assignment from code therefore never emits displayChosen. The "No screen assigned"
    // entry carries an empty string, so choosing it reports an empty name.
    connect(displayPicker_, &QComboBox::activated, this, [this](int index) {
        const QString name = displayPicker_->itemData(index).toString();
        markAssigned(!name.isEmpty());
        Q_EMIT displayChosen(kioskId_, name);
    });
    displayRow_->hide();
    // Gives the symbol its first pixmap; until this call the label is blank.
    markAssigned(false);
    column->addWidget(displayRow_);

    error_ = mw::plainLabel(QString(), body, "cardError");
    error_->setWordWrap(true);
    error_->setFont(mw::scaledFont(error_->font(), 0.8));
    setTone(*error_, TextTone::red);
    error_->hide();
    column->addWidget(error_);

    screenName_ = mw::plainLabel(QString(), body, "kioskScreen");
    screenName_->setFont(mw::scaledFont(screenName_->font(), 0.85, false, true));
    setTone(*screenName_, TextTone::secondary);
    column->addWidget(screenName_);

    code_ = mw::plainLabel(QString(), body, "kioskCode");
    code_->setFont(mw::scaledFont(code_->font(), 0.75, false, true));
    setTone(*code_, TextTone::secondary);
    code_->hide();
    column->addWidget(code_);

    column->addWidget(mw::dashedRule(body));
    // Visible from the start, as the grid below has no lines until a session brings some.
    emptyCart_ = mw::plainLabel(QStringLiteral("\u2014 cart empty \u2014"), body, "emptyCart");
    emptyCart_->setFont(mw::scaledFont(emptyCart_->font(), 0.85, false, true));
    emptyCart_->setAlignment(Qt::AlignCenter);
    setTone(*emptyCart_, TextTone::secondary);
    column->addWidget(emptyCart_);
    lines_ = new QGridLayout();
    column->addLayout(lines_);
    column->addWidget(mw::dashedRule(body));

    auto* totalRow = new QHBoxLayout();
    auto* totalWord = mw::plainLabel(QStringLiteral("TOTAL"), body);
    totalWord->setFont(mw::scaledFont(totalWord->font(), 0.85, true, true));
    totalRow->addWidget(totalWord);
    totalRow->addStretch(1);
    total_ = mw::plainLabel(QString(), body, "kioskTotal");
    total_->setFont(mw::scaledFont(total_->font(), 1.2, true, true));
    totalRow->addWidget(total_);
    column->addLayout(totalRow);
    column->addWidget(mw::dashedRule(body));

    auto* commands = new QHBoxLayout();
    commands->setSpacing(8);
    // Named with the kiosk: every card has these two.
    const QString kioskName = kioskId.isEmpty() ? tr("Unnamed kiosk") : kioskId;
    auto* idle = commandButton(tr("Return to idle"), "house", "returnToIdleButton", body);
    idle->setAccessibleName(tr("Return %1 to idle").arg(kioskName));
    // The signals carry the id as it was given, not the label's text, which may be cleaned or
    // replaced by "Unnamed kiosk".
    connect(idle, &QPushButton::clicked, this, [this] { Q_EMIT returnToIdleRequested(kioskId_); });
    commands->addWidget(idle);
    commands->addStretch(1);
    auto* restart = commandButton(tr("Restart"), "arrow.clockwise", "restartButton", body);
    restart->setAccessibleName(tr("Restart %1").arg(kioskName));
    mw::tintButton(*restart, TextTone::red);
    connect(restart, &QPushButton::clicked, this, [this] { Q_EMIT restartRequested(kioskId_); });
    commands->addWidget(restart);
    column->addLayout(commands);
}

void KioskCard::setSession(const KioskSession& session) {
    // A report equal to the last one changes nothing, so repeated reports cost one comparison.
    if (session_ && *session_ == session) return;
    // Must be worked out before session_ is overwritten on the next line. The cart lines are
    // refilled only when the items differ, so a change of screen or code alone leaves them as they
    // are.
    const bool linesChanged = !session_ || session_->items != session.items;
    session_ = session;
    screenName_->setText(QString::fromStdString(session.screen).toUpper());
    // An absent code and an empty one are treated alike: both hide the line.
    const bool hasCode = session.code && !session.code->empty();
    code_->setText(hasCode ? QStringLiteral("CODE ") + QString::fromStdString(*session.code) : QString());
    code_->setVisible(hasCode);
    total_->setText(QString::fromStdString(pricing::moneyText(session.total)));
    if (linesChanged) {
        // The parent for the line widgets is found by the object name given in the constructor;
        // renaming it there would make this lookup return null.
        mw::fillCartLines(*lines_, session.items, mw::CartLineStyle{}, findChild<QWidget*>("cardBody"));
        emptyCart_->setVisible(session.items.empty());
    }
}

void KioskCard::setScreens(const QStringList& screens) {
    // Read before clear(), which drops the entries and the selection with them. The first call
    // finds no selection, and the empty name then selects "No screen assigned".
    const QString current = displayPicker_->currentIndex() >= 0 ? displayPicker_->currentData().toString() : QString();
    displayPicker_->clear();
    displayPicker_->addItem(tr("No screen assigned"), QString());
    for (const auto& screen : screens) textTaggedWithItself(displayPicker_, screen);
    displayRow_->setVisible(!screens.isEmpty());
    setAssignedDisplay(current);
}

void KioskCard::setAssignedDisplay(const QString& name) {
    // An empty name matches the first entry, whose data is empty. For a name not in the list
    // findData returns -1, which leaves the picker without a selection.
    displayPicker_->setCurrentIndex(displayPicker_->findData(name));
    markAssigned(!name.isEmpty());
}

void KioskCard::markAssigned(bool assigned) {
    displaySymbol_->setPixmap(
        mw::tintedSymbol("display", 12, toneColor(assigned ? TextTone::blue : TextTone::secondary, palette())));
}

void KioskCard::showError(const QString& text) {
    error_->setText(text);
    error_->setVisible(!text.isEmpty());
}

// Both versions are kept, so a kiosk that turns stale or fresh between two frames changes its
// picture without a new one being decoded.
void KioskCard::setFrame(QImage colour, QImage grey) {
    colour_ = std::move(colour);
    grey_ = std::move(grey);
    showFrame();
}

void KioskCard::setAge(double ageSeconds) {
    // The label follows each tick, while everything below the early return is touched only when
    // the kiosk crosses between fresh and stale.
    age_->setText(QString::fromStdString(kiosk_monitor::lastSeenLabel(ageSeconds)));
    const bool stale = kiosk_monitor::isStale(ageSeconds);
    // stale_ starts out false, so without ageShown_ a first tick from a fresh kiosk would count as
    // no change and be skipped.
    if (ageShown_ && stale == stale_) return;
    ageShown_ = true;
    // Has to be stored before showFrame, which reads it to choose the image.
    stale_ = stale;
    dot_->setColour(toneColor(stale ? TextTone::secondary : TextTone::green, palette()));
    dimming_->setOpacity(stale ? kStaleOpacity : 1.0);
    dimming_->setEnabled(stale);
    showFrame();
}

// A disabled effect has no influence on painting, so the card then counts as fully opaque whatever
// value the effect holds.
double KioskCard::opacity() const { return dimming_->isEnabled() ? dimming_->opacity() : 1.0; }

int KioskCard::screenWidth() const { return screen_->width(); }

void KioskCard::showFrame() { screen_->setImage(stale_ ? grey_ : colour_); }

}  // namespace mevo
