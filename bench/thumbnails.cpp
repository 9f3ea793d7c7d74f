// Cache-miss thumbnails and previews of camera-sized JPEGs against the vipsthumbnail
// command on the same files, the thumbnail also against the decode floor (djpeg -scale 1/8,
// libjpeg-turbo-progs), plus cache-hit and tag-only costs. Run by hand:
//   build-release/bench/bench_thumbnails
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <vips/vips8>

#include "BenchSize.h"
#include "platform/Log.h"
#include "platform/Vips.h"
#include "services/images/ImageIdentity.h"
#include "services/images/ImageService.h"

namespace {

using namespace mevo;
namespace fs = std::filesystem;
// Also the divisor in msPerImage() and the number of ids, so it must stay at 1 or more: the cache
// benchmarks use ids[0].
const int kImages = mevo::bench::sized(12, 1);
// Camera-sized photos; a smoke run takes small ones.
const int kWidth = mevo::bench::sized(6000, 600);
const int kHeight = mevo::bench::sized(4000, 400);

// Members are destroyed in reverse order, so the service goes before the logger whose raw pointer
// it was given. Keep the logger declared above the service.
struct Fixture {
    fs::path root;
    fs::path images;
    std::vector<std::string> ids;
    std::shared_ptr<Logger> logger;
    std::unique_ptr<ImageService> service;
};

Fixture& fixture() {
    // Built once, on the first call, and shared by the comparisons and the benchmarks. The order
    // inside matters: libvips is started before an image is made, and the files are written before
    // the index is built over them.
    static Fixture f = [] {
        Fixture made;
        char pattern[] = "/tmp/mevo-bench-thumbnails-XXXXXX";
        made.root = ::mkdtemp(pattern);
        made.images = made.root / "images";
        fs::create_directories(made.images);
        fs::create_directories(made.root / "logs");
        startVips();
        // Camera-like content: noise over a gradient, so the encoder has real work.
        for (int i = 0; i < kImages; ++i) {
            // The noise gets stronger with i, from sigma 20 upwards, so the files differ in
            // content and in how well they compress.
            const auto noise = vips::VImage::gaussnoise(kWidth, kHeight, vips::VImage::option()->set("sigma", 20.0 + i));
            // Band 0 of xyz is the x coordinate, so at 6000 pixels wide the ramp runs from 0 to
            // about 120. Sums that leave the 8-bit range are clipped by the cast on the next line.
            const auto ramp = vips::VImage::xyz(kWidth, kHeight)[0] / 50;
            auto picture = vips::VImage::bandjoin({noise + ramp, noise + 80, ramp + 40}).cast(VIPS_FORMAT_UCHAR);
            // Joining bands does not say what they mean; the tag marks the three as sRGB before
            // the JPEG is written. The copy changes the header, not the pixels.
            picture = picture.copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
            const auto name = "CAM_" + std::to_string(1000 + i) + ".jpg";
            picture.write_to_file((made.images / name).c_str(), vips::VImage::option()->set("Q", 90));
            made.ids.push_back(imageId(name));
        }
        made.logger = std::make_shared<Logger>(made.root / "logs", systemClock(), false);
        ImageServiceConfig config;
        config.imagesFolder = made.images;
        // The cache lies below "base" because oursMs() empties it by removing that folder. Change
        // both together, or the timed calls there would become cache hits.
        config.cacheBase = made.root / "base" / ".cache";
        made.service = std::make_unique<ImageService>(config, systemClock(), made.logger.get());
        made.service->buildIndex();
        return made;
    }();
    return f;
}

// Divides by the number of files, so 1200 ms over 12 images gives 100. It is right only for a span
// that covered all of them.
double msPerImage(std::chrono::steady_clock::duration elapsed) {
    return std::chrono::duration<double, std::milli>(elapsed).count() / kImages;
}

// Every file once, each a cache miss (the cache folder is emptied first), cache write included.
double oursMs(const std::string& label, double maxSide) {
    auto& f = fixture();
    fs::remove_all(f.root / "base");
    // The clock starts after the old cache is gone, so the removal is not charged to the service.
    // The images are then requested one after another.
    const auto start = std::chrono::steady_clock::now();
    for (const auto& id : f.ids) benchmark::DoNotOptimize(f.service->derivativeImage(id, label, maxSide));
    return msPerImage(std::chrono::steady_clock::now() - start);
}

// One process handles all the files, so its start-up cost is spread over them. The command line is
// complete before the clock starts, and -1 reports that the command failed.
double vipsthumbnailMs(int size) {
    auto& f = fixture();
    const auto out = f.root / ("vt" + std::to_string(size));
    fs::remove_all(out);
    fs::create_directories(out);
    // The tool replaces %s with the source file's base name, so the outputs do not overwrite each
    // other. Size 400 asks for a 400x400 box.
    std::string command = "vipsthumbnail --size " + std::to_string(size) + "x" + std::to_string(size) +
                          " --no-rotate -o '" + out.string() + "/%s.jpg[Q=82,strip]'";
    for (const auto& entry : fs::directory_iterator(f.images)) command += " '" + entry.path().string() + "'";
    const auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) return -1;
    return msPerImage(std::chrono::steady_clock::now() - start);
}

