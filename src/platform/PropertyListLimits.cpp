// The checks that decide whether libplist may parse a document at all. They read only the
// structure (nesting, references, offsets) and never build values, so they run in bounded
// time and memory on anything up to kMaxReadBytes.
#include <cstring>
#include <vector>

#include "platform/PropertyList.h"

namespace mevo::plist {
namespace {

// ---- binary ("bplist00") -------------------------------------------------------------

constexpr std::size_t kHeaderSize = 8;
constexpr std::size_t kTrailerSize = 32;

std::uint64_t readBigEndian(const unsigned char* bytes, std::size_t count) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < count; ++i) value = (value << 8) | bytes[i];
    return value;
}

class BinaryStructure {
public:
    explicit BinaryStructure(std::string_view bytes)
        : data_(reinterpret_cast<const unsigned char*>(bytes.data())), size_(bytes.size()) {}

    bool check() {
        if (size_ < kHeaderSize + kTrailerSize + 1 || std::memcmp(data_, "bplist00", kHeaderSize) != 0) return false;
        const unsigned char* trailer = data_ + size_ - kTrailerSize;
        offsetSize_ = trailer[6];
        refSize_ = trailer[7];
        objectCount_ = readBigEndian(trailer + 8, 8);
        const std::uint64_t top = readBigEndian(trailer + 16, 8);
        tableOffset_ = readBigEndian(trailer + 24, 8);
        if (offsetSize_ < 1 || offsetSize_ > 8 || refSize_ < 1 || refSize_ > 8) return false;
        const std::uint64_t tableEnd = size_ - kTrailerSize;
        if (objectCount_ == 0 || top >= objectCount_) return false;
        if (tableOffset_ < kHeaderSize || tableOffset_ > tableEnd) return false;
        if (objectCount_ > (tableEnd - tableOffset_) / offsetSize_) return false;
        state_.assign(objectCount_, kUnvisited);
        depth_.assign(objectCount_, 0);
        expanded_.assign(objectCount_, 0);
        keyState_.assign(objectCount_, kUnvisited);
        return measure(top);
    }

private:
    enum : std::uint8_t { kUnvisited, kInProgress, kDone };

    struct Container {
        std::uint64_t refsOffset = 0;  // first reference
        std::uint64_t refCount = 0;    // keys and values together for a dictionary
        std::uint64_t keyCount = 0;    // a dictionary's keys come first
    };
    struct Frame {
        std::uint64_t object;
        Container container;
        std::uint64_t next = 0;  // index of the next reference to visit
        int depth = 0;           // deepest child so far
        std::uint64_t expanded = 1;
    };

    bool objectOffset(std::uint64_t object, std::uint64_t& offset) const {
        offset = readBigEndian(data_ + tableOffset_ + object * offsetSize_, offsetSize_);
        return offset >= kHeaderSize && offset < tableOffset_;
    }

    // The element count of the object at `offset`: the marker's low four bits, or when they
    // are all set, the integer object that follows the marker. `position` is where the
    // object's contents start. False when malformed.
    bool readCount(std::uint64_t offset, std::uint64_t& count, std::uint64_t& position) const {
        count = data_[offset] & 0x0F;
        position = offset + 1;
        if (count != 0x0F) return true;
        if (position >= tableOffset_) return false;
        const unsigned char intMarker = data_[position];
        if ((intMarker >> 4) != 0x1 || (intMarker & 0x0F) > 3) return false;
        const std::size_t width = std::size_t{1} << (intMarker & 0x0F);
        if (position + 1 + width > tableOffset_) return false;
        count = readBigEndian(data_ + position + 1, width);
        position += 1 + width;
        return true;
    }

