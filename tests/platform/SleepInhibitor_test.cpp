/*
 * Checks the login manager's sleep lock against a fake manager on a private D-Bus bus. FakeLogin1
 * serves a GLib main loop on a thread of its own, takes the manager's bus name and answers Inhibit
 * with the write end of a pipe or with a refusal. The test thread drives the inhibitor, then asks
 * the fake what was requested and whether the lock is still open. Requests and locks pass between
 * the two threads under mutex_.
 */
#include <gtest/gtest.h>

#include <gio/gio.h>
#include <gio/gunixfdlist.h>
#include <fcntl.h>
#include <poll.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/FileDescriptor.h"
#include "platform/SleepInhibitor.h"
#include "support/PrivateBus.h"
#include "support/TempHome.h"

namespace mevo {
namespace {

constexpr const char* kReason = "Zema Kiosk Mevo is serving kiosks";

// Four strings in, one descriptor out. GDBus checks incoming arguments against this description
// before it calls onCall, so it has to agree with the format strings used in inhibit.
constexpr const char* kManagerXml =
    "<node><interface name='org.freedesktop.login1.Manager'>"
    "<method name='Inhibit'><arg type='s' direction='in'/><arg type='s' direction='in'/>"
    "<arg type='s' direction='in'/><arg type='s' direction='in'/><arg type='h' direction='out'/></method>"
    "</interface></node>";

// The login manager's one method, on the test's own bus: it records each request and either
// hands out the write end of a pipe as the lock (its read end sees the hang-up once every
// copy is closed) or refuses as a lingering session's manager does.
class FakeLogin1 {
public:
    struct Request {
        std::string what, who, why, mode;
    };

    FakeLogin1(std::string address, bool refuse) : address_(std::move(address)), refuse_(refuse) {
        thread_ = std::thread([this] { serve(); });
        std::unique_lock lock(mutex_);
        // Waits until serve has asked for the bus name or failed. After that a test may call the
        // manager at once, and startError has its final value.
        changed_.wait(lock, [this] { return started_; });
    }
    ~FakeLogin1() {
        if (context_) {
            // The quit is queued on the serving thread's context and so runs from inside the loop.
            // Called directly from here, it could come before g_main_loop_run, which would not
            // notice it and would never return, leaving the join below to wait forever.
            g_main_context_invoke(context_, [](gpointer loop) -> gboolean {
                g_main_loop_quit(static_cast<GMainLoop*>(loop));
                return G_SOURCE_REMOVE;
            }, loop_);
        }
        thread_.join();
    }

    const std::string& startError() const { return startError_; }

    std::vector<Request> requests() {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    // Whether the last lock handed out is still open somewhere now.
    bool lockOpen() { return !lockClosedWithin(0); }
    // Waits for every copy of the last lock to be closed. The reply that carried it holds a
    // copy of its own until GDBus has sent and freed it, a moment after the client has it.
    bool lockClosedWithin(int milliseconds) {
        int fd = -1;
        {
            std::lock_guard lock(mutex_);
            if (locks_.empty()) return true;
            // Only the number is taken under the mutex; the descriptor itself stays in locks_.
            // Polling with the mutex held would keep inhibit out for the whole wait.
            fd = locks_.back().get();
        }
        pollfd entry{fd, POLLIN, 0};
        // Nothing is written to the pipe, so its read end becomes ready through the hang-up, which
        // poll reports whether or not it was asked for. A timeout of 0 just looks at the present
        // state, as lockOpen does.
        return ::poll(&entry, 1, milliseconds) > 0;
    }

private:
    // GDBus takes a plain function pointer, so this static function turns the user data given at
    // registration back into the object.
    static void onCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
                       GDBusMethodInvocation* invocation, gpointer self) {
        static_cast<FakeLogin1*>(self)->inhibit(parameters, invocation);
    }

    void inhibit(GVariant* parameters, GDBusMethodInvocation* invocation) {
        const gchar *what, *who, *why, *mode;
        // The & in the format borrows the strings from parameters instead of copying them. They
        // are good only as long as it is, so the request below keeps copies.
        g_variant_get(parameters, "(&s&s&s&s)", &what, &who, &why, &mode);
        std::lock_guard lock(mutex_);
        requests_.push_back({what, who, why, mode});
        if (refuse_) {
            // Answering uses up the invocation, so each request gets one answer and this branch
            // has to return.
            g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.AccessDenied",
                                                       "Permission denied");
            return;
        }
        int ends[2];
        ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
        // The read end stays here to watch the lock; the write end is what the client receives.
        locks_.emplace_back(ends[0]);
        // The list makes its own duplicate of the descriptor, and this one closes when the
        // function ends. If it stayed open, the pipe would never hang up, and a released lock
        // would look held.
        const FileDescriptor writeEnd(ends[1]);
        GUnixFDList* fds = g_unix_fd_list_new();
        const int index = g_unix_fd_list_append(fds, writeEnd.get(), nullptr);
        // The value of type h is a position in the list, not a descriptor number; the descriptor
        // travels beside the message.
        g_dbus_method_invocation_return_value_with_unix_fd_list(invocation, g_variant_new("(h)", index), fds);
        g_object_unref(fds);
    }

