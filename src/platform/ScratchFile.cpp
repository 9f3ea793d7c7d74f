/*
 * Creates a uniquely named temp file, fills it in the constructor and unlinks it in the
 * destructor.
 */
#include "platform/ScratchFile.h"

#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <unistd.h>

#include "platform/FileDescriptor.h"

namespace mevo {

ScratchFile::ScratchFile(std::string_view bytes, const std::string& suffix) {
    std::string name = (std::filesystem::temp_directory_path() / ("mevo-XXXXXX" + suffix)).string();
    // mkstemps needs the suffix length to find the X's before it, and rewrites them in place, so
    // path_ is set afterwards.
    FileDescriptor file(::mkstemps(name.data(), static_cast<int>(suffix.size())));
    if (!file) throw std::system_error(errno, std::generic_category(), "cannot create a scratch file");
    path_ = name;
    while (!bytes.empty()) {
        const auto written = ::write(file.get(), bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            // errno is saved before unlink can overwrite it. The unlink is needed because a
            // constructor that throws never gets its destructor run.
            const int reason = written < 0 ? errno : EIO;
            ::unlink(name.c_str());
            throw std::system_error(reason, std::generic_category(), "cannot write a scratch file");
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

ScratchFile::~ScratchFile() { ::unlink(path_.c_str()); }

}  // namespace mevo
