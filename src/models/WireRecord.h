#pragma once

#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

// The kiosk API's record conventions, in one place: every wire record reads and writes
// through these helpers.
//
// Writing: required fields always, optional fields only when present (never null).
// Reading: strict. A required member must be present with a value of its kind; a missing or
// null optional is absent, a present optional of another kind fails; integers are whole
// numbers within 64 bits (2.0 yes, 2.5 no), flags only true/false; unknown members are
// ignored; no defaults are filled. One bad element fails the whole record.
//
// A record type opts in with
//     static Record fromJson(const nlohmann::json&);   // using wire::ObjectReader
//     nlohmann::json toJson() const;                   // using wire::ObjectWriter
namespace mevo::wire {

// A body or member that does not read as the record. Its text is what a client sees when
// a handler lets the error through.
class ReadError : public std::runtime_error {
public:
    enum class Kind { missing, wrongFormat };
    ReadError(Kind kind, std::string path);
    Kind kind() const { return kind_; }
    const std::string& path() const { return path_; }  // e.g. "items[2].photoId", for logs

private:
    Kind kind_;
    std::string path_;
};

// A value that JSON cannot carry (a number that is not finite).
class EncodeError : public std::runtime_error {
public:
    explicit EncodeError(const std::string& path);
};

// Parses a request body: one JSON document, standard numbers only (no NaN/Infinity).
nlohmann::json parseBody(std::string_view body);

// The deepest nesting of arrays and objects that outside JSON may have.
inline constexpr int kMaxJsonDepth = 64;

// As parseBody, but text nested deeper than kMaxJsonDepth is refused (ReadError) by a flat
// scan before anything is built, since writing or walking such a value recurses once per
// level and a few megabytes of brackets would overflow the stack.
nlohmann::json parseLimitedJson(std::string_view text);

template <typename T>
struct Codec;  // specialised below for the field kinds

template <typename T>
concept Record = requires(const nlohmann::json& json, const T& value) {
    { T::fromJson(json) } -> std::same_as<T>;
    { value.toJson() } -> std::same_as<nlohmann::json>;
};

template <typename T>
T read(const nlohmann::json& json, const std::string& path = "");
template <typename T>
nlohmann::json write(const T& value, const std::string& path = "");

class ObjectReader {
public:
    // Fails unless `json` is an object.
    explicit ObjectReader(const nlohmann::json& json, std::string path = "");

    template <typename T>
    T required(const char* key) const {
        const auto* member = find(key);
        if (!member || member->is_null()) throw ReadError(ReadError::Kind::missing, memberPath(key));
        return read<T>(*member, memberPath(key));
    }

    template <typename T>
    std::optional<T> optional(const char* key) const {
        const auto* member = find(key);
        if (!member || member->is_null()) return std::nullopt;
        return read<T>(*member, memberPath(key));
    }

