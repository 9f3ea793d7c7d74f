/*
 * Browses for and resolves DNS-SD services over one Avahi client and one poll thread, both kept by
 * AvahiCore. Browsers and resolvers create their Avahi objects inside withClient(), which connects
 * when needed, and turn Avahi's callbacks into the caller's events. After a client failure the
 * next withClient() makes a new client with a higher generation, and an object compares
 * generations before freeing anything, since the old client took its objects along. Browsers and
 * resolvers share ownership of the core, so it outlives them.
 */
#include "platform/ServiceDiscovery.h"

#include <avahi-client/client.h>
#include <avahi-client/lookup.h>
#include <avahi-common/address.h>
#include <avahi-common/error.h>
#include <avahi-common/malloc.h>
#include <avahi-common/strlst.h>
#include <avahi-common/thread-watch.h>
#include <net/if.h>

#include <array>
#include <mutex>
#include <optional>
#include <set>

namespace mevo {
namespace {

class BrowserImpl;

// The poll thread and the daemon connection every browse and resolution shares. Avahi runs
// callbacks on the poll thread with the poll's lock held, so whoever holds that lock knows no
// callback is running; every Avahi object is made and freed under it.
class AvahiCore {
public:
    ~AvahiCore() {
        if (!poll_) return;
        // Stopping waits for the poll thread to end, so no callback can run during the frees and
        // no lock is needed. The client goes before the poll it was built on.
        avahi_threaded_poll_stop(poll_);
        if (client_) avahi_client_free(client_);
        avahi_threaded_poll_free(poll_);
    }

    // Runs `work` under the poll's lock with a connected client; otherwise returns why not.
    template <typename Work>
    std::optional<std::string> withClient(Work&& work) {
        // Taken before the poll's lock, in that order. It guards the making of the poll, whose own
        // lock does not exist until then.
        const std::lock_guard start(startMutex_);
        if (!poll_) {
            poll_ = avahi_threaded_poll_new();
            if (!poll_ || avahi_threaded_poll_start(poll_) < 0) {
                if (poll_) avahi_threaded_poll_free(poll_);
                // Back to null, so that the next call tries again with a new poll.
                poll_ = nullptr;
                return "Could not start the Avahi poll";
            }
        }
        const Locked locked(*this);
        if (client_ && clientFailed_) {
            // Frees the browsers and resolvers it still had: their owners know by the generation.
            avahi_client_free(client_);
            client_ = nullptr;
        }
        if (!client_) {
            int error = 0;
            // Cleared before the client is made, because avahi_client_new() can run
            // clientChanged() before it returns and a failure noted there must not be wiped.
            clientFailed_ = false;
            client_ = avahi_client_new(avahi_threaded_poll_get(poll_), AvahiClientFlags(0), &AvahiCore::clientChanged,
                                       this, &error);
            if (!client_) return std::string(avahi_strerror(error));
            // Counts the clients made. A browser from client 1 that is dropped after client 2 has
            // replaced it finds 1 != 2 in owns() and leaves its dangling pointer alone.
            ++generation_;
        }
        // Runs with both locks held, so `work` must not call withClient() again.
        work(client_, generation_);
        return std::nullopt;
    }

    // Holds the poll's lock (when there is a poll) for one scope.
    class Locked {
    public:
        // Keeps its own copy of the pointer, so the unlock goes to the same poll as the lock even
        // if the core has gained a poll in between.
        explicit Locked(AvahiCore& core) : poll_(core.poll_) {
            if (poll_) avahi_threaded_poll_lock(poll_);
        }
        ~Locked() {
            if (poll_) avahi_threaded_poll_unlock(poll_);
        }
        Locked(const Locked&) = delete;
        Locked& operator=(const Locked&) = delete;

    private:
        AvahiThreadedPoll* poll_;
    };

    // Whether an object made under `generation` still belongs to a live client (under the lock).
    bool owns(std::uint64_t generation) const { return client_ && generation == generation_; }

    std::set<BrowserImpl*> browsers;  // under the poll's lock

private:
    static void clientChanged(AvahiClient* client, AvahiClientState state, void* context);

    std::mutex startMutex_;
    AvahiThreadedPoll* poll_ = nullptr;
    AvahiClient* client_ = nullptr;
    bool clientFailed_ = false;
    // The first client gets 1, so an object still at 0 never got a client and is owned by none.
    std::uint64_t generation_ = 0;
};

// One running browse. The core's set lets a client failure reach it, and failed_ makes the first
// failure its last event.
class BrowserImpl final : public ServiceBrowser {
public:
    BrowserImpl(std::shared_ptr<AvahiCore> core, ServiceBrowserEvents events)
        : core_(std::move(core)), events_(std::move(events)) {}

    ~BrowserImpl() override {
        // Waits for a running callback to finish, after which none can reach this object. The lock
        // ends with this body, before core_ is released and perhaps takes the poll with it.
        const AvahiCore::Locked locked(*core_);
        core_->browsers.erase(this);
        if (browser_ && core_->owns(generation_)) avahi_service_browser_free(browser_);
    }

