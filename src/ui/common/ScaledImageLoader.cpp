/*
 * Serves scaled images from a map and fills it in the background. image() adds a missing entry and
 * starts load(), whose job reads the file's stamp and decodes; land() then stores the result and
 * emits imageArrived(). recheck() sends a finished entry through the same path again. The job
 * works on copies of the key and stamp and calls only static functions, so it never touches the
 * map.
 */
#include "ui/common/ScaledImageLoader.h"

#include <QFile>
#include <QBuffer>
#include <QImageReader>
#include <filesystem>
#include <sys/stat.h>

#include "platform/ImageTransforms.h"
#include "ui/common/BackgroundTask.h"

namespace mevo {

namespace {

constexpr std::size_t kMaxEntries = 96;

}  // namespace

ScaledImageLoader::ScaledImageLoader(BackgroundTask& tasks, QObject* parent) : QObject(parent), tasks_(tasks) {}

ScaledImageLoader::Result ScaledImageLoader::image(const QString& path, QSize target, ImageFit fit) {
    if (target.isEmpty()) return {State::unavailable, {}};
    const Key key{path, target.width(), target.height(), fit};
    auto found = entries_.find(key);
    if (found == entries_.end()) {
        // Makes room before the insertion: at 96 entries one goes, and the new one brings the
        // count back to 96.
        evict();
        found = entries_.emplace(key, Entry{}).first;
        load(key, found->second);
    }
    // A counter rather than a time: the higher value was asked for later.
    found->second.lastUse = ++useClock_;
    return {found->second.state, found->second.image};
}

void ScaledImageLoader::recheck(const QString& path, QSize target, ImageFit fit) {
    if (target.isEmpty()) return;
    const Key key{path, target.width(), target.height(), fit};
    auto found = entries_.find(key);
    if (found == entries_.end()) {
        image(path, target, fit);
        return;
    }
    if (found->second.state == State::pending) return;  // a load is already under way
    // The entry keeps its old image while pending, and image() hands it out with the pending
    // state.
    load(key, found->second);
}

void ScaledImageLoader::evict() {
    while (entries_.size() >= kMaxEntries) {
        auto oldest = entries_.end();
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if (it->second.state != State::pending && (oldest == entries_.end() || it->second.lastUse < oldest->second.lastUse))
                oldest = it;
        // Every entry is still loading: the map may then grow past the limit, as a pending entry
        // is never dropped.
        if (oldest == entries_.end()) return;
        entries_.erase(oldest);
    }
}

void ScaledImageLoader::load(const Key& key, Entry& entry) {
    entry.state = State::pending;
    entry.ticket = ++nextTicket_;
    ++pending_;
    // Empty on a first load, so that one always decodes when the file can be read.
    const auto known = entry.stamp;
    const auto ticket = entry.ticket;
    tasks_.run(
        this,
        [key, known] {
            Loaded loaded;
            // Read before decoding: if the file is rewritten meanwhile, the older stamp is kept
            // and the next recheck() sees a difference.
            loaded.stamp = stampOf(key.path);
            // A missing file has no stamp and must not pass as unchanged; it goes on with a null
            // image, which replaces the old one.
            if (loaded.stamp && loaded.stamp == known) return loaded;
            loaded.decoded = true;
            if (loaded.stamp) loaded.image = decode(key.path, QSize(key.width, key.height), key.fit);
            return loaded;
        },
        [this, key, ticket](Loaded loaded) { land(key, ticket, std::move(loaded)); },
        // A read that threw lands as a file that could not be read.
        [this, key, ticket](const QString&) { land(key, ticket, Loaded{.decoded = true}); });
}

void ScaledImageLoader::land(const Key& key, std::uint64_t ticket, Loaded loaded) {
    --pending_;
    const auto found = entries_.find(key);
    // The result counts only for the load that asked for it. The pending count is lowered before
    // this test, so a dropped result does not leave it too high.
    if (found == entries_.end() || found->second.ticket != ticket) return;
    auto& entry = found->second;
    entry.stamp = loaded.stamp;
    if (loaded.decoded) entry.image = std::move(loaded.image);
    entry.state = entry.image.isNull() ? State::unavailable : State::ready;
    Q_EMIT imageArrived();
}

std::optional<ScaledImageLoader::FileStamp> ScaledImageLoader::stampOf(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    // Whole seconds and nanoseconds become one number: 2 s and 5 ns give 2'000'000'005. The size
    // also catches a rewrite that leaves the time unchanged.
    return FileStamp{static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec,
                     static_cast<std::int64_t>(info.st_size)};
}

QImage ScaledImageLoader::decode(const QString& path, QSize target, ImageFit fit) {
    // A FIFO or device would block the reader or never end.
    std::error_code error;
    if (!std::filesystem::is_regular_file(QFile::encodeName(path).toStdString(), error) || target.isEmpty()) return {};
    QImageReader reader(path);
    return decode(reader, target, fit, path);
}

QImage ScaledImageLoader::decode(const QByteArray& bytes, QSize target, ImageFit fit) {
    if (target.isEmpty()) return {};
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly)) return {};
    QImageReader reader(&buffer);
    return decode(reader, target, fit, {});
}

