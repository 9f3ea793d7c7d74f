/*
 * Decides which of a set's account and location pairs can be used and which one is active, and
 * converts a set to and from JSON. Two tables of member pointers drive nearly all of it: one ties
 * a pipeline's id and label to its two fields, the other ties a stored key to its field. The
 * configured checks, the listings and the active choice share one completeness test, so they
 * cannot disagree. Writing and reading walk the same key table, which keeps the stored form
 * symmetrical.
 */
#include "services/credentials/CredentialSet.h"

#include <array>
#include <chrono>

namespace mevo {
namespace {

// Member pointers let one loop read the matching fields of whichever set it is given, as in
// set.*row.account.
struct PipelineRow {
    const char* id;
    const char* label;
    std::optional<std::string> CredentialSet::*account;
    std::optional<std::string> CredentialSet::*location;
};

// The order matters wherever the first complete pipeline is taken.
constexpr std::array<PipelineRow, 3> kPipelines{{
    {kPipelineRK7, "Watermark (RK7)", &CredentialSet::rk7Account, &CredentialSet::rk7Location},
    {kPipelineRK72, "Digital Download (RK7-2)", &CredentialSet::rk72Account, &CredentialSet::rk72Location},
    {kPipelineRK73, "Alternate (RK7-3)", &CredentialSet::rk73Account, &CredentialSet::rk73Location},
}};

bool isComplete(const CredentialSet& set, const PipelineRow& row) {
    const auto& account = set.*row.account;
    const auto& location = set.*row.location;
    return account && !account->empty() && location && !location->empty();
}

// Two passes, so that an explicit choice beats table order. With "rk7-3" selected and both rk7 and
// rk7-3 complete, the first pass returns rk7-3; if rk73Location is then emptied, the second pass
// returns rk7. The pointer refers to the static table and stays valid.
const PipelineRow* activePipeline(const CredentialSet& set) {
    for (const auto& row : kPipelines) {
        // One side is made a std::string so that the text is compared; two const char* would
        // compare addresses.
        if (row.id != std::string(kPipelineRK7) && set.selectedPipeline == row.id && isComplete(set, row)) return &row;
    }
    for (const auto& row : kPipelines) {
        if (isComplete(set, row)) return &row;  // rk7 first, then the others in order
    }
    return nullptr;
}

struct TextField {
    const char* key;
    std::optional<std::string> CredentialSet::*field;
};

// These keys are the stored format: renaming one makes values already written under the old key
// read as absent.
constexpr std::array<TextField, 8> kOptionalTexts{{
    {"storeNumber", &CredentialSet::storeNumber},
    {"date", &CredentialSet::date},
    {"rk7Account", &CredentialSet::rk7Account},
    {"rk7Location", &CredentialSet::rk7Location},
    {"rk72Account", &CredentialSet::rk72Account},
    {"rk72Location", &CredentialSet::rk72Location},
    {"rk73Account", &CredentialSet::rk73Account},
    {"rk73Location", &CredentialSet::rk73Location},
}};

}  // namespace

// The three checks index the table by position, so reordering kPipelines means changing these
// indexes too.
bool CredentialSet::isRK7Configured() const { return isComplete(*this, kPipelines[0]); }
bool CredentialSet::isRK72Configured() const { return isComplete(*this, kPipelines[1]); }
bool CredentialSet::isRK73Configured() const { return isComplete(*this, kPipelines[2]); }

std::vector<ConfiguredPipeline> CredentialSet::configuredPipelines() const {
    std::vector<ConfiguredPipeline> pipelines;
    for (const auto& row : kPipelines) {
        // The completeness test comes first because dereferencing an empty optional is undefined.
        if (isComplete(*this, row)) pipelines.push_back({row.label, *(this->*row.account), *(this->*row.location)});
    }
    return pipelines;
}

std::vector<std::string> CredentialSet::configuredPipelineIds() const {
    std::vector<std::string> ids;
    for (const auto& row : kPipelines) {
        if (isComplete(*this, row)) ids.emplace_back(row.id);
    }
    return ids;
}

std::string CredentialSet::activeAccount() const {
    const auto* row = activePipeline(*this);
    return row ? *(this->*row->account) : std::string();
}

std::string CredentialSet::activeLocation() const {
    const auto* row = activePipeline(*this);
    return row ? *(this->*row->location) : std::string();
}

nlohmann::json toJson(const CredentialSet& set) {
    nlohmann::json object = nlohmann::json::object();
    object["name"] = set.name;
    object["selectedPipeline"] = set.selectedPipeline;
    for (const auto& text : kOptionalTexts) {
        // Only an absent optional is left out; a present but empty text is written as "" and comes
        // back present.
        if (const auto& value = set.*text.field) object[text.key] = *value;
    }
    if (set.lastReadAt) object["lastReadAt"] = secondsSinceReferenceDate(*set.lastReadAt);
    return object;
}

std::optional<CredentialSet> credentialSetFromJson(const nlohmann::json& object) {
    if (!object.is_object()) return std::nullopt;
    const auto name = object.find("name");
    const auto pipeline = object.find("selectedPipeline");
    // The end checks must stand before the type checks, since an end iterator may not be
    // dereferenced.
    if (name == object.end() || !name->is_string() || pipeline == object.end() || !pipeline->is_string()) {
        return std::nullopt;
    }
    CredentialSet set;
    set.name = name->get<std::string>();
    set.selectedPipeline = pipeline->get<std::string>();
    for (const auto& text : kOptionalTexts) {
        const auto found = object.find(text.key);
        if (found == object.end()) continue;
        // A key holding JSON null is not a string, so it rejects the whole set instead of counting
        // as absent.
        if (!found->is_string()) return std::nullopt;
        set.*text.field = found->get<std::string>();
    }
    if (const auto found = object.find("lastReadAt"); found != object.end()) {
        if (!found->is_number()) return std::nullopt;
        // Stored to the microsecond (what a double of this size holds exactly), so a set
        // read back equals the one written.
        set.lastReadAt = Clock::TimePoint(
            std::chrono::round<std::chrono::microseconds>(fromSecondsSinceReferenceDate(found->get<double>()).time_since_epoch()));
    }
    return set;
}

}  // namespace mevo
