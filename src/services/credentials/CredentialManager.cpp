#include "services/credentials/CredentialManager.h"

#include <algorithm>
#include <iostream>
#include <set>

#include "platform/BackgroundExecutor.h"
#include "platform/CalendarDay.h"
#include "platform/Log.h"
#include "platform/MainLoop.h"
#include "platform/Unicode.h"
#include "platform/UserFolders.h"
#include "platform/http/HttpClient.h"
#include "services/credentials/StoredCredentials.h"
#include "state/AppSettings.h"
#include "state/BookmarkService.h"
#include "state/SecretStore.h"
#include "state/SettingsCatalogue.h"

namespace mevo {
namespace fs = std::filesystem;
namespace catalogue = settings_catalogue;

namespace {

std::optional<nlohmann::json> parsedText(const std::optional<nlohmann::json>& stored) {
    if (!stored || !stored->is_string()) return std::nullopt;
    auto value = nlohmann::json::parse(stored->get_ref<const std::string&>(), nullptr, false);
    if (value.is_discarded()) return std::nullopt;
    return value;
}

// A JSON object whose every value has one kind, read whole or not at all.
template <typename Value>
std::map<std::string, Value> decodeMap(const std::optional<nlohmann::json>& stored, bool (nlohmann::json::*isKind)() const) {
    const auto object = parsedText(stored);
    if (!object || !object->is_object()) return {};
    std::map<std::string, Value> map;
    for (const auto& [key, value] : object->items()) {
        if (!(value.*isKind)()) return {};
        map.emplace(key, value.template get<Value>());
    }
    return map;
}

std::string window(const CredentialSchedule& schedule) {
    return std::to_string(schedule.startMonth) + "/" + std::to_string(schedule.startDay) + "\u2013" +
           std::to_string(schedule.endMonth) + "/" + std::to_string(schedule.endDay);
}

}  // namespace

std::shared_ptr<CredentialManager> CredentialManager::create(std::shared_ptr<AppSettings> settings, MainLoop& mainLoop,
                                                             GalleryFetcher fetcher, std::shared_ptr<const Clock> clock) {
    std::shared_ptr<CredentialManager> manager(
        new CredentialManager(std::move(settings), mainLoop, std::move(fetcher), std::move(clock)));
    manager->load();
    return manager;
}

CredentialManager::CredentialManager(std::shared_ptr<AppSettings> settings, MainLoop& mainLoop, GalleryFetcher fetcher,
                                     std::shared_ptr<const Clock> clock)
    : additionalScanLocations(defaultScanLocations(settings->paths())),
      settings_(std::move(settings)),
      mainLoop_(mainLoop),
      fetcher_(std::move(fetcher)),
      clock_(std::move(clock)),
      timer_(mainLoop.context()),
      writer_(std::make_unique<CredentialStoreWriter>(
          std::shared_ptr<SettingsStore>(settings_, &settings_->store()), clock_,
          [this](const std::string& keys, const std::string& failure) {
              log("error", "CREDENTIALS could not store " + keys + ": " + failure);
          })),
      scanThread_(std::make_unique<BackgroundExecutor>(1)) {}

CredentialManager::~CredentialManager() {
    stopScanning_->store(true);
    scanThread_->stop();
}

GalleryFetcher CredentialManager::defaultFetcher(std::shared_ptr<http::HttpClient> client) {
    return [client = std::move(client)](const http::ClientRequest& request) { return client->send(request); };
}

std::vector<CredentialScanLocation> CredentialManager::defaultScanLocations(const AppPaths& paths) {
    const fs::path documents = xdgUserFolder(paths, "DOCUMENTS").value_or(paths.home / "Documents");
    return {{documents, false}, {documents / "Credentials", false}, {paths.home / "Corvanta", true}};
}

fs::path CredentialManager::defaultDesktopURL(const AppPaths& paths) {
    return xdgUserFolder(paths, "DESKTOP").value_or(paths.home / "Desktop");
}

CredentialManager::DesktopProvider CredentialManager::desktopFolderProvider(std::shared_ptr<BookmarkService> bookmarks,
                                                                            AppPaths paths) {
    return [bookmarks = std::move(bookmarks), paths = std::move(paths)]() -> std::optional<fs::path> {
        if (bookmarks) {
            if (auto granted = bookmarks->desktopURL()) return granted;
        }
        auto desktop = defaultDesktopURL(paths);
        std::error_code error;
        if (fs::is_directory(desktop, error)) return desktop;
        return std::nullopt;
    };
}

void CredentialManager::load() {
    const auto& store = settings_->store();
    importTimestamps_ = decodeMap<double>(store.get(catalogue::credentialImportTimestamps.key), &nlohmann::json::is_number);

    const std::string setsKey = catalogue::credentialSets.key;
    auto sets = decodeStoredSets(store.get(setsKey));
    if (sets.skipped > 0) logInfo(skippedEntriesLine(sets.skipped, setsKey));
    currentSets_ = std::move(sets.entries);

    const std::string schedulesKey = catalogue::credentialSchedules.key;
    auto schedules = decodeStoredSchedules(store.get(schedulesKey));
    if (schedules.skipped > 0) logInfo(skippedEntriesLine(schedules.skipped, schedulesKey));
    schedules_ = std::move(schedules.entries);

    pipelineSelections_ =
        decodeMap<std::string>(store.get(catalogue::credentialPipelineSelections.key), &nlohmann::json::is_string);
    if (const auto pipeline = store.get(catalogue::credentialSelectedPipeline.key); pipeline && pipeline->is_string()) {
        selectedPipeline_ = pipeline->get<std::string>();
    }
}

Subscription CredentialManager::observe(Property property, std::function<void()> observer) {
    return observers_.add(property, std::move(observer));
}

void CredentialManager::setCurrentSets(std::vector<CredentialSet> sets) {
    currentSets_ = std::move(sets);
    observers_.notify(currentSetsProperty);
}

void CredentialManager::setSchedules(std::vector<CredentialSchedule> schedules) {
    schedules_ = std::move(schedules);
    saveSchedules();
    writer_->persist();
    observers_.notify(schedulesProperty);
}

void CredentialManager::setSelectedPipeline(std::string pipeline) {
    selectedPipeline_ = std::move(pipeline);
    writer_->stage(catalogue::credentialSelectedPipeline.key, selectedPipeline_);
    writer_->persist();
    observers_.notify(selectedPipelineProperty);
}

void CredentialManager::saveSet(CredentialSet set) {
    if (const auto chosen = pipelineSelections_.find(set.name); chosen != pipelineSelections_.end()) {
        set.selectedPipeline = chosen->second;
    }
    const std::string name = set.name;
    const auto existing = std::find_if(currentSets_.begin(), currentSets_.end(),
                                       [&](const CredentialSet& other) { return other.name == name; });
    auto sets = currentSets_;
    if (existing != currentSets_.end()) {
        sets[static_cast<std::size_t>(existing - currentSets_.begin())] = std::move(set);
        setCurrentSets(std::move(sets));
        audit("credentialSetUpdated", "Updated set '" + name + "'");
    } else {
        sets.push_back(std::move(set));
        setCurrentSets(std::move(sets));
        audit("credentialSetAdded", "Added set '" + name + "' manually");
    }
    saveSets();
    writer_->persist();
}

void CredentialManager::deleteSet(const std::string& name) {
    auto sets = currentSets_;
    std::erase_if(sets, [&](const CredentialSet& set) { return set.name == name; });
    setCurrentSets(std::move(sets));
    auto schedules = schedules_;
    const auto removed = std::erase_if(schedules, [&](const CredentialSchedule& s) { return s.credentialSetName == name; });
    setSchedules(std::move(schedules));
    // The import stamp stays, so an unchanged file does not bring the set back unforced.
    saveSets();
    writer_->persist();
    audit("credentialSetDeleted", "Deleted set '" + name + "' and " + std::to_string(removed) + " schedule(s)");
}

void CredentialManager::setPipeline(const std::string& pipelineId, const std::string& setName) {
    pipelineSelections_[setName] = pipelineId;
    savePipelineSelections();
    const auto named = std::find_if(currentSets_.begin(), currentSets_.end(),
                                    [&](const CredentialSet& set) { return set.name == setName; });
    if (named != currentSets_.end()) {
        auto sets = currentSets_;
        sets[static_cast<std::size_t>(named - currentSets_.begin())].selectedPipeline = pipelineId;
        setCurrentSets(std::move(sets));
        // Stored now, so uploads (which read the stored list) and the next start see the choice.
        saveSets();
    }
    writer_->persist();
    audit("credentialActiveSetChanged", "Pipeline for '" + setName + "' set to " + pipelineId);
}

void CredentialManager::addSchedule(CredentialSchedule schedule) {
    const std::string message =
        "Season '" + schedule.credentialSetName + "' " + window(schedule) + " P" + std::to_string(schedule.priority);
    auto schedules = schedules_;
    schedules.push_back(std::move(schedule));
    setSchedules(std::move(schedules));
    audit("seasonScheduleAdded", message);
}

void CredentialManager::deleteSchedule(const std::string& scheduleId) {
    const auto found = std::find_if(schedules_.begin(), schedules_.end(),
                                    [&](const CredentialSchedule& s) { return s.id == scheduleId; });
    std::optional<std::string> message;
    if (found != schedules_.end()) message = "Removed season '" + found->credentialSetName + "' " + window(*found);
    auto schedules = schedules_;
    std::erase_if(schedules, [&](const CredentialSchedule& s) { return s.id == scheduleId; });
    setSchedules(std::move(schedules));
    if (message) audit("seasonScheduleDeleted", *message);
}

// Without a schedule there is no window to judge, and the zone is not detected.
const std::string& CredentialManager::scheduleZone() const {
    static const std::string none;
    return schedules_.empty() ? none : locationTimezone.get();
}

std::optional<CredentialSet> CredentialManager::activeSet(Clock::TimePoint time) const {
    return activeSetAmong(currentSets_, schedules_, time, scheduleZone());
}

std::optional<std::pair<std::string, std::string>> CredentialManager::activeCredentials(Clock::TimePoint time) const {
    const auto set = activeSet(time);
    if (!set) return std::nullopt;
    auto account = set->activeAccount();
    auto location = set->activeLocation();
    if (account.empty() || location.empty()) return std::nullopt;
    return std::make_pair(std::move(account), std::move(location));
}

std::optional<std::string> CredentialManager::scheduledSetName(Clock::TimePoint time) const {
    const auto ranked = rankedSchedules(schedules_, time, scheduleZone());
    if (ranked.empty()) return std::nullopt;
    return ranked.front()->credentialSetName;
}

void CredentialManager::scan(bool force, std::function<void(int)> done) {
    if (scanning_) {
        pendingScan_ = pendingScan_.value_or(false) || force;
        if (done) pendingDone_.push_back(std::move(done));
        return;
    }
    std::vector<std::function<void(int)>> callbacks;
    if (done) callbacks.push_back(std::move(done));
    beginScan(force, std::move(callbacks));
}

void CredentialManager::beginScan(bool force, std::vector<std::function<void(int)>> done) {
    scanning_ = true;
    CredentialScanRequest request;
    request.force = force;
    request.importTimestamps = importTimestamps_;
    for (const auto& set : currentSets_) request.knownNames.insert(set.name);

    std::optional<fs::path> providedDesktop;
    if (desktopURLProvider) {
        providedDesktop = desktopURLProvider();
        if (providedDesktop) {
            request.locations.push_back({*providedDesktop, false});
        } else {
            log("info", "CREDENTIALS scan: no Desktop access (provider returned nil)");
        }
    } else {
        request.locations.push_back({defaultDesktopURL(settings_->paths()), false});
    }
    request.locations.insert(request.locations.end(), additionalScanLocations.begin(), additionalScanLocations.end());

    std::weak_ptr<CredentialManager> weak = weak_from_this();
    scanThread_->post("credentials scan", [this, weak, request = std::move(request), stop = stopScanning_,
                                           providedDesktop = std::move(providedDesktop), done = std::move(done)]() mutable {
        auto result = runCredentialScan(request, *stop);
        if (stop->load()) return;
        mainLoop_.post([weak, result = std::move(result), providedDesktop = std::move(providedDesktop),
                        done = std::move(done)]() mutable {
            if (const auto self = weak.lock()) self->applyScan(std::move(result), std::move(providedDesktop), std::move(done));
        });
    });
}

void CredentialManager::applyScan(CredentialScanResult result, std::optional<fs::path> providedDesktop,
                                  std::vector<std::function<void(int)>> done) {
    filesOpened_ += result.filesOpened;
    std::vector<CredentialSet> scanned;
    int parsed = 0;
    const auto findExisting = [&](const std::string& name) {
        return std::find_if(currentSets_.begin(), currentSets_.end(),
                            [&](const CredentialSet& set) { return set.name == name; });
    };
    for (auto& finding : result.findings) {
        if (auto* line = std::get_if<CredentialScanFinding::Log>(&finding.what)) {
            log("info", line->text);
        } else if (auto* unchanged = std::get_if<CredentialScanFinding::Unchanged>(&finding.what)) {
            // Deleted while the files were read: it stays deleted.
            if (const auto existing = findExisting(unchanged->name); existing != currentSets_.end()) {
                scanned.push_back(*existing);
            }
        } else if (auto* fromFile = std::get_if<CredentialScanFinding::Parsed>(&finding.what)) {
            const std::string name = fromFile->set.name;
            const bool existed = findExisting(name) != currentSets_.end();
            fromFile->set.lastReadAt =
                Clock::TimePoint(std::chrono::floor<std::chrono::microseconds>(clock_->now().time_since_epoch()));
            scanned.push_back(std::move(fromFile->set));
            importTimestamps_[name] = fromFile->modified;
            saveImportTimestamps();
            ++parsed;
            log("info", "CREDENTIALS imported set: " + name);
            audit(existed ? "credentialSetUpdated" : "credentialSetAdded",
                  "Imported '" + name + "' from " + fromFile->file.string());
        }
    }

    std::set<std::string> scannedNames;
    for (auto& set : scanned) {
        if (const auto chosen = pipelineSelections_.find(set.name); chosen != pipelineSelections_.end()) {
            set.selectedPipeline = chosen->second;
        }
        scannedNames.insert(set.name);
    }
    std::vector<CredentialSet> updated = scanned;
    std::size_t preserved = 0;
    for (const auto& set : currentSets_) {
        if (scannedNames.count(set.name) == 0) {
            updated.push_back(set);
            ++preserved;
        }
    }
    const bool changed = updated != currentSets_;
    setCurrentSets(std::move(updated));
    if (changed) {
        saveSets();
        log("info", "CREDENTIALS updated: " + std::to_string(scanned.size()) + " scanned + " + std::to_string(preserved) +
                        " preserved = " + std::to_string(currentSets_.size()) + " set(s)");
    }

    std::set<std::string> names;
    for (const auto& set : currentSets_) names.insert(set.name);
    auto kept = schedules_;
    const auto pruned = std::erase_if(kept, [&](const CredentialSchedule& s) { return names.count(s.credentialSetName) == 0; });
    if (pruned > 0) {
        setSchedules(std::move(kept));
        log("info", "CREDENTIALS pruned " + std::to_string(pruned) + " orphaned schedule(s)");
    }

    if (providedDesktop && desktopURLCleanup) desktopURLCleanup(*providedDesktop);
    // The stamps of every file, the sets and the schedules: one write for the whole scan.
    writer_->persist();

    scanning_ = false;
    for (auto& callback : done) callback(parsed);
    if (pendingScan_) {
        const bool force = *pendingScan_;
        pendingScan_.reset();
        beginScan(force, std::exchange(pendingDone_, {}));
    }
}

void CredentialManager::start() {
    timer_.cancel();
    armedInterval_.reset();
    running_ = true;
    std::weak_ptr<CredentialManager> weak = weak_from_this();
    scan(false, [weak](int) {
        const auto self = weak.lock();
        if (self && self->running_) self->armRescanTimer();
    });
    log("info", "Credential scanner started");
}

void CredentialManager::stop() {
    running_ = false;
    timer_.cancel();
    armedInterval_.reset();
}

void CredentialManager::rescanTick() {
    std::weak_ptr<CredentialManager> weak = weak_from_this();
    scan(false, [weak](int) {
        const auto self = weak.lock();
        if (self && self->running_) self->armRescanTimer();
    });
}

void CredentialManager::armRescanTimer() {
    const auto interval = currentSets_.empty() ? kRescanIntervalWithoutSets : kRescanInterval;
    timer_.expires_after(interval);  // cancels a wait already armed: one timer at a time
    armedInterval_ = interval;
    std::weak_ptr<CredentialManager> weak = weak_from_this();
    timer_.async_wait([weak](const std::error_code& error) {
        if (error) return;
        const auto self = weak.lock();
        if (!self) return;
        self->armedInterval_.reset();
        self->rescanTick();
    });
}

GalleryTestResult CredentialManager::testConnection(const std::string& account, const std::string& location) const {
    GalleryTestTarget target;
    target.uploadBaseURL = settings_->galleryUploadBaseURL();
    target.keyPassword = settings_->secrets().keychainLoad(kGalleryKeyPasswordAccount);
    target.timeout = connectionTestTimeout;
    return testGalleryConnection(account, location, target, fetcher_, auditLogger);
}

void CredentialManager::log(const std::string& level, const std::string& message) const {
    if (logger) {
        logger(level, message);
        return;
    }
    std::cout << "[" << unicode::toUpper(level) << "] " << message << "\n" << std::flush;
}

void CredentialManager::audit(const std::string& event, const std::string& message) const {
    if (auditLogger) auditLogger(event, message);
}

void CredentialManager::saveSets() {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& set : currentSets_) list.push_back(toJson(set));
    writer_->stage(catalogue::credentialSets.key, storedListText(list),
                   [](const nlohmann::json& stored) { return decodeStoredSets(stored).skipped > 0; });
}

void CredentialManager::saveSchedules() {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& schedule : schedules_) list.push_back(toJson(schedule));
    writer_->stage(catalogue::credentialSchedules.key, storedListText(list),
                   [](const nlohmann::json& stored) { return decodeStoredSchedules(stored).skipped > 0; });
}

void CredentialManager::saveImportTimestamps() {
    writer_->stage(catalogue::credentialImportTimestamps.key, storedListText(nlohmann::json(importTimestamps_)));
}

void CredentialManager::savePipelineSelections() {
    writer_->stage(catalogue::credentialPipelineSelections.key, storedListText(nlohmann::json(pipelineSelections_)));
}

void CredentialManager::waitForWrites() { writer_->waitIdle(); }

}  // namespace mevo
