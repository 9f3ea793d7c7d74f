/*
 * Wraps the real atomic file write in a switch. Writer and object share one state, so flipping the
 * switch also affects writers already handed out.
 */
#include "support/FailingSettingsFile.h"

#include "platform/AtomicFile.h"

namespace mevo::testing {

FailingSettingsFile::FailingSettingsFile(std::string error) { state_->error = std::move(error); }

SettingsStore::FileWriter FailingSettingsFile::writer() const {
    return [state = state_](const std::filesystem::path& file, std::string_view text) -> std::optional<std::string> {
        if (state->failing) return state->error;
        return writeFileAtomically(file, text, 0600);
    };
}

}  // namespace mevo::testing
