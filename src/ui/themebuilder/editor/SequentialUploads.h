#pragma once

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <vector>

namespace mevo {

class ThemeBuilderViewModel;

// Files handed to the theme model one after another, in the order given. The next starts
// once the one before has published. A file that leaves an error ends the run there: its
// alert tells why, and nothing waits on a host to close it. The run ends quietly with its
// owner or the model: the file in flight finishes, and nothing after it starts.
class SequentialUploads : public QObject {
    Q_OBJECT

public:
    using Upload = std::function<QFuture<void>(ThemeBuilderViewModel&, const std::filesystem::path&)>;

    SequentialUploads(ThemeBuilderViewModel& model, Upload upload, QObject* parent);

    // Starts a run of `files`; ignored while one runs.
    void start(std::vector<std::filesystem::path> files);
    bool isRunning() const { return !files_.empty(); }
    // The file in flight, counted from 1, and the run's length.
    std::size_t current() const { return next_; }
    std::size_t count() const { return files_.size(); }

Q_SIGNALS:
    // A file started, or the run ended.
    void progressChanged();

private:
    void uploadNext();
    void uploaded();

    QPointer<ThemeBuilderViewModel> model_;
    Upload upload_;
    std::vector<std::filesystem::path> files_;
    std::size_t next_ = 0;
    // The file in flight set an error.
    bool refused_ = false;
};

}  // namespace mevo
