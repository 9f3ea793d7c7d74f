// Photo-code search, day browse, the today test and hero overrides.
#include <algorithm>
#include <set>

#include "platform/InternetDateTime.h"
#include "platform/LocaleFormat.h"
#include "platform/PlainText.h"
#include "services/images/CaptureOrder.h"
#include "services/images/ImageService.h"

namespace mevo {
namespace {

// "A/B/c.jpg" gives "A" with hasMorePieces true; "c.jpg" gives "c.jpg" with false, which tells
// callers that the piece is the file itself and not a folder.
std::string_view firstPathPiece(std::string_view relativePath, bool& hasMorePieces) {
    const auto pieces = splitDroppingEmpty(relativePath, '/');
    hasMorePieces = pieces.size() >= 2;
    return pieces.empty() ? std::string_view() : pieces.front();
}

}  // namespace

std::string ImageService::todaysFolderName() {
    std::lock_guard lock(mutex_);
    return dateFolderFormatter().format(clock_->now());
}

// The caller holds mutex_, which also covers the date formatter. A dated top folder decides alone:
// a photo in yesterday's folder isn't today's even if its file was written today. Files elsewhere
// are judged by the local day of their capture time, and one without a readable time isn't
// today's.
bool ImageService::isInTodaysFolderLocked(const ImageInfo& image) {
    bool nested = false;
    const std::string_view first = firstPathPiece(image.relativePath, nested);
    LocaleDateFormatter& formatter = dateFolderFormatter();
    const auto now = clock_->now();
    // Without the nested test, a top-level file whose name parses as a date would be taken for a
    // dated folder.
    if (nested && formatter.parses(first)) return formatter.format(now) == first;
    if (!image.captureTime) return false;
    const auto captured = parseInternetDateTime(*image.captureTime);
    return captured && isSameLocalDay(*captured, now);
}

bool ImageService::isInTodaysFolder(const ImageInfo& image) {
    std::lock_guard lock(mutex_);
    return isInTodaysFolderLocked(image);
}

// Three results with two hidden read: SEARCH "ab12" → 3 results (today, 4ms, 2 hidden by
// photographer). The bracket opened here is closed by the return.
std::string searchLogLine(std::string_view code, const SearchOutcome& outcome, std::chrono::milliseconds elapsed) {
    std::string line = "SEARCH \"" + std::string(code) + "\" → " + std::to_string(outcome.results) + " results (" +
                       outcome.label + ", " + std::to_string(elapsed.count()) + "ms";
    if (outcome.hidden > 0) line += ", " + std::to_string(outcome.hidden) + " hidden by photographer";
    return line + ")";
}

void ImageService::logSearch(std::string_view code, const SearchOutcome& outcome,
                             std::chrono::milliseconds elapsed) const {
    logInfoLine(searchLogLine(code, outcome, elapsed));
}

// Describes the state a search for this code and scope draws on: index generation, hero override,
// the current day where the scope uses it, and the sidecar state of each folder holding the code's
// photos. The code, scope and favorite mode are not written into it, so compare stamps only
// between requests alike in these.
std::string ImageService::searchStamp(std::string_view code, ImageSearchScope scope) {
    // Each part is written with its length, so no two different states read alike.
    std::string stamp;
    // "1" then "23" becomes "1:12:23", and "12" then "3" becomes "2:121:3"; joined plainly, both
    // would be "123".
    const auto part = [&stamp](std::string_view text) {
        stamp += std::to_string(text.size());
        stamp += ':';
        stamp += text;
    };
    std::uint64_t generation = 0;
    const auto current = currentIndex(&generation);
    const ImageIndex& index = *current;
    const std::string key = lowerCode(code);
    part(std::to_string(generation));
    {
        std::lock_guard lock(mutex_);
        const auto hero = heroOverrides_.find(key);
        // The "+" keeps an override apart from the "-" that means none, whatever the id is.
        part(hero == heroOverrides_.end() ? std::string("-") : "+" + hero->second);
        if (scope != ImageSearchScope::all) {
            // Today's folder name, and the local day that the files outside dated folders are
            // judged by.
            const auto now = clock_->now();
            part(dateFolderFormatter().format(now));
            part(std::to_string(localJulianDay(now).value_or(0)));
        }
    }
    // Listed outside the lock: concurrent searches never queue behind one another's listing.
    if (const auto ids = index.codes.find(key); ids != index.codes.end()) {
        // The indexed locations are whole paths of files, so the folder is all before the
        // last "/" (what parent_path() gives, without splitting every path into pieces).
        std::set<std::string_view> folders;
        // The set lists each folder once and in a fixed order, so the order of the ids doesn't
        // affect the stamp. Its views point into the index's own paths, which current keeps alive.
        for (const auto& id : ids->second) {
            if (const auto file = index.files.find(id); file != index.files.end()) {
                const std::string_view location = file->second.native();
                const auto slash = location.rfind('/');
                // "/p/d/a.jpg" gives "/p/d"; a file directly under the root keeps "/" instead of
                // an empty folder.
                folders.insert(slash == std::string_view::npos ? std::string_view()
                                                               : location.substr(0, slash == 0 ? 1 : slash));
            }
        }
        for (const auto folder : folders) part(sidecarStamps_.signature(std::filesystem::path(folder)));
    }
    return stamp;
}

// Narrows the code's photos step by step: scope, sidecar flags, hero override, then favorite mode,
// with label recording the choices for the log. One index snapshot serves the whole search, and
// mutex_ is held to the end because the flags, overrides and formatter need it.
ImageSearchResponse ImageService::search(std::string_view code, ImageSearchScope scope, bool favoriteMode,
                                         SearchOutcome* outcome) {
    const auto start = std::chrono::steady_clock::now();
    const auto current = currentIndex();
    const ImageIndex& index = *current;
    std::lock_guard lock(mutex_);
    const std::string key = lowerCode(code);

    std::vector<ImageInfo> all;
    if (const auto ids = index.codes.find(key); ids != index.codes.end()) {
        all.reserve(ids->second.size());
        // at() throws if codes lists an id that records lacks, so whoever changes the index must
        // keep the two in step.
        for (const auto& id : ids->second) all.push_back(index.records.at(id));
    }

    std::vector<ImageInfo> candidates;
    std::string label;
    if (scope == ImageSearchScope::all) {
        candidates = std::move(all);
        label = "all";
    } else {
        for (const auto& image : all) {
            if (isInTodaysFolderLocked(image)) candidates.push_back(image);
        }
        if (scope == ImageSearchScope::todayOnly) {
            label = "today-only";
        } else if (!candidates.empty()) {
            // The remaining scope prefers today's photos and falls back to all of them when today
            // has none; todayOnly above may stay empty.
            label = "today";
        } else {
            candidates = std::move(all);
            label = "all";
        }
    }

    std::vector<ImageInfo> list = applySidecarFlagsLocked(index, candidates);
    // Taken before candidates can be moved away below: 10 candidates with 7 kept give 3 hidden.
    const std::size_t hidden = candidates.size() - list.size();
    if (list.empty() && !candidates.empty()) {
        // The photographer's flags would hide everything: show the shots unflagged.
        list = std::move(candidates);
        for (auto& image : list) image.hero = image.addOn = false;
        label += ", sidecar-ignored";
    }

    if (const auto hero = heroOverrides_.find(key); hero != heroOverrides_.end()) {
        const bool present =
            std::any_of(list.begin(), list.end(), [&](const ImageInfo& image) { return image.id == hero->second; });
        // An override naming a photo outside this list is ignored and the sidecar heroes stand;
        // otherwise the named photo becomes the only hero.
        if (present) {
            for (auto& image : list) image.hero = image.id == hero->second;
        }
    }

    std::vector<ImageInfo> result;
    if (favoriteMode) {
        std::copy_if(list.begin(), list.end(), std::back_inserter(result), [](const ImageInfo& image) { return image.hero; });
        if (!result.empty()) {
            label += ", favorite-only";
        } else if (!list.empty()) {
            // With no hero, the first photo by capture time stands in, so favorite mode returns
            // nothing only when the list itself is empty.
            sortByCaptureTime(list);
            result.push_back(list.front());
            label += ", favorite-only(first)";
        }
    } else {
        result = std::move(list);
    }

    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    // Built while result still holds its photos, since the response takes them over below.
    SearchOutcome said{result.size(), std::move(label), hidden};
    logSearch(code, said, elapsed);
    if (outcome) *outcome = std::move(said);

    ImageSearchResponse response;
    response.code = std::string(code);
    response.totalCount = static_cast<std::int64_t>(result.size());
    response.results = std::move(result);
    return response;
}

// Collects one day's photos into groups by code. Files lying directly in the images folder count
// as today's, whatever their capture time; the others are taken by their path's start. The "/" in
// prefix keeps folder "A" from also matching "A2/x.jpg".
ImageBrowseResponse ImageService::browse(const std::optional<std::string>& date) {
    const auto index = currentIndex();
    std::lock_guard lock(mutex_);
    const std::string today = dateFolderFormatter().format(clock_->now());
    const std::string folder = date && *date != "today" ? *date : today;
    const std::string prefix = folder + "/";
    std::map<std::string, std::vector<ImageInfo>> byCode;  // code as written
    for (const auto& [id, record] : index->records) {
        const bool topLevel = record.relativePath.find('/') == std::string::npos;
        const bool taken = topLevel ? folder == today : record.relativePath.starts_with(prefix);
        if (taken) byCode[photoCodeOfName(record.filename)].push_back(record);
    }
    ImageBrowseResponse response;
    response.date = folder;
    for (auto& [code, images] : byCode) {
        // Relative path first, so records with equal times come back in the same order
        // every time despite the hash map they were collected from.
        std::sort(images.begin(), images.end(),
                  [](const ImageInfo& a, const ImageInfo& b) { return a.relativePath < b.relativePath; });
        sortByCaptureTime(images);
        response.groups.push_back(ImageBrowseGroup{code, std::move(images), std::nullopt, std::nullopt});
    }
    // Groups are ordered by their earliest photo. A group exists only once a photo was pushed into
    // it, so front() is valid, and the stable sort leaves groups with equal times in code order.
    std::stable_sort(response.groups.begin(), response.groups.end(), [](const ImageBrowseGroup& a, const ImageBrowseGroup& b) {
        return captureKey(a.images.front()) < captureKey(b.images.front());
    });
    return response;
}

// Sets the override, or clears it when imageId is empty. The key is lowered as in search(), so one
// set for "AB1" also applies to "ab1". The id isn't checked against the index here.
void ImageService::setHeroOverride(std::string_view code, const std::optional<std::string>& imageId) {
    {
        std::lock_guard lock(mutex_);
        const std::string key = lowerCode(code);
        if (imageId) {
            heroOverrides_.insert_or_assign(key, *imageId);
        } else {
            heroOverrides_.erase(key);
        }
    }
    // Raised after the map has changed, so whoever sees the new revision and then takes the lock
    // finds the new override.
    searchRevision_.fetch_add(1, std::memory_order_acq_rel);
}

// Returns a copy, which the caller can read without the lock.
std::map<std::string, std::string> ImageService::heroOverrides() const {
    std::lock_guard lock(mutex_);
    return heroOverrides_;
}

}  // namespace mevo
