#pragma once

#include <array>
#include <string>

namespace mevo {

// What a folder sync pass does with destination files: `update` copies new and changed
// files, `ignoreExisting` only files the destination lacks, `mirror` also deletes what the
// source no longer has.
enum class FolderSyncMode { update, ignoreExisting, mirror };

inline constexpr std::array<FolderSyncMode, 3> kFolderSyncModes{FolderSyncMode::update, FolderSyncMode::ignoreExisting,
                                                                FolderSyncMode::mirror};

// The stored raw value: "update", "ignoreExisting", "mirror".
std::string toString(FolderSyncMode mode);

}  // namespace mevo
