/*
 * Decodes pictures in background tasks and keeps the latest result for each key. A request either
 * matches what its slot already has, waits behind the running decode, or goes to start, whose task
 * ends in land. There the frame is stored, a waiting job is started and frameReady is emitted. The
 * slots and the running count are touched only outside the task body, which works on its own copy
 * of the job.
 */
#include "ui/operations/KioskFrameDecoder.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include "platform/ImageTransforms.h"
#include "ui/common/BackgroundTask.h"

namespace mevo {

namespace {

// Compares the address of the bytes, not their content. A frame does not own its bytes, so the
// address may be reused after they are freed; stamp and fit must therefore match too.
bool sameRequest(const std::optional<KioskFrameDecoder::Frame>& frame, const void* source, std::int64_t stamp,
                 KioskFrameDecoder::Fit fit) {
    return frame && frame->source == source && frame->stamp == stamp && frame->fit == fit;
}

}  // namespace

KioskFrameDecoder::KioskFrameDecoder(BackgroundTask& tasks, QObject* parent) : QObject(parent), tasks_(tasks) {}

void KioskFrameDecoder::request(const QString& key, ImageBytes bytes, std::int64_t stamp, Fit fit) {
    auto& slot = slots_[key];
    const void* source = bytes.get();
    const auto same = [&](const std::optional<Job>& job) { return job && job->sameAs(source, stamp, fit); };
    // The running job counts as a match only when nothing waits. With A running and B waiting, a
    // new request for A replaces B; otherwise B would be decoded last and shown as the latest.
    if (same(slot.waiting) || (same(slot.running) && !slot.waiting)) return;
    // The kept frame settles a request only while no decode runs, because a running one is about
    // to replace it.
    if (!slot.running && sameRequest(slot.frame, source, stamp, fit)) return;
    Job job{std::move(bytes), stamp, fit};
    if (slot.running) {
        slot.waiting = std::move(job);
        return;
    }
    start(key, slot, std::move(job));
}

void KioskFrameDecoder::start(const QString& key, Slot& slot, Job job) {
    slot.running = job;
    ++running_;
    // Gives a failed decode the identity of its request, so the failure is kept like a picture and
    // the same bytes are not tried again.
    const auto undecoded = [job] {
        Frame frame;
        frame.source = job.bytes.get();
        frame.stamp = job.stamp;
        frame.fit = job.fit;
        return frame;
    };
    tasks_.run(
        this,
        [job, undecoded] {
            Frame frame = undecoded();
            frame.colour = decode(job.bytes, job.fit);
            frame.decoded = !frame.colour.isNull();
            if (frame.decoded) frame.grey = greyscale(frame.colour);
            return frame;
        },
        [this, key](Frame frame) { land(key, std::move(frame)); },
        // A decode that threw lands as a frame that could not be decoded.
        [this, key, undecoded](const QString&) { land(key, undecoded()); });
}

void KioskFrameDecoder::land(const QString& key, Frame frame) {
    // Counted down before the lookup, because the decode of a forgotten key was counted as well.
    --running_;
    const auto found = slots_.find(key);
    if (found == slots_.end()) return;  // forgotten meanwhile
    auto& slot = found->second;
    slot.running.reset();
    slot.frame = std::move(frame);
    if (slot.waiting) {
        // Moved out first, since start writes to the same slot. The job is skipped if the frame
        // that just landed already answers it.
        auto next = std::move(*slot.waiting);
        slot.waiting.reset();
        if (!sameRequest(slot.frame, next.bytes.get(), next.stamp, next.fit)) start(key, slot, std::move(next));
    }
    // Emitted for undecodable frames too, and last, when the slot is settled and no longer used
    // here.
    Q_EMIT frameReady(key);
}

// The pointer leads into the slot, so it holds only until the key's next frame lands or the key is
// forgotten.
const KioskFrameDecoder::Frame* KioskFrameDecoder::frame(const QString& key) const {
    const auto found = slots_.find(key);
    if (found == slots_.end() || !found->second.frame) return nullptr;
    return &*found->second.frame;
}

void KioskFrameDecoder::forget(const QString& key) { slots_.erase(key); }

QImage KioskFrameDecoder::decode(const ImageBytes& bytes, Fit fit) {
    if (!bytes || bytes->empty() || (fit.width <= 0 && fit.height <= 0)) return {};
    // A view over the shared bytes: no copy of a frame that may be megabytes.
    const QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes->data()),
                                                    static_cast<qsizetype>(bytes->size()));
    QBuffer buffer;
    buffer.setData(data);
    if (!buffer.open(QIODevice::ReadOnly)) return {};
    QImageReader reader(&buffer);
    // A tiny file may declare a picture of gigabytes: both the header check and the reader's
    // own allocation limit refuse it before any pixel is decoded.
    reader.setAllocationLimit(kAllocationLimitMiB);
    reader.setAutoTransform(true);
    QSize stored = reader.size();
    if (!stored.isValid() || stored.isEmpty()) return {};
    // Multiplied in 64 bits, as the product of two int sides could overflow.
    if (static_cast<std::uint64_t>(stored.width()) * static_cast<std::uint64_t>(stored.height()) > kMaxDecodedPixels)
        return {};
    // The reader scales before it turns, so the box is applied to the shown size and the result is
    // swapped back. Stored 4000 x 3000 and turned, a picture shows as 3000 x 4000; a height of 400
    // gives 300 x 400, passed on as 400 x 300.
    const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
    QSize shown = turned ? stored.transposed() : stored;
    // A free side gets a bound so large that the other side decides the scale.
    const QSize box(fit.width > 0 ? fit.width : 1'000'000, fit.height > 0 ? fit.height : 1'000'000);
    QSize scaled = shown.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    // Never enlarged: a small frame is drawn up by the view instead of decoded big.
    if (scaled.width() > shown.width()) scaled = shown;
    if (turned) scaled.transpose();
    reader.setScaledSize(scaled);
    QImage image = reader.read();
    if (image.isNull()) return {};
    return image.convertToFormat(QImage::Format_RGB32);
}

// Goes through 8-bit grey and back, so both versions of a frame have the same pixel format.
QImage KioskFrameDecoder::greyscale(const QImage& image) {
    return image.convertToFormat(QImage::Format_Grayscale8).convertToFormat(QImage::Format_RGB32);
}

}  // namespace mevo
