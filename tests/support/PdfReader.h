#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace mevo::testing {

// Poppler's command-line tools (pdftotext, pdffonts) as outside readers of a PDF; run without
// a shell, each bounded to 60 s. A tool that fails fails the test and answers empty.

// One word as `pdftotext -bbox` places it: points from the page's top left.
struct PdfWord {
    int page = 0;  // from 1
    std::string text;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

struct PdfPage {
    double width = 0;
    double height = 0;
};

struct PdfLayout {
    std::vector<PdfPage> pages;
    std::vector<PdfWord> words;
};

PdfLayout pdfWords(const std::filesystem::path& pdf);

// The text as `pdftotext -raw` reads it: lines in drawing order, empty lines and page
// breaks left out.
std::vector<std::string> pdfTextLines(const std::filesystem::path& pdf);

// The names of the fonts `pdffonts` lists, e.g. "ABCDEF+DejaVuSansMono-Bold".
std::vector<std::string> pdfFontNames(const std::filesystem::path& pdf);

}  // namespace mevo::testing
