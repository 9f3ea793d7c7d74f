/*
 * Turns a list of folders into an ordered list of findings: parsed sets, unchanged names and log
 * lines. runCredentialScan takes the locations in turn, has each one listed and sorted, and checks
 * a file by name, type, owner and time before opening and parsing it. The first file that yields a
 * set, or is known to be unchanged, claims its set name for the rest of the scan, so the order of
 * locations and paths decides which duplicate wins. The stop flag is polled between entries and
 * between files, and the results travel only in the returned value.
 */
#include "services/credentials/CredentialScan.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "platform/FileDescriptor.h"
#include "services/credentials/CredentialsFile.h"

namespace mevo {
namespace fs = std::filesystem;

namespace {

bool stopped(const std::atomic<bool>* stop) { return stop && stop->load(std::memory_order_relaxed); }

bool isHidden(const std::string& name) { return !name.empty() && name.front() == '.'; }

// The entry's own type as the listing reported it (no stat where the file system gives it).
fs::file_type entryType(const fs::directory_entry& entry) {
    std::error_code error;
    return entry.symlink_status(error).type();
}

// Adds the matches of one folder to `found`, then descends into the subfolders it gathered on the
// way. `depth` is 0 for the location itself.
void listInto(const fs::path& folder, bool recursive, int depth, std::vector<fs::path>& found,
              const std::atomic<bool>* stop) {
    std::error_code error;
    fs::directory_iterator entries(folder, fs::directory_options::skip_permission_denied, error);
    if (error) return;  // a folder inside that cannot be opened is passed over
    std::vector<fs::path> folders;
    for (const fs::directory_iterator end; entries != end && !stopped(stop); entries.increment(error)) {
        // A failure while advancing ends this folder's listing, but the entries found before it
        // stay in `found`.
        if (error) break;
        const auto& entry = *entries;
        const std::string name = entry.path().filename().string();
        if (isHidden(name)) continue;
        const bool candidate = isCredentialsFileName(name);
        // In a recursive listing a name that does not match must still go on, because it may be a
        // folder to enter.
        if (!candidate && !recursive) continue;
        const auto type = entryType(entry);
        if (type == fs::file_type::directory) {
            // With the limit at 64, a folder 63 levels down still queues its children, and those
            // at level 64 are listed without queuing any more.
            if (recursive && depth < kMaxScanDepth) folders.push_back(entry.path());
        } else if (candidate && type != fs::file_type::not_found) {
            found.push_back(entry.path());  // symbolic links too: the import refuses them by name
        }
    }
    for (const auto& inner : folders) listInto(inner, recursive, depth + 1, found, stop);
}

// Seconds and nanoseconds become one number: 1700 s and 500000000 ns give 1700.5. An untouched
// file gives the same value each time, which the comparison with the stored time relies on.
double modifiedSeconds(const struct stat& info) {
    return static_cast<double>(info.st_mtim.tv_sec) + static_cast<double>(info.st_mtim.tv_nsec) / 1e9;
}

// A file whose owner or permissions let someone else steer where guests' data goes.
bool isUnsafe(const struct stat& info) {
    // The owner must be the effective user or root, and write permission for others rules the file
    // out whoever owns it: mode 0644 passes, 0666 does not.
    return (info.st_uid != ::geteuid() && info.st_uid != 0) || (info.st_mode & S_IWOTH) != 0;
}

std::string ignoredLine(const fs::path& file) {
    return "CREDENTIALS scan: ignored " + file.string() + " (unsafe owner or permissions)";
}

// The file's text, read through a descriptor that is checked to be the very file that was
// examined; none when it changed, is unsafe now or is too large.
std::optional<std::string> readChecked(const fs::path& file, const struct stat& examined) {
    // O_NOFOLLOW makes the open fail if the name has become a symbolic link, and O_NONBLOCK keeps
    // it from waiting if it has become a FIFO.
    FileDescriptor descriptor(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!descriptor) return std::nullopt;
    struct stat info {};
    // Device and inode together identify a file, so one swapped in under the same path since the
    // lstat is turned away here.
    if (::fstat(descriptor.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_dev != examined.st_dev ||
        info.st_ino != examined.st_ino || isUnsafe(info) ||
        static_cast<std::uint64_t>(info.st_size) > kMaxCredentialsFileBytes) {
        return std::nullopt;
    }
    std::string text;
    char buffer[16384];
    // The size from fstat is only a first check. The loop stops at most one buffer past the limit,
    // so a growing file cannot fill memory.
    while (text.size() <= kMaxCredentialsFileBytes) {
        const auto count = ::read(descriptor.get(), buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return std::nullopt;
        if (count == 0) break;
        text.append(buffer, static_cast<std::size_t>(count));
    }
    if (text.size() > kMaxCredentialsFileBytes) return std::nullopt;  // grew while being read
    return text;
}

}  // namespace

// An empty list means the folder was readable but held no match. The probe is what tells that
// apart from a failure, since listInto passes over a folder it cannot open.
std::optional<std::vector<fs::path>> listCredentialFiles(const fs::path& location, bool recursive,
                                                         const std::atomic<bool>* stop) {
    std::error_code error;
    fs::directory_iterator probe(location, error);
    if (error) return std::nullopt;
    std::vector<fs::path> found;
    listInto(location, recursive, 0, found, stop);
    // Directory order is arbitrary, so sorting by path makes the winner among duplicate names the
    // same on each run.
    std::sort(found.begin(), found.end(), [](const fs::path& a, const fs::path& b) { return a.native() < b.native(); });
    return found;
}

CredentialScanResult runCredentialScan(const CredentialScanRequest& request, const std::atomic<bool>& stop) {
    CredentialScanResult result;
    auto log = [&](std::string text) { result.findings.push_back({CredentialScanFinding::Log{std::move(text)}}); };
    std::set<std::string> taken;

    for (const auto& location : request.locations) {
        if (stop) break;
        const auto files = listCredentialFiles(location.url, location.recursive, &stop);
        if (!files) {
            std::error_code error;
            // A location that does not exist is normal and passed over silently; one that is there
            // but cannot be listed is reported.
            if (fs::symlink_status(location.url, error).type() != fs::file_type::not_found && !error) {
                log("CREDENTIALS scan: cannot list " + location.url.string());
            }
            continue;
        }
        for (const auto& file : *files) {
            if (stop) break;
            const std::string name = setNameFromFileName(file.filename().string());
            // Tested before any lstat, so a duplicate costs no file access.
            if (taken.count(name) != 0) {
                log("CREDENTIALS scan: skipped duplicate set '" + name + "' at " + file.string());
                continue;
            }
            struct stat info {};
            if (::lstat(file.c_str(), &info) != 0) continue;
            if (S_ISLNK(info.st_mode)) {
                log(ignoredLine(file));
                continue;
            }
            if (!S_ISREG(info.st_mode)) continue;
            if (isUnsafe(info)) {
                log(ignoredLine(file));
                continue;
            }
            const double modified = modifiedSeconds(info);
            if (!request.force) {
                const auto stamp = request.importTimestamps.find(name);
                // The stored time is looked up by set name, not by path. With 100.5 stored, a file
                // of time 100.5 or older is left alone and one of 101 is read again.
                if (stamp != request.importTimestamps.end() && stamp->second >= modified) {
                    // A set the operator deleted stays deleted while its file is unchanged.
                    if (request.knownNames.count(name) != 0) {
                        // Claiming the name here keeps a later file of the same name from
                        // replacing the set. A deleted set's name is not claimed, so a newer file
                        // elsewhere can still bring it in.
                        result.findings.push_back({CredentialScanFinding::Unchanged{name}});
                        taken.insert(name);
                    }
                    continue;
                }
            }
            ++result.filesOpened;
            const auto text = readChecked(file, info);
            if (!text) continue;
            auto set = parseCredentialsText(*text, name);
            if (!set) continue;  // the name stays free for a later file
            taken.insert(name);
            // The time was taken before the read, so a file changed after that has a later time
            // and is picked up again by the next scan.
            result.findings.push_back({CredentialScanFinding::Parsed{std::move(*set), modified, file}});
        }
    }
    return result;
}

}  // namespace mevo
