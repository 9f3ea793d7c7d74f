#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mevo {

// The job-processing application's "job.xml" is built as text, line by line: its exact
// whitespace is part of the format the renderer reads.

struct JobDocumentValues {
    std::string version;       // the zemaVersion setting
    std::string mainImage;     // mirroredImagePath of the current image
    std::string templatePath;  // as the request gave it
    std::string code;
    std::string packageBlock;  // XML already: written as it is
    std::string effect;
    std::vector<std::string> filePaths;  // mirroredImagePath of every listed image, missing ones too
};

// The whole document; the last bytes are "</data>" with no line feed after them.
std::string jobDocumentText(const JobDocumentValues& values);

// A value made safe for the document: "&", "<", ">" and the double quote become entities (in
// that order, so an existing "&lt;" becomes "&amp;lt;"); characters XML 1.0 cannot carry at
// all (C0 controls other than tab, LF and CR; U+FFFE and U+FFFF) are left out, so no kiosk
// text can make the document unreadable. Apostrophes and other characters stay as they are.
std::string escapeJobDocumentText(std::string_view text);

// The package block used when no package file describes the package: the id goes into both
// `id` and `plucode`. Two lines; the caller's indentation precedes the first.
std::string fallbackPackageBlock(std::string_view packageId);

}  // namespace mevo
