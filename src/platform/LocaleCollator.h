#pragma once

#include <memory>
#include <string_view>

namespace mevo {

// ICU collation in the machine's current locale that ignores letter case (secondary
// strength: accents still count), for sorting names the way the user reads them. The POSIX
// locale (no LANG set) sorts by the root collation, so a service sorts as a desktop does.
// One object may be used from one thread at a time.
class LocaleCollator {
public:
    LocaleCollator();  // falls back to the root collation when the locale's cannot be opened
    ~LocaleCollator();
    LocaleCollator(const LocaleCollator&) = delete;
    LocaleCollator& operator=(const LocaleCollator&) = delete;

    // Negative, zero or positive as `a` sorts before, with or after `b` (UTF-8 texts).
    int compare(std::string_view a, std::string_view b) const;
    bool less(std::string_view a, std::string_view b) const { return compare(a, b) < 0; }

private:
    struct Rules;  // ICU's Collator
    std::unique_ptr<Rules> rules_;
};

}  // namespace mevo
