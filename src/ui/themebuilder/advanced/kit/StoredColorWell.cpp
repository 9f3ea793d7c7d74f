#include "ui/themebuilder/advanced/kit/StoredColorWell.h"

#include <QToolButton>

#include "models/ThemeColors.h"
#include "ui/themebuilder/ColorWell.h"
#include "ui/themebuilder/advanced/kit/InspectorKit.h"

namespace mevo {

StoredColorWell::StoredColorWell(ColorWell* well, Write write) : QObject(well), well_(well), write_(std::move(write)) {
    // The press comes before the picker opens: what is stored then is what a cancel restores.
    if (auto* swatch = well_->findChild<QToolButton*>("colorSwatch")) {
        connect(swatch, &QToolButton::pressed, this, [this] {
            storedAtOpen_ = stored_;
            shownAtOpen_ = well_->colorText();
        });
    }
    connect(well_, &ColorWell::colorTextEdited, this, &StoredColorWell::edited);
}

void StoredColorWell::show(const std::optional<std::string>& stored, const QColor& shown) {
    stored_ = stored;
    const auto text = QString::fromStdString(hexFromColor({shown.redF(), shown.greenF(), shown.blueF()}));
    showQuietly(well_, [&](ColorWell& well) { well.setColorText(text); });
}

void StoredColorWell::edited(const QString& text) {
    if (text == shownAtOpen_) {
        write_(storedAtOpen_);
        return;
    }
    write_(text.toStdString());
}

}  // namespace mevo
