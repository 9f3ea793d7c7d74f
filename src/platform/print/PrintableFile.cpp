/*
 * Writes the bytes to a new temp file on construction and removes that file by path on
 * destruction, so the path is good only while the object lives.
 */
#include "platform/print/PrintableFile.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>
#include <unistd.h>

#include "platform/FileDescriptor.h"
#include "platform/print/PrintSystem.h"

namespace mevo {

PrintableFile::PrintableFile(std::string_view bytes, std::string_view extension) {
    std::error_code error;
    const auto folder = std::filesystem::temp_directory_path(error);
    std::string name = ((error ? std::filesystem::path("/tmp") : folder) / "mevo-print-XXXXXX").string();
    name += extension;
    // mkstemps fills in the X's inside `name` itself and needs the suffix length to find them: for
    // ".pdf" it skips 4 characters.
    FileDescriptor file(::mkstemps(name.data(), static_cast<int>(extension.size())));
    if (!file) throw PrintError(std::string("Cannot write the file to print: ") + std::strerror(errno));
    path_ = name;
    while (!bytes.empty()) {
        const ssize_t written = ::write(file.get(), bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) {
            const std::string reason = std::strerror(errno);
            // A throwing constructor gets no destructor call, so the partial file is removed here.
            std::filesystem::remove(path_, error);
            throw PrintError("Cannot write the file to print: " + reason);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

PrintableFile::~PrintableFile() {
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
}

}  // namespace mevo
