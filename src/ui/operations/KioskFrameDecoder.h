#pragma once

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <cstdint>
#include <map>
#include <optional>

#include "state/ImageBytes.h"

namespace mevo {

class BackgroundTask;

// Kiosk-uploaded pictures (mirrored screens, cart photos) decoded off the UI thread to the
// size they are shown at, in colour and in grey. The bytes come from outside, up to three
// frames a second per kiosk: per key at most one decode runs and one waits, a newer frame
// replacing the waiting one, and the decoded copy is kept by the frame's stamp, so an
// unchanged frame is never decoded twice. Lives on the UI thread.
class KioskFrameDecoder : public QObject {
    Q_OBJECT

public:
    // The largest decoded image a frame may take, whatever its header claims.
    static constexpr int kAllocationLimitMiB = 64;

    // The box a picture is scaled into, aspect kept: a width (height free) or a height
    // (width free).
    struct Fit {
        int width = 0;
        int height = 0;
        bool operator==(const Fit&) const = default;
    };
    struct Frame {
        const void* source = nullptr;  // the bytes it was decoded from, for identity only
        std::int64_t stamp = 0;
        Fit fit;
        bool decoded = false;  // false: the bytes are no picture, or too large
        QImage colour;
        QImage grey;
    };

    explicit KioskFrameDecoder(BackgroundTask& tasks, QObject* parent = nullptr);

    // Asks for `bytes`, stamped `stamp`, under `key`. Nothing happens when the kept frame or
    // the one decoding has these bytes, this stamp and this fit.
    void request(const QString& key, ImageBytes bytes, std::int64_t stamp, Fit fit);
    // The last frame decoded under `key`; none before the first.
    const Frame* frame(const QString& key) const;
    void forget(const QString& key);
    int decodesRunning() const { return running_; }

    // The decoding itself, on any thread: a null image for bytes that do not decode, or
    // whose picture is empty or larger than the limits.
    static QImage decode(const ImageBytes& bytes, Fit fit);
    static QImage greyscale(const QImage& image);

Q_SIGNALS:
    void frameReady(const QString& key);

private:
    struct Job {
        ImageBytes bytes;
        bool sameAs(const void* source, std::int64_t stamp, Fit fit) const {
            return bytes.get() == source && this->stamp == stamp && this->fit == fit;
        }
        std::int64_t stamp = 0;
        Fit fit;
    };
    struct Slot {
        std::optional<Frame> frame;
        std::optional<Job> running;
        std::optional<Job> waiting;
    };

    void start(const QString& key, Slot& slot, Job job);
    void land(const QString& key, Frame frame);

    BackgroundTask& tasks_;
    std::map<QString, Slot> slots_;
    int running_ = 0;
};

}  // namespace mevo
