// RemotePrintService::downloadImage: an order's image streamed to disk under a size limit.
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include <charconv>

#include "platform/Crypto.h"
#include "platform/DurableFiles.h"
#include "platform/FileDescriptor.h"
#include "platform/http/HttpClient.h"
#include "platform/http/HttpUrl.h"
#include "services/remoteprint/RemotePrintError.h"
#include "services/remoteprint/RemotePrintNames.h"
#include "services/remoteprint/RemotePrintService.h"
#include "state/AppSettings.h"

namespace mevo {
namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kDefaultLimit = 50LL * 1024 * 1024;
constexpr std::int64_t kMinimumBytes = 50LL * 1024;
constexpr std::size_t kWriteBuffer = 65536;
constexpr int kNameAttempts = 100;

std::system_error writeError(const fs::path& file) {
    return {errno, std::generic_category(), "Cannot write " + file.string()};
}

// The body goes to a hidden temp file beside its final place: same file system, and never
// seen by the image index. The file is removed unless kept, whatever ends the download.
class ImageSink final : public http::ReplySink {
public:
    ImageSink(std::string url, fs::path temp, std::int64_t limit)
        : url_(std::move(url)), temp_(std::move(temp)), limit_(limit) {}
    ~ImageSink() override {
        file_.reset();
        if (created_ && !kept_) ::unlink(temp_.c_str());
    }
    ImageSink(const ImageSink&) = delete;
    ImageSink& operator=(const ImageSink&) = delete;

    bool head(int status, const http::HeaderMap& headers) override {
        sawHead_ = true;
        if (status != 200) throw RemotePrintError::downloadFailed(url_, status);
        if (const auto length = headers.find("Content-Length"); length != headers.end()) {
            std::int64_t announced = -1;
            const auto& text = length->second;
            std::from_chars(text.data(), text.data() + text.size(), announced);
            if (announced > limit_) throw RemotePrintError::imageTooLarge(url_, announced);
        }
        file_.reset(::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
        if (!file_) throw RemotePrintError::downloadFailed(temp_.string(), -1);
        created_ = true;
        buffer_.reserve(kWriteBuffer);
        return true;
    }

    bool body(std::string_view chunk) override {
        // Counted before anything is kept, so the error names the limit plus one whatever
        // the chunk size, and no more than the limit is ever written.
        if (static_cast<std::int64_t>(chunk.size()) > limit_ - count_) {
            throw RemotePrintError::imageTooLarge(temp_.string(), limit_ + 1);
        }
        count_ += static_cast<std::int64_t>(chunk.size());
        buffer_.append(chunk);
        if (buffer_.size() >= kWriteBuffer) flush();
        return true;
    }

    // The rest of the buffer written and the file flushed to disk and closed.
    void finish() {
        flush();
        if (::fsync(file_.get()) != 0) throw writeError(temp_);
        if (::close(file_.release()) != 0) throw writeError(temp_);
    }

    bool sawHead() const { return sawHead_; }
    std::int64_t count() const { return count_; }
    const fs::path& temp() const { return temp_; }
    void keep() { kept_ = true; }

private:
    void flush() {
        std::size_t written = 0;
        while (written < buffer_.size()) {
            const auto n = ::write(file_.get(), buffer_.data() + written, buffer_.size() - written);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) throw writeError(temp_);
            written += static_cast<std::size_t>(n);
        }
        buffer_.clear();
    }

    const std::string url_;
    const fs::path temp_;
    const std::int64_t limit_;
    FileDescriptor file_;
    std::string buffer_;
    std::int64_t count_ = 0;
    bool sawHead_ = false;
    bool created_ = false;
    bool kept_ = false;
};

unsigned randomSuffix() {
    const auto bytes = randomBytes(2);
    return static_cast<unsigned>(bytes[0]) << 8 | bytes[1];
}

}  // namespace

fs::path RemotePrintService::downloadImage(const std::string& url, const std::string& code, const fs::path& folder,
                                           const std::shared_ptr<http::CancelToken>& cancel) {
    const auto parsed = http::parseHttpUrl(url);
    if (!parsed) throw RemotePrintError::downloadFailed(url, 0);
    const std::int64_t setting = settings_->maxRemoteImageSizeBytes();
    ImageSink sink(url, folder / downloadTempName(), setting < 1 ? kDefaultLimit : setting);

    http::ClientRequest request;
    request.method = http::Method::GET;
    request.url = url;
    request.timeout = timeouts_.download;
    request.totalTimeout = timeouts_.total;
    request.sink = &sink;
    request.cancel = cancel;
    const auto reply = client_->send(request);
    if (!sink.sawHead()) throw RemotePrintError::downloadFailed(url, reply.status);
    sink.finish();
    if (sink.count() < kMinimumBytes) throw RemotePrintError::downloadFailed(url, -1);

    // A name already there (an earlier download, a photographer's file of the same code)
    // keeps its file; another suffix is drawn.
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::string name = savedImageName(code, parsed->path, randomSuffix());
        const fs::path destination = folder / name;
        const auto error = work_.move(sink.temp(), destination);
        if (error == std::errc::file_exists) continue;
        if (error) throw std::system_error(error, "Cannot move the download to " + destination.string());
        sink.keep();
        syncPath(folder);
        log_.info("REMOTE PRINT: downloaded " + name + " (" + std::to_string(sink.count() / 1024) + "KB)");
        return destination;
    }
    throw std::system_error(std::make_error_code(std::errc::file_exists), "No free name for the download in " + folder.string());
}

}  // namespace mevo
