#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace mevo {

// Names inside a job folder. A job folder mirrors each image's absolute path below "Images",
// and job.xml names the image by that same relative text, so the renderer finds it; both
// come from mirroredImagePath alone and so always agree.

// The image's absolute path (the images folder, then the request's relative path, joined by
// one "/") without its leading "/". Text only: nothing is checked or resolved, so a refused
// path is still named in the document as the kiosk sent it.
std::string mirroredImagePath(const std::filesystem::path& imagesFolder, std::string_view relativePath);

// "<stamp>.zemajob"
std::string jobFolderName(std::string_view stamp);
// "Jobs/Pending/<stamp>.zemajob": where the job lies below the base folder.
std::string jobPathText(std::string_view stamp);

// The text after the last "/" (all of it when there is none).
std::string lastPathComponent(std::string_view path);

}  // namespace mevo
