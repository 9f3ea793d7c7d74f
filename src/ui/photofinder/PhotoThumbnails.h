#pragma once

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace mevo {

class BackgroundTask;
class ImageService;

// The photo finder's decoded thumbnails by image id, for the life of the pane. A tile asks
// for its photo when it is drawn, at the size it draws it: the image service's cached
// thumbnail is fetched, decoded, cropped to fill the tile and given the tile's rounded
// corners off the UI thread, so painting a tile is a plain copy and a day of full-size
// derivatives is never held decoded. A photo that cannot be fetched or decoded stays
// missing, silently, and is asked for again when next drawn.
//
// One image is kept per id, at the size last asked for; asked at another size (the grid's
// size changed, the group was expanded), the image kept stands in until the new one lands.
// At most `maxKept` images stay (by default as many as 128 MiB hold at `largest`, the largest
// tile, and never fewer than 256): the ones drawn longest ago go first, so a day scrolled end
// to end costs what a few screens cost, while what is on screen and near it is not fetched
// again.
class PhotoThumbnails : public QObject {
    Q_OBJECT

public:
    // The corner radius of a tile, in points.
    static constexpr double kCornerRadius = 6;

    PhotoThumbnails(std::shared_ptr<ImageService> images, BackgroundTask& tasks, QSize largest,
                    QObject* parent = nullptr, std::size_t maxKept = 0);
    // Loads not started yet are skipped: a closed pane leaves the pool to the next one.
    ~PhotoThumbnails() override;

    // The image of a tile `size` points large at `ratio` device pixels per point, or the one
    // kept at another size meanwhile, or null; starts a load when none at that size is under way.
    const QImage* find(const std::string& id, QSize size, qreal ratio = 1);
    bool contains(const std::string& id) const { return images_.count(id) > 0; }
    // Drops the images of photos whose files changed in place (a rotation keeps the id), and
    // the loads of them under way.
    void evict(const std::vector<std::string>& ids);
    std::size_t size() const { return images_.size(); }
    std::size_t maxKept() const { return maxKept_; }
    // Loads under way.
    std::size_t loading() const { return loading_.size(); }
    // The largest tile in device pixels: what the budget is counted in.
    QSize largest() const { return largest_; }

Q_SIGNALS:
    void arrived(const QString& id);

private:
    void land(const std::string& id, QImage image, QSize asked);

    std::shared_ptr<ImageService> service_;
    BackgroundTask& tasks_;
    QSize largest_;
    std::size_t maxKept_;
    struct Kept {
        QImage image;
        // The device size it was loaded for: asked again at it, it is not loaded again.
        QSize asked;
        std::list<std::string>::iterator use;
    };
    std::map<std::string, Kept> images_;
    // Ids, the one drawn last first.
    std::list<std::string> uses_;
    // The load under way for an id: only its result is kept, so one started before an
    // eviction or for a size no longer asked for never lands.
    struct Load {
        QSize pixels;
        std::uint64_t ticket = 0;
    };
    std::map<std::string, Load> loading_;
    std::uint64_t nextTicket_ = 0;
    std::shared_ptr<std::atomic<bool>> alive_ = std::make_shared<std::atomic<bool>>(true);
};

}  // namespace mevo
