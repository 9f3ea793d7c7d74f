/*
 * Lays out one folder line with its title, path, access mark, browse button and failure text. The
 * row holds no state beyond its widgets: the owner pushes text in through showFolder() and
 * showFailure(), and the two getters read it back from the labels. Browsing is only signalled;
 * picking a folder and granting access are left to the owner.
 */
#include "ui/maintenance/FolderSyncFolderRow.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "ui/common/ElidedLabel.h"
#include "ui/common/TintedSymbol.h"
#include "ui/common/ToneColors.h"
#include "ui/common/ToneLine.h"

namespace mevo {

FolderSyncFolderRow::FolderSyncFolderRow(const QString& title, const QString& help, QWidget* parent)
    : QWidget(parent) {
    setToolTip(help);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(2);

    auto* heading = toneCaption("rowTitle", title, TextTone::primary, this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    grid->addWidget(heading, 0, 0);

    // Eliding in the middle keeps both the start of a long path and its last folder readable.
    value_ = new ElidedLabel(QString(), this, Qt::ElideMiddle);
    value_->setObjectName("rowValue");
    QFont small = value_->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    value_->setFont(small);
    setTone(*value_, TextTone::secondary);
    grid->addWidget(value_, 1, 0);

    mark_ = new QLabel(this);
    mark_->setObjectName("accessMark");
    mark_->setAccessibleName(tr("Access granted"));
    mark_->setToolTip(tr("Access granted"));
    const int side = fontMetrics().height();
    mark_->setPixmap(tintedSymbol("checkmark.circle.fill", toneColor(TextTone::green, palette()), side));
    // The mark and the button span the title and path rows, which centres them; the failure text
    // gets a third row across all columns.
    grid->addWidget(mark_, 0, 1, 2, 1, Qt::AlignVCenter);

    auto* browse = new QPushButton(tr("Browse\u2026"), this);
    browse->setObjectName("browseButton");
    browse->setAccessibleName(tr("Browse for %1").arg(title));
    browse->setAutoDefault(false);
    connect(browse, &QPushButton::clicked, this, &FolderSyncFolderRow::browseClicked);
    grid->addWidget(browse, 0, 2, 2, 1, Qt::AlignVCenter);

    failure_ = toneCaption("grantFailure", QString(), TextTone::red, this);
    failure_->hide();
    grid->addWidget(failure_, 2, 0, 1, 3);
    grid->setColumnStretch(0, 1);
}

void FolderSyncFolderRow::showFolder(const QString& shown, bool granted) {
    value_->setText(shown);
    mark_->setVisible(granted);
}

void FolderSyncFolderRow::showFailure(const QString& text) {
    failure_->setText(text);
    failure_->setVisible(!text.isEmpty());
}

QString FolderSyncFolderRow::shownFolder() const { return value_->text(); }

// Asks whether the mark was hidden, not whether it is visible: isVisible() would also be false
// while the row itself, or a parent, is not on screen.
bool FolderSyncFolderRow::showsGranted() const { return !mark_->isHidden(); }

}  // namespace mevo
