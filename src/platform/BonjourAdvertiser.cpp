/*
 * Keeps one DNS-SD service published through Avahi, with everything driven by callbacks on the
 * library's poll thread. The constructor makes the poll and the client; when the client reports a
 * running daemon, publish() fills and commits an entry group, whose own callback then stores the
 * confirmed name. Name collisions lead back to publish() under another name, and a lost client is
 * dropped and rebuilt from a timer. Only the confirmed name is shared with callers, under a mutex;
 * the rest of the state belongs to the poll thread while it runs.
 */
#include "platform/BonjourAdvertiser.h"

#include <avahi-client/client.h>
#include <avahi-client/publish.h>
#include <avahi-common/alternative.h>
#include <avahi-common/error.h>
#include <avahi-common/malloc.h>
#include <avahi-common/thread-watch.h>
#include <avahi-common/timeval.h>
#include <mutex>

#include "platform/Log.h"

namespace mevo {
namespace {
// How long to wait before trying again when the system bus itself is missing (the client
// library notices a daemon that appears on a live bus by itself).
constexpr unsigned kRetrySeconds = 5;
}  // namespace

struct BonjourAdvertiser::Impl {
    Service service;
    std::string name;  // current name, after collisions
    AvahiThreadedPoll* poll = nullptr;
    AvahiClient* client = nullptr;
    AvahiEntryGroup* group = nullptr;
    AvahiTimeout* retry = nullptr;
    // Limits the log to one line per outage; cleared once the service is established, so a later
    // outage is logged again.
    bool reportedUnavailable = false;

    // Guards only `established`, which owners read from their threads while the poll thread writes
    // it.
    mutable std::mutex mutex;
    std::optional<std::string> established;

    const AvahiPoll* api() const { return avahi_threaded_poll_get(poll); }

    void unavailable(const std::string& reason) {
        if (reportedUnavailable) return;
        reportedUnavailable = true;
        logError("BONJOUR advertisement unavailable: " + reason);
    }

    void setEstablished(std::optional<std::string> value) {
        std::lock_guard lock(mutex);
        established = std::move(value);
    }

    // The library may call clientChanged before avahi_client_new returns, so publish() can already
    // have run by the time the result is checked.
    void connect() {
        int error = 0;
        // NO_FAIL: a client that waits for a daemon that is not running yet.
        client = avahi_client_new(api(), AVAHI_CLIENT_NO_FAIL, &Impl::clientChanged, this, &error);
        if (!client) {
            unavailable(avahi_strerror(error));
            scheduleReconnect(kRetrySeconds);
        }
    }

    // The group pointer must be cleared along with the client, otherwise the next publish() would
    // use a group that no longer exists.
    void disconnect() {
        setEstablished(std::nullopt);
        group = nullptr;  // freed with its client
        if (client) avahi_client_free(client);
        client = nullptr;
    }

    // One timer is created on first use and then re-armed, so repeated failures never stack up
    // several reconnects. A delay of 5 becomes 5000 ms from now without jitter; 0 is due as soon
    // as the poll loop comes round.
    void scheduleReconnect(unsigned seconds) {
        timeval when{};
        avahi_elapse_time(&when, seconds * 1000, 0);
        if (retry) {
            api()->timeout_update(retry, &when);
        } else {
            retry = api()->timeout_new(api(), &when, &Impl::reconnectDue, this);
        }
    }

    static void reconnectDue(AvahiTimeout*, void* context) {
        auto* self = static_cast<Impl*>(context);
        // A null time disarms the timer but keeps it for reuse. This comes first because connect()
        // may arm it again, and disarming afterwards would cancel that retry.
        self->api()->timeout_update(self->retry, nullptr);
        self->disconnect();
        self->connect();
    }

    static void clientChanged(AvahiClient* client, AvahiClientState state, void* context) {
        auto* self = static_cast<Impl*>(context);
        self->client = client;  // also during avahi_client_new, before it has returned
        switch (state) {
        case AVAHI_CLIENT_S_RUNNING: self->publish(); break;
        case AVAHI_CLIENT_S_COLLISION:
        case AVAHI_CLIENT_S_REGISTERING:
            // The host name is changing: the records go out again once the daemon runs.
            if (self->group) avahi_entry_group_reset(self->group);
            self->setEstablished(std::nullopt);
            break;
        // No reconnect is scheduled here: the client was made with NO_FAIL and waits for the
        // daemon by itself.
        case AVAHI_CLIENT_CONNECTING: self->unavailable("Daemon not running"); break;
        // A dropped daemon connection is retried without delay, since a new client can wait for
        // the daemon; other failures wait kRetrySeconds.
        case AVAHI_CLIENT_FAILURE:
            self->unavailable(avahi_strerror(avahi_client_errno(client)));
            // Freeing the client inside its own callback is not allowed: start over from the poll.
            self->scheduleReconnect(avahi_client_errno(client) == AVAHI_ERR_DISCONNECTED ? 0 : kRetrySeconds);
            break;
        }
    }

