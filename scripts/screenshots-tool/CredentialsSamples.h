#pragma once

#include <QWidget>
#include <memory>

#include "app/desktop/DesktopShell.h"

namespace mevo::screenshots {

// The settings window's Credentials and Schedules panes over two sets and two schedules.
std::unique_ptr<QWidget> credentialSetsWithSamples(DesktopShell& shell, QWidget*& borrowed);
std::unique_ptr<QWidget> credentialSchedulesWithSamples(DesktopShell& shell, QWidget*& borrowed);
// The credential set sheet editing a sample set, its first pipeline tested.
std::unique_ptr<QWidget> credentialSheetSample(DesktopShell& shell, QWidget*& borrowed);

}  // namespace mevo::screenshots
