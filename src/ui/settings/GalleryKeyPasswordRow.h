#pragma once

#include <QWidget>
#include <memory>

#include "ui/common/BackgroundTask.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace mevo {

class AppSettings;
class SettingsWriter;

// The gallery key password that uploads and connection tests send. It goes straight to the
// secret store, off the UI thread; the row only ever says whether one is stored.
class GalleryKeyPasswordRow : public QWidget {
    Q_OBJECT

public:
    GalleryKeyPasswordRow(std::shared_ptr<AppSettings> settings, BackgroundTask* tasks, SettingsWriter* writer,
                          QWidget* parent = nullptr);

    void save();
    void remove();

private:
    void showStored(bool stored);
    void showError(const QString& message);

    std::shared_ptr<AppSettings> settings_;
    SettingsWriter* writer_;
    TaskGeneration loaded_;
    QWidget* entryRow_ = nullptr;
    QLineEdit* field_ = nullptr;
    QPushButton* save_ = nullptr;
    QWidget* storedRow_ = nullptr;
    QLabel* error_ = nullptr;
};

}  // namespace mevo
