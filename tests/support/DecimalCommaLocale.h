#pragma once

#include <filesystem>
#include <string>

namespace mevo::testing {

// Puts de_DE.UTF-8, whose decimal separator is a comma, in force (LC_ALL) for the object's
// life and restores the previous locale after. A machine without the compiled locale gets it
// built with localedef into a folder of the object's own, named by LOCPATH; that needs only
// the locale sources (package locales). `active()` tells whether the comma is in force,
// `why()` what failed when not.
class DecimalCommaLocale {
public:
    DecimalCommaLocale();
    ~DecimalCommaLocale();
    DecimalCommaLocale(const DecimalCommaLocale&) = delete;
    DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;

    bool active() const;
    const std::string& why() const { return why_; }

private:
    std::string previousLocale_;
    std::string previousLocPath_;
    bool hadLocPath_ = false;
    std::filesystem::path folder_;
    std::string why_;
};

}  // namespace mevo::testing
