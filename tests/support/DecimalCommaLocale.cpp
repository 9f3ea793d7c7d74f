/*
 * Switches the whole process to a German locale and back. The constructor tries the installed
 * locale first and builds one only if that fails; the destructor undoes the locale, the
 * environment variable and the folder.
 */
#include "support/DecimalCommaLocale.h"

#include <clocale>
#include <cstdlib>
#include <sys/wait.h>
#include <system_error>

namespace mevo::testing {

// Copied into a string, because a later `setlocale` may overwrite the text it returned.
DecimalCommaLocale::DecimalCommaLocale() : previousLocale_(std::setlocale(LC_ALL, nullptr)) {
    if (const char* path = std::getenv("LOCPATH")) {
        hadLocPath_ = true;
        previousLocPath_ = path;
    }
    if (std::setlocale(LC_ALL, "de_DE.UTF-8")) return;

    std::error_code error;
    std::string pattern = (std::filesystem::temp_directory_path(error) / "mevo-locale-XXXXXX").string();
    // `mkdtemp` replaces the X's inside `pattern` itself, so the real folder name is read from
    // there.
    if (error || !::mkdtemp(pattern.data())) {
        why_ = "cannot make a folder for the locale";
        return;
    }
    folder_ = pattern;
    const auto command = "localedef -i de_DE -f UTF-8 '" + (folder_ / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    // localedef exits 1 when it only warned.
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) > 1) {
        why_ = "localedef could not build de_DE.UTF-8 (are the locale sources of package locales installed?)";
        return;
    }
    ::setenv("LOCPATH", folder_.c_str(), 1);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) why_ = "de_DE.UTF-8 was built but does not load";
}

DecimalCommaLocale::~DecimalCommaLocale() {
    std::setlocale(LC_ALL, previousLocale_.c_str());
    if (hadLocPath_) {
        ::setenv("LOCPATH", previousLocPath_.c_str(), 1);
    } else {
        ::unsetenv("LOCPATH");
    }
    // Set only when this object made a folder, so an installed locale leaves nothing to remove.
    if (!folder_.empty()) {
        std::error_code error;
        std::filesystem::remove_all(folder_, error);
    }
}

bool DecimalCommaLocale::active() const {
    return std::localeconv()->decimal_point == std::string(",");
}

}  // namespace mevo::testing
