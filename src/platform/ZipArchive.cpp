/*
 * Packs a folder into a zip and unpacks one, both streamed in blocks through libarchive.
 * writeFolder sends in-memory files and then the folder tree to a temp file and renames that over
 * the destination once the archive is closed. extract first has declaredBytes judge the central
 * directory, then takes the declared total as its own limit while it walks the entries. Helpers
 * report failure as a text and success as nullopt, so a caller passes the first reason straight
 * up. The running byte count is shared by all entries of one extraction, so the limit holds for
 * their sum.
 */
#include "platform/ZipArchive.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <memory>

#include "platform/ContainedPath.h"
#include "platform/FileDescriptor.h"
#include "platform/Unicode.h"
#include "platform/ZipDirectory.h"

namespace mevo::zip {
namespace fs = std::filesystem;
namespace {

struct WriterFree {
    void operator()(archive* handle) const { archive_write_free(handle); }
};
struct ReaderFree {
    void operator()(archive* handle) const { archive_read_free(handle); }
};
struct EntryFree {
    void operator()(archive_entry* entry) const { archive_entry_free(entry); }
};
using Writer = std::unique_ptr<archive, WriterFree>;
using Reader = std::unique_ptr<archive, ReaderFree>;
using Entry = std::unique_ptr<archive_entry, EntryFree>;

constexpr std::size_t kBlock = 64 * 1024;

// Copies the text out, since libarchive's string belongs to the handle and goes with it. The
// string is null when no error was recorded, and a std::string must not be built from null.
std::string reason(archive* handle) {
    const char* text = archive_error_string(handle);
    return text ? text : "archive error";
}

// Starts an entry; its data must follow before the next header. Modes are fixed at 0755 and 0644,
// so the source's permissions do not reach the archive. A mere warning from libarchive counts as
// failure here.
std::optional<std::string> writeHeader(archive* handle, const std::string& name, mode_t type, std::int64_t size) {
    Entry entry(archive_entry_new());
    archive_entry_set_pathname_utf8(entry.get(), name.c_str());
    archive_entry_set_filetype(entry.get(), type);
    archive_entry_set_perm(entry.get(), type == AE_IFDIR ? 0755 : 0644);
    archive_entry_set_size(entry.get(), size);
    if (archive_write_header(handle, entry.get()) != ARCHIVE_OK) return reason(handle);
    return std::nullopt;
}

// Type and size come from fstat on the open descriptor, so they describe the very file that is
// read even if the path is replaced after listing. O_NOFOLLOW makes the open fail when a link has
// taken the file's place.
std::optional<std::string> writeFile(archive* handle, const std::string& name, const fs::path& file) {
    FileDescriptor input(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!input) return "cannot read " + file.string();
    struct stat info {};
    if (::fstat(input.get(), &info) != 0 || !S_ISREG(info.st_mode)) return "cannot read " + file.string();
    if (auto failure = writeHeader(handle, name, AE_IFREG, info.st_size)) return failure;
    std::array<char, kBlock> buffer{};
    std::int64_t left = info.st_size;  // a file growing meanwhile is cut at its size when listed
    while (left > 0) {
        // With full reads, a 150,000-byte file goes out as 65,536, 65,536 and 18,928 bytes.
        const ssize_t got = ::read(input.get(), buffer.data(), std::min<std::int64_t>(left, buffer.size()));
        // Zero means the file shrank. The header has already promised info.st_size bytes, so a
        // short entry is an error and not an early end.
        if (got <= 0) return "cannot read " + file.string();
        if (archive_write_data(handle, buffer.data(), static_cast<std::size_t>(got)) < 0) return reason(handle);
        left -= got;
    }
    return std::nullopt;
}

// Depth first, with each folder's header written before its contents. `prefix` ends in "/", and
// `skip` sees the bare name at every depth, so skipping a folder drops all that lies below it.
std::optional<std::string> writeTree(archive* handle, const fs::path& folder, const std::string& prefix,
                                     const std::function<bool(const std::string&)>& skip) {
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    if (error) return std::nullopt;  // a folder that cannot be listed counts as empty
    for (const fs::directory_iterator end; entries != end; entries.increment(error)) {
        const std::string name = entries->path().filename().string();
        if (skip && skip(name)) continue;
        // Looks at the link itself and not its target. A link therefore matches neither branch
        // below and is left out, which also keeps the recursion from following a link back up the
        // tree.
        const auto status = entries->symlink_status(error);
        if (error) return error.message();
        if (fs::is_directory(status)) {
            if (auto failure = writeHeader(handle, prefix + name + "/", AE_IFDIR, 0)) return failure;
            if (auto failure = writeTree(handle, entries->path(), prefix + name + "/", skip)) return failure;
        } else if (fs::is_regular_file(status)) {
            if (auto failure = writeFile(handle, prefix + name, entries->path())) return failure;
        }
    }
    // A failed increment turns the iterator into the end iterator, so the loop stops as if
    // finished. This check tells a broken listing from a complete one.
    if (error) return error.message();
    return std::nullopt;
}

std::optional<std::string> writeBytes(archive* handle, const std::string& name, const std::string& bytes) {
    if (auto failure = writeHeader(handle, name, AE_IFREG, static_cast<std::int64_t>(bytes.size()))) return failure;
    if (!bytes.empty() && archive_write_data(handle, bytes.data(), bytes.size()) < 0) return reason(handle);
    return std::nullopt;
}

// O_EXCL refuses a name that already exists, so a second entry with the same path fails instead of
// overwriting the first. A failure midway leaves the partial file in place.
std::optional<std::string> extractData(archive* handle, const fs::path& target, std::uint64_t& expanded,
                                       const ExtractLimits& limits) {
    FileDescriptor output(::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (!output) return "cannot create " + target.filename().string();
    std::array<char, kBlock> buffer{};
    for (;;) {
        const la_ssize_t got = archive_read_data(handle, buffer.data(), buffer.size());
        if (got < 0) return reason(handle);
        if (got == 0) break;
        // Counted before the write, so the block that crosses the limit is not stored: with a
        // limit of 100,000 and 90,000 bytes so far, a block of 65,536 makes 155,536 and ends the
        // extraction.
        expanded += static_cast<std::uint64_t>(got);
        if (expanded > limits.maxExpandedBytes) {
            return "expands past its declared " + std::to_string(limits.maxExpandedBytes) + " bytes";
        }
        // write() may take fewer bytes than asked, so the rest of the block is offered again from
        // where it stopped.
        for (la_ssize_t done = 0; done < got;) {
            const ssize_t wrote = ::write(output.get(), buffer.data() + done, static_cast<std::size_t>(got - done));
            if (wrote <= 0) return "cannot write " + target.filename().string();
            done += wrote;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> writeFolder(const fs::path& destination, const fs::path& folder, const std::string& topName,
                                       const std::vector<std::pair<std::string, std::string>>& extraFiles,
                                       const std::function<bool(const std::string&)>& skip) {
    // A form platform/TempNames.h knows.
    const fs::path temp = destination.parent_path() / ("." + destination.filename().string() + ".zip-" +
                                                       std::to_string(::getpid()));
    // Ignores the removal's own error so the first reason is the one returned. It also serves
    // failures that come before the temp file exists.
    auto failed = [&](std::string why) {
        std::error_code ignored;
        fs::remove(temp, ignored);
        return std::optional<std::string>(std::move(why));
    };
    {
        Writer handle(archive_write_new());
        if (!handle) return "cannot start the archive";
        if (archive_write_set_format_zip(handle.get()) != ARCHIVE_OK ||
            archive_write_set_options(handle.get(), "hdrcharset=UTF-8") != ARCHIVE_OK ||
            archive_write_open_filename(handle.get(), temp.c_str()) != ARCHIVE_OK) {
            return failed(reason(handle.get()));
        }
        const std::string prefix = topName + "/";
        if (auto failure = writeHeader(handle.get(), prefix, AE_IFDIR, 0)) return failed(*failure);
        for (const auto& [name, bytes] : extraFiles) {
            if (auto failure = writeBytes(handle.get(), prefix + name, bytes)) return failed(*failure);
        }
        if (auto failure = writeTree(handle.get(), folder, prefix, skip)) return failed(*failure);
        // Closing writes the central directory, so it can fail on a full disk. It is called here
        // because the deleter discards the result of archive_write_free, and an incomplete file
        // would then be renamed into place.
        if (archive_write_close(handle.get()) != ARCHIVE_OK) return failed(reason(handle.get()));
    }
    std::error_code error;
    // The temp file lies in the destination's own folder, so the rename replaces an older archive
    // in one step and readers see either the old file or the new one.
    fs::rename(temp, destination, error);
    if (error) return failed(error.message());
    return std::nullopt;
}

std::variant<std::uint64_t, std::string> declaredBytes(const fs::path& archive, const ExtractLimits& limits) {
    auto directory = readDirectory(archive, limits.maxEntries);
    if (auto* why = std::get_if<std::string>(&directory)) return std::move(*why);
    const std::string pastSize = "expands past " + std::to_string(limits.maxExpandedBytes) + " bytes";
    std::uint64_t total = 0;
    for (const auto& entry : std::get<std::vector<DirectoryEntry>>(directory)) {
        // `total` stays within the limit, so the subtraction cannot wrap, whereas adding first
        // could. With a limit of 100 and 70 counted, an entry of 40 is refused because only 30 are
        // left.
        if (entry.uncompressedSize > limits.maxExpandedBytes - total) return pastSize;
        total += entry.uncompressedSize;
        // Divided, not multiplied: a compressed size near 2^64 must not wrap.
        if (entry.uncompressedSize > limits.ratioFreeBytes &&
            entry.uncompressedSize / std::max<std::uint64_t>(entry.compressedSize, 1) > limits.maxRatio) {
            // The division drops its fraction, so 100.9:1 passes a limit of 100 and 101:1 does
            // not. A compressed size of 0 is taken as 1 to avoid dividing by zero.
            return "entry '" + entry.name + "' expands more than " + std::to_string(limits.maxRatio) + ":1";
        }
    }
    return total;
}

std::optional<std::string> extract(const fs::path& archivePath, const fs::path& into, const ExtractLimits& givenLimits) {
    const auto declared = declaredBytes(archivePath, givenLimits);
    if (const auto* why = std::get_if<std::string>(&declared)) return *why;
    // A local entry that expands past what the directory declared is refused as a bomb too.
    ExtractLimits limits = givenLimits;
    // This can only tighten the limit, since declaredBytes refuses a total above the given one.
    limits.maxExpandedBytes = std::get<std::uint64_t>(declared);
    Reader handle(archive_read_new());
    if (!handle) return "cannot start the archive";
    archive_read_support_format_zip(handle.get());
    if (archive_read_open_filename(handle.get(), archivePath.c_str(), kBlock) != ARCHIVE_OK) return reason(handle.get());
    std::size_t entries = 0;
    std::uint64_t expanded = 0;
    archive_entry* entry = nullptr;
    for (;;) {
        const int status = archive_read_next_header(handle.get(), &entry);
        if (status == ARCHIVE_EOF) break;
        if (status != ARCHIVE_OK && status != ARCHIVE_WARN) return reason(handle.get());
        // Counted again because the reader may meet more entries than the directory declared.
        if (++entries > limits.maxEntries) return "more than " + std::to_string(limits.maxEntries) + " entries";
        const char* utf8 = archive_entry_pathname_utf8(entry);
        const char* raw = archive_entry_pathname(entry);
        // libarchive gives null when it cannot convert the name to UTF-8. The raw bytes then stand
        // in and must pass the check below.
        const std::string name = utf8 ? utf8 : (raw ? raw : "");
        if (!unicode::isValidUtf8(name)) return "an entry name is not UTF-8";
        // Folder names end in "/", so "art/covers/" becomes "art/covers". A lone "/" is kept, and
        // the test on `name` below refuses it.
        std::string relative = name;
        while (relative.size() > 1 && relative.back() == '/') relative.pop_back();
        const auto target = containedPath(into, relative);
        if (!target || name.starts_with("/")) return "entry '" + name + "' leaves the bundle";
        const mode_t type = archive_entry_filetype(entry);
        // A hard link can carry the type of a regular file, so the link fields are tested apart
        // from the type.
        if (archive_entry_hardlink(entry) || archive_entry_symlink(entry) || (type != AE_IFREG && type != AE_IFDIR)) {
            return "entry '" + name + "' is not a file or folder";
        }
        std::error_code error;
        if (type == AE_IFDIR) {
            fs::create_directories(*target, error);
            if (error) return error.message();
            continue;
        }
        // An archive may list a file before its folder, or not list the folder at all. Folders
        // that already exist are no error.
        fs::create_directories(target->parent_path(), error);
        if (error) return error.message();
        if (auto failure = extractData(handle.get(), *target, expanded, limits)) return failure;
    }
    return std::nullopt;
}

}  // namespace mevo::zip
