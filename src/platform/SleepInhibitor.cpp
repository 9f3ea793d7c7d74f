/*
 * Keeps the machine from sleeping or going idle through logind's Inhibit call on the system bus.
 * logind answers with a file descriptor, and the block lasts while that descriptor is open, so
 * holding means keeping it in lock_ and releasing means closing it. hold() opens a bus connection
 * for the one call and closes it again. One mutex covers all three operations.
 */
#include "platform/SleepInhibitor.h"

#include <gio/gio.h>
#include <gio/gunixfdlist.h>
#include <mutex>

#include "platform/FileDescriptor.h"

namespace mevo {
namespace {

// Limits the wait for logind's reply to five seconds. hold() has the mutex during that time, so
// release() and held() wait too.
constexpr int kCallTimeoutMs = 5000;
constexpr const char* kWho = "Zema Kiosk Mevo";

struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T>
using GObjectHandle = std::unique_ptr<T, GObjectUnref>;

struct VariantUnref {
    void operator()(GVariant* value) const { g_variant_unref(value); }
};

// The message of a GLib error, without the remote error name D-Bus puts in front of it.
std::string takeErrorText(GError* error, const std::string& context) {
    // A call can fail without a GLib error; the context alone is then the text.
    if (!error) return context;
    if (g_dbus_error_is_remote_error(error)) g_dbus_error_strip_remote_error(error);
    std::string text = context + ": " + error->message;
    g_error_free(error);
    return text;
}

class LogindSleepInhibitor final : public SleepInhibitor {
public:
    explicit LogindSleepInhibitor(std::string reason) : reason_(std::move(reason)) {}

    bool hold(std::string& error) override {
        std::lock_guard lock(mutex_);
        // Holds are not counted: a second one keeps the existing lock, and a single release() ends
        // it.
        if (lock_) return true;
        auto descriptor = requestLock(error);
        if (!descriptor) return false;
        lock_ = std::move(descriptor);
        return true;
    }

    void release() override {
        std::lock_guard lock(mutex_);
        lock_.reset();
    }

    bool held() const override {
        std::lock_guard lock(mutex_);
        return static_cast<bool>(lock_);
    }

private:
    // A connection of its own rather than GLib's shared system bus: the shared one is made
    // once per process and stays broken after the bus restarts.
    FileDescriptor requestLock(std::string& error) const {
        GError* failure = nullptr;
        gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SYSTEM, nullptr, &failure);
        if (!address) {
            error = takeErrorText(failure, "No system bus");
            return {};
        }
        // Both flags are needed to talk to a message bus: the client authenticates itself, then
        // registers with the bus to get a name.
        const GObjectHandle<GDBusConnection> bus(g_dbus_connection_new_for_address_sync(
            address,
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, &failure));
        g_free(address);
        if (!bus) {
            error = takeErrorText(failure, "No system bus");
            return {};
        }
        GUnixFDList* rawFds = nullptr;
        // "block" forbids sleep and idle until the lock is gone, where "delay" would merely
        // postpone sleep. The call consumes the floating parameter tuple, so it is not freed here.
        const std::unique_ptr<GVariant, VariantUnref> reply(g_dbus_connection_call_with_unix_fd_list_sync(
            bus.get(), "org.freedesktop.login1", "/org/freedesktop/login1", "org.freedesktop.login1.Manager", "Inhibit",
            g_variant_new("(ssss)", "sleep:idle", kWho, reason_.c_str(), "block"), G_VARIANT_TYPE("(h)"),
            G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr, &rawFds, nullptr, &failure));
        // Owned before the reply is looked at, so the list is released on each path; it stays null
        // if the call failed.
        const GObjectHandle<GUnixFDList> fds(rawFds);
        FileDescriptor descriptor;
        if (reply) {
            gint32 index = -1;
            // The "h" value is an index into the descriptor list sent along, not a descriptor.
            // With one descriptor in the list, 0 is the only index that passes the check.
            g_variant_get(reply.get(), "(h)", &index);
            // A dup with close-on-exec set, so no program started later keeps the lock.
            if (fds && index >= 0 && index < g_unix_fd_list_get_length(fds.get())) {
                descriptor.reset(g_unix_fd_list_get(fds.get(), index, &failure));
            }
            // `failure` is null if the index was out of range and set if the dup failed;
            // takeErrorText() handles both.
            if (!descriptor) error = takeErrorText(failure, "Sleep inhibitor refused: no lock in the reply");
        } else {
            error = takeErrorText(failure, "Sleep inhibitor refused");
        }
        // The lock survives this, because it hangs on the descriptor and not on the connection.
        g_dbus_connection_close_sync(bus.get(), nullptr, nullptr);
        return descriptor;
    }

    const std::string reason_;
    mutable std::mutex mutex_;
    FileDescriptor lock_;  // guarded by mutex_
};

}  // namespace

SleepInhibitor::~SleepInhibitor() = default;

// Makes no bus call; logind is first contacted by hold().
std::unique_ptr<SleepInhibitor> makeLogindSleepInhibitor(std::string reason) {
    return std::make_unique<LogindSleepInhibitor>(std::move(reason));
}

}  // namespace mevo
