#pragma once

#include <memory>
#include <optional>
#include <string>

namespace mevo {

// libsecret: generic items of one service in the Secret Service's default collection, one
// item per account (attributes "service" and "account"). Every call is synchronous and
// never asks the user anything: connect() refuses a locked collection instead of waiting
// on an unlock prompt. Calls are not serialised here; the caller holds one lock.
class SecretServiceKeyring {
public:
    struct Lookup {
        std::optional<std::string> bytes;  // the item's data; none when there is no item
        std::optional<std::string> error;  // set when the lookup itself failed
    };

    // Connects only when a session bus is configured (DBUS_SESSION_BUS_ADDRESS), the
    // Secret Service answers and its default collection exists and is unlocked. Otherwise
    // nothing, with why in `whyNot`.
    static std::unique_ptr<SecretServiceKeyring> connect(std::string service, std::string& whyNot);

    ~SecretServiceKeyring();
    SecretServiceKeyring(const SecretServiceKeyring&) = delete;
    SecretServiceKeyring& operator=(const SecretServiceKeyring&) = delete;

    Lookup lookup(const std::string& account);
    // Creates the item or replaces its data in one step. Error text on failure.
    std::optional<std::string> store(const std::string& account, const std::string& bytes);
    // Removes the item; an absent item is no error.
    std::optional<std::string> clear(const std::string& account);

private:
    struct Connection;
    SecretServiceKeyring(std::string service, std::unique_ptr<Connection> connection);

    std::string service_;
    std::unique_ptr<Connection> connection_;
};

}  // namespace mevo
