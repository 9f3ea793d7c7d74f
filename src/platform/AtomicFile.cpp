/*
 * Replaces files through a temp file beside the target, and reads whole files back. One function
 * does the writing and the other passes on only its failure text. The steps depend on their order:
 * the contents are synced before the rename gives them the target's name, and the folder is synced
 * after it.
 */
#include "platform/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "platform/FileDescriptor.h"

namespace mevo {
namespace {

// Takes errno before building the text, since later calls may change it.
FileWriteFailure systemError(const std::string& what) {
    const int code = errno;
    return {what + ": " + std::strerror(code), std::error_code(code, std::generic_category())};
}

// One write may accept only part of the data, so the loop drops what was taken and goes on: of 10
// bytes with 4 accepted, 6 remain. A call interrupted by a signal is repeated.
bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace

std::optional<std::string> writeFileAtomically(const std::filesystem::path& path, std::string_view bytes, mode_t mode) {
    if (auto failure = replaceFileAtomically(path, bytes, mode)) return std::move(failure->text);
    return std::nullopt;
}

std::optional<FileWriteFailure> replaceFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                                                      mode_t mode) {
    const auto folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    std::string tempName = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
    // Fills in the X's in place, so `tempName` holds the real name for the rename or the unlink.
    FileDescriptor file(::mkstemp(tempName.data()));
    if (!file) return systemError("cannot create temp file in " + folder.string());

    // Captures the error before the unlink, which could overwrite errno.
    auto fail = [&](const std::string& what) {
        auto failure = systemError(what);
        ::unlink(tempName.c_str());
        return failure;
    };
    // mkstemp creates the file for its owner only; fchmod then sets exactly `mode`, without the
    // umask.
    if (::fchmod(file.get(), mode) != 0) return fail("cannot set mode");
    if (!writeAll(file.get(), bytes)) return fail("cannot write " + path.string());
    if (::fsync(file.get()) != 0) return fail("cannot sync " + path.string());
    file.reset();
    if (::rename(tempName.c_str(), path.c_str()) != 0) return fail("cannot replace " + path.string());

    FileDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory) ::fsync(directory.get());  // best effort: the rename itself already happened
    return std::nullopt;
}

std::optional<std::string> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    // Only a read error counts: an empty file gives an empty string, not nullopt.
    if (in.bad()) return std::nullopt;
    return std::move(buffer).str();
}

}  // namespace mevo
