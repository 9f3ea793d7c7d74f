#pragma once

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace mevo {

class BackgroundTask;
class ImageService;

// The photo finder's decoded thumbnails by image id, for the life of the pane. A tile asks
// for its photo when it is drawn; the image service's cached thumbnail is fetched and
// decoded off the UI thread, scaled to cover `pixels` (the largest tile on this screen), so
// a day of full-size derivatives is never held decoded. A photo that cannot be fetched or
// decoded stays missing, silently, and is asked for again when next drawn.
//
// At most `maxKept` images stay (by default as many as 128 MiB hold, and never fewer than
// 256): the ones drawn longest ago go first, so a day scrolled end to end costs what a few
// screens cost, while what is on screen and near it is not fetched again.
class PhotoThumbnails : public QObject {
    Q_OBJECT

public:
    PhotoThumbnails(std::shared_ptr<ImageService> images, BackgroundTask& tasks, QSize pixels,
                    QObject* parent = nullptr, std::size_t maxKept = 0);

    // The image, or null while it is not loaded; starts a load when none is under way.
    const QImage* find(const std::string& id);
    bool contains(const std::string& id) const { return images_.count(id) > 0; }
    // Drops the images of photos whose files changed in place (a rotation keeps the id).
    void evict(const std::vector<std::string>& ids);
    std::size_t size() const { return images_.size(); }
    std::size_t maxKept() const { return maxKept_; }
    // Loads under way.
    std::size_t loading() const { return loading_.size(); }
    QSize pixels() const { return pixels_; }

Q_SIGNALS:
    void arrived(const QString& id);

private:
    std::shared_ptr<ImageService> service_;
    BackgroundTask& tasks_;
    QSize pixels_;
    std::size_t maxKept_;
    struct Kept {
        QImage image;
        std::list<std::string>::iterator use;
    };
    std::map<std::string, Kept> images_;
    // Ids, the one drawn last first.
    std::list<std::string> uses_;
    std::set<std::string> loading_;
};

}  // namespace mevo
