/*
 * Keeps a list of announced registration servers up to date from browse and resolve events. An
 * announcement starts a resolution, whose answer adds or updates an entry; the entry goes when its
 * last announcement is withdrawn. Network callbacks touch no state themselves: they post work
 * through Delivery, which checks the object and the browse generation on the main loop. Resolution
 * ids additionally tell apart successive resolutions of one name within the same browse.
 */
#include "services/registration/RegistrationDiscovery.h"

#include <algorithm>

#include "platform/LocaleCollator.h"
#include "platform/Log.h"
#include "platform/MainLoop.h"

namespace mevo {
namespace {

std::string displayName(const std::string& instance, const ResolvedService& where) {
    for (const auto& [key, value] : where.txt) {
        if (key == "name" && !value.empty()) return value;
    }
    return instance;
}

}  // namespace

std::optional<std::string> registrationServerURL(const ResolvedService& where) {
    const auto port = ":" + std::to_string(where.port);
    // A colon appears only in IPv6 addresses, so the first address without one is taken as IPv4,
    // even when IPv6 ones come before it.
    for (const auto& address : where.addresses) {
        if (address.find(':') == std::string::npos) return "http://" + address + port;
    }
    if (where.addresses.empty()) return std::nullopt;
    auto address = where.addresses.front();
    // A zone is part of the host in a URL only percent-encoded.
    if (const auto zone = address.find('%'); zone != std::string::npos) address.replace(zone, 1, "%25");
    return "http://[" + address + "]" + port;
}

RegistrationDiscovery::RegistrationDiscovery(std::shared_ptr<ServiceDiscovery> network, MainLoop& loop)
    : network_(std::move(network)), loop_(loop) {}

RegistrationDiscovery::~RegistrationDiscovery() {
    // The sources of events end first, then self_ goes, so work still queued finds its weak
    // pointer expired.
    browser_.reset();
    resolutions_.clear();
    self_.reset();
}

void RegistrationDiscovery::Delivery::operator()(std::function<void(RegistrationDiscovery&)> work) const {
    loop->post([self = self, generation = generation, work = std::move(work)] {
        // self_ owns only a pointer, so the lock does not keep the object alive. That is enough
        // because the object is also destroyed on the main loop and cannot vanish while the work
        // runs.
        const auto alive = self.lock();
        if (alive && (*alive)->generation_ == generation) work(**alive);
    });
}

void RegistrationDiscovery::startBrowsing() {
    if (browser_) return;
    // Raised before delivery() copies it into the callbacks below; otherwise their events would
    // carry the old number.
    ++generation_;
    setBrowsing(true);
    ServiceBrowserEvents events;
    events.added = [deliver = delivery()](const BrowsedService& service) {
        deliver([service](RegistrationDiscovery& self) { self.added(service); });
    };
    events.removed = [deliver = delivery()](const BrowsedService& service) {
        deliver([service](RegistrationDiscovery& self) { self.removed(service); });
    };
    events.failed = [deliver = delivery()](const std::string& reason) {
        deliver([reason](RegistrationDiscovery& self) { self.failed(reason); });
    };
    browser_ = network_->browse(kServiceType, std::move(events));
}

void RegistrationDiscovery::stopBrowsing() {
    // Work already posted by this browse no longer matches and is dropped when the loop reaches
    // it.
    ++generation_;
    browser_.reset();
    resolutions_.clear();
    announced_.clear();
    setBrowsing(false);
}

void RegistrationDiscovery::setConfiguredOnline(std::optional<bool> online) {
    // Unset and false differ, so a first test that finds the server offline still notifies.
    if (configuredOnline_ == online) return;
    configuredOnline_ = online;
    changed(Property::configuredOnline);
}

Subscription RegistrationDiscovery::observe(Property property, std::function<void()> observer) {
    return observers_.add(static_cast<int>(property), std::move(observer));
}

void RegistrationDiscovery::setBrowsing(bool browsing) {
    if (isBrowsing_ == browsing) return;
    isBrowsing_ = browsing;
    changed(Property::isBrowsing);
}

void RegistrationDiscovery::added(const BrowsedService& service) {
    // One server can be announced once per interface and protocol. The set collects those
    // announcements, while the name is resolved only once.
    announced_[service.name].emplace(service.interfaceIndex, service.protocol);
    const bool listed = std::any_of(discovered_.begin(), discovered_.end(),
                                    [&](const Server& server) { return server.id == service.name; });
    if (!listed && !resolutions_.contains(service.name)) resolve(service);
}

void RegistrationDiscovery::removed(const BrowsedService& service) {
    const auto found = announced_.find(service.name);
    if (found == announced_.end()) return;
    found->second.erase({service.interfaceIndex, service.protocol});
    // The entry stays while another announcement remains: a server seen on interfaces 2 and 3
    // survives the loss of 2 and goes with 3.
    if (!found->second.empty()) return;
    announced_.erase(found);
    resolutions_.erase(service.name);
    const auto gone = std::remove_if(discovered_.begin(), discovered_.end(),
                                     [&](const Server& server) { return server.id == service.name; });
    if (gone == discovered_.end()) return;
    discovered_.erase(gone, discovered_.end());
    changed(Property::discovered);
}

void RegistrationDiscovery::failed(const std::string& reason) {
    logError("REG discovery unavailable: " + reason);
    setBrowsing(false);  // the failed browse stays held: a start does nothing until a stop
}

void RegistrationDiscovery::resolve(const BrowsedService& service) {
    // A name can be withdrawn and announced again within one browse, where the generation stays
    // the same. The new number lets a late event of the earlier resolution be recognised.
    const auto id = ++nextResolution_;
    ServiceResolverEvents events;
    events.resolved = [deliver = delivery(), name = service.name, id](const ResolvedService& where) {
        deliver([name, id, where](RegistrationDiscovery& self) { self.resolved(name, id, where); });
    };
    events.failed = [deliver = delivery(), name = service.name, id] {
        deliver([name, id](RegistrationDiscovery& self) { self.resolutionFailed(name, id); });
    };
    // Stored before it starts: a resolver that fails at once posts, never calls back here.
    auto& resolution = resolutions_[service.name];
    resolution.id = id;
    resolution.resolver = network_->resolve(service, std::move(events));
}

void RegistrationDiscovery::resolved(const std::string& id, std::uint64_t resolution, const ResolvedService& where) {
    // The resolution stays in the map after a success, so a later answer can still update the
    // entry.
    const auto found = resolutions_.find(id);
    if (found == resolutions_.end() || found->second.id != resolution) return;
    const auto url = registrationServerURL(where);
    // An answer without an address changes nothing; the resolution is kept for a further one.
    if (!url) return;
    const auto name = displayName(id, where);
    const auto entry = std::find_if(discovered_.begin(), discovered_.end(), [&](const Server& s) { return s.id == id; });
    if (entry != discovered_.end()) {
        // A repeated answer with the same values does not notify observers.
        if (entry->name == name && entry->urlString == *url) return;
        entry->name = name;
        entry->urlString = *url;
    } else {
        discovered_.push_back({id, name, *url});
        const LocaleCollator collator;
        std::stable_sort(discovered_.begin(), discovered_.end(),
                         [&](const Server& a, const Server& b) { return collator.less(a.name, b.name); });
    }
    changed(Property::discovered);
}

void RegistrationDiscovery::resolutionFailed(const std::string& id, std::uint64_t resolution) {
    const auto found = resolutions_.find(id);
    // Erasing the record lets the next announcement of this name try again, since added() skips
    // names that have one. As the event was posted, the resolver is not destroyed inside its own
    // callback.
    if (found != resolutions_.end() && found->second.id == resolution) resolutions_.erase(found);
}

}  // namespace mevo
