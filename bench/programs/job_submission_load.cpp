// POST /jobs under load: the real kiosk server on loopback with a job service and an image
// service over a scratch base folder (a real template, package files and real JPEGs made
// here), and many kiosk clients sending jobs at once: plain jobs, jobs with edits, and photos
// several kiosks print at the same moment. Prints jobs/s and the latency spread, then checks
// every reply and job folder; a failed check exits 1.
//
// Usage: job_submission_load [--clients N] [--rounds N] [--width PX] [--height PX]
//   defaults 50 clients, 4 jobs each, 4000x3000 (12 MP) photos.
#include <unistd.h>

#include <algorithm>
#include <asio/connect.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/read.hpp>
#include <asio/write.hpp>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <pugixml.hpp>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <vips/vips8>

#include "models/JobRecords.h"
#include "platform/BackgroundExecutor.h"
#include "platform/Log.h"
#include "platform/MainLoop.h"
#include "platform/Vips.h"
#include "server/http/HTTPServer.h"
#include "server/routes/RouteContext.h"
#include "server/routes/RouteTable.h"
#include "services/images/ImageIdentity.h"
#include "services/images/ImageService.h"
#include "services/intake/JobIntake.h"
#include "services/jobs/JobFolderLayout.h"
#include "services/jobs/JobService.h"
#include "services/jobs/JobStampGenerator.h"
#include "state/AppSettings.h"
#include "state/AppState.h"

namespace {

namespace fs = std::filesystem;
using namespace mevo;
using namespace mevo::http;
using Steady = std::chrono::steady_clock;

// Builds a scratch home with noise photos, a template and a package, indexes the photos, starts
// the server and has one thread per client post its share of a prepared job list. Client threads
// write results into separate slots of that list, so it needs no lock and is read after they are
// joined. The order matters: photos come before the index, routes before the server starts, and
// the server and background executor stop before the job folders are inspected. The checks compare
// those folders with the list and decide the exit code.
struct Options {
    int clients = 50;
    int rounds = 4;
    int width = 4000;
    int height = 3000;
};

Options parseOptions(int argc, char** argv) {
    Options options;
    // Arguments are taken in name and value pairs, so i moves by two.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const int value = std::atoi(argv[i + 1]);
        // atoi gives 0 for text that is not a number, so "--clients abc" is rejected here together
        // with zero and negative values.
        if (value <= 0) throw std::invalid_argument("not a positive number: " + name + " " + argv[i + 1]);
        if (name == "--clients") options.clients = value;
        else if (name == "--rounds") options.rounds = value;
        else if (name == "--width") options.width = value;
        else if (name == "--height") options.height = value;
        else throw std::invalid_argument("unknown option " + name);
    }
    return options;
}

std::string fileBytes(const fs::path& file) {
    // A file that cannot be opened yields an empty string, so a missing job.xml shows up later as
    // an image that is not listed.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void writeFile(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the function returns.
    std::ofstream(file, std::ios::binary) << bytes;
}

constexpr const char* kTemplate =
    "<template><layout size=\"{1800, 1200}\">"
    "<layer zindex=\"1\" frame=\"{{0, 0}, {1800, 1200}}\"><hasMovableFrame>yes</hasMovableFrame></layer>"
    "<layer zindex=\"2\" frame=\"{{100, 100}, {400, 200}}\"/></layout></template>";

