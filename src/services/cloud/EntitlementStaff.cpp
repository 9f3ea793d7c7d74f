// What the Entitlements pane does with the queue and the till keys.

#include <algorithm>

#include "platform/Log.h"
#include "platform/Unicode.h"
#include "services/cloud/EntitlementService.h"

namespace mevo {
namespace rules = entitlement_rules;

void EntitlementService::removePending(const std::string& ledgroId) {
    std::optional<EntitlementGrant> removed;
    {
        const std::lock_guard lock(listMutex_);
        auto list = readPending();
        const auto it = std::find_if(list.begin(), list.end(), [&](const EntitlementGrant& grant) {
            return grant.ledgroId == ledgroId && grant.refusal;
        });
        // A grant the gallery has not refused may be on its way: removing it would lose a
        // sale the gallery never hears of, or one it already holds.
        if (it == list.end()) return;
        removed = *it;
        list.erase(it);
        writePending(list);
    }
    logInfo("ENTITLEMENT removed by staff — code=" + removed->code + " ledgroid=" + ledgroId +
            " sale=" + rules::saleDescription(*removed) + " reason=" + *removed->refusal);
}

bool EntitlementService::setTillKey(const std::string& key, const std::string& account) {
    const std::string trimmed = unicode::trimWhiteSpace(key);
    const char* what = trimmed.empty() ? "removed" : "saved";
    if (!surroundings_.saveTillKey(trimmed, account)) {
        logError(std::string("ENTITLEMENT till key could not be ") + what + " for account " + account);
        return false;
    }
    logInfo(std::string("ENTITLEMENT till key ") + what + " for account " + account);
    return true;
}

bool EntitlementService::isWellFormedTillKey(const std::string& text) const {
    return rules::isWellFormedTillKey(text, surroundings_.tillKeyPrefix());
}

std::string EntitlementService::maskedTillKey(const std::string& text) const {
    return rules::maskedTillKey(text, surroundings_.tillKeyPrefix());
}

std::optional<std::string> EntitlementService::activeAccount() const {
    if (!surroundings_.activeSale) return std::nullopt;
    const auto sale = surroundings_.activeSale();
    if (!sale || sale->account.empty()) return std::nullopt;
    return sale->account;
}

std::string EntitlementService::storedTillKey(const std::string& account) const {
    if (account.empty() || !surroundings_.tillKey) return {};
    return surroundings_.tillKey(account).value_or("");
}

std::string EntitlementService::refusalExplanation(const std::string& reason) {
    if (reason == "unknown plucode") {
        return "This package's code isn't on the account's price lists at Galvora. Add it there, then Retry.";
    }
    if (reason == "unable to get account") {
        return "Galvora couldn't find this account name. A passing problem at Galvora looks the same, so Mevo keeps "
               "trying by itself.";
    }
    if (reason == "unable to get location") {
        return "Galvora couldn't find this location code on the account. A passing problem at Galvora looks the same, "
               "so Mevo keeps trying by itself.";
    }
    if (reason == "no code sent") return "This sale has no photo code, so there's no customer to give it to.";
    return "Galvora said: " + reason;
}

}  // namespace mevo
