#pragma once

#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "models/Theme.h"
#include "models/themebuilder/ElementInspectorRules.h"
#include "ui/themebuilder/advanced/inspector/OptionalTextBlock.h"
#include "ui/themebuilder/advanced/kit/SliderRow.h"

class QToolButton;

namespace mevo {

class DialogPresenter;
class StoredColorWell;
class ThemeBuilderViewModel;

// How one element without artwork looks on the kiosk: its label text, its colours and, for
// a heading, its text size, each an override in the element's slot style of the draft.
// Built once per element; show() puts the draft in place.
class StandardLookRows : public QWidget {
    Q_OBJECT

public:
    StandardLookRows(ThemeBuilderViewModel& model, DialogPresenter& dialogs, std::string slotKey,
                     themebuilder::StandardLookKind kind, QWidget* parent = nullptr);

    void show(const Theme& draft);

private:
    using ColorField = std::optional<std::string> ThemeSlotStyle::*;
    struct ColorRow {
        ColorField field = nullptr;
        StoredColorWell* well = nullptr;
        QToolButton* reset = nullptr;
    };
    ColorRow colorRow(DialogPresenter& dialogs, ColorField field, const QString& label);
    void addSizeRow();
    template <typename T>
    void write(std::optional<T> ThemeSlotStyle::*field, std::optional<T> value);

    ThemeBuilderViewModel& model_;
    std::string slot_;
    themebuilder::StandardLookKind kind_;
    OptionalTextBlock label_;
    std::vector<ColorRow> colors_;
    SliderRow size_;
    QToolButton* resetSize_ = nullptr;
};

}  // namespace mevo
