#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;

namespace mevo {

class ElidedLabel;

// One folder of the folder sync pane: its title, the folder (or what stands for none), a
// green mark while access is granted, "Browse…", and a red line when a grant failed.
class FolderSyncFolderRow : public QWidget {
    Q_OBJECT

public:
    FolderSyncFolderRow(const QString& title, const QString& help, QWidget* parent = nullptr);

    void showFolder(const QString& shown, bool granted);
    // Empty: no failure shown.
    void showFailure(const QString& text);

    QString shownFolder() const;
    bool showsGranted() const;

Q_SIGNALS:
    void browseClicked();

private:
    ElidedLabel* value_ = nullptr;
    QLabel* mark_ = nullptr;
    QLabel* failure_ = nullptr;
};

}  // namespace mevo
