// Turning photos and moving photos to another photo code.
#include <algorithm>
#include <sys/stat.h>

#include "platform/FileMove.h"
#include "platform/LocaleFormat.h"
#include "platform/Unicode.h"
#include "services/images/ImageIdentity.h"
#include "services/images/ImageRotation.h"
#include "services/images/ImageService.h"
#include "services/images/PhotoFileGuards.h"

namespace mevo {
namespace {

constexpr std::chrono::duration<double> kInUseWindow{5.0};
constexpr int kMaxRenameSuffix = 10'000;

ImageMutationResponse refusal(std::string message) {
    return ImageMutationResponse{false, 0, 0, std::move(message)};
}

ImageMutationResponse outcome(std::int64_t changed, std::int64_t skipped, const char* skippedNote) {
    ImageMutationResponse response{changed > 0, changed, skipped, std::nullopt};
    if (skipped > 0) response.message = std::to_string(skipped) + skippedNote;
    return response;
}

// A code becomes the start of file names: a NUL would cut them, and a leading "." would
// hide them from the index.
bool isUsableCode(std::string_view code) {
    if (code.empty() || code.front() == '.') return false;
    if (code.find_first_of("_/") != std::string_view::npos) return false;
    return std::none_of(code.begin(), code.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7f;
    });
}

// "<code><from the first '_' of the old stem>[_r<n>].<old extension>"
std::string renamedFileName(std::string_view oldName, std::string_view code, int suffix) {
    const auto dot = oldName.rfind('.');
    const std::string_view stem = dot == std::string_view::npos ? oldName : oldName.substr(0, dot);
    const auto underscore = stem.find('_');
    std::string name(code);
    if (underscore != std::string_view::npos) name += stem.substr(underscore);
    if (suffix > 0) name += "_r" + std::to_string(suffix);
    if (dot != std::string_view::npos) name += oldName.substr(dot);
    return name;
}

}  // namespace

bool ImageService::isInUse(const std::filesystem::path& file) const {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) return false;
    using namespace std::chrono;
    const auto modified = Clock::TimePoint(
        duration_cast<Clock::TimePoint::duration>(seconds(info.st_mtim.tv_sec) + nanoseconds(info.st_mtim.tv_nsec)));
    const auto now = clock_->now();
    return modified > now || now - modified < kInUseWindow;
}

ImageMutationResponse ImageService::rotate(const std::vector<std::string>& ids, int degrees) {
    if (degrees != 90 && degrees != -90 && degrees != 180) return refusal("Unsupported angle");
    std::vector<std::filesystem::path> photos;
    {
        const auto index = currentIndex();
        for (const auto& id : ids) {
            if (const auto location = index->files.find(id); location != index->files.end()) photos.push_back(location->second);
        }
    }
    std::int64_t rotated = 0;
    std::int64_t skipped = 0;
    {
        // A job writing the guest's edits into one of these photos finishes first; the turn
        // then applies to its result and is never written over.
        const auto guards = photoGuards_->guardAll(photos);
        std::lock_guard writing(indexWriteMutex_);
        dropRetiredIndex();
        // Read again: the index may have changed while the guards were awaited. An id keeps
        // its file, so every file found now is one of those guarded.
        const auto current = currentIndex();
        std::shared_ptr<ImageIndex> next;
        for (const auto& id : ids) {
            const auto location = current->files.find(id);
            if (location == current->files.end() || isInUse(location->second) ||
                !rotateImageFile(location->second, degrees)) {
                ++skipped;
                continue;
            }
            ++rotated;
            if (!next) next = std::make_shared<ImageIndex>(*current);
            const auto record = next->records.find(id);
            if (record == next->records.end()) continue;
            if (degrees != 180) std::swap(record->second.width, record->second.height);
            std::error_code error;
            const auto size = std::filesystem::file_size(location->second, error);
            if (!error) record->second.fileSize = static_cast<std::int64_t>(size);
            record->second.hero = false;
            record->second.addOn = false;
        }
        if (next) publish(std::move(next));
    }
    logInfoLine("IMAGES rotate " + std::to_string(degrees) + "°: " + std::to_string(rotated) + " ok, " +
                std::to_string(skipped) + " skipped");
    return outcome(rotated, skipped, " file(s) skipped");
}

ImageMutationResponse ImageService::reassign(const std::vector<std::filesystem::path>& files, std::string_view newCode) {
    const std::string code = unicode::trimHorizontalWhiteSpace(newCode);
    if (!isUsableCode(code)) return refusal("Invalid code");
    std::int64_t renamed = 0;
    std::int64_t skipped = 0;
    // A job that has not yet taken a photo's guard finds it moved and counts it missing; one
    // holding it finishes before the move.
    const auto guards = photoGuards_->guardAll(files);
    {
        std::lock_guard writing(indexWriteMutex_);
        for (const auto& file : files) {
            if (isInUse(file)) {
                ++skipped;
                continue;
            }
            const std::string oldName = file.filename().string();
            std::error_code error;
            // The move itself refuses a taken name, so a file appearing between the choice
            // and the move is never overwritten; the next suffix is tried instead.
            for (int suffix = 0; suffix <= kMaxRenameSuffix; ++suffix) {
                error = moveWithoutReplacing(file, file.parent_path() / renamedFileName(oldName, code, suffix));
                if (error != std::errc::file_exists) break;
            }
            if (error) {
                ++skipped;
                logErrorLine("IMAGES rename failed " + oldName + ": " + error.message());
            } else {
                ++renamed;
            }
        }
    }
    // The reply goes out once searches already see the new names.
    if (renamed > 0) buildIndex();
    logInfoLine("IMAGES code surgery: " + std::to_string(renamed) + " renamed, " + std::to_string(skipped) +
                " skipped → " + code);
    return outcome(renamed, skipped, " file(s) skipped (in use or rename failed)");
}

ImageMutationResponse ImageService::renameCode(std::string_view oldCode, std::string_view newCode,
                                               const std::optional<std::string>& date) {
    std::vector<std::filesystem::path> files;
    const auto index = currentIndex();
    std::string folder;
    {
        std::lock_guard lock(mutex_);
        folder = date && *date != "today" ? *date : dateFolderFormatter().format(clock_->now());
    }
    const std::string prefix = folder + "/";
    const auto list = index->codes.find(lowerCode(oldCode));
    if (list != index->codes.end()) {
        for (const auto& id : list->second) {
            const auto record = index->records.find(id);
            if (record == index->records.end() || !record->second.relativePath.starts_with(prefix)) continue;
            const auto location = index->files.find(id);
            if (location != index->files.end()) files.push_back(location->second);
        }
    }
    return reassign(files, newCode);
}

}  // namespace mevo
