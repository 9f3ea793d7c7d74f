#pragma once

#include <QImage>
#include <QSize>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <string>

namespace mevo {

class BackgroundTask;

// A remote job's picture in a frame of fixed size, filled and cut at the edges, or the grey
// placeholder until it is there or when it cannot be shown. The file is read off the UI
// thread the first time the frame is shown.
class RemoteJobThumbnail : public QWidget {
    Q_OBJECT

public:
    // Where the images are: asked on a worker (it reads the settings and grants).
    using ImagesFolder = std::function<std::filesystem::path()>;

    RemoteJobThumbnail(std::string imagePath, QSize size, ImagesFolder imagesFolder, BackgroundTask& tasks,
                       QWidget* parent = nullptr);

    const QImage& image() const { return image_; }
    bool isLoading() const { return loading_; }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::string imagePath_;
    ImagesFolder imagesFolder_;
    BackgroundTask& tasks_;
    QImage image_;
    bool started_ = false;
    bool loading_ = false;
};

}  // namespace mevo
