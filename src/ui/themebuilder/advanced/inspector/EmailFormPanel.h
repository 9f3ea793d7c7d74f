#pragma once

#include <QWidget>
#include <optional>
#include <vector>

#include "models/Theme.h"
#include "ui/themebuilder/advanced/kit/SliderRow.h"

class QToolButton;

namespace mevo {

class ThemeBuilderViewModel;

// Where the e-mail form sits on the e-mail entry screen and how wide it is: three sliders
// over the draft, which a drag of the form on the preview moves too.
class EmailFormPanel : public QWidget {
    Q_OBJECT

public:
    explicit EmailFormPanel(ThemeBuilderViewModel& model, QWidget* parent = nullptr);

    struct Axis;

private:
    void showDraft();

    ThemeBuilderViewModel& model_;
    std::vector<SliderRow> rows_;
    QToolButton* reset_ = nullptr;
};

}  // namespace mevo
