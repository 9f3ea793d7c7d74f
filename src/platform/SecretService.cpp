/*
 * Stores, reads and removes secrets as Secret Service items through libsecret's blocking calls.
 * connect() goes through its checks in order, each ending with a reason in whyNot, and a keyring
 * object is built after the last one has passed. lookup(), store() and clear() build their
 * attributes the same way from the service name and the account, so what one writes the others
 * find. GLib errors are turned into text by takeMessage() before they leave.
 */
#include "platform/SecretService.h"

#include <cstdlib>

#include <libsecret/secret.h>

namespace mevo {
namespace {

struct GObjectRelease {
    void operator()(gpointer object) const { g_object_unref(object); }
};
struct HashTableRelease {
    void operator()(GHashTable* table) const { g_hash_table_unref(table); }
};
struct SecretValueRelease {
    void operator()(SecretValue* value) const { secret_value_unref(value); }
};

// Takes ownership of a GError and turns it into its message.
std::string takeMessage(GError* error) {
    // The text is copied before the error is freed, since it lives inside the error. A null error
    // gives "unknown error".
    std::string message = error && error->message ? error->message : "unknown error";
    if (error) g_error_free(error);
    return message;
}

const SecretSchema* itemSchema() {
    // Static because callers get a pointer to it. With SECRET_SCHEMA_NONE the schema name takes
    // part in matching, so a changed name would no longer find items already stored. The null
    // entry ends the attribute list.
    static const SecretSchema schema = {
        .name = "com.corvanta.zema-kiosk-mevo.Item",
        .flags = SECRET_SCHEMA_NONE,
        .attributes = {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                       {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
                       {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        .reserved = 0,
        .reserved1 = nullptr,
        .reserved2 = nullptr,
        .reserved3 = nullptr,
        .reserved4 = nullptr,
        .reserved5 = nullptr,
        .reserved6 = nullptr,
        .reserved7 = nullptr,
    };
    return &schema;
}

}  // namespace

struct SecretServiceKeyring::Connection {
    // Members are destroyed in reverse order, so the collection is let go before the service it
    // was obtained from.
    std::unique_ptr<SecretService, GObjectRelease> service;
    std::unique_ptr<SecretCollection, GObjectRelease> collection;
};

SecretServiceKeyring::SecretServiceKeyring(std::string service, std::unique_ptr<Connection> connection)
    : service_(std::move(service)), connection_(std::move(connection)) {}

// Defined here because the unique_ptr needs the complete Connection type to delete it, and the
// header only declares it.
SecretServiceKeyring::~SecretServiceKeyring() = default;

std::unique_ptr<SecretServiceKeyring> SecretServiceKeyring::connect(std::string service, std::string& whyNot) {
    // Without an address GLib would try to autolaunch a bus, which a server must never do.
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!address || !*address) {
        whyNot = "no session bus";
        return nullptr;
    }
    auto connection = std::make_unique<Connection>();
    // One variable serves both calls. GLib wants it null at the start of each, which holds because
    // a failure of the first call returns.
    GError* error = nullptr;
    connection->service.reset(secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &error));
    if (!connection->service) {
        whyNot = "Secret Service unavailable: " + takeMessage(error);
        return nullptr;
    }
    connection->collection.reset(secret_collection_for_alias_sync(connection->service.get(), SECRET_COLLECTION_DEFAULT,
                                                                  SECRET_COLLECTION_NONE, nullptr, &error));
    if (!connection->collection) {
        // Null without an error means that no collection carries the default alias, so there is no
        // message to take.
        whyNot = error ? "no default collection: " + takeMessage(error) : "no default collection";
        return nullptr;
    }
    if (secret_collection_get_locked(connection->collection.get())) {
        whyNot = "default collection is locked";
        return nullptr;
    }
    // The constructor is private, which make_unique could not reach.
    return std::unique_ptr<SecretServiceKeyring>(new SecretServiceKeyring(std::move(service), std::move(connection)));
}

namespace {

std::unique_ptr<GHashTable, HashTableRelease> itemAttributes(const std::string& service, const std::string& account) {
    return std::unique_ptr<GHashTable, HashTableRelease>(
        secret_attributes_build(itemSchema(), "service", service.c_str(), "account", account.c_str(), nullptr));
}

}  // namespace

SecretServiceKeyring::Lookup SecretServiceKeyring::lookup(const std::string& account) {
    const auto attributes = itemAttributes(service_, account);
    GError* error = nullptr;
    std::unique_ptr<SecretValue, SecretValueRelease> value(
        secret_service_lookup_sync(connection_->service.get(), itemSchema(), attributes.get(), nullptr, &error));
    // The error is tested first because a null value alone can mean either a failure or no such
    // item. The second case returns a Lookup with both fields empty.
    if (error) return Lookup{std::nullopt, takeMessage(error)};
    if (!value) return Lookup{};
    gsize length = 0;
    const gchar* data = secret_value_get(value.get(), &length);
    // Built from the length, so zero bytes inside the data survive: the five bytes "ab", zero,
    // "cd" come back as five. An item with no data gives an empty string, which still differs from
    // no item.
    return Lookup{std::string(data ? data : "", data ? length : 0), std::nullopt};
}

std::optional<std::string> SecretServiceKeyring::store(const std::string& account, const std::string& bytes) {
    const auto attributes = itemAttributes(service_, account);
    std::unique_ptr<SecretValue, SecretValueRelease> value(
        secret_value_new(bytes.data(), static_cast<gssize>(bytes.size()), "text/plain"));
    // The label is what keyring programs show to people; finding the item again rests on the
    // attributes. Service "kiosk" and account "pin" give "kiosk pin".
    const std::string label = service_ + " " + account;
    GError* error = nullptr;
    // Storing under the same attributes replaces the item's data in place.
    if (!secret_service_store_sync(connection_->service.get(), itemSchema(), attributes.get(), SECRET_COLLECTION_DEFAULT,
                                   label.c_str(), value.get(), nullptr, &error)) {
        return takeMessage(error);
    }
    return std::nullopt;
}

std::optional<std::string> SecretServiceKeyring::clear(const std::string& account) {
    const auto attributes = itemAttributes(service_, account);
    GError* error = nullptr;
    // The result is ignored because false also means that nothing matched. The error alone tells a
    // failure.
    secret_service_clear_sync(connection_->service.get(), itemSchema(), attributes.get(), nullptr, &error);
    if (error) return takeMessage(error);
    return std::nullopt;
}

}  // namespace mevo
