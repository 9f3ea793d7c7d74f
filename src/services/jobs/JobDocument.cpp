/*
 * Builds the job document by appending text in a fixed order, so the order of the statements is
 * the order of the elements. Single values go through escapeJobDocumentText on their way in. The
 * package block is the exception: it is markup already, so whoever builds it must escape its
 * contents, as fallbackPackageBlock does.
 */
#include "services/jobs/JobDocument.h"

namespace mevo {

std::string escapeJobDocumentText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // As a signed char, a UTF-8 byte from 0x80 up would be negative, pass the "below 0x20"
        // test and be dropped.
        const auto c = static_cast<unsigned char>(text[i]);
        switch (c) {
        case '&': out += "&amp;"; continue;
        case '<': out += "&lt;"; continue;
        case '>': out += "&gt;"; continue;
        case '"': out += "&quot;"; continue;
        default: break;
        }
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') continue;
        // U+FFFE and U+FFFF are EF BF BE and EF BF BF.
        if (c == 0xEF && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xBF &&
            (static_cast<unsigned char>(text[i + 2]) == 0xBE || static_cast<unsigned char>(text[i + 2]) == 0xBF)) {
            // Two steps here and one from the loop pass over the three bytes of the character.
            i += 2;
            continue;
        }
        out.push_back(static_cast<char>(c));
    }
    return out;
}

std::string fallbackPackageBlock(std::string_view packageId) {
    const std::string id = escapeJobDocumentText(packageId);
    return "    <package type=\"inline\" id=\"" + id + "\" plucode=\"" + id + "\">\n    </package>";
}

std::string jobDocumentText(const JobDocumentValues& values) {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
    text += "<data type=\"zema_job\" version=\"1.1\" zemaVersion=\"" + escapeJobDocumentText(values.version) +
            "\" zemaBuild=\"1\">\n";
    text += "    <image1>" + escapeJobDocumentText(values.mainImage) + "</image1>\n";
    text += "    <templateInput>" + escapeJobDocumentText(values.templatePath) + "</templateInput>\n";
    text += "    <code>" + escapeJobDocumentText(values.code) + "</code>\n";
    text += "    " + values.packageBlock + "\n";
    // The element is left out for exactly "none"; an empty effect still writes an empty element.
    if (values.effect != "none") {
        text += "    <photoEffect>" + escapeJobDocumentText(values.effect) + "</photoEffect>\n";
    }
    text += "    <allimages>\n";
    for (const auto& path : values.filePaths) {
        text += "        <filepath>" + escapeJobDocumentText(path) + "</filepath>\n";
    }
    text += "    </allimages>\n";
    text += "</data>";
    return text;
}

}  // namespace mevo