    void start(const std::string& type) {
        const auto failure = core_->withClient([&](AvahiClient* client, std::uint64_t generation) {
            generation_ = generation;
            // The poll's lock is held here, so no callback can come before browser_ is set and the
            // object is registered.
            core_->browsers.insert(this);
            browser_ = avahi_service_browser_new(client, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, type.c_str(), nullptr,
                                                 AvahiLookupFlags(0), &BrowserImpl::changed, this);
            if (!browser_) fail(avahi_strerror(avahi_client_errno(client)));
        });
        // Here `work` never ran, so generation_ is still 0 and the destructor frees nothing. The
        // event runs on the calling thread, before browse() returns.
        if (failure) fail(*failure);
    }

    void fail(const std::string& reason) {
        // One breakdown can be reported both by the client and by the browser itself; the handler
        // hears of the first.
        if (failed_) return;
        failed_ = true;
        if (events_.failed) events_.failed(reason);
    }

private:
    static void changed(AvahiServiceBrowser* browser, AvahiIfIndex interfaceIndex, AvahiProtocol protocol,
                        AvahiBrowserEvent event, const char* name, const char* type, const char* domain,
                        AvahiLookupResultFlags, void* context) {
        auto* self = static_cast<BrowserImpl*>(context);
        if (self->failed_) return;
        switch (event) {
        case AVAHI_BROWSER_NEW:
        case AVAHI_BROWSER_REMOVE: {
            const BrowsedService service{interfaceIndex, protocol, name, type, domain};
            const auto& handler = event == AVAHI_BROWSER_NEW ? self->events_.added : self->events_.removed;
            // Handlers run on the poll thread with the poll's lock held. They must not start a
            // browse or drop a browser or resolver, since each of these takes that lock.
            if (handler) handler(service);
            break;
        }
        case AVAHI_BROWSER_FAILURE:
            self->fail(avahi_strerror(avahi_client_errno(avahi_service_browser_get_client(browser))));
            break;
        // The remaining Avahi events report on the progress of the browse and carry no entry.
        default: break;
        }
    }

    std::shared_ptr<AvahiCore> core_;
    ServiceBrowserEvents events_;
    AvahiServiceBrowser* browser_ = nullptr;
    std::uint64_t generation_ = 0;
    bool failed_ = false;
};

// Defined after BrowserImpl because it calls fail(), which needs the complete type.
void AvahiCore::clientChanged(AvahiClient* client, AvahiClientState state, void* context) {
    auto* self = static_cast<AvahiCore*>(context);
    if (state != AVAHI_CLIENT_FAILURE) return;
    // Freeing the client inside its own callback is not allowed: the next browse does it.
    self->clientFailed_ = true;
    // Reads from the argument, not client_, which is not yet assigned when this runs inside
    // avahi_client_new().
    const std::string reason = avahi_strerror(avahi_client_errno(client));
    // The browsers stay registered until they are destroyed. A handler must not destroy one here,
    // as that would change the set during the loop.
    for (auto* browser : self->browsers) browser->fail(reason);
}

std::string addressText(const AvahiAddress& address, AvahiIfIndex interfaceIndex) {
    std::array<char, AVAHI_ADDRESS_STR_MAX> text{};
    avahi_address_snprint(text.data(), text.size(), &address);
    std::string out(text.data());
    const auto& bytes = address.data.ipv6.address;
    // Tests for fe80::/10, whose first ten bits are fixed. A second byte of 0xbf gives 0x80 under
    // the mask and passes; 0xc0 gives 0xc0 and does not. Such an address is usable only together
    // with its interface, hence the zone; if the interface has no name any more, the bare address
    // is returned.
    if (address.proto == AVAHI_PROTO_INET6 && bytes[0] == 0xfe && (bytes[1] & 0xc0) == 0x80) {
        std::array<char, IF_NAMESIZE> name{};
        if (if_indextoname(static_cast<unsigned>(interfaceIndex), name.data())) out += "%" + std::string(name.data());
    }
    return out;
}

std::vector<std::pair<std::string, std::string>> txtPairs(AvahiStringList* list) {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (auto* entry = list; entry; entry = avahi_string_list_get_next(entry)) {
        char* key = nullptr;
        char* value = nullptr;
        // An entry that cannot be split is skipped. "path=/x" becomes {"path", "/x"}, and "flag",
        // which has no value, becomes {"flag", ""}. Order and repeated keys are kept.
        if (avahi_string_list_get_pair(entry, &key, &value, nullptr) < 0) continue;
        pairs.emplace_back(key ? key : "", value ? value : "");
        // Avahi allocated both strings, so its own free function must release them; it accepts the
        // null value of an entry without "=".
        avahi_free(key);
        avahi_free(value);
    }
    return pairs;
}

// One resolution per address family, so that an IPv4 address can be preferred without
// giving up servers that have only IPv6.
class ResolverImpl final : public ServiceResolver {
public:
    ResolverImpl(std::shared_ptr<AvahiCore> core, ServiceResolverEvents events)
        : core_(std::move(core)), events_(std::move(events)) {}

