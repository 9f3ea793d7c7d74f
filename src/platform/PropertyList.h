#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// Property lists (binary "bplist00" and XML) through libplist, as plain C++ values.
//
// Reading is for files written by other programs (photographers' sidecars, job files), so
// every read is bounded before libplist sees the bytes: at most kMaxReadBytes, at most
// kMaxDepth levels of arrays and dictionaries, and a binary document whose shared objects
// would expand to more than kMaxExpandedNodes values is refused. libplist walks nesting
// recursively and copies every shared reference, so without these limits a small hostile
// file overflows the stack or exhausts memory. Any refusal or parse failure is nullopt.
//
// Writing produces what Apple's own tools read: binary ("bplist00") or XML 1.0 with the
// PropertyList-1.0 DOCTYPE.
namespace mevo::plist {

inline constexpr std::size_t kMaxReadBytes = 8u * 1024u * 1024u;
inline constexpr int kMaxDepth = 256;
inline constexpr std::uint64_t kMaxExpandedNodes = 1'000'000;

class Value;

using Array = std::vector<Value>;
using Dictionary = std::map<std::string, Value, std::less<>>;

// Bytes of a <data> element.
struct Data {
    std::string bytes;
    bool operator==(const Data&) const = default;
};

// A <date>: seconds since 1 January 2001 00:00:00 UTC. Binary keeps microseconds (libplist
// may drop the last one on reading); XML, as the format is written everywhere, whole seconds only.
struct Date {
    double secondsSinceReferenceDate = 0;
    bool operator==(const Date&) const = default;
};

// A kind this layer does not model (UID, null); kept so one odd value never voids a file.
struct Unsupported {
    bool operator==(const Unsupported&) const = default;
};

class Value {
public:
    using Storage = std::variant<Unsupported, bool, std::int64_t, double, std::string, Data, Date, Array, Dictionary>;

    Value() = default;
    Value(bool value) : storage_(value) {}
    Value(std::int64_t value) : storage_(value) {}
    Value(int value) : storage_(std::int64_t{value}) {}
    Value(double value) : storage_(value) {}
    Value(std::string value) : storage_(std::move(value)) {}
    Value(const char* value) : storage_(std::string(value)) {}
    Value(Data value) : storage_(std::move(value)) {}
    Value(Date value) : storage_(value) {}
    Value(Array value) : storage_(std::move(value)) {}
    Value(Dictionary value) : storage_(std::move(value)) {}

    // nullptr when the value is of another kind. Integers are 64-bit two's complement:
    // libplist 2.2 cannot tell -1 from 2^64-1, so values above INT64_MAX read as negative.
    const bool* boolean() const { return std::get_if<bool>(&storage_); }
    const std::int64_t* integer() const { return std::get_if<std::int64_t>(&storage_); }
    const double* real() const { return std::get_if<double>(&storage_); }
    const std::string* string() const { return std::get_if<std::string>(&storage_); }
    const Data* data() const { return std::get_if<Data>(&storage_); }
    const Date* date() const { return std::get_if<Date>(&storage_); }
    const Array* array() const { return std::get_if<Array>(&storage_); }
    const Dictionary* dictionary() const { return std::get_if<Dictionary>(&storage_); }

    // The dictionary member `key`; nullptr when this is no dictionary or has no such key.
    const Value* member(std::string_view key) const;

    const Storage& storage() const { return storage_; }
    bool operator==(const Value&) const = default;

private:
    Storage storage_;
};

// Parses a binary or XML property list, told apart by content (binary ones begin with
// "bplist00"). nullopt for anything else, for a document over the limits above, or when
// `bytes` is longer than kMaxReadBytes.
std::optional<Value> parse(std::string_view bytes);

// Reads and parses a file of at most kMaxReadBytes; nullopt when it is larger, unreadable
// or not a property list. Only regular files are read (a FIFO never blocks the caller).
std::optional<Value> readFile(const std::filesystem::path& path);

// Serialises `value` (nested no deeper than kMaxDepth); nullopt when libplist fails, the
// nesting is too deep, or a string or key holds a NUL or is not UTF-8 (libplist would cut it
// short; such text comes only from reading a hostile file).
std::optional<std::string> toBinary(const Value& value);
std::optional<std::string> toXml(const Value& value);

// The structural checks behind parse(), exposed for tests: whether libplist may be given
// these bytes. Both assume the caller already bounded the size.
bool binaryWithinLimits(std::string_view bytes);
bool xmlWithinLimits(std::string_view bytes);

}  // namespace mevo::plist