    // Reads the object's header; `isContainer` false for scalars. False when malformed.
    bool readObject(std::uint64_t object, bool& isContainer, Container& container) const {
        std::uint64_t offset = 0;
        if (!objectOffset(object, offset)) return false;
        const unsigned char marker = data_[offset];
        const unsigned kind = marker >> 4;
        isContainer = kind == 0xA || kind == 0xC || kind == 0xD;  // array, set, dictionary
        if (!isContainer) return true;
        std::uint64_t count = 0;
        std::uint64_t position = 0;
        if (!readCount(offset, count, position)) return false;
        const std::uint64_t perEntry = kind == 0xD ? 2 : 1;
        const std::uint64_t room = tableOffset_ - position;
        if (count > room / (perEntry * refSize_)) return false;
        container.refsOffset = position;
        container.refCount = count * perEntry;
        container.keyCount = kind == 0xD ? count : 0;
        return true;
    }

    // Whether a dictionary key is text without a NUL: libplist aborts the process when it hands
    // out a key whose text stops short of its length.
    bool plainKey(std::uint64_t object) {
        if (keyState_[object] != kUnvisited) return keyState_[object] == kDone;
        keyState_[object] = kInProgress;  // refused unless proven plain below
        std::uint64_t offset = 0;
        if (!objectOffset(object, offset)) return false;
        const unsigned char marker = data_[offset];
        const unsigned kind = marker >> 4;
        if (kind != 0x5 && kind != 0x6) return false;  // ASCII or UTF-16 text only
        std::uint64_t count = 0;
        std::uint64_t position = 0;
        if (!readCount(offset, count, position)) return false;
        const std::uint64_t unit = kind == 0x6 ? 2 : 1;
        if (count > (tableOffset_ - position) / unit) return false;
        for (std::uint64_t i = 0; i < count; ++i) {
            if (readBigEndian(data_ + position + i * unit, unit) == 0) return false;
        }
        keyState_[object] = kDone;
        return true;
    }

    // Depth and expanded size of the graph below `top`, without recursion: an explicit
    // stack no deeper than kMaxDepth, each object measured once.
    bool measure(std::uint64_t top) {
        std::vector<Frame> stack;
        if (!enter(top, stack)) return false;
        if (stack.empty()) return true;  // a scalar root
        while (!stack.empty()) {
            Frame& frame = stack.back();
            if (frame.next == frame.container.refCount) {
                const Frame done = frame;
                stack.pop_back();
                state_[done.object] = kDone;
                depth_[done.object] = static_cast<std::uint16_t>(done.depth + 1);
                expanded_[done.object] = static_cast<std::uint32_t>(done.expanded);
                if (!stack.empty() && !absorb(stack.back(), done.object)) return false;
                continue;
            }
            const std::uint64_t child =
                readBigEndian(data_ + frame.container.refsOffset + frame.next * refSize_, refSize_);
            const bool isKey = frame.next < frame.container.keyCount;
            ++frame.next;
            if (child >= objectCount_) return false;
            if (isKey && !plainKey(child)) return false;
            if (state_[child] == kInProgress) return false;  // a reference cycle
            if (state_[child] == kDone) {
                if (!absorb(frame, child)) return false;
                continue;
            }
            if (!enter(child, stack)) return false;
        }
        return true;
    }

    // Visits an unvisited object: scalars are done at once, containers are pushed.
    bool enter(std::uint64_t object, std::vector<Frame>& stack) {
        bool isContainer = false;
        Container container;
        if (!readObject(object, isContainer, container)) return false;
        if (!isContainer) {
            state_[object] = kDone;
            depth_[object] = 0;
            expanded_[object] = 1;
            if (!stack.empty()) return absorb(stack.back(), object);
            return true;
        }
        if (stack.size() >= static_cast<std::size_t>(kMaxDepth)) return false;
        state_[object] = kInProgress;
        stack.push_back(Frame{object, container});
        return true;
    }

    bool absorb(Frame& parent, std::uint64_t child) const {
        parent.depth = std::max(parent.depth, static_cast<int>(depth_[child]));
        parent.expanded += expanded_[child];
        return parent.expanded <= kMaxExpandedNodes;
    }

    const unsigned char* data_;
    std::size_t size_;
    std::size_t offsetSize_ = 0;
    std::size_t refSize_ = 0;
    std::uint64_t objectCount_ = 0;
    std::uint64_t tableOffset_ = 0;
    std::vector<std::uint8_t> state_;
    std::vector<std::uint16_t> depth_;
    std::vector<std::uint32_t> expanded_;
    std::vector<std::uint8_t> keyState_;  // kDone: a plain key; kInProgress: refused
};

