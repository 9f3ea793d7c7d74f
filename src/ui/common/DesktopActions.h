#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

namespace mevo {

class LinkOpener;

// What views ask of the desktop: open a link, file or folder with the user's own programs,
// show a file in the file manager, put text on the clipboard. Opening goes through the
// program's one LinkOpener; a failure (the opener could not start, or ended in failure) comes
// back on the UI thread to the caller's `failed`, while the caller still exists, so a desktop
// without a file manager never leaves staff clicking at nothing. Lives on the UI thread.
class DesktopActions : public QObject {
    Q_OBJECT

public:
    // Why an open or a reveal failed, the opener's own text.
    using Failure = std::function<void(const QString& reason)>;
    // Asks the file manager to show `path` selected; `done(false)` when nobody took it, on
    // the UI thread.
    using ItemRevealer = std::function<void(const QString& path, std::function<void(bool shown)> done)>;

    // A null `revealer` asks the session's file manager over D-Bus (FileManager1.ShowItems).
    explicit DesktopActions(std::shared_ptr<LinkOpener> opener, ItemRevealer revealer = {}, QObject* parent = nullptr);
    ~DesktopActions() override;

    void openUrl(const QUrl& url, QObject* caller, Failure failed);
    void openFile(const QString& path, QObject* caller, Failure failed);
    void openFolder(const QString& path, QObject* caller, Failure failed);
    // The file manager with `path` selected; else its folder opened.
    void reveal(const QString& path, QObject* caller, Failure failed);
    void copyToClipboard(const QString& text);

private:
    void showItem(const QString& path, std::function<void(bool shown)> done);

    std::shared_ptr<LinkOpener> opener_;
    ItemRevealer revealer_;
};

}  // namespace mevo
