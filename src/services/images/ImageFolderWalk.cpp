/*
 * Walks folder trees depth first with a stack of directory iterators instead of recursion: one
 * walk hands image files to a callback, the other adds up sizes. Both leave out names that begin
 * with a dot, do not enter linked folders, and go on past a subfolder they cannot open. A root
 * that cannot be opened gives false in the first walk and 0 in the second.
 */
#include "services/images/ImageFolderWalk.h"

#include <sys/stat.h>
#include <system_error>
#include <vector>

namespace mevo {
namespace {

namespace fs = std::filesystem;

struct OpenFolder {
    fs::directory_iterator entries;
    std::string relativePrefix;  // "" for the root, else "a/b/"
};

bool isHidden(const std::string& name) { return name.starts_with('.'); }

}  // namespace

bool walkImageFolder(const fs::path& root, const std::function<void(const ImageFolderEntry&)>& visit) {
    std::error_code error;
    fs::directory_iterator first(root, error);
    if (error) return false;
    std::vector<OpenFolder> stack;
    stack.push_back(OpenFolder{std::move(first), ""});
    while (!stack.empty()) {
        auto& top = stack.back();
        // A default-constructed iterator is the end marker, which is why assigning one further
        // down abandons the rest of a folder.
        if (top.entries == fs::directory_iterator()) {
            stack.pop_back();
            continue;
        }
        // The entry and prefix are copied because the increment replaces the current entry, and
        // the push_back below may move the stack's elements and leave `top` dangling.
        const fs::directory_entry entry = *top.entries;
        std::string prefix = top.relativePrefix;
        top.entries.increment(error);
        if (error) {
            // The rest of this folder cannot be listed; the entry in hand still counts.
            error.clear();
            top.entries = fs::directory_iterator();
        }
        const std::string name = entry.path().filename().native();
        if (isHidden(name)) continue;
        std::error_code typeError;
        // Does not follow links, so a linked folder is not taken for a directory and a link to a
        // parent cannot cause an endless walk.
        const auto linkStatus = entry.symlink_status(typeError);
        if (typeError) continue;
        if (fs::is_directory(linkStatus)) {
            fs::directory_iterator inner(entry.path(), typeError);
            // The prefix grows by one level: "a/" and "b" give "a/b/".
            if (!typeError) stack.push_back(OpenFolder{std::move(inner), prefix + name + "/"});
            continue;
        }
        const auto kind = imageFileKind(name);
        if (!kind) continue;
        // A link counts only when it leads to a regular file.
        if (!fs::is_regular_file(linkStatus)) {
            // The second status call follows the link, so a broken link, or one named like an
            // image that leads to a folder, is dropped.
            if (!fs::is_symlink(linkStatus) || !fs::is_regular_file(entry.status(typeError)) || typeError) continue;
        }
        visit(ImageFolderEntry{entry.path(), prefix + name, name, *kind});
    }
    return true;
}

std::int64_t directorySize(const fs::path& folder) {
    std::int64_t total = 0;
    std::error_code error;
    fs::directory_iterator first(folder, error);
    if (error) return 0;
    std::vector<fs::directory_iterator> stack;
    stack.push_back(std::move(first));
    while (!stack.empty()) {
        auto& top = stack.back();
        if (top == fs::directory_iterator()) {
            stack.pop_back();
            continue;
        }
        const fs::directory_entry entry = *top;
        // Advanced before a subfolder is pushed, because `top` may no longer be valid afterwards.
        top.increment(error);
        if (error) {
            error.clear();
            top = fs::directory_iterator();
        }
        // A hidden folder is left out with everything inside it.
        if (isHidden(entry.path().filename().native())) continue;
        struct stat info {};
        // lstat counts a link by its own size, not by that of its target.
        if (::lstat(entry.path().c_str(), &info) != 0) continue;
        // Folders add their own entry size as well as their contents, so the total is more than
        // the sum of the files.
        total += static_cast<std::int64_t>(info.st_size);
        if (S_ISDIR(info.st_mode)) {
            std::error_code innerError;
            fs::directory_iterator inner(entry.path(), innerError);
            if (!innerError) stack.push_back(std::move(inner));
        }
    }
    return total;
}

}  // namespace mevo
