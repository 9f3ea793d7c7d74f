/*
 * Turns property list bytes into Value trees and back, with libplist's node tree as the step
 * between. Reading passes the bytes through the limit check for their format, then libplist's
 * parser, then fromNode, which copies the content out so the node tree can be freed; readFile puts
 * a bounded read in front of that path. Writing builds a node tree with toNode, and toBinary or
 * toXml serialises it and copies the result out of libplist's buffer. The limit check has to run
 * before the parser, because fromNode recurses with no depth test of its own.
 */
#include "platform/PropertyList.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <sys/stat.h>

#include <plist/plist.h>

#include "platform/FileDescriptor.h"
#include "platform/Unicode.h"

namespace mevo::plist {
namespace {

// plist_free releases a node with all its children, so a Node may own only a root or a subtree not
// yet attached to a parent.
struct NodeDeleter {
    void operator()(plist_t node) const { plist_free(node); }
};
using Node = std::unique_ptr<void, NodeDeleter>;

struct MallocDeleter {
    void operator()(void* pointer) const { std::free(pointer); }
};

constexpr std::string_view kBinaryMagic = "bplist00";

// libplist takes text as C strings and writes it as UTF-8 or UTF-16: text with a NUL or that is
// not UTF-8 would come out cut short, so it is refused instead.
bool writableText(std::string_view text) { return text.find('\0') == std::string_view::npos && unicode::isValidUtf8(text); }

// Depth is bounded by the limit checks (reading) or checked here (writing), so plain
// recursion is safe in both directions.
Value fromNode(plist_t node) {
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        std::uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return Value(value != 0);
    }
    case PLIST_UINT: {
        std::uint64_t value = 0;
        plist_get_uint_val(node, &value);
        return Value(static_cast<std::int64_t>(value));
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return Value(value);
    }
    case PLIST_STRING:
    case PLIST_KEY: {
        std::uint64_t length = 0;
        const char* text = plist_get_string_ptr(node, &length);
        // The explicit length keeps text after an embedded NUL; a null pointer gives an empty
        // string.
        return Value(std::string(text ? text : "", text ? length : 0));
    }
    case PLIST_DATA: {
        std::uint64_t length = 0;
        const char* bytes = plist_get_data_ptr(node, &length);
        return Value(Data{std::string(bytes ? bytes : "", bytes ? length : 0)});
    }
    case PLIST_DATE: {
        std::int32_t seconds = 0;
        std::int32_t microseconds = 0;
        plist_get_date_val(node, &seconds, &microseconds);
        // libplist splits a date before the reference date into the seconds toward zero and
        // the fraction's magnitude (-1.5 is -1 and 500000); between -1 and 0 the sign is lost.
        return Value(Date{seconds < 0 ? seconds - microseconds / 1e6 : seconds + microseconds / 1e6});
    }
    case PLIST_ARRAY: {
        Array array;
        const std::uint32_t count = plist_array_get_size(node);
        array.reserve(count);
        for (std::uint32_t i = 0; i < count; ++i) array.push_back(fromNode(plist_array_get_item(node, i)));
        return Value(std::move(array));
    }
    case PLIST_DICT: {
        Dictionary dictionary;
        plist_dict_iter iterator = nullptr;
        plist_dict_new_iter(node, &iterator);
        const std::unique_ptr<void, MallocDeleter> ownedIterator(iterator);
        // The iterator is passed by value and never changes here, so this condition only covers a
        // failed creation; the loop ends at the break, when a call leaves key or member null.
        while (iterator) {
            char* rawKey = nullptr;
            plist_t member = nullptr;
            plist_dict_next_item(node, iterator, &rawKey, &member);
            // The key is a malloc'ed copy that must be freed on each turn, while member still
            // belongs to the dictionary node.
            const std::unique_ptr<char, MallocDeleter> key(rawKey);
            if (!key || !member) break;
            dictionary.insert_or_assign(std::string(key.get()), fromNode(member));
        }
        return Value(std::move(dictionary));
    }
    default:
        return Value();
    }
}

