/*
 * Turns request bodies into checked values and JSON values into reply text. Incoming text passes a
 * bracket scan and then the parser; ObjectReader and the Codec reads then pull typed members out
 * of the parsed value, throwing ReadError with the path of the member at fault. On the way out,
 * requireFinite walks a value before it is written, because JSON has no form for NaN or infinity.
 */
#include "models/WireRecord.h"

#include <limits>

namespace mevo::wire {
namespace {

// The texts a kiosk has always received for a body that does not read.
const char* describe(ReadError::Kind kind) {
    return kind == ReadError::Kind::missing ? "The data couldn\u2019t be read because it is missing."
                                            : "The data couldn\u2019t be read because it isn\u2019t in the correct format.";
}

}  // namespace

// The message depends on the kind alone; the path is kept apart, so it never shows up in what().
ReadError::ReadError(Kind kind, std::string path) : std::runtime_error(describe(kind)), kind_(kind), path_(std::move(path)) {}

EncodeError::EncodeError(const std::string& path)
    : std::runtime_error("Value " + (path.empty() ? std::string("") : "at " + path + " ") + "is not a finite number") {}

namespace {

// Counts brackets outside strings, so a body of a million "[" costs one pass and nothing else.
void requireShallow(std::string_view body) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : body) {
        if (inString) {
            // The character after a backslash is passed over, so in "a\"[" the inner quote does
            // not end the string and the bracket is not counted.
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // The count rises before the test, so exactly kMaxBodyDepth levels pass and one more
            // fails. Bracket kinds are not matched: "[}" gets through here and is left to the
            // parser.
            if (++depth > kMaxBodyDepth) throw ReadError(ReadError::Kind::wrongFormat, "");
        } else if (c == ']' || c == '}') {
            // A closer without its opener is not JSON; stopping here also keeps the count honest.
            if (--depth < 0) throw ReadError(ReadError::Kind::wrongFormat, "");
        }
    }
}

}  // namespace

bool isSaneMoney(double value) { return std::isfinite(value) && std::fabs(value) <= kMaxMoney; }

nlohmann::json parseBody(std::string_view body) {
    requireShallow(body);
    // With exceptions off the parser returns a discarded value on bad input, which becomes a
    // ReadError below, so callers handle one error type.
    auto parsed = nlohmann::json::parse(body.begin(), body.end(), nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded()) throw ReadError(ReadError::Kind::wrongFormat, "");
    return parsed;
}

// Only a reference to the JSON is kept, so the value must outlive the reader.
ObjectReader::ObjectReader(const nlohmann::json& json, std::string path) : json_(json), path_(std::move(path)) {
    if (!json_.is_object()) throw ReadError(ReadError::Kind::wrongFormat, path_);
}

// Null means the key is absent. A member holding JSON null still gives a valid pointer, which is
// why required and optional test is_null themselves.
const nlohmann::json* ObjectReader::find(const char* key) const {
    const auto it = json_.find(key);
    return it == json_.end() ? nullptr : &*it;
}

std::string ObjectReader::identifier(const char* key) const {
    auto value = required<std::string>(key);
    // The limit counts bytes, not characters, so accented UTF-8 letters use up more than one.
    if (value.size() > kMaxIdentifierBytes) throw ReadError(ReadError::Kind::wrongFormat, memberPath(key));
    return value;
}

std::optional<std::string> ObjectReader::optionalIdentifier(const char* key) const {
    auto value = optional<std::string>(key);
    if (value && value->size() > kMaxIdentifierBytes) throw ReadError(ReadError::Kind::wrongFormat, memberPath(key));
    return value;
}

double ObjectReader::money(const char* key) const {
    const double value = required<double>(key);
    // The limit is on the magnitude, so negative amounts within it are accepted.
    if (!isSaneMoney(value)) throw ReadError(ReadError::Kind::wrongFormat, memberPath(key));
    return value;
}

std::string ObjectReader::memberPath(const char* key) const { return path_.empty() ? key : path_ + "." + key; }

std::int64_t Codec<std::int64_t>::read(const nlohmann::json& json, const std::string& path) {
    if (json.is_number_integer()) {
        // Above the signed maximum, 9223372036854775808 for instance, the conversion below would
        // give a negative number.
        if (json.is_number_unsigned() && json.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            throw ReadError(ReadError::Kind::wrongFormat, path);
        }
        return json.get<std::int64_t>();
    }
    if (json.is_number_float()) {
        // A number such as 1e3 is parsed as floating point and is read here as 1000. The range is
        // tested before the cast, since casting an out-of-range double is undefined.
        const double value = json.get<double>();
        // 2^63 itself is out of range; -2^63 is in.
        if (std::isfinite(value) && value == std::floor(value) && value >= -9223372036854775808.0 &&
            value < 9223372036854775808.0) {
            return static_cast<std::int64_t>(value);
        }
    }
    throw ReadError(ReadError::Kind::wrongFormat, path);
}

int Codec<int>::read(const nlohmann::json& json, const std::string& path) {
    // Reading at 64 bits first lets 3000000000 be refused by the range test rather than wrapped
    // into a 32-bit int.
    const auto value = Codec<std::int64_t>::read(json, path);
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
        throw ReadError(ReadError::Kind::wrongFormat, path);
    }
    return static_cast<int>(value);
}

nlohmann::json Codec<nlohmann::json>::write(const nlohmann::json& value, const std::string& path) {
    requireFinite(value, path);
    return value;
}

// The path grows with each level, so a NaN in {"a": [1, NaN]} is reported at "a[1]". Strings,
// integers, flags and null pass untouched.
void requireFinite(const nlohmann::json& json, const std::string& path) {
    if (json.is_number_float()) {
        if (!std::isfinite(json.get<double>())) throw EncodeError(path);
    } else if (json.is_array()) {
        for (std::size_t i = 0; i < json.size(); ++i) requireFinite(json[i], path + "[" + std::to_string(i) + "]");
    } else if (json.is_object()) {
        for (const auto& [key, value] : json.items()) requireFinite(value, path.empty() ? key : path + "." + key);
    }
}

std::string compactBody(const nlohmann::json& json) {
    // Without this check dump would quietly write a non-finite number as null.
    requireFinite(json);
    // Indent -1 gives a single line, and invalid UTF-8 is replaced rather than making dump throw.
    return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace mevo::wire