// A scratch home removed at exit; MEVO_HOME points the process logger at it.
struct Scratch {
    Scratch() {
        std::string pattern = (fs::temp_directory_path() / "mevo-job-load-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so the string must be writable and holds the
        // real folder name afterwards.
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        root = pattern;
        ::setenv("MEVO_HOME", root.c_str(), 1);
    }
    ~Scratch() {
        // The error_code overload keeps a failed removal from throwing out of the destructor,
        // which would end the process.
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    fs::path root;
};

// One job a client sends and what its folder must hold.
struct SentJob {
    JobRequest request;
    bool edited = false;
    // Stays 0 when no usable reply came, which the checks after the run report as a failure.
    int status = 0;
    std::string jobId;
    std::string jobPath;
    double milliseconds = 0;
};

// One request on its own connection to 127.0.0.1; answers the status and body.
std::pair<int, std::string> postJob(std::uint16_t port, const std::string& body) {
    asio::io_context io;
    asio::ip::tcp::socket socket(io);
    // A refused connection throws, and the client thread catches it and leaves the job's status at
    // 0.
    socket.connect({asio::ip::make_address("127.0.0.1"), port});
    const std::string request = "POST /jobs HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                                "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    asio::write(socket, asio::buffer(request));
    std::string reply;
    std::error_code error;
    // The read runs to end of stream, so an error is the normal way for it to finish. It is not
    // examined; the reply text decides the result.
    asio::read(socket, asio::dynamic_buffer(reply), error);  // the server closes after its reply
    const auto space = reply.find(' ');
    const auto bodyStart = reply.find("\r\n\r\n");
    // Without a complete header block there is no status to trust, so 0 is returned with whatever
    // text arrived.
    if (space == std::string::npos || bodyStart == std::string::npos) return {0, reply};
    // In "HTTP/1.1 201 Created" the first space is at index 8, so atoi starts at index 9 and stops
    // after 201. The body begins after the four characters of the blank line.
    return {std::atoi(reply.c_str() + space + 1), reply.substr(bodyStart + 4)};
}

// Takes the values by copy because it sorts them, leaving the caller's order alone.
double percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    // Rounds to the nearest rank: with 200 values, 0.5 gives 99.5 + 0.5 = index 100, 0.95 gives
    // 189.55, cut to index 189, and 1.0 gives index 199, the maximum.
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

class Checks {
public:
    void fail(const std::string& what) {
        std::lock_guard lock(mutex_);
        // Failures past the twentieth are still counted but not printed, so a broken run does not
        // flood the output while the final total stays right.
        if (failures_++ < 20) std::cerr << "CHECK FAILED: " << what << "\n";
    }
    int failures() const { return failures_; }

private:
    std::mutex mutex_;
    int failures_ = 0;
};

// Any temp file left behind: the atomic writer's ".<name>.XXXXXX" or the editor's "._zema_tmp_".
void checkNoTemporaryFiles(const fs::path& folder, Checks& checks) {
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // Directories with a leading dot are not reported themselves, but the recursive walk still
        // looks inside them.
        if (entry.is_regular_file() && name.starts_with(".")) checks.fail("temporary file left: " + entry.path().string());
    }
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    try {
        options = parseOptions(argc, argv);
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
        // Exit code 2 marks bad arguments, apart from 1 for a server that did not start or a
        // failed check.
        return 2;
    }
    // Declared ahead of the services and the server, so on a normal return its folder is removed
    // after they have been destroyed.
    Scratch scratch;
    const fs::path base = scratch.root / "ZEMA";
    const fs::path imagesFolder = scratch.root / "Images";
    startVips();

    // Shared photos that many kiosks print plainly at once, and one photo per edited job,
    // because an edited job writes its edits into the photo itself.
    const int shared = std::max(1, options.clients / 10);
    // With 50 clients there are 5 shared photos; fewer than 10 clients still get one, which keeps
    // the modulo that picks a photo valid.
    std::vector<std::string> sharedPhotos;
    for (int i = 0; i < shared; ++i) sharedPhotos.push_back("06-01-2024/SHARED_" + std::to_string(i) + ".jpg");
    std::vector<std::string> allPhotos = sharedPhotos;
    const int total = options.clients * options.rounds;
    // This step of three must match the i % 3 == 0 rule that marks edited jobs below, since both
    // build the same EDIT_ names. The defaults give 200 jobs, so 67 edit photos are made beside
    // the 5 shared ones.
    for (int i = 0; i < total; i += 3) allPhotos.push_back("06-01-2024/EDIT_" + std::to_string(i) + ".jpg");
    for (const auto& photo : allPhotos) {
        fs::create_directories((imagesFolder / photo).parent_path());
        // The noise is a single band. Joining it with itself twice makes three equal bands, a grey
        // picture in RGB form, and noise compresses poorly, so the JPEG files are large for their
        // dimensions.
        const auto noise = vips::VImage::gaussnoise(options.width, options.height).cast(VIPS_FORMAT_UCHAR);
        noise.bandjoin({noise, noise}).jpegsave((imagesFolder / photo).c_str());
    }
    // The file name 4x6.xml is what the package's filepath and the templatePath of the jobs refer
    // to, so all three must change together.
    writeFile(base / "Templates" / "4x6.xml", kTemplate);
    writeFile(base / "Packages" / "4x6.xml",
              "<packages plucode=\"PLU-46\"><package id=\"4x6\"><output name=\"4x6\"><template>"
              "<filepath>4x6.xml</filepath></template></output></package></packages>");
    // The shared photos are remembered before any job runs, to prove later that the copies in the
    // job folders are byte for byte the same. Edit photos are left out because their bytes are
    // expected to change.
    std::map<std::string, std::string> sourceBytes;
    for (const auto& photo : sharedPhotos) sourceBytes[photo] = fileBytes(imagesFolder / photo);

    MainLoop loop;
    std::thread loopThread([&] { loop.run(); });
    auto state = std::make_shared<AppState>();
    // Posted rather than called here, so that it runs on the loop's thread. The lambda holds its
    // own shared pointer to the state.
    loop.post([state] { state->adoptCurrentThread(); });
    auto settings = AppSettings::open(AppPaths::underHome(scratch.root));

    ImageServiceConfig imageConfig;
    imageConfig.imagesFolder = imagesFolder;
    imageConfig.cacheBase = base / ".cache";
    imageConfig.thumbnailMaxWidth = 400;
    // With watching off, the index comes from the explicit buildIndex call below, which therefore
    // has to follow the writing of the photos.
    imageConfig.watchFolder = false;
    auto images = std::make_shared<ImageService>(imageConfig);
    images->buildIndex();

    routes::RouteContext context;
    context.images = images;
    // The job service gets a lookup function instead of the image service itself. The function
    // captures the shared pointer, so the image service lives as long as the lookup does.
    context.jobs = std::make_shared<JobService>(
        JobFolders::under(base, imagesFolder), nullptr,
        [images](const std::string& id) -> std::optional<std::string> {
            // An id the index does not know becomes an empty optional; a known one becomes the
            // photo's path relative to the images folder.
            const auto info = images->imageInfo(id);
            if (!info) return std::nullopt;
            return info->relativePath;
        },
        settings, JobStampGenerator::shared());
    context.appState = state;
    context.mainLoop = &loop;
    context.settings = settings;
    // Kept in the context as well as handed to the intake, because main has to stop it after the
    // load.
    context.background = std::make_shared<BackgroundExecutor>(1);
    context.intake = std::make_shared<JobIntake>(context.jobs, images, state, loop, context.background);

    // Held by pointer so that the server can be destroyed in the middle of main, before the
    // folders are checked.
    auto server = std::make_unique<HTTPServer>();
    routes::registerRoutes(server->router(), context);
    // Zero means not ready yet. It is atomic because the ready event may set it from another
    // thread while main polls it.
    std::atomic<std::uint16_t> port = 0;
    HTTPServerEvents events;
    events.ready = [&](std::uint16_t p) { port = p; };
    server->setEvents(std::move(events));
    server->start(0);
    // Waits at most 2000 times 5 ms, about 10 seconds, for the server to report its port.
    for (int i = 0; i < 2000 && port == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (port == 0) {
        std::cerr << "the server did not start\n";
        return 1;
    }

    // Every third job carries edits on a photo of its own; the rest share the common photos.
    std::vector<SentJob> jobs(static_cast<std::size_t>(total));
    for (int i = 0; i < total; ++i) {
        SentJob& job = jobs[static_cast<std::size_t>(i)];
        // With the defaults, job 107 gives 107 % 3 = 2, so it is a plain job. It prints SHARED_2,
        // since 107 % 5 = 2, and belongs to kiosk K7, since 107 % 50 = 7.
        job.edited = i % 3 == 0;
        const std::string photo = job.edited ? "06-01-2024/EDIT_" + std::to_string(i) + ".jpg"
                                             : sharedPhotos[static_cast<std::size_t>(i) % sharedPhotos.size()];
        job.request.code = job.edited ? "EDIT" : "SHARED";
        // The id is computed from the same relative path the photo was saved under, so the index
        // can resolve it.
        job.request.currentImage = {imageId(photo), photo};
        job.request.allImages = {job.request.currentImage};
        job.request.templatePath = "4x6.xml";
        job.request.packageId = "4x6";
        job.request.kioskId = "K" + std::to_string(i % options.clients);
        if (job.edited) {
            job.request.edits.exposure = 0.4;
            job.request.edits.contrast = 1.1;
            job.request.layerOverrides = {{"0", LayerOffset{12, -8}}};
        }
    }

    const auto started = Steady::now();
    std::vector<std::thread> clients;
    for (int client = 0; client < options.clients; ++client) {
        clients.emplace_back([&, client] {
            for (int round = 0; round < options.rounds; ++round) {
                // Job numbers run across the clients first: round 2 of client 7 takes job 2 * 50 +
                // 7 = 107, which was prepared with that client's kiosk id. No two threads reach
                // the same slot.
                SentJob& job = jobs[static_cast<std::size_t>(round * options.clients + client)];
                // The measured time covers building the JSON, connecting, sending and reading the
                // reply to its end.
                const auto sent = Steady::now();
                try {
                    const auto [status, body] = postJob(port, job.request.toJson().dump());
                    job.status = status;
                    if (status == 201) {
                        const auto reply = nlohmann::json::parse(body);
                        // If the body is not the expected JSON, this throws with the status
                        // already at 201 and the job id or path left empty. The folder check then
                        // reports the job.
                        job.jobId = reply.at("jobId");
                        job.jobPath = reply.at("jobPath");
                    }
                } catch (const std::exception& error) {
                    std::cerr << "client " << client << ": " << error.what() << "\n";
                }
                // Recorded after a failure too, so failed requests count in the latency figures.
                job.milliseconds = std::chrono::duration<double, std::milli>(Steady::now() - sent).count();
            }
        });
    }
    for (auto& client : clients) client.join();
    const double seconds = std::chrono::duration<double>(Steady::now() - started).count();

    std::vector<double> latencies;
    for (const auto& job : jobs) latencies.push_back(job.milliseconds);
    std::printf("%d jobs from %d kiosks (%dx%d photos) in %.2f s: %.1f jobs/s; latency p50 %.1f ms, p95 %.1f ms, max %.1f ms\n",
                total, options.clients, options.width, options.height, seconds, total / seconds,
                percentile(latencies, 0.5), percentile(latencies, 0.95), percentile(latencies, 1.0));

    // Destroying the server first ends the intake of requests, then the background executor is
    // stopped. The checks wait for both, so they do not read folders that a request is still
    // filling.
    server.reset();
    context.background->stop();

    Checks checks;
    std::set<std::string> ids;
    for (const auto& job : jobs) {
        if (job.status != 201) {
            checks.fail("reply " + std::to_string(job.status) + " for kiosk " + job.request.kioskId.value_or(""));
            continue;
        }
        // insert reports false when the id is already in the set, which exposes two jobs that were
        // given the same id.
        if (!ids.insert(job.jobId).second) checks.fail("job id given twice: " + job.jobId);
        const fs::path folder = base / job.jobPath;
        // The path in the reply must match the id exactly, so id X has to come with
        // Jobs/Pending/X.zemajob under the base folder.
        if (job.jobPath != "Jobs/Pending/" + job.jobId + ".zemajob" || !fs::is_directory(folder)) {
            checks.fail("no folder for " + job.jobId);
            continue;
        }
        pugi::xml_document document;
        if (!document.load_file((folder / "job.xml").c_str())) checks.fail("job.xml does not parse in " + job.jobId);
        // The raw text is read as well as parsed, since the image check below is a plain substring
        // search.
        const std::string xml = fileBytes(folder / "job.xml");
        for (const auto& image : job.request.allImages) {
            // One mirrored path serves two checks: it must appear in job.xml and name a file under
            // the job's Images folder.
            const std::string mirrored = mirroredImagePath(imagesFolder, image.relativePath);
            if (xml.find(mirrored) == std::string::npos) checks.fail(job.jobId + " does not list " + mirrored);
            const fs::path copy = folder / "Images" / mirrored;
            if (!fs::is_regular_file(copy)) checks.fail(job.jobId + " lacks " + mirrored);
            else if (!job.edited && fileBytes(copy) != sourceBytes[image.relativePath])
                checks.fail(job.jobId + " holds a changed copy of " + mirrored);
        }
        if (!fs::is_regular_file(folder / "Templates" / "4x6.xml")) checks.fail(job.jobId + " lacks its template");
    }
    std::size_t folders = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(base / "Jobs" / "Pending")) ++folders;
    // Counting the folders catches what the per-job checks cannot: a folder left by a request that
    // was refused, or an extra one that no reply named.
    if (folders != jobs.size()) {
        checks.fail(std::to_string(folders) + " job folders for " + std::to_string(jobs.size()) + " replies");
    }
    // The photo folder is searched too, because edited jobs write into the photos there.
    checkNoTemporaryFiles(imagesFolder, checks);
    checkNoTemporaryFiles(base / "Jobs" / "Pending", checks);

    loop.stop();
    // The loop thread must end before main returns, since a thread object that is still joinable
    // ends the process when destroyed.
    loopThread.join();
    Logger::shared().flush();
    if (checks.failures()) {
        std::cerr << checks.failures() << " checks failed\n";
        return 1;
    }
    std::printf("all %d jobs checked: distinct ids, complete folders, no temporary files\n", total);
    return 0;
}
