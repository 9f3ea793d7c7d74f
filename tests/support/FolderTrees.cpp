/*
 * Writes files with a chosen modification time and reads back bytes, times or a whole tree, so
 * that tests can compare folders by content. A failed write, dating or time lookup throws.
 */
#include "support/FolderTrees.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace mevo::testing {

void writeFileAt(const std::filesystem::path& file, const std::string& bytes, Clock::TimePoint modified) {
    std::filesystem::create_directories(file.parent_path());
    {
        // The inner scope closes the stream before the file is dated; a buffered write at closing
        // would otherwise move the time again.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << bytes;
        if (!out) throw std::runtime_error("could not write " + file.string());
    }
    const auto sinceEpoch = std::chrono::duration_cast<std::chrono::nanoseconds>(modified.time_since_epoch()).count();
    // Splits the count into whole seconds and the rest: 1500000000 ns becomes 1 s and 500000000
    // ns.
    const timespec time{static_cast<time_t>(sinceEpoch / 1000000000), static_cast<long>(sinceEpoch % 1000000000)};
    // The first entry is the access time and the second the modification time; both get the same
    // value.
    const timespec times[2] = {time, time};
    if (::utimensat(AT_FDCWD, file.c_str(), times, 0) != 0) throw std::runtime_error("could not date " + file.string());
}

std::string readWholeFile(const std::filesystem::path& file) {
    // A file that can't be opened gives an empty string, not an exception.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

Clock::TimePoint modifiedAt(const std::filesystem::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) throw std::runtime_error("no file " + file.string());
    const auto sinceEpoch = std::chrono::seconds(info.st_mtim.tv_sec) + std::chrono::nanoseconds(info.st_mtim.tv_nsec);
    return Clock::TimePoint(std::chrono::duration_cast<Clock::TimePoint::duration>(sinceEpoch));
}

std::map<std::string, std::string> treeContents(const std::filesystem::path& root) {
    std::map<std::string, std::string> contents;
    for (auto it = std::filesystem::recursive_directory_iterator(root); it != std::filesystem::recursive_directory_iterator(); ++it) {
        const std::string relative = it->path().lexically_relative(root).generic_string();
        // Asked before is_directory(), which follows links and would report a link to a folder as
        // a folder.
        if (it->is_symlink()) {
            contents[relative] = "<link>";
        } else if (it->is_directory()) {
            contents[relative] = "<folder>";
        } else {
            contents[relative] = readWholeFile(it->path());
        }
    }
    return contents;
}

}  // namespace mevo::testing
