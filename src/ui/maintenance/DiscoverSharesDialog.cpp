/*
 * Shows one of three pages in a stacked widget: a busy bar, a scrolling list of share buttons, or
 * a hint that nothing was found. The caller drives it, with showSearching() while a browse runs
 * and showShares() when the results are in; an empty result selects the hint. The shares are kept
 * in a member because the row buttons refer to them by index, so list and rows are always replaced
 * together. A click only emits sharePicked and leaves the dialog open.
 */
#include "ui/maintenance/DiscoverSharesDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <memory>

#include "ui/common/AccessibleTextRole.h"
#include "ui/common/SymbolIcons.h"
#include "ui/common/ToneLine.h"

namespace mevo {

namespace {

constexpr int kWidth = 420;
constexpr int kListHeight = 200;

// Indexes into body_, so they must follow the order in which the constructor adds the pages: the
// busy row is 0, the list 1, the hint 2.
enum Page { searching, found, nothing };

}  // namespace

DiscoverSharesDialog::DiscoverSharesDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("DiscoverSharesDialog");
    setWindowModality(Qt::WindowModal);
    setWindowTitle(tr("Discover on network"));
    setFixedWidth(kWidth);
    auto* column = new QVBoxLayout(this);

    auto* heading = new QLabel(tr("Shared computers on your network"), this);
    heading->setObjectName("heading");
    markAsHeading(*heading);
    QFont bold = heading->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.15);
    heading->setFont(bold);
    column->addWidget(heading);

    body_ = new QStackedWidget(this);
    auto* searchingPage = new QWidget(body_);
    auto* searchingRow = new QHBoxLayout(searchingPage);
    auto* spinner = new QProgressBar(searchingPage);
    // An empty range turns the bar into a busy indicator with no percentage.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedSize(32, 8);
    searchingRow->addWidget(spinner);
    auto* searchingText = new QLabel(tr("Searching\u2026"), searchingPage);
    searchingText->setObjectName("searchingText");
    searchingRow->addWidget(searchingText);
    searchingRow->addStretch(1);
    body_->addWidget(searchingPage);

    auto* scroll = new QScrollArea(body_);
    scroll->setWidgetResizable(true);
    scroll->setMinimumHeight(kListHeight);
    list_ = new QWidget(scroll);
    list_->setObjectName("shareList");
    rows_ = new QVBoxLayout(list_);
    // The stretch stays the last item for good and pushes the rows to the top; showShares()
    // inserts above it and never removes it.
    rows_->addStretch(1);
    scroll->setWidget(list_);
    body_->addWidget(scroll);

    body_->addWidget(toneCaption("nothingFound",
                                 tr("Nothing found. Make sure the other computer has File Sharing turned on and is on "
                                    "the same network."),
                                 TextTone::secondary, body_));
    column->addWidget(body_);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    auto* done = new QPushButton(tr("Done"), this);
    done->setObjectName("doneButton");
    done->setDefault(true);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    bottom->addWidget(done);
    column->addLayout(bottom);
    showSearching();
}

// Only switches the page: rows of an earlier browse stay in the hidden list until the next
// showShares().
void DiscoverSharesDialog::showSearching() { body_->setCurrentIndex(searching); }

// Deletes the old buttons at once, so a slot on sharePicked must not call this: it would destroy
// the button being clicked and the share it was handed.
void DiscoverSharesDialog::showShares(const std::vector<NetworkShareService::DiscoveredShare>& shares) {
    while (rows_->count() > 1) {
        const std::unique_ptr<QLayoutItem> item(rows_->takeAt(0));
        // takeAt() gives up only the layout item; the button is still a child of list_ and would
        // stay on screen if it were not deleted too.
        const std::unique_ptr<QWidget> row(item->widget());
    }
    shares_ = shares;
    for (std::size_t i = 0; i < shares_.size(); ++i) {
        // A share's name comes from the network: shown as plain text.
        auto* row = new QPushButton(list_);
        row->setObjectName("shareRow");
        row->setFlat(true);
        // Keeps Enter on the Done button even while a row has the focus.
        row->setAutoDefault(false);
        // The button has no text of its own, only child labels, so a screen reader needs the name
        // here.
        row->setAccessibleName(QString::fromStdString(shares_[i].name));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(6, 2, 6, 2);
        auto* icon = new QLabel(row);
        const int side = fontMetrics().height();
        icon->setPixmap(symbolIcon("folder").pixmap(side, side));
        line->addWidget(icon);
        auto* name = new QLabel(QString::fromStdString(shares_[i].name), row);
        name->setObjectName("shareName");
        name->setTextFormat(Qt::PlainText);
        line->addWidget(name, 1);
        auto* chevron = toneCaption("chevron", QStringLiteral("\u203A"), TextTone::secondary, row);
        line->addWidget(chevron);
        // A push button sizes itself by its own text and icon, not by a layout inside it; without
        // this the labels could be cut off.
        row->setMinimumHeight(line->sizeHint().height());
        // The index stays valid because the rows are rebuilt whenever shares_ changes.
        connect(row, &QPushButton::clicked, this, [this, i] { Q_EMIT sharePicked(shares_[i]); });
        rows_->insertWidget(rows_->count() - 1, row);
    }
    body_->setCurrentIndex(shares_.empty() ? nothing : found);
}

}  // namespace mevo
