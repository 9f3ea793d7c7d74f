/*
 * Writes an XMP packet into a JPEG by editing the file's bytes directly, so the image data is not
 * encoded again. injectXMP reads the file, hands the bytes to injectedXMP and writes back what it
 * returns. injectedXMP inserts the whole packet when the file has no XMP segment; otherwise it
 * moves just the packet's attribute value into the existing text and replaces that segment. A
 * result without bytes means the file is left as it was, and its log line gives the reason.
 */
#include <system_error>

#include "platform/AtomicFile.h"
#include "platform/JpegMarkers.h"
#include "platform/Log.h"
#include "platform/Unicode.h"
#include "services/jobs/JobImageWriter.h"

namespace mevo {
namespace {

// The APP1 signature of an XMP packet: the XMP namespace URI and one zero byte.
constexpr std::string_view kXmpIdentifier{"http://ns.adobe.com/xap/1.0/\0", 29};
// A segment length field counts itself (2 bytes) and holds at most 65,535.
constexpr std::size_t kMaxXmpTextBytes = 65535 - 2 - kXmpIdentifier.size();

// The length field counts itself, the identifier and the text, but not the two marker bytes. A
// text of 1000 bytes gives 2 + 29 + 1000 = 1031, stored high byte first as 04 07. The caller must
// keep the text within kMaxXmpTextBytes, or the upper bits of the length are lost.
std::string app1Segment(std::string_view xmpText) {
    const std::size_t length = 2 + kXmpIdentifier.size() + xmpText.size();
    std::string segment;
    segment.reserve(2 + length);
    segment += '\xFF';
    segment += '\xE1';
    segment += static_cast<char>((length >> 8) & 0xFF);
    segment += static_cast<char>(length & 0xFF);
    segment += kXmpIdentifier;
    segment += xmpText;
    return segment;
}

std::string readWholeFile(const std::filesystem::path& file) {
    auto bytes = readFile(file);
    if (!bytes) throw std::filesystem::filesystem_error("Cannot read file", file, std::make_error_code(std::errc::io_error));
    return std::move(*bytes);
}

// The value of zema:image_attr in a packet made by JobImageWriter::xmpPacket.
std::string attributeValue(std::string_view packet) {
    // This must match the spelling in xmpPacket, including the space in front. The value ends at
    // the next double quote, which Base64 text cannot contain.
    constexpr std::string_view start = " zema:image_attr=\"";
    const auto begin = packet.find(start);
    if (begin == std::string_view::npos) return {};
    const auto valueBegin = begin + start.size();
    const auto end = packet.find('"', valueBegin);
    if (end == std::string_view::npos) return {};
    return std::string(packet.substr(valueBegin, end - valueBegin));
}

// Puts one namespace declaration and one zema:image_attr into the first rdf:Description,
// removing an earlier declaration and value. Text without an rdf:Description stays as is.
std::string withZemaAttribute(std::string text, const std::string& value) {
    const std::string declaration = " xmlns:zema=\"" + std::string(kZemaXmpNamespace) + "\"";
    const std::string attribute = " zema:image_attr=\"" + value + "\"";

    const auto description = text.find("rdf:Description");
    // Checked before anything is erased, so text with no place for the new value keeps its old
    // one.
    if (description == std::string::npos || text.find('>', description) == std::string::npos) return text;

    if (const auto at = text.find(declaration); at != std::string::npos) text.erase(at, declaration.size());
    constexpr std::string_view oldStart = " zema:image_attr=\"";
    if (const auto at = text.find(oldStart); at != std::string::npos) {
        if (const auto close = text.find('"', at + oldStart.size()); close != std::string::npos) {
            text.erase(at, close + 1 - at);
        }
    }
    // The erasures may have moved the tag, so the earlier position can no longer be used.
    const auto again = text.find("rdf:Description");
    if (again == std::string::npos) return text;
    auto close = text.find('>', again);
    if (close == std::string::npos) return text;
    // In a self-closing tag the insertion point goes before the "/", so that "/>" stays together
    // and the attributes land inside the tag.
    if (close > 0 && text[close - 1] == '/') --close;
    text.insert(close, declaration + attribute);
    return text;
}

JobImageWriter::XMPInjection skipped(const std::string& reason) {
    return {std::nullopt, "XMP raw injection skipped: " + reason};
}

}  // namespace

// The description goes in unescaped, so it must be Base64: a quote or "<" would break the XML.
// attributeValue later reads the value back from this exact layout.
std::string JobImageWriter::xmpPacket(std::string_view base64Description) {
    std::string packet;
    packet += "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>";
    packet += "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\" x:xmptk=\"ZEMA Kiosk Mevo 1.0\">";
    packet += "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">";
    packet += "<rdf:Description rdf:about=\"\" xmlns:zema=\"";
    packet += kZemaXmpNamespace;
    packet += "\" zema:image_attr=\"";
    packet += base64Description;
    packet += "\"/>";
    packet += "</rdf:RDF></x:xmpmeta><?xpacket end=\"w\"?>";
    return packet;
}

// Returns the first APP1 segment that starts with the XMP identifier. The identifier has to be
// compared because other data, such as Exif, also uses APP1. The range runs from the marker to the
// end of the payload, so it can be replaced as a whole.
std::optional<JobImageWriter::ByteRange> JobImageWriter::findXMPSegment(std::string_view bytes) {
    const auto segments = jpeg::segments(bytes);
    if (!segments) return std::nullopt;
    for (const auto& segment : *segments) {
        if (segment.marker != jpeg::kApp1 || segment.payloadSize() < kXmpIdentifier.size()) continue;
        if (bytes.substr(segment.payloadOffset(), kXmpIdentifier.size()) != kXmpIdentifier) continue;
        return ByteRange{static_cast<std::size_t>(segment.offset), static_cast<std::size_t>(segment.end() - segment.offset)};
    }
    return std::nullopt;
}

// The new segment goes after the start marker and any APP0 segments directly behind it, because
// JFIF expects its APP0 first. With a 2-byte start marker and an APP0 of 18 bytes in total, the
// offset is 20.
std::optional<std::size_t> JobImageWriter::xmpInsertionOffset(std::string_view bytes) {
    const auto segments = jpeg::segments(bytes);
    if (!segments || segments->empty() || segments->front().marker != jpeg::kStartOfImage) return std::nullopt;
    std::uint64_t offset = segments->front().end();
    for (std::size_t i = 1; i < segments->size() && (*segments)[i].marker == jpeg::kApp0; ++i) {
        offset = (*segments)[i].end();
    }
    return static_cast<std::size_t>(offset);
}

JobImageWriter::XMPInjection JobImageWriter::injectedXMP(std::string bytes, const std::string& packet) {
    // Only a JPEG has the marker segments this path edits; inserting one into any other
    // format would damage the file.
    if (bytes.size() < 2 || static_cast<unsigned char>(bytes[0]) != 0xFF ||
        static_cast<unsigned char>(bytes[1]) != jpeg::kStartOfImage) {
        return skipped("not a JPEG file");
    }
    // This runs before the search because findXMPSegment gives no result both for a damaged file
    // and for one without XMP; only the second may receive a new segment.
    const auto insertionOffset = xmpInsertionOffset(bytes);
    if (!insertionOffset) return skipped("damaged JPEG marker structure");

    const auto segment = findXMPSegment(bytes);
    if (!segment) {
        if (packet.size() > kMaxXmpTextBytes) {
            return skipped("XMP packet of " + std::to_string(packet.size()) + " bytes does not fit a JPEG segment");
        }
        bytes.insert(*insertionOffset, app1Segment(packet));
        return {std::move(bytes), "XMP created new XMP packet"};
    }
    // The 4 covers two marker bytes and two length bytes, which stand before the identifier.
    const std::size_t textOffset = segment->offset + 4 + kXmpIdentifier.size();
    const std::string_view oldText = std::string_view(bytes).substr(textOffset, segment->offset + segment->size - textOffset);
    if (oldText.empty()) return skipped("XMP segment holds nothing after its identifier");
    if (!unicode::isValidUtf8(oldText)) return {std::nullopt, "XMP could not decode XMP XML as UTF-8"};
    // oldText is a view into bytes, so the edit works on a copy and bytes stays unchanged until
    // the replacement below.
    const std::string text = withZemaAttribute(std::string(oldText), attributeValue(packet));
    // Checked again after the edit, since the added declaration and value can push a text that did
    // fit over the limit.
    if (text.size() > kMaxXmpTextBytes) {
        return skipped("XMP text of " + std::to_string(text.size()) + " bytes does not fit a JPEG segment");
    }
    // The segment is rebuilt rather than patched, so its length field matches the new text.
    bytes.replace(segment->offset, segment->size, app1Segment(text));
    return {std::move(bytes), "XMP injected zema attr into existing XMP (" + std::to_string(text.size()) + " bytes)"};
}

// A skipped injection is logged and the job can go on with the image as it is, while a failure to
// read or write the file throws.
void JobImageWriter::injectXMP(const std::filesystem::path& file, const std::string& packet) {
    auto injection = injectedXMP(readWholeFile(file), packet);
    if (!injection.bytes) return logError(injection.logLine);
    logInfo(injection.logLine);
    if (const auto error = writeFileAtomically(file, *injection.bytes)) {
        throw std::filesystem::filesystem_error(*error, file, std::make_error_code(std::errc::io_error));
    }
}

}  // namespace mevo
