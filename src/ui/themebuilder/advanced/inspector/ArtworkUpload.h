#pragma once

#include <QFuture>
#include <filesystem>
#include <optional>
#include <string>

namespace mevo {

class ThemeBuilderViewModel;

// An image staff chose for an element: first into the media library when the model has
// one, then, whether or not that worked, the chosen file itself onto the element. Finishes
// after both; the second step runs even when the view that started it has gone.
QFuture<void> uploadArtwork(ThemeBuilderViewModel& model, const std::filesystem::path& file,
                            const std::string& slotKey, const std::optional<std::string>& language);

}  // namespace mevo