// ---- XML -------------------------------------------------------------------------------

// Follows libplist's own tokenizer: comments, processing instructions and the DOCTYPE are
// skipped between elements; comments and CDATA are skipped inside text elements. Whatever
// it does not recognise is refused rather than guessed at, so it never sees less nesting
// than libplist would.
class XmlStructure {
public:
    explicit XmlStructure(std::string_view text) : text_(text) {}

    bool check() {
        int depth = 0;
        while (true) {
            skipWhiteSpace();
            if (pos_ >= text_.size()) return depth == 0;
            if (text_[pos_] != '<') return false;
            ++pos_;
            if (pos_ >= text_.size()) return false;
            if (text_[pos_] == '?') {
                if (!skipPast("?>")) return false;
                continue;
            }
            if (text_[pos_] == '!') {
                if (!skipDeclaration()) return false;
                continue;
            }
            std::string_view name;
            bool empty = false;
            if (!readTag(name, empty)) return false;
            if (name == "plist" || name == "dict" || name == "array") {
                if (empty) continue;
                if (++depth > kMaxDepth + 1) return false;  // + 1 for <plist> itself
            } else if (name == "/plist" || name == "/dict" || name == "/array") {
                if (--depth < 0) return false;
            } else if (name.starts_with('/')) {
                return false;  // a text element's end is consumed with its content
            } else if (!empty && !skipTextContent()) {
                return false;
            }
        }
    }

private:
    void skipWhiteSpace() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\r' || text_[pos_] == '\n')) {
            ++pos_;
        }
    }

    bool skipPast(std::string_view marker) {
        const auto found = text_.find(marker, pos_);
        if (found == std::string_view::npos) return false;
        pos_ = found + marker.size();
        return true;
    }

    // At "!" after "<": a comment or the DOCTYPE (with or without an internal subset).
    bool skipDeclaration() {
        const std::string_view rest = text_.substr(pos_);
        if (rest.starts_with("!--")) {
            pos_ += 3;
            return skipPast("-->");
        }
        if (!rest.starts_with("!DOCTYPE")) return false;
        pos_ += 8;
        const auto stop = text_.find_first_of("[>", pos_);
        if (stop == std::string_view::npos) return false;
        pos_ = stop + 1;
        return text_[stop] == '>' || skipPast("]>");
    }

    // At the first character of a tag's name; leaves pos_ after its ">".
    bool readTag(std::string_view& name, bool& empty) {
        const std::size_t start = pos_;
        while (pos_ < text_.size() && std::strchr(" \r\n\t<>", text_[pos_]) == nullptr) ++pos_;
        if (pos_ >= text_.size()) return false;
        name = text_.substr(start, pos_ - start);
        char quote = 0;
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (quote) {
                if (c == quote) quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '<' || c == '>') {
                break;
            }
            ++pos_;
        }
        if (pos_ >= text_.size() || text_[pos_] != '>') return false;
        empty = text_[pos_ - 1] == '/';
        if (empty && name.ends_with('/')) name.remove_suffix(1);
        ++pos_;
        return !name.empty();
    }

    // The text of a scalar element up to and including its end tag.
    bool skipTextContent() {
        while (true) {
            const auto open = text_.find('<', pos_);
            if (open == std::string_view::npos) return false;
            pos_ = open + 1;
            const std::string_view rest = text_.substr(pos_);
            if (rest.starts_with("!--")) {
                pos_ += 3;
                if (!skipPast("-->")) return false;
            } else if (rest.starts_with("![CDATA[")) {
                pos_ += 8;
                if (!skipPast("]]>")) return false;
            } else if (rest.starts_with('/')) {
                return skipPast(">");
            } else {
                return false;
            }
        }
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

}  // namespace

bool binaryWithinLimits(std::string_view bytes) { return BinaryStructure(bytes).check(); }

bool xmlWithinLimits(std::string_view bytes) { return XmlStructure(bytes).check(); }

}  // namespace mevo::plist
