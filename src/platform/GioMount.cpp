/*
 * Mounts the volume behind a URI through GIO and makes the asynchronous call look synchronous.
 * mountEnclosingVolume starts the mount under a private main context and iterates it until
 * onMounted sets `done` or time runs out, while onAskPassword answers the server in between. They
 * share one MountAttempt, which hangs on the mount operation as object data and lives as long as
 * it. The context is pushed before the mount starts, because GIO delivers the result to the
 * context that is thread-default at that moment.
 */
#include "platform/GioMount.h"

#include <gio/gio.h>

#include <memory>

namespace mevo {
namespace {

struct MountAttempt {
    std::optional<MountSignIn> signIn;
    int questions = 0;
    bool done = false;
    std::optional<std::string> error;
};

template <typename T>
struct GObjectUnref {
    void operator()(T* object) const { g_object_unref(object); }
};
template <typename T>
using GObjectHandle = std::unique_ptr<T, GObjectUnref<T>>;

// Pops before dropping the reference, and must run on the thread that pushed the context.
struct ContextRelease {
    void operator()(GMainContext* context) const {
        g_main_context_pop_thread_default(context);
        g_main_context_unref(context);
    }
};

constexpr const char* kAttemptKey = "mevo-mount-attempt";

MountAttempt& attemptOf(gpointer operation) {
    return *static_cast<MountAttempt*>(g_object_get_data(G_OBJECT(operation), kAttemptKey));
}

void onAskPassword(GMountOperation* operation, const char*, const char*, const char*, GAskPasswordFlags flags,
                   gpointer) {
    MountAttempt& attempt = attemptOf(operation);
    // A second question means the first answer was refused: asking again would loop.
    if (++attempt.questions > 1) {
        g_mount_operation_reply(operation, G_MOUNT_OPERATION_ABORTED);
        return;
    }
    g_mount_operation_set_password_save(operation, G_PASSWORD_SAVE_NEVER);
    // Without a sign-in only an anonymous mount is left, so a server that does not offer one gets
    // an abort at once.
    if (!attempt.signIn) {
        if ((flags & G_ASK_PASSWORD_ANONYMOUS_SUPPORTED) == 0) {
            g_mount_operation_reply(operation, G_MOUNT_OPERATION_ABORTED);
            return;
        }
        g_mount_operation_set_anonymous(operation, TRUE);
    } else {
        g_mount_operation_set_username(operation, attempt.signIn->username.c_str());
        if (attempt.signIn->password) g_mount_operation_set_password(operation, attempt.signIn->password->c_str());
    }
    g_mount_operation_reply(operation, G_MOUNT_OPERATION_HANDLED);
}

// Holds its own reference to the operation (and with it the attempt), so an answer that
// comes after the caller gave up touches nothing freed.
void onMounted(GObject* file, GAsyncResult* result, gpointer operation) {
    GError* error = nullptr;
    MountAttempt& attempt = attemptOf(operation);
    if (!g_file_mount_enclosing_volume_finish(G_FILE(file), result, &error)) {
        // An already mounted volume leaves `error` empty and so counts as success.
        if (!g_error_matches(error, G_IO_ERROR, G_IO_ERROR_ALREADY_MOUNTED)) attempt.error = error->message;
        g_error_free(error);
    }
    attempt.done = true;
    // The attempt may be freed together with this reference, so `done` is set before it.
    g_object_unref(operation);
}

// G_SOURCE_CONTINUE keeps the timer firing; after a single shot, later iterations could block past
// the deadline.
gboolean keepAwake(gpointer) { return G_SOURCE_CONTINUE; }

}  // namespace

std::optional<std::string> mountEnclosingVolume(const std::string& uri, const std::optional<MountSignIn>& signIn,
                                                std::chrono::milliseconds timeout) {
    GMainContext* rawContext = g_main_context_new();
    g_main_context_push_thread_default(rawContext);
    const std::unique_ptr<GMainContext, ContextRelease> context(rawContext);

    const GObjectHandle<GFile> file(g_file_new_for_uri(uri.c_str()));
    const GObjectHandle<GMountOperation> operation(g_mount_operation_new());
    auto attempt = std::make_unique<MountAttempt>();
    attempt->signIn = signIn;
    MountAttempt* const state = attempt.get();
    // The operation owns the attempt from here on. `state` stays valid because the `operation`
    // handle is held until this function returns.
    g_object_set_data_full(G_OBJECT(operation.get()), kAttemptKey, attempt.release(),
                           [](gpointer data) { std::unique_ptr<MountAttempt>(static_cast<MountAttempt*>(data)); });
    g_signal_connect(operation.get(), "ask-password", G_CALLBACK(onAskPassword), nullptr);
    const GObjectHandle<GCancellable> cancellable(g_cancellable_new());

    // The iteration below blocks until a source is ready: this one wakes it to look at the time.
    GSource* tick = g_timeout_source_new(100);
    g_source_set_callback(tick, keepAwake, nullptr, nullptr);
    g_source_attach(tick, context.get());

    // The extra reference passed as user data is the one onMounted gives back.
    g_file_mount_enclosing_volume(file.get(), G_MOUNT_MOUNT_NONE, operation.get(), cancellable.get(), onMounted,
                                  g_object_ref(operation.get()));
    // After the time-out the mount is cancelled, and its answer is awaited a little longer.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // With a timeout of 5000 ms the cancel comes at about 5 s and the loop ends at about 7 s at
    // the latest, each give or take one tick.
    const auto giveUp = deadline + std::chrono::seconds(2);
    while (!state->done && std::chrono::steady_clock::now() < giveUp) {
        if (std::chrono::steady_clock::now() >= deadline && !g_cancellable_is_cancelled(cancellable.get())) {
            g_cancellable_cancel(cancellable.get());
        }
        g_main_context_iteration(context.get(), TRUE);
    }
    g_source_destroy(tick);
    g_source_unref(tick);
    if (!state->done) return "The mount did not answer in time";
    // An error after the cancel is reported as a time-out, whatever its text. A mount that still
    // succeeded during the extra wait has no error and returns success.
    if (g_cancellable_is_cancelled(cancellable.get()) && state->error) return "The mount did not answer in time";
    return state->error;
}

}  // namespace mevo
