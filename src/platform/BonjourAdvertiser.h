#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace mevo {

// DNS-SD advertisement through the Avahi daemon (client library, own poll thread). It never
// fails its owner: without a daemon it writes one ERROR line "BONJOUR advertisement
// unavailable: <reason>" and keeps trying, so a daemon that appears later gets the
// advertisement. A name taken by another service is replaced by Avahi's alternative name.
class BonjourAdvertiser {
public:
    struct Service {
        std::string name;  // empty: the host name Avahi uses
        std::string type;  // "_zema-kiosk._tcp"
        std::uint16_t port = 0;
        std::vector<std::pair<std::string, std::string>> txt;
    };

    explicit BonjourAdvertiser(Service service);
    ~BonjourAdvertiser();  // withdraws the advertisement
    BonjourAdvertiser(const BonjourAdvertiser&) = delete;
    BonjourAdvertiser& operator=(const BonjourAdvertiser&) = delete;

    // The name the service is established under, once the daemon has confirmed it.
    std::optional<std::string> establishedName() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace mevo