// The decode floor: libjpeg-turbo's djpeg decoding each file at 1/8 scale, nothing written.
double djpegMs() {
    auto& f = fixture();
    // Starting with "true" lets each file be appended with the same " && ". The first failing
    // djpeg ends the chain and makes the result -1. Each file starts its own process, and that
    // cost is included.
    std::string command = "true";
    for (const auto& entry : fs::directory_iterator(f.images)) {
        command += " && djpeg -scale 1/8 '" + entry.path().string() + "' >/dev/null";
    }
    const auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) return -1;
    return msPerImage(std::chrono::steady_clock::now() - start);
}

// The size serves both as the service's longest side and as the tool's box. With ours at 60 ms and
// theirs at 90 the ratio prints as 0.67; a failed tool run, returned as -1, prints 0.00.
void compare(const char* what, const std::string& label, int size) {
    const double ours = oursMs(label, size);
    const double theirs = vipsthumbnailMs(size);
    std::printf("%-12s ours %8.1f ms/image   vipsthumbnail %8.1f ms/image   ours/vipsthumbnail %.2f\n", what, ours,
                theirs, theirs > 0 ? ours / theirs : 0.0);
}

void BM_CacheHit(benchmark::State& state) {
    auto& f = fixture();
    // Fills the cache before the timing. It is needed even after the comparisons in main(),
    // because the last of them empties the cache folder and writes previews to it, not this
    // thumbnail.
    f.service->derivativeImage(f.ids[0], "thumb_400", 400);
    for (auto _ : state) benchmark::DoNotOptimize(f.service->derivativeImage(f.ids[0], "thumb_400", 400));
}
BENCHMARK(BM_CacheHit);

void BM_TagOnly(benchmark::State& state) {
    auto& f = fixture();
    // The tag is read from the cache, so the thumbnail must have been made first. The loop then
    // asks for the tag without fetching the image.
    f.service->derivativeImage(f.ids[0], "thumb_400", 400);
    for (auto _ : state) benchmark::DoNotOptimize(f.service->cachedETag(f.ids[0], "thumb_400"));
}
BENCHMARK(BM_TagOnly);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    fixture();  // the sources are made before anything is timed
    std::printf("%d camera-like 6000x4000 JPEGs (Q 90), cache misses with cache write\n", kImages);
    compare("thumb 400", "thumb_400", 400);
    // Measured anew with an emptied cache, not taken from the comparison above, which prints its
    // figure and does not return it.
    const double thumb = oursMs("thumb_400", 400);
    const double floor = djpegMs();
    std::printf("thumb 400    ours %8.1f ms/image   djpeg -scale 1/8 %8.1f ms/image   ours/djpeg %.2f\n", thumb, floor,
                floor > 0 ? thumb / floor : 0.0);
    compare("preview 1920", "preview_1920", 1920);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Removal comes last because the registered benchmarks still read the sources and the cache
    // through the same fixture.
    fs::remove_all(fixture().root);
    return 0;
}
