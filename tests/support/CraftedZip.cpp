/*
 * Writes a zip with libarchive, passing each entry's name, type and link target on as given. A
 * failed check ends the function early and marks the running test as failed.
 */
#include "support/CraftedZip.h"

#include <gtest/gtest.h>

#include <archive.h>

#include <memory>

namespace mevo::testing {

void writeCraftedZip(const std::filesystem::path& file, const std::vector<CraftedEntry>& entries) {
    // Owned by a smart pointer because a failing ASSERT returns from the middle of the function.
    std::unique_ptr<archive, decltype(&archive_write_free)> handle(archive_write_new(), archive_write_free);
    archive_write_set_format_zip(handle.get());
    ASSERT_EQ(archive_write_open_filename(handle.get(), file.c_str()), ARCHIVE_OK);
    for (const auto& crafted : entries) {
        std::unique_ptr<archive_entry, decltype(&archive_entry_free)> entry(archive_entry_new(), archive_entry_free);
        archive_entry_set_pathname(entry.get(), crafted.name.c_str());
        archive_entry_set_filetype(entry.get(), crafted.type);
        archive_entry_set_perm(entry.get(), 0644);
        if (!crafted.linkTarget.empty()) archive_entry_set_symlink(entry.get(), crafted.linkTarget.c_str());
        // The size has to be set before the header is written, since the header carries it.
        archive_entry_set_size(entry.get(), static_cast<la_int64_t>(crafted.data.size()));
        ASSERT_EQ(archive_write_header(handle.get(), entry.get()), ARCHIVE_OK) << crafted.name;
        if (!crafted.data.empty()) archive_write_data(handle.get(), crafted.data.data(), crafted.data.size());
    }
    // Closing writes the zip's central directory, without which readers would not find the
    // entries.
    archive_write_close(handle.get());
}

}  // namespace mevo::testing
