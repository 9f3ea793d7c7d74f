#pragma once

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <cstdint>
#include <map>
#include <optional>
#include <tuple>

class QImageReader;

namespace mevo {

class BackgroundTask;

enum class ImageFit {
    fit,       // whole image inside the target, aspect kept
    fillCrop,  // covers the target, aspect kept, the overflow cut off evenly
};

// Image files decoded off the UI thread straight to the size they are shown at, kept in
// memory by file, file stamp and target size so repaints never touch the disk. Only regular
// files are read, and a header announcing more than kMaxDecodedPixels is refused undecoded.
class ScaledImageLoader : public QObject {
    Q_OBJECT

public:
    enum class State { pending, ready, unavailable };
    struct Result {
        State state = State::pending;
        QImage image;  // set when ready
    };

    explicit ScaledImageLoader(BackgroundTask& tasks, QObject* parent = nullptr);

    // From memory; a file never asked for at this size starts loading and is pending.
    Result image(const QString& path, QSize target, ImageFit fit);
    // Looks at the file again (it may have been rewritten in place): pending until the file's
    // stamp is read; decoded anew only when the stamp changed.
    void recheck(const QString& path, QSize target, ImageFit fit);
    int pendingImageLoads() const { return pending_; }

    // The decoding itself, on any thread; a null image when the file is no regular file, is
    // too large, or does not decode.
    static QImage decode(const QString& path, QSize target, ImageFit fit);
    // The same from encoded bytes in memory (a derivative the image service answered).
    static QImage decode(const QByteArray& bytes, QSize target, ImageFit fit);

Q_SIGNALS:
    // A load finished (with or without an image): what was drawn pending may now be drawn.
    void imageArrived();

private:
    struct FileStamp {
        std::int64_t modified = 0;
        std::int64_t size = -1;
        bool operator==(const FileStamp&) const = default;
    };
    struct Key {
        QString path;
        int width = 0;
        int height = 0;
        ImageFit fit = ImageFit::fit;
        bool operator<(const Key& other) const {
            return std::tie(path, width, height, fit) < std::tie(other.path, other.width, other.height, other.fit);
        }
    };
    struct Entry {
        State state = State::pending;
        std::optional<FileStamp> stamp;
        QImage image;
        std::uint64_t ticket = 0;
        std::uint64_t lastUse = 0;
    };
    struct Loaded {
        std::optional<FileStamp> stamp;
        bool decoded = false;  // false: the stamp matched and the image in memory stands
        QImage image;
    };

    // `path` is the file `reader` reads, for libvips to try when Qt cannot; empty for bytes.
    static QImage decode(QImageReader& reader, QSize target, ImageFit fit, const QString& path);
    void load(const Key& key, Entry& entry);
    void land(const Key& key, std::uint64_t ticket, Loaded loaded);
    // Sizes a resized view no longer asks for would pile up: the least recently used
    // finished entries go past a fixed count.
    void evict();
    static std::optional<FileStamp> stampOf(const QString& path);

    BackgroundTask& tasks_;
    std::map<Key, Entry> entries_;
    std::uint64_t nextTicket_ = 0;
    std::uint64_t useClock_ = 0;
    int pending_ = 0;
};

}  // namespace mevo
