/*
 * Keeps three maps in step, so that an id in records also has its file and one place in its code's
 * list. The code is worked out from the filename both on the way in and on the way out.
 */
#include "services/images/ImageIndex.h"

#include "services/images/ImageIdentity.h"

namespace mevo {

void ImageIndex::insert(const std::filesystem::path& location, ImageInfo record) {
    const std::string id = record.id;
    const std::string code = lowerCode(photoCodeOfName(record.filename));
    // The old record leaves first, since its filename may carry another code.
    if (records.contains(id)) remove(id);
    files.insert_or_assign(id, location);
    records.insert_or_assign(id, std::move(record));
    codes[code].push_back(id);
}

void ImageIndex::remove(const std::string& id) {
    const auto found = records.find(id);
    if (found != records.end()) {
        const std::string code = lowerCode(photoCodeOfName(found->second.filename));
        const auto list = codes.find(code);
        if (list != codes.end()) {
            std::erase(list->second, id);
            if (list->second.empty()) codes.erase(list);
        }
        records.erase(found);
    }
    files.erase(id);
}

}  // namespace mevo
