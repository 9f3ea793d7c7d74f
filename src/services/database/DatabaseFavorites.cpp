/*
 * Keeps a list of favourite image ids for each code. Reading returns the ids in order of creation
 * time. Saving replaces the whole list inside one transaction: the old rows are deleted, the new
 * ones inserted, and the result of the callback decides whether both steps are kept.
 */
#include "platform/Log.h"
#include "services/database/DatabaseService.h"

namespace mevo {

using Step = sqlite::Statement::Step;

std::vector<std::string> DatabaseService::favorites(const std::string& code) {
    std::lock_guard lock(mutex_);
    auto statement = prepare("SELECT image_id FROM favorites WHERE code = ? ORDER BY created_at", "favorites");
    // A statement that cannot be prepared gives the same empty list as a code without favourites.
    if (!statement) return {};
    statement->bindText(1, code);
    std::vector<std::string> imageIds;
    while (statement->step() == Step::row) imageIds.push_back(statement->text(0));
    return imageIds;
}

bool DatabaseService::setFavorites(const std::string& code, const std::vector<std::string>& imageIds) {
    std::lock_guard lock(mutex_);
    // All or nothing: on any failure the transaction rolls back and the old list stays.
    const auto failed = [&](const std::string& message) {
        // Returning false from here lets each failing step log its message and end the transaction
        // in one statement.
        logError("DATABASE setFavorites: " + message);
        return false;
    };
    return inTransaction(
        [&] {
            auto removal = prepare("DELETE FROM favorites WHERE code = ?");
            if (!removal) return failed(db_.errorMessage());
            removal->bindText(1, code);
            if (removal->step() != Step::done) return failed(removal->errorMessage());
            // An empty list skips this loop, so saving it simply clears the code's favourites.
            for (const auto& imageId : imageIds) {
                // OR IGNORE skips an id that conflicts with a stored row and still finishes as
                // done, so a repeated id does not undo the whole save.
                auto insert = prepare("INSERT OR IGNORE INTO favorites (code, image_id) VALUES (?, ?)");
                if (!insert) return failed(db_.errorMessage());
                insert->bindText(1, code);
                insert->bindText(2, imageId);
                if (insert->step() != Step::done) return failed(insert->errorMessage());
            }
            return true;
        },
        "setFavorites");
}

}  // namespace mevo