    // Runs on each change to the running state and after a collision. The group is made once per
    // client and reused, and one that already holds entries is left alone, so callers reset it
    // first when the records must go out again.
    void publish() {
        if (!group) group = avahi_entry_group_new(client, &Impl::groupChanged, this);
        if (!group) {
            logError("BONJOUR advertisement failed", avahi_strerror(avahi_client_errno(client)));
            return;
        }
        if (!avahi_entry_group_is_empty(group)) return;
        // The host name is taken only while no name is set; once filled in, the name is kept
        // across reconnects.
        if (name.empty()) {
            const char* hostName = avahi_client_get_host_name(client);
            name = hostName ? hostName : "ZEMA Kiosk Mevo";
        }
        AvahiStringList* txt = nullptr;
        for (const auto& [key, value] : service.txt) txt = avahi_string_list_add_pair(txt, key.c_str(), value.c_str());
        int result = AVAHI_ERR_COLLISION;
        // A name already taken on this machine is refused right here, so up to 20 names are tried
        // in a row. If all collide, the result stays negative, the commit is skipped and the error
        // is logged.
        for (int attempt = 0; attempt < 20 && result == AVAHI_ERR_COLLISION; ++attempt) {
            result = avahi_entry_group_add_service_strlst(group, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, AvahiPublishFlags(0),
                                                          name.c_str(), service.type.c_str(), nullptr, nullptr,
                                                          service.port, txt);
            if (result == AVAHI_ERR_COLLISION) takeAlternativeName();
        }
        // The group keeps its own copy of the TXT records, so the list is freed on success and
        // failure alike.
        avahi_string_list_free(txt);
        if (result >= 0) result = avahi_entry_group_commit(group);
        if (result < 0) logError("BONJOUR advertisement failed", avahi_strerror(result));
    }

    void takeAlternativeName() {
        char* alternative = avahi_alternative_service_name(name.c_str());
        logInfo("BONJOUR name \"" + name + "\" is taken, advertising as \"" + alternative + "\"");
        name = alternative;
        avahi_free(alternative);
    }

    static void groupChanged(AvahiEntryGroup* group, AvahiEntryGroupState state, void* context) {
        auto* self = static_cast<Impl*>(context);
        switch (state) {
        case AVAHI_ENTRY_GROUP_ESTABLISHED:
            self->reportedUnavailable = false;
            self->setEstablished(self->name);
            logInfo("BONJOUR advertising \"" + self->name + "\" (" + self->service.type + ") on port " +
                    std::to_string(self->service.port));
            break;
        // A collision found on the network arrives after the commit. The reset must come before
        // publish(), which returns early for a group that is not empty.
        case AVAHI_ENTRY_GROUP_COLLISION:
            self->takeAlternativeName();
            avahi_entry_group_reset(group);
            self->publish();
            break;
        case AVAHI_ENTRY_GROUP_FAILURE:
            logError("BONJOUR advertisement failed",
                     avahi_strerror(avahi_client_errno(avahi_entry_group_get_client(group))));
            break;
        default: break;
        }
    }
};

// A failure leaves the object usable but without an advertisement; establishedName() then returns
// nothing.
BonjourAdvertiser::BonjourAdvertiser(Service service) : impl_(std::make_unique<Impl>()) {
    impl_->service = std::move(service);
    impl_->name = impl_->service.name;
    impl_->poll = avahi_threaded_poll_new();
    if (!impl_->poll) {
        impl_->unavailable("Could not start the Avahi poll");
        return;
    }
    // Before the poll thread runs, nothing else touches the client.
    impl_->connect();
    if (avahi_threaded_poll_start(impl_->poll) < 0) impl_->unavailable("Could not start the Avahi poll");
}

// The thread is stopped first so that no callback runs during the teardown. Timer and client are
// registered with the poll, so they go before it.
BonjourAdvertiser::~BonjourAdvertiser() {
    if (!impl_->poll) return;
    avahi_threaded_poll_stop(impl_->poll);
    if (impl_->retry) impl_->api()->timeout_free(impl_->retry);
    impl_->disconnect();
    avahi_threaded_poll_free(impl_->poll);
}

std::optional<std::string> BonjourAdvertiser::establishedName() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->established;
}

}  // namespace mevo
