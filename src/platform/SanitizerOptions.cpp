// Default options of the sanitizer build (scripts/test), compiled into every program that
// links the core so tests and build/mevo behave the same without environment variables.
// Ignored in builds without sanitizers.

extern "C" {

const char* __asan_default_options() { return "detect_leaks=1:detect_stack_use_after_return=0"; }

const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }

// Third-party libraries only: each keeps process-lifetime allocations it never frees.
const char* __lsan_default_suppressions() {
    return
        // fontconfig and glib caches, allocated once per process by Qt's platform plugins.
        "leak:libfontconfig\n"
        "leak:libglib-2.0\n"
        "leak:libgobject-2.0\n"
        "leak:libgio-2.0\n"
        // libvips and exiv2 keep type registries and operation tables for the process's life.
        "leak:libvips\n"
        "leak:libexiv2\n"
        // Qt keeps plugin, font database and platform state until exit.
        "leak:libQt6Core\n"
        "leak:libQt6Gui\n"
        "leak:libQt6Widgets\n"
        // libsecret/libdbus connections cached for the process.
        "leak:libdbus-1\n"
        "leak:libsecret-1\n";
}

}  // extern "C"
