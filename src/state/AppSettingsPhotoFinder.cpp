/*
 * Exposes three on/off settings through their entries in the settings catalogue. A read passes the
 * whole entry to read(), while a Batch setter passes only the entry's key and the new value to
 * put(). The single setters are built on the Batch setters, so a lone write and a combined one use
 * the same key.
 */
#include "state/AppSettings.h"
#include "state/SettingsBatch.h"

namespace mevo {

namespace catalogue = settings_catalogue;

bool AppSettings::photoFinderShowEmail() const { return read(catalogue::photoFinderShowEmail); }
bool AppSettings::photoFinderShowPackages() const { return read(catalogue::photoFinderShowPackages); }
bool AppSettings::photoFinderShowViewed() const { return read(catalogue::photoFinderShowViewed); }

std::optional<std::string> AppSettings::setPhotoFinderShowEmail(bool on) {
    return writeOne(Batch().setPhotoFinderShowEmail(on));
}
std::optional<std::string> AppSettings::setPhotoFinderShowPackages(bool on) {
    return writeOne(Batch().setPhotoFinderShowPackages(on));
}
std::optional<std::string> AppSettings::setPhotoFinderShowViewed(bool on) {
    return writeOne(Batch().setPhotoFinderShowViewed(on));
}

// Returns a reference so that several settings can be chained onto one Batch. In the single
// setters above that Batch is a temporary, alive until writeOne returns.
AppSettings::Batch& AppSettings::Batch::setPhotoFinderShowEmail(bool on) {
    return put(catalogue::photoFinderShowEmail.key, on);
}
AppSettings::Batch& AppSettings::Batch::setPhotoFinderShowPackages(bool on) {
    return put(catalogue::photoFinderShowPackages.key, on);
}
AppSettings::Batch& AppSettings::Batch::setPhotoFinderShowViewed(bool on) {
    return put(catalogue::photoFinderShowViewed.key, on);
}

}  // namespace mevo
