#pragma once

#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "models/ImageRecords.h"

namespace mevo {

// One complete index of the images folder. The service publishes it whole and never changes
// a published one: a change is made on a copy, which then replaces it.
struct ImageIndex {
    std::unordered_map<std::string, std::filesystem::path> files;   // id -> file
    std::unordered_map<std::string, ImageInfo> records;             // id -> record
    std::unordered_map<std::string, std::vector<std::string>> codes;  // lower code -> ids, index order

    // A repeated id replaces the earlier entry; the record goes to the end of its code's list.
    void insert(const std::filesystem::path& location, ImageInfo record);
    void remove(const std::string& id);
};

}  // namespace mevo