    void serve() {
        context_ = g_main_context_new();
        // Must come before the object is registered: GDBus delivers method calls to the context
        // that is the thread's default at that moment, and this is the one the loop below runs.
        g_main_context_push_thread_default(context_);
        loop_ = g_main_loop_new(context_, FALSE);
        GError* error = nullptr;
        GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
            address_.c_str(),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, &error);
        GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kManagerXml, nullptr);
        if (bus) {
            static const GDBusInterfaceVTable vtable{onCall, nullptr, nullptr, {}};
            g_dbus_connection_register_object(bus, "/org/freedesktop/login1", node->interfaces[0], &vtable, this, nullptr,
                                              &error);
        }
        // The name is requested after the object is registered, so no call can reach the name with
        // nothing there to answer it. If registration has already set error, none is passed here,
        // since GLib does not allow a set error to be overwritten.
        GVariant* owned = bus ? g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                            "org.freedesktop.DBus", "RequestName",
                                                            g_variant_new("(su)", "org.freedesktop.login1", 4u),
                                                            G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr,
                                                            error ? nullptr : &error)
                              : nullptr;
        {
            // Setting started_ under the mutex keeps the constructor from missing the signal
            // between its check and its wait. It also makes context_ and loop_, written earlier,
            // visible to the destructor's thread.
            std::lock_guard lock(mutex_);
            if (error) startError_ = error->message;
            started_ = true;
        }
        changed_.notify_all();
        // With an answer from the bus the loop runs until the destructor ends it; without one the
        // thread goes straight on to the cleanup.
        if (owned) {
            g_variant_unref(owned);
            g_main_loop_run(loop_);
        }
        if (error) g_error_free(error);
        if (bus) {
            // Closing the connection makes the bus give up the name it held.
            g_dbus_connection_close_sync(bus, nullptr, nullptr);
            g_object_unref(bus);
        }
        g_dbus_node_info_unref(node);
        g_main_loop_unref(loop_);
        g_main_context_pop_thread_default(context_);
        g_main_context_unref(context_);
    }

    const std::string address_;
    const bool refuse_;
    GMainContext* context_ = nullptr;
    GMainLoop* loop_ = nullptr;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool started_ = false;
    std::string startError_;
    std::vector<Request> requests_;
    std::vector<FileDescriptor> locks_;
    std::thread thread_;
};

class SleepInhibitorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // start returns an empty text on success. Skipping in SetUp also keeps the test body from
        // running, so a machine that cannot start a bus does not report a failure.
        if (const auto why = bus_.start(); !why.empty()) GTEST_SKIP() << why;
    }
    testing::TempHome home_;
    // Takes its folder from home_, which therefore has to be declared first and is removed only
    // after the bus is gone.
    testing::PrivateBus bus_{home_.path()};
};

TEST_F(SleepInhibitorTest, HoldsTheLoginManagersLockUntilReleased) {
    FakeLogin1 login1(bus_.address(), false);
    ASSERT_EQ(login1.startError(), "");
    auto inhibitor = makeLogindSleepInhibitor(kReason);
    std::string error;
    ASSERT_TRUE(inhibitor->hold(error)) << error;
    EXPECT_TRUE(inhibitor->held());
    EXPECT_TRUE(inhibitor->hold(error)) << "holding again asks for nothing new";
    const auto requests = login1.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].what, "sleep:idle");
    EXPECT_EQ(requests[0].who, "Zema Kiosk Mevo");
    EXPECT_EQ(requests[0].why, kReason);
    EXPECT_EQ(requests[0].mode, "block");
    EXPECT_TRUE(login1.lockOpen()) << "the lock stays open while held";

    inhibitor->release();
    EXPECT_FALSE(inhibitor->held());
    EXPECT_TRUE(login1.lockClosedWithin(5000)) << "release closes the only copy of the lock";
    // Releasing again with nothing held has to be harmless.
    inhibitor->release();

    ASSERT_TRUE(inhibitor->hold(error)) << error;
    // After a release the lock has to be asked for anew, which makes two requests. The check after
    // this one looks at the second pipe, since the fake reports on the last lock handed out.
    EXPECT_EQ(login1.requests().size(), 2u);
    EXPECT_TRUE(login1.lockOpen());
    inhibitor.reset();
    EXPECT_TRUE(login1.lockClosedWithin(5000)) << "an inhibitor that goes away lets the machine sleep";
}

TEST_F(SleepInhibitorTest, ARefusalOrAMissingManagerFailsWithItsText) {
    auto inhibitor = makeLogindSleepInhibitor(kReason);
    std::string error;
    // The bus is running, but the fake is created only further down, so nobody owns the name yet.
    // The same inhibitor is used again below, so a failed hold must leave it able to try once
    // more.
    EXPECT_FALSE(inhibitor->hold(error)) << "no login manager on the bus";
    EXPECT_NE(error.find("login1"), std::string::npos) << error;
    EXPECT_FALSE(inhibitor->held());

    FakeLogin1 login1(bus_.address(), true);
    ASSERT_EQ(login1.startError(), "");
    // Cleared so that text left from the first failure cannot be taken for the second.
    error.clear();
    EXPECT_FALSE(inhibitor->hold(error));
    EXPECT_EQ(error, "Sleep inhibitor refused: Permission denied");
    EXPECT_FALSE(inhibitor->held());
    EXPECT_EQ(login1.requests().size(), 1u);
}

TEST(SleepInhibitorWithoutBusTest, FailsWithTheReason) {
    // The test programs' system bus leads nowhere.
    auto inhibitor = makeLogindSleepInhibitor(kReason);
    std::string error;
    EXPECT_FALSE(inhibitor->hold(error));
    // Only the beginning is fixed; the rest of the text is the reason and may vary.
    EXPECT_EQ(error.rfind("No system bus: ", 0), 0u) << error;
    EXPECT_FALSE(inhibitor->held());
}

}  // namespace
}  // namespace mevo
