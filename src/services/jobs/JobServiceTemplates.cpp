/*
 * Prepares template files for a job: reads a template's canvas size, writes a copy with some
 * layers moved, and gathers the graphics a template names into the job folder. Frames and sizes
 * are kept as text in XML attributes, so the helpers pull the numbers out and write whole numbers
 * back. Reading a size and copying graphics carry on without a template they cannot parse, while
 * applyLayerOverrides throws when its copy cannot be written.
 */
#include <algorithm>
#include <cmath>
#include <system_error>

#include "platform/AtomicFile.h"
#include "platform/ContainedPath.h"
#include "platform/Log.h"
#include "platform/NumberText.h"
#include "platform/Unicode.h"
#include "platform/XmlDocument.h"
#include "services/jobs/CatalogFiles.h"
#include "services/jobs/JobError.h"
#include "services/jobs/JobService.h"

namespace mevo {
namespace {

namespace fs = std::filesystem;

// The value truncated toward zero, when it is finite and fits a 64-bit integer.
std::optional<std::int64_t> wholeNumber(double value) {
    const double truncated = std::trunc(value);
    // Infinity and NaN pass through trunc unchanged and are caught here. Both bounds are exact as
    // doubles; the upper one is excluded because the largest value is 2^63 - 1, and casting a
    // double beyond the range is undefined.
    if (!std::isfinite(truncated) || truncated < -0x1p63 || truncated >= 0x1p63) return std::nullopt;
    return static_cast<std::int64_t>(truncated);
}

std::int64_t zIndexOf(const pugi::xml_node& layer) {
    return integerFromString(layer.attribute("zindex").value()).value_or(0);
}

bool isMovable(const pugi::xml_node& layer) {
    const pugi::xml_node flag = layer.child("hasMovableFrame");
    return flag && unicode::toLower(textContent(flag)) == "yes";
}

// The frame moved by the offset, or nullopt when its numbers give no usable position.
std::optional<std::string> movedFrame(std::string_view frameText, const LayerOffset& offset) {
    auto numbers = numbersInText(frameText);
    // Fewer than four numbers count as a frame of zeros, so the result holds just the offset: dx 5
    // and dy 7 give "{{5, 7}, {0, 0}}". Numbers after the fourth are ignored.
    if (numbers.size() < 4) numbers.assign(4, 0);
    // The offset is added before truncating: -0.5 moved by 1 gives 0, not 1.
    const auto x = wholeNumber(numbers[0] + offset.dx);
    const auto y = wholeNumber(numbers[1] + offset.dy);
    const auto width = wholeNumber(numbers[2]);
    const auto height = wholeNumber(numbers[3]);
    if (!x || !y || !width || !height) return std::nullopt;
    return "{{" + std::to_string(*x) + ", " + std::to_string(*y) + "}, {" + std::to_string(*width) + ", " +
           std::to_string(*height) + "}}";
}

// The folder that holds `folder`, also when `folder` was given with a trailing "/".
fs::path parentOf(const fs::path& folder) {
    fs::path normal = folder.lexically_normal();
    // "/a/b/" has an empty last part, so this step only drops the slash; the next one then gives
    // "/a", as it does for "/a/b".
    if (!normal.has_filename()) normal = normal.parent_path();
    return normal.parent_path();
}

bool isFile(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

bool existsAt(const fs::path& path) {
    std::error_code error;
    // Looks at the link itself, so a link whose target is gone still counts as there. A look that
    // fails counts as absent.
    return fs::symlink_status(path, error).type() != fs::file_type::not_found && !error;
}

}  // namespace

JobService::CanvasSize JobService::templateCanvasSize(const fs::path& templateFile) {
    const auto document = tryLoadXMLDocument(templateFile);
    if (!document) return {};
    const pugi::xml_attribute size = document->document_element().child("layout").attribute("size");
    if (!size) return {};
    const auto numbers = numbersInText(size.value());
    if (numbers.size() < 2) return {};
    // A canvas of infinite or undefined size would reach the image writer's edit description.
    if (!(numbers[0] > 0) || !std::isfinite(numbers[0]) || !std::isfinite(numbers[1])) return {};
    return {numbers[0], numbers[1]};
}

// Each key in overrides is a layer's position, from 0, after sorting by zindex, not its place in
// the file.
void JobService::applyLayerOverrides(const fs::path& source, const fs::path& destination,
                                     const std::map<std::string, LayerOffset>& overrides) {
    const auto document = loadXMLDocument(source);
    const pugi::xml_node layout = document->document_element().child("layout");
    // Without a layout there is nothing to move, so the file is copied as it is rather than
    // printed anew.
    if (!layout) {
        std::error_code error;
        fs::copy_file(source, destination, fs::copy_options::overwrite_existing, error);
        if (error) throw fileError("Cannot copy template", source, error);
        return;
    }

    std::vector<pugi::xml_node> layers;
    for (const pugi::xml_node& layer : layout.children("layer")) layers.push_back(layer);
    // The sort must be stable, because the keys rely on equal layers keeping file order. With
    // zindex 2, 0, 0 the key "0" means the second layer, "1" the third and "2" the first. A zindex
    // that does not read as an integer counts as 0.
    std::stable_sort(layers.begin(), layers.end(),
                     [](const pugi::xml_node& a, const pugi::xml_node& b) { return zIndexOf(a) < zIndexOf(b); });

    for (const auto& [key, offset] : overrides) {
        const auto position = integerFromString(key);
        // A key that is no number or names no layer is passed over, and the other overrides still
        // apply.
        if (!position || *position < 0 || static_cast<std::uint64_t>(*position) >= layers.size()) continue;
        // A pugixml node is a handle, so setting the attribute through this copy changes the
        // document printed below.
        pugi::xml_node layer = layers[static_cast<std::size_t>(*position)];
        if (!isMovable(layer)) continue;
        pugi::xml_attribute frame = layer.attribute("frame");
        if (!frame) continue;
        if (const auto moved = movedFrame(frame.value(), offset)) frame.set_value(moved->c_str());
    }

    if (const auto failure = replaceFileAtomically(destination, prettyPrintedXMLDocument(*document))) {
        logError("JOB " + failure->text);
        throw JobError("Cannot write template " + destination.filename().string() + ": " + failure->error.message());
    }
}

void JobService::copyTemplateGraphics(const fs::path& templateFile, const fs::path& jobFolder) const {
    const auto document = tryLoadXMLDocument(templateFile);
    if (!document) return;
    pugi::xpath_node_set layers;
    try {
        layers = document->select_nodes("//layer[@type='graphic']");
    } catch (const pugi::xpath_exception&) {
        return;
    }
    // Images in "/m/images/" give "/m/ZEMA/Graphics".
    const fs::path graphicsFallback = parentOf(folders_.images) / "ZEMA" / "Graphics";

    for (const pugi::xpath_node& selected : layers) {
        const pugi::xml_node layer = selected.node();
        if (layer.type() != pugi::node_element) continue;
        const pugi::xml_node filepath = layer.child("filepath");
        if (!filepath) continue;
        const std::string graphicPath = textContent(filepath);

        // Where the template says, else the same path below the ZEMA folder beside the images
        // folder (templates made on another machine name its disks).
        std::optional<fs::path> file;
        if (!graphicPath.empty() && graphicPath.front() == '/' && isFile(graphicPath)) {
            file = fs::path(graphicPath);
        } else if (const auto marker = graphicPath.find("Graphics/"); marker != std::string::npos) {
            // The 9 is the length of "Graphics/": "/disk/Graphics/a/b.png" is looked for as
            // "a/b.png" below the fallback folder.
            const auto fallback = containedPath(graphicsFallback, graphicPath.substr(marker + 9));
            if (fallback && isFile(*fallback)) file = fallback;
        }
        if (!file) continue;

        const std::string found = file->string();
        const auto marker = found.find("Graphics/");
        // Subfolders after the first "Graphics/" are kept, so equal file names from different
        // subfolders stay apart. A path without that part, such as "/art/logo.png", lands as
        // "Graphics/logo.png".
        const std::string relative = marker != std::string::npos ? found.substr(marker + 9) : file->filename().string();
        const auto destination = containedPath(jobFolder, "Graphics/" + relative);
        if (!destination) continue;

        std::error_code error;
        fs::create_directories(destination->parent_path(), error);
        if (error) {
            logError("JOB failed to copy graphic " + graphicPath, error.message());
            continue;
        }
        // Several layers may name the same graphic; the first copy stays and later ones are passed
        // over.
        if (existsAt(*destination)) continue;
        fs::copy_file(*file, *destination, error);
        if (error) logError("JOB failed to copy graphic " + graphicPath, error.message());
    }
}

}  // namespace mevo
