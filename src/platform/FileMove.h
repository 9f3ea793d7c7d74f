#pragma once

#include <filesystem>
#include <string>
#include <system_error>

namespace mevo {

// Moves `from` to `to` inside one file system, never replacing a file at `to`: an
// existing target fails with EEXIST and both files stay as they were. Uses
// renameat2(RENAME_NOREPLACE), or link then unlink where the file system refuses the flag.
std::error_code moveWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to);

enum class Placement { keepExisting, replaceExisting };

// Copies a file or a whole folder tree to `to` so that `to` appears complete or not at all:
// the copy is made under a hidden name beside the target, flushed to disk, then renamed into
// place. With keepExisting an existing target fails with EEXIST; with replaceExisting a file
// is renamed over and a folder exchanged with the new tree in one step, then removed.
// Anything but regular files, folders and links (a FIFO, a socket, a device) fails the copy
// with ENOTSUP instead of being read. On failure the hidden copy is removed and `to` is as it was.
std::error_code copyIntoPlace(const std::filesystem::path& from, const std::filesystem::path& to,
                              Placement placement = Placement::keepExisting);

// copyIntoPlace for one regular file chosen by staff: `from` is resolved through its links
// first, so the copy is the file's bytes, never a link; a folder or anything but a regular
// file fails with EISDIR or ENOTSUP before anything is written.
std::error_code copyFileIntoPlace(const std::filesystem::path& from, const std::filesystem::path& to,
                                  Placement placement = Placement::keepExisting);

// Moves a file or a folder tree to `to`, never replacing one there. Across file systems, or
// where a folder cannot be moved without replacing, it is copied into place and then removed;
// when that removal fails the copy stays and the error is returned.
std::error_code moveIntoPlace(const std::filesystem::path& from, const std::filesystem::path& to);

struct SetAside {
    std::filesystem::path keptAs;  // empty when the rename failed
    std::error_code error;

    // What an ERROR line says of it: the kept path, or "(could not rename: <why>)".
    std::string describe() const;
};

// Renames a file that could not be read to "<name>.unreadable-<job stamp>" beside it, so
// that what staff may still want is never overwritten by a fresh file.
SetAside setAsideUnreadable(const std::filesystem::path& file);

// setAsideUnreadable for a file that did not read, when it is still there, with one ERROR
// line starting with `area`: where it was kept, or why it could not be.
void keepUnreadableAside(const std::filesystem::path& file, const std::string& area);

}  // namespace mevo
