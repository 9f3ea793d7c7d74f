#include "ui/themebuilder/advanced/kit/StoredColorWell.h"

#include <QToolButton>

#include "models/ThemeColors.h"
#include "ui/themebuilder/ColorWell.h"
#include "ui/themebuilder/advanced/kit/InspectorKit.h"

namespace mevo {

StoredColorWell::StoredColorWell(ColorWell* well, Write write, Snapshot snapshot)
    : QObject(well), well_(well), write_(std::move(write)), snapshot_(std::move(snapshot)) {
    // The press comes before the picker opens: the draft then is what a cancel restores.
    if (auto* swatch = well_->findChild<QToolButton*>("colorSwatch")) {
        connect(swatch, &QToolButton::pressed, this, [this] {
            restore_ = snapshot_();
            shownAtOpen_ = well_->colorText();
        });
    }
    connect(well_, &ColorWell::colorTextEdited, this, &StoredColorWell::edited);
}

void StoredColorWell::show(const QColor& shown) {
    const auto text = QString::fromStdString(hexFromColor({shown.redF(), shown.greenF(), shown.blueF()}));
    showQuietly(well_, [&](ColorWell& well) { well.setColorText(text); });
}

void StoredColorWell::edited(const QString& text) {
    // The well only ever goes back to the text it opened on when the picker was cancelled.
    if (restore_ && text == shownAtOpen_) {
        restore_();
        return;
    }
    write_(text.toStdString());
}

}  // namespace mevo