    ~ResolverImpl() override {
        const AvahiCore::Locked locked(*core_);
        // Without its client the resolvers are already freed, and their pointers must not be
        // touched.
        if (!core_->owns(generation_)) return;
        for (auto& family : families_) {
            if (family.resolver) avahi_service_resolver_free(family.resolver);
        }
    }

    void start(const BrowsedService& service) {
        const auto failure = core_->withClient([&](AvahiClient* client, std::uint64_t generation) {
            generation_ = generation;
            const AvahiProtocol protocols[] = {AVAHI_PROTO_INET, AVAHI_PROTO_INET6};
            for (std::size_t i = 0; i < families_.size(); ++i) {
                // Avahi gets the address of this array element as context, which stays valid
                // because the object lives on the heap and is not moved.
                families_[i].owner = this;
                // service.protocol is the one the query travels over, while protocols[i] is the
                // kind of address asked for.
                families_[i].resolver = avahi_service_resolver_new(
                    client, service.interfaceIndex, service.protocol, service.name.c_str(), service.type.c_str(),
                    service.domain.c_str(), protocols[i], AvahiLookupFlags(0), &ResolverImpl::changed, &families_[i]);
                if (!families_[i].resolver) families_[i].failed = true;
            }
            // Checked once both families have been tried, so one that could not be created does
            // not end the resolution alone.
            failIfNothingLeft();
        });
        if (failure) fail();
    }

private:
    // The callback context of one address family. Index 0 is IPv4 and index 1 is IPv6.
    struct Family {
        ResolverImpl* owner = nullptr;
        AvahiServiceResolver* resolver = nullptr;
        std::optional<std::string> address;
        bool failed = false;
    };

    static void changed(AvahiServiceResolver*, AvahiIfIndex interfaceIndex, AvahiProtocol, AvahiResolverEvent event,
                        const char*, const char*, const char*, const char* hostName, const AvahiAddress* address,
                        std::uint16_t port, AvahiStringList* txt, AvahiLookupResultFlags, void* context) {
        auto* family = static_cast<Family*>(context);
        auto* self = family->owner;
        if (self->failed_) return;
        // An address found earlier is kept when its family fails later, so the resolution goes on
        // with it.
        if (event != AVAHI_RESOLVER_FOUND || !address) {
            family->failed = true;
            self->failIfNothingLeft();
            return;
        }
        family->address = addressText(*address, interfaceIndex);
        // Host name, port and TXT data come from the latest answer of either family; the addresses
        // are gathered from both.
        self->last_.hostName = hostName ? hostName : "";
        self->last_.port = port;
        self->last_.txt = txtPairs(txt);
        // Rebuilt in the order of families_, so IPv4 leads even if IPv6 answered first: the first
        // event then lists the IPv6 address alone, the second IPv4 followed by IPv6.
        self->last_.addresses.clear();
        for (const auto& each : self->families_) {
            if (each.address) self->last_.addresses.push_back(*each.address);
        }
        if (self->events_.resolved) self->events_.resolved(self->last_);
    }

    void failIfNothingLeft() {
        for (const auto& family : families_) {
            // A family still counts while it has an address or is undecided. With IPv4 failed and
            // IPv6 pending nothing is reported; if IPv6 fails too, fail() follows.
            if (family.address || !family.failed) return;
        }
        fail();
    }

    void fail() {
        if (failed_) return;
        failed_ = true;
        if (events_.failed) events_.failed();
    }

    std::shared_ptr<AvahiCore> core_;
    ServiceResolverEvents events_;
    std::array<Family, 2> families_{};
    ResolvedService last_;
    std::uint64_t generation_ = 0;
    bool failed_ = false;
};

class AvahiServiceDiscovery final : public ServiceDiscovery {
public:
    std::unique_ptr<ServiceBrowser> browse(const std::string& type, ServiceBrowserEvents events) override {
        auto browser = std::make_unique<BrowserImpl>(core_, std::move(events));
        // Events can arrive before the caller has received the pointer, because the poll thread is
        // free to run as soon as start() lets go of the lock.
        browser->start(type);
        return browser;
    }

    std::unique_ptr<ServiceResolver> resolve(const BrowsedService& service, ServiceResolverEvents events) override {
        auto resolver = std::make_unique<ResolverImpl>(core_, std::move(events));
        resolver->start(service);
        return resolver;
    }

private:
    // Costs no thread or connection yet; the first browse or resolve makes both.
    std::shared_ptr<AvahiCore> core_ = std::make_shared<AvahiCore>();
};

}  // namespace

std::shared_ptr<ServiceDiscovery> avahiServiceDiscovery() { return std::make_shared<AvahiServiceDiscovery>(); }

}  // namespace mevo
