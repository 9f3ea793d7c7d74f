#include "platform/LocaleCollator.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/stringpiece.h>

#include <cstring>

namespace mevo {
namespace {

// Without LANG (a system service's default) ICU reports en_US_POSIX, whose collation puts
// every capital before every small letter and tells "bob" from "Bob" even at secondary
// strength. Such a process has chosen no language, so it sorts by the root collation.
icu::Locale collationLocale() {
    const icu::Locale& current = icu::Locale::getDefault();
    if (std::strcmp(current.getVariant(), "POSIX") == 0 || std::strcmp(current.getLanguage(), "c") == 0) {
        return icu::Locale::getRoot();
    }
    return current;
}

}  // namespace

struct LocaleCollator::Rules {
    std::unique_ptr<icu::Collator> collator;
};

LocaleCollator::LocaleCollator() : rules_(std::make_unique<Rules>()) {
    UErrorCode status = U_ZERO_ERROR;
    rules_->collator.reset(icu::Collator::createInstance(collationLocale(), status));
    if (U_FAILURE(status) || !rules_->collator) {
        status = U_ZERO_ERROR;
        rules_->collator.reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
    }
    if (rules_->collator) rules_->collator->setStrength(icu::Collator::SECONDARY);
}

LocaleCollator::~LocaleCollator() = default;

int LocaleCollator::compare(std::string_view a, std::string_view b) const {
    if (!rules_->collator) return a.compare(b);
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult result = rules_->collator->compareUTF8(
        icu::StringPiece(a.data(), static_cast<int32_t>(a.size())), icu::StringPiece(b.data(), static_cast<int32_t>(b.size())),
        status);
    if (U_FAILURE(status)) return a.compare(b);
    return static_cast<int>(result);
}

}  // namespace mevo
