#pragma once

#include <QWidget>
#include <optional>
#include <string>
#include <string_view>

#include "models/Theme.h"

#include "ui/themebuilder/advanced/inspector/OptionalTextBlock.h"

namespace mevo {

class ThemeBuilderViewModel;

// The e-mail entry screen's own headline and body text, draft edits that wait for Save.
class ScreenCopyPanel : public QWidget {
    Q_OBJECT

public:
    explicit ScreenCopyPanel(ThemeBuilderViewModel& model, QWidget* parent = nullptr);

private:
    OptionalTextBlock textBlock(std::optional<std::string> Theme::*field, std::string_view name,
                                const OptionalTextTexts& texts);
    void showDraft();

    ThemeBuilderViewModel& model_;
    OptionalTextBlock headline_;
    OptionalTextBlock body_;
};

}  // namespace mevo
