#pragma once

#include <QWidget>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/AppPaths.h"
#include "ui/common/DialogPresenter.h"
#include "ui/settings/SettingsPaneApi.h"

namespace mevo {

class BookmarkService;

// The panel of the three working folders: any folder, new ones allowed.
FolderChooser workFolderChooser();
// The Desktop panel: starts in the program's Desktop folder, no new folder.
FolderChooser desktopFolderChooser(const AppPaths& paths);

// Shows the working-folder panel and hands the chosen folder to `picked`; nothing on cancel.
void grantFolderAccess(QWidget* parent, const SettingsPaneContext& context,
                       const std::function<void(std::filesystem::path)>& picked);

// Runs `work` with the bookmark service on the main loop, where it lives (waiting for it off
// the UI thread), and answers its result on the UI thread while `view` exists.
void withBookmarks(QObject* view, const SettingsPaneContext& context, std::function<bool(BookmarkService&)> work,
                   std::function<void(bool)> done);
// Stores a grant of `folder` under `key`: whether it was stored (a refusal is logged by the
// service).
void saveFolderGrant(QObject* view, const SettingsPaneContext& context, std::filesystem::path folder, std::string key,
                     std::function<void(bool saved)> done);

// Shows the Desktop panel; a chosen folder is stored as the Desktop grant and remembered,
// so the next credentials scan reads it. `done(false)` on cancel or a refused grant.
void saveDesktopBookmark(QWidget* parent, const SettingsPaneContext& context, std::function<void(bool granted)> done);
// The Desktop-access action the credential sets tab is handed.
void grantDesktopAccess(QWidget* parent, const SettingsPaneContext& context, std::function<void(bool granted)> done);

}  // namespace mevo