QImage ScaledImageLoader::decode(QImageReader& reader, QSize target, ImageFit fit, const QString& path) {
    reader.setAutoTransform(true);
    QSize stored = reader.size();
    if (!stored.isValid() || stored.isEmpty()) {
        if (path.isEmpty()) return {};
        // A format Qt has no reader for here (TIFF without its plugin): libvips may know it.
        const auto known = decodableImageSize(QFile::encodeName(path).toStdString());
        if (!known) return {};
        stored = QSize(static_cast<int>(known->width), static_cast<int>(known->height));
    }
    // Multiplied in 64 bits: 50000 by 50000 is 2.5 billion, too much for an int.
    if (static_cast<std::uint64_t>(stored.width()) * static_cast<std::uint64_t>(stored.height()) > kMaxDecodedPixels)
        return {};
    QSize shown = stored;
    // The flag is a bit also set for 270 degrees. A 4000x3000 file turned this way is shown as
    // 3000x4000; fitted into 300x300 that is 225x300, and the reader is given 300x225.
    if (reader.transformation() & QImageIOHandler::TransformationRotate90) shown.transpose();
    const auto mode = fit == ImageFit::fit ? Qt::KeepAspectRatio : Qt::KeepAspectRatioByExpanding;
    // A very flat image can round to nothing: 10000x10 fitted into 100x100 gives 100x0, raised
    // here to 100x1.
    QSize scaled = shown.scaled(target, mode).expandedTo(QSize(1, 1));
    // The reader scales before turning: it is handed the stored orientation's size.
    if (reader.transformation() & QImageIOHandler::TransformationRotate90) scaled.transpose();
    reader.setScaledSize(scaled);
    QImage image = reader.read();
    if (image.isNull() && !path.isEmpty()) {
        // Qt reads a PNG or TIFF whole before scaling it and refuses one past its allocation
        // limit; libvips brings it down to the shown size on load.
        const auto small = scaledJpeg(QFile::encodeName(path).toStdString(), scaled.width(), scaled.height(), 90);
        // JPEG has no alpha channel, so an image that comes this way loses its transparency.
        if (small.bytes) image = QImage::fromData(QByteArray::fromStdString(*small.bytes), "JPEG");
    }
    if (image.isNull()) return {};
    // A 400x300 image filling 200x200 arrives as 266x200, and the crop starts at x = 33. The
    // intersection keeps copy() from padding with pixels outside the image.
    if (fit == ImageFit::fillCrop && image.size() != target) {
        const QRect crop((image.width() - target.width()) / 2, (image.height() - target.height()) / 2, target.width(),
                         target.height());
        image = image.copy(crop.intersected(image.rect()));
    }
    return image;
}

}  // namespace mevo
