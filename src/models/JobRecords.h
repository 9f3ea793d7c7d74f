#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "models/PhotoEdits.h"

namespace mevo {

// One image of the images folder. `relativePath` is empty for a job made from an order line,
// which carries only the id.
struct ImageReference {
    std::string id;
    std::string relativePath;

    static ImageReference fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const ImageReference&) const = default;
};

// How far one template layer is moved; its units are the job service's business.
struct LayerOffset {
    double dx = 0;
    double dy = 0;

    static LayerOffset fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const LayerOffset&) const = default;
};

// Body of POST /jobs: one package printed from one edited photo.
struct JobRequest {
    std::string code;
    ImageReference currentImage;
    std::vector<ImageReference> allImages;
    std::string templatePath;
    std::string packageId;
    PhotoEdits edits;
    std::map<std::string, LayerOffset> layerOverrides;  // by layer name; required, may be empty
    std::optional<std::string> kioskId;
    std::optional<bool> logoEnabled;

    static JobRequest fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const JobRequest&) const = default;
};

// Reply of POST /jobs (201).
struct JobResponse {
    bool success = false;
    std::string jobId;
    std::string jobPath;
    std::string message;

    static JobResponse fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const JobResponse&) const = default;
};

}  // namespace mevo
