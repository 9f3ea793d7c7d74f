#pragma once

#include <filesystem>
#include <string>

namespace mevo::testing {

// Small real image files made with libvips, for tests that index, read or scale them.
// The folders above `path` are created. Throw on failure.
void writeJpeg(const std::filesystem::path& path, int width, int height);
void writePng(const std::filesystem::path& path, int width, int height);
void writeTiff(const std::filesystem::path& path, int width, int height);
std::string jpegBytes(int width, int height);
std::string pngBytes(int width, int height);

// Writes bytes as they are (creating folders); for hand-made or damaged files.
void writeBytes(const std::filesystem::path& path, const std::string& bytes);

}  // namespace mevo::testing
