/*
 * Loads one picture the first time the widget is shown and paints whatever image it holds at that
 * moment. showEvent hands the read to a worker, and the completion stores the image and asks for a
 * repaint.
 */
#include "ui/remoteprints/RemoteJobThumbnail.h"

#include <QPainter>

#include "ui/common/BackgroundTask.h"
#include "ui/remoteprints/RemoteThumbnailImage.h"

namespace mevo {

RemoteJobThumbnail::RemoteJobThumbnail(std::string imagePath, QSize size, ImagesFolder imagesFolder,
                                       BackgroundTask& tasks, QWidget* parent)
    : QWidget(parent), imagePath_(std::move(imagePath)), imagesFolder_(std::move(imagesFolder)), tasks_(tasks) {
    setObjectName("RemoteJobThumbnail");
    setFixedSize(size);
    setAccessibleName(tr("Print image"));
}

void RemoteJobThumbnail::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // started_ is set before the read begins, so hiding and showing the widget again starts no
    // second one.
    if (started_ || imagePath_.empty() || !imagesFolder_) return;
    started_ = true;
    loading_ = true;
    // In device pixels: a 64 by 48 frame at ratio 2 is read at 128 by 96.
    const QSize pixels = size() * devicePixelRatioF();
    tasks_.run(
        this, [folder = imagesFolder_, path = imagePath_, pixels] { return loadRemoteThumbnail(folder(), path, pixels); },
        [this](QImage image) {
            loading_ = false;
            image_ = std::move(image);
            update();
        });
}

void RemoteJobThumbnail::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintRemoteThumbnail(painter, QRectF(rect()), image_, palette());
}

}  // namespace mevo