Node toNode(const Value& value, int depth) {
    // The root is at depth 0, so a scalar inside 256 nested arrays sits at depth 256 and passes,
    // while one level more gives null.
    if (depth > kMaxDepth) return nullptr;
    return std::visit(
        [depth](const auto& content) -> Node {
            using T = std::decay_t<decltype(content)>;
            // Null climbs through every enclosing container to the root, so a single unsupported
            // value makes the whole document unwritable, although reading accepts it.
            if constexpr (std::is_same_v<T, Unsupported>) {
                return nullptr;
            } else if constexpr (std::is_same_v<T, bool>) {
                return Node(plist_new_bool(content ? 1 : 0));
            } else if constexpr (std::is_same_v<T, std::int64_t>) {
                // Reverses the cast in fromNode bit for bit: -1 is handed over as 2^64-1.
                return Node(plist_new_uint(static_cast<std::uint64_t>(content)));
            } else if constexpr (std::is_same_v<T, double>) {
                return Node(plist_new_real(content));
            } else if constexpr (std::is_same_v<T, std::string>) {
                if (!writableText(content)) return nullptr;
                return Node(plist_new_string(content.c_str()));
            } else if constexpr (std::is_same_v<T, Data>) {
                return Node(plist_new_data(content.bytes.data(), content.bytes.size()));
            } else if constexpr (std::is_same_v<T, Date>) {
                // Rounding down keeps the fraction non-negative: -1.5 becomes -2 seconds and
                // 500000 microseconds.
                const double whole = std::floor(content.secondsSinceReferenceDate);
                // Must come before the cast below, since converting NaN, infinity or an
                // out-of-range double to int32 is undefined.
                if (!std::isfinite(whole) || whole < std::numeric_limits<std::int32_t>::min() ||
                    whole > std::numeric_limits<std::int32_t>::max()) {
                    return nullptr;
                }
                const auto micro = static_cast<std::int32_t>(std::lround((content.secondsSinceReferenceDate - whole) * 1e6));
                // A fraction of 0.9999997 rounds to 1000000 microseconds, a full second; the cap
                // holds it at 999999.
                return Node(plist_new_date(static_cast<std::int32_t>(whole), std::min(micro, 999999)));
            } else if constexpr (std::is_same_v<T, Array>) {
                Node array(plist_new_array());
                for (const auto& element : content) {
                    Node child = toNode(element, depth + 1);
                    // Returning early frees the partly built array and the children already
                    // attached to it.
                    if (!child) return nullptr;
                    // The array takes ownership of the child, so release() is needed to avoid a
                    // double free.
                    plist_array_append_item(array.get(), child.release());
                }
                return array;
            } else {
                Node dictionary(plist_new_dict());
                for (const auto& [key, element] : content) {
                    if (!writableText(key)) return nullptr;
                    Node child = toNode(element, depth + 1);
                    if (!child) return nullptr;
                    plist_dict_set_item(dictionary.get(), key.c_str(), child.release());
                }
                return dictionary;
            }
        },
        value.storage());
}

}  // namespace

// The map's transparent comparator looks the key up without building a std::string. The pointer
// refers into this Value and lasts only as long as that entry does.
const Value* Value::member(std::string_view key) const {
    const auto* members = dictionary();
    if (!members) return nullptr;
    const auto found = members->find(key);
    return found == members->end() ? nullptr : &found->second;
}

std::optional<Value> parse(std::string_view bytes) {
    // The upper bound also keeps the casts to uint32 below lossless.
    if (bytes.empty() || bytes.size() > kMaxReadBytes) return std::nullopt;
    plist_t raw = nullptr;
    // Everything without this exact magic takes the XML route; "bplist01", for instance, is
    // refused there because its first character is not '<'.
    if (bytes.starts_with(kBinaryMagic)) {
        if (!binaryWithinLimits(bytes)) return std::nullopt;
        plist_from_bin(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &raw);
    } else {
        if (!xmlWithinLimits(bytes)) return std::nullopt;
        plist_from_xml(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &raw);
    }
    // The parsers' return codes are not consulted: a root left null is what signals failure.
    const Node root(raw);
    if (!root) return std::nullopt;
    return fromNode(root.get());
}

std::optional<Value> readFile(const std::filesystem::path& path) {
    // O_NONBLOCK lets the open return at once on a FIFO with no writer, so the S_ISREG test can
    // then refuse it.
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!file) return std::nullopt;
    struct stat info {};
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    if (info.st_size <= 0 || static_cast<std::uint64_t>(info.st_size) > kMaxReadBytes) return std::nullopt;
    // One byte past the size read so a file that grew since fstat is still refused.
    std::string bytes(static_cast<std::size_t>(info.st_size) + 1, '\0');
    std::size_t total = 0;
    // read may deliver less than asked, so the loop runs until end of file or until the spare byte
    // is filled.
    while (total < bytes.size()) {
        const ssize_t got = ::read(file.get(), bytes.data() + total, bytes.size() - total);
        if (got < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        if (got == 0) break;
        total += static_cast<std::size_t>(got);
    }
    if (total > static_cast<std::size_t>(info.st_size)) return std::nullopt;
    // A file that shrank since fstat leaves unused zero bytes at the end: with 100 expected and 60
    // read, only the 60 are parsed.
    bytes.resize(total);
    return parse(bytes);
}

std::optional<std::string> toBinary(const Value& value) {
    const Node root = toNode(value, 0);
    if (!root) return std::nullopt;
    char* out = nullptr;
    std::uint32_t length = 0;
    plist_to_bin(root.get(), &out, &length);
    if (!out) return std::nullopt;
    std::string bytes(out, length);
    // The buffer is libplist's and is released with its own function, once the bytes have been
    // copied.
    plist_to_bin_free(out);
    return bytes;
}

// Takes the same steps as toBinary, so it refuses the same values.
std::optional<std::string> toXml(const Value& value) {
    const Node root = toNode(value, 0);
    if (!root) return std::nullopt;
    char* out = nullptr;
    std::uint32_t length = 0;
    plist_to_xml(root.get(), &out, &length);
    if (!out) return std::nullopt;
    std::string text(out, length);
    plist_to_xml_free(out);
    return text;
}

}  // namespace mevo::plist
