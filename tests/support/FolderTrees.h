#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "platform/Clock.h"

namespace mevo::testing {

// Writes `bytes` to `file` (folders made as needed) and sets its modification time.
void writeFileAt(const std::filesystem::path& file, const std::string& bytes, Clock::TimePoint modified);
std::string readWholeFile(const std::filesystem::path& file);
Clock::TimePoint modifiedAt(const std::filesystem::path& file);

// Every entry below `root`, hidden ones included, links not followed: relative path to the
// file's bytes, "<folder>" or "<link>".
std::map<std::string, std::string> treeContents(const std::filesystem::path& root);

}  // namespace mevo::testing