    const nlohmann::json& json() const { return json_; }

private:
    const nlohmann::json* find(const char* key) const;
    std::string memberPath(const char* key) const;
    const nlohmann::json& json_;
    std::string path_;
};

class ObjectWriter {
public:
    template <typename T>
    ObjectWriter& required(const char* key, const T& value) {
        object_[key] = write(value, key);
        return *this;
    }
    template <typename T>
    ObjectWriter& optional(const char* key, const std::optional<T>& value) {
        if (value) object_[key] = write(*value, key);
        return *this;
    }
    nlohmann::json take() { return std::move(object_); }

private:
    nlohmann::json object_ = nlohmann::json::object();
};

// Field kinds.

template <>
struct Codec<std::string> {
    static std::string read(const nlohmann::json& json, const std::string& path) {
        if (!json.is_string()) throw ReadError(ReadError::Kind::wrongFormat, path);
        return json.get<std::string>();
    }
    static nlohmann::json write(const std::string& value, const std::string&) { return value; }
};

template <>
struct Codec<std::int64_t> {
    static std::int64_t read(const nlohmann::json& json, const std::string& path);
    static nlohmann::json write(std::int64_t value, const std::string&) { return value; }
};

template <>
struct Codec<int> {
    static int read(const nlohmann::json& json, const std::string& path);
    static nlohmann::json write(int value, const std::string&) { return value; }
};

template <>
struct Codec<double> {
    static double read(const nlohmann::json& json, const std::string& path) {
        if (!json.is_number()) throw ReadError(ReadError::Kind::wrongFormat, path);
        return json.get<double>();
    }
    static nlohmann::json write(double value, const std::string& path) {
        if (!std::isfinite(value)) throw EncodeError(path);
        return value;
    }
};

template <>
struct Codec<bool> {
    static bool read(const nlohmann::json& json, const std::string& path) {
        if (!json.is_boolean()) throw ReadError(ReadError::Kind::wrongFormat, path);
        return json.get<bool>();
    }
    static nlohmann::json write(bool value, const std::string&) { return value; }
};

// A free-form JSON value carried as it stands (for the few fields typed "any").
template <>
struct Codec<nlohmann::json> {
    static nlohmann::json read(const nlohmann::json& json, const std::string&) { return json; }
    static nlohmann::json write(const nlohmann::json& value, const std::string& path);
};

template <typename T>
struct Codec<std::vector<T>> {
    static std::vector<T> read(const nlohmann::json& json, const std::string& path) {
        if (!json.is_array()) throw ReadError(ReadError::Kind::wrongFormat, path);
        std::vector<T> out;
        out.reserve(json.size());
        for (std::size_t i = 0; i < json.size(); ++i) {
            const auto elementPath = path + "[" + std::to_string(i) + "]";
            if (json[i].is_null()) throw ReadError(ReadError::Kind::missing, elementPath);
            out.push_back(mevo::wire::read<T>(json[i], elementPath));
        }
        return out;
    }
    static nlohmann::json write(const std::vector<T>& value, const std::string& path) {
        auto out = nlohmann::json::array();
        for (std::size_t i = 0; i < value.size(); ++i) {
            out.push_back(mevo::wire::write(value[i], path + "[" + std::to_string(i) + "]"));
        }
        return out;
    }
};

template <typename T>
struct Codec<std::map<std::string, T>> {
    static std::map<std::string, T> read(const nlohmann::json& json, const std::string& path) {
        if (!json.is_object()) throw ReadError(ReadError::Kind::wrongFormat, path);
        std::map<std::string, T> out;
        for (const auto& [key, value] : json.items()) {
            const auto valuePath = path + "." + key;
            if (value.is_null()) throw ReadError(ReadError::Kind::missing, valuePath);
            out.emplace(key, mevo::wire::read<T>(value, valuePath));
        }
        return out;
    }
    static nlohmann::json write(const std::map<std::string, T>& value, const std::string& path) {
        auto out = nlohmann::json::object();
        for (const auto& [key, element] : value) out[key] = mevo::wire::write(element, path + "." + key);
        return out;
    }
};

template <typename T>
T read(const nlohmann::json& json, const std::string& path) {
    if constexpr (Record<T>) {
        try {
            return T::fromJson(json);
        } catch (const ReadError& error) {
            if (path.empty()) throw;
            throw ReadError(error.kind(), error.path().empty() ? path : path + "." + error.path());
        }
    } else {
        return Codec<T>::read(json, path);
    }
}

template <typename T>
nlohmann::json write(const T& value, const std::string& path) {
    if constexpr (Record<T>) {
        (void)path;
        return value.toJson();
    } else {
        return Codec<T>::write(value, path);
    }
}

// Reads a record from a request body (parse, then read). Throws ReadError.
template <typename T>
T readBody(std::string_view body) {
    return read<T>(parseBody(body));
}

// Fails with EncodeError when any number inside is not finite; used before a reply or file
// is written from JSON that was not built through a record.
void requireFinite(const nlohmann::json& json, const std::string& path = "");

}  // namespace mevo::wire
