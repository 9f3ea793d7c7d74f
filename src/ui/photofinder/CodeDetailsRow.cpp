/*
 * Shows the email line and the packages line of one code, reading everything from the
 * PhotoFinderView it refers to, which must outlive it. refresh boils what the lines would show
 * down to one text and rebuilds them only when that text differs from the last. Clicks change
 * nothing here: they go to the view, and the lines follow at the next refresh.
 */
#include "ui/photofinder/CodeDetailsRow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "models/PhotoFinderRules.h"
#include "models/TextTone.h"
#include "ui/common/FixedColors.h"
#include "ui/common/OutsideText.h"
#include "ui/common/ToneColors.h"
#include "ui/photofinder/PackageChipRow.h"
#include "ui/photofinder/PhotoFinderView.h"
#include "ui/photofinder/TileArt.h"

namespace mevo {
namespace {

// The icon is tinted from the palette passed in, at the time of the call; a rebuild of the line
// picks up a new one.
QLabel* symbolIconLabel(TileArt& art, std::string_view symbol, const QPalette& palette, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setPixmap(art.symbol(symbol, systemSecondaryColor(palette), 12));
    return label;
}

// The faintest text: what is missing.
QLabel* tertiaryLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QPalette faint = label->palette();
    faint.setColor(QPalette::WindowText, withOpacity(systemSecondaryColor(faint), 0.6));
    label->setPalette(faint);
    return label;
}

// The button has an icon and no text, so the tip also serves as its accessible name.
QToolButton* symbolButton(TileArt& art, std::string_view symbol, const QString& tip, const char* name, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setIcon(art.symbol(symbol, systemSecondaryColor(parent->palette()), 14));
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    return button;
}

// No margins of its own: the column in the constructor already insets each line by 16 and spaces
// the lines by 5.
QHBoxLayout* lineLayout(QWidget* line) {
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    return row;
}

}  // namespace

CodeDetailsRow::CodeDetailsRow(PhotoFinderView& view, std::string code, QWidget* parent)
    : QWidget(parent), view_(view), code_(std::move(code)) {
    setObjectName("CodeDetailsRow");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 0, 16, 6);
    column->setSpacing(5);
    // Comes last, because refresh works on the layout created above.
    refresh();
}

void CodeDetailsRow::refresh() {
    const bool any = view_.showEmail() || view_.showPackages() || view_.showViewed();
    // Set before the early return below, because showViewed counts towards visibility but is not
    // part of the compared text.
    setVisible(any);
    // What the lines show, as one text: nothing is rebuilt while it stays the same.
    std::string shown = std::to_string(view_.showEmail()) + std::to_string(view_.showPackages());
    // A masked address with packages off gives "10|address|m". Revealing it turns the "m" into
    // "r", so the texts differ and the line is rebuilt.
    if (const auto email = view_.codeEmails().find(code_); email != view_.codeEmails().end()) {
        shown += "|" + email->second + (view_.emailRevealed().count(code_) ? "|r" : "|m");
    }
    // Each job adds its id, label and image path, so a change in one of them rebuilds the chips.
    // An empty job list adds nothing, just like a code without an entry, and both lead to the same
    // line.
    if (const auto jobs = view_.codeJobs().find(code_); jobs != view_.codeJobs().end()) {
        for (const auto& item : jobs->second) shown += "|" + item.jobId + "/" + reprintLabel(item) + "/" + item.imagePath;
    }
    // The text holds at least the two switches, so it never equals the initially empty shown_ and
    // the first call goes on to build.
    if (shown == shown_ && layout()->count() > 0) return;
    shown_ = shown;
    // The lines go later: the button being clicked may be one of them. Out of the tree now,
    // so nothing finds the old lines meanwhile.
    while (auto* item = layout()->takeAt(0)) {
        if (auto* line = item->widget()) {
            line->hide();
            line->setParent(nullptr);
            line->deleteLater();
        }
        // takeAt hands over the layout item, which does not own its widget: the item is deleted
        // here, the widget by deleteLater once control is back in the event loop.
        delete item;
    }
    if (view_.showEmail()) layout()->addWidget(emailLine());
    if (view_.showPackages()) layout()->addWidget(packagesLine());
}

// Builds one of two forms: a code without an address gets a faint note and an add button, a code
// with one gets the address as a button that switches masking, and an edit button.
QWidget* CodeDetailsRow::emailLine() {
    auto* line = new QWidget(this);
    line->setObjectName("emailLine");
    auto* row = lineLayout(line);
    row->addWidget(symbolIconLabel(view_.tileArt(), "envelope", palette(), line));
    const auto found = view_.codeEmails().find(code_);
    if (found == view_.codeEmails().end()) {
        auto* none = tertiaryLabel(tr("No email on file"), line);
        none->setObjectName("noEmailLabel");
        row->addWidget(none);
        auto* add = symbolButton(view_.tileArt(), "plus.circle", tr("Add email address"), "addEmailButton", line);
        // The empty address tells the editor call that there is nothing to start from.
        connect(add, &QToolButton::clicked, this, [this] { view_.editEmail(code_, {}); });
        row->addWidget(add);
    } else {
        // Copied out of the view's map, so the edit handler below can keep its own copy even if
        // the map changes before the click.
        const std::string address = found->second;
        const bool revealed = view_.emailRevealed().count(code_) > 0;
        auto* shown = new QToolButton(line);
        shown->setObjectName("emailButton");
        shown->setAutoRaise(true);
        // A guest's address may hold "&": shown as typed, never a shortcut.
        shown->setText(mnemonicEscaped(QString::fromStdString(revealed ? address : maskedEmail(address))));
        shown->setAccessibleName(QString::fromStdString(revealed ? address : maskedEmail(address)));
        if (!revealed) setTone(*shown, TextTone::secondary);
        shown->setToolTip(revealed ? tr("Tap to mask") : tr("Tap to reveal"));
        connect(shown, &QToolButton::clicked, this, [this] { view_.toggleEmailRevealed(code_); });
        row->addWidget(shown);
        auto* edit = symbolButton(view_.tileArt(), "pencil.circle", tr("Edit email address"), "editEmailButton", line);
        connect(edit, &QToolButton::clicked, this, [this, address] { view_.editEmail(code_, address); });
        row->addWidget(edit);
    }
    row->addStretch(1);
    return line;
}

// With jobs the chip row is the whole line, and its handler passes the chosen item and code on to
// the view. A missing entry and an empty list both fall through to the faint note.
QWidget* CodeDetailsRow::packagesLine() {
    const auto found = view_.codeJobs().find(code_);
    if (found != view_.codeJobs().end() && !found->second.empty()) {
        return new PackageChipRow(reprintChips(found->second), code_,
                                  [this](const ReprintItem& item, const std::string& code) { view_.reprint(item, code); },
                                  this);
    }
    auto* line = new QWidget(this);
    line->setObjectName("packagesLine");
    auto* row = lineLayout(line);
    auto* icon = new QLabel(line);
    icon->setPixmap(view_.tileArt().symbol("shippingbox", withOpacity(systemSecondaryColor(palette()), 0.6), 12));
    row->addWidget(icon);
    auto* none = tertiaryLabel(tr("No packages ordered today"), line);
    none->setObjectName("noPackagesLabel");
    row->addWidget(none);
    row->addStretch(1);
    return line;
}

}  // namespace mevo
