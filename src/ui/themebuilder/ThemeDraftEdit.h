#pragma once

#include <utility>

#include "models/Theme.h"
#include "ui/themebuilder/ThemeBuilderViewModel.h"

namespace mevo {

// One edit of the model's draft: `change` on a copy, published whole so every view of the
// model refreshes.
template <typename Change>
void editDraft(ThemeBuilderViewModel& model, Change change) {
    Theme draft = model.draft();
    change(draft);
    model.setDraft(std::move(draft));
}

}  // namespace mevo
