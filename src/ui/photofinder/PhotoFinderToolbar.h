#pragma once

#include <QDate>
#include <QWidget>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace mevo {

// The photo finder's row of controls: the day, the code filter, selection mode with its
// count, move, rotate and done, and refresh.
class PhotoFinderToolbar : public QWidget {
    Q_OBJECT

public:
    PhotoFinderToolbar(const QDate& date, QWidget* parent = nullptr);

    // Selection mode swaps "Split images" for the count, "Move to code…", "Rotate" and "Done".
    void showSelection(bool selecting, std::size_t selected);
    // While photos are being turned or moved, Move and Rotate wait.
    void setFileWorkRunning(bool running);

Q_SIGNALS:
    void dateChosen(const QDate& date);
    void filterEdited(const QString& text);
    void splitClicked();
    void doneClicked();
    void moveClicked();
    void rotateChosen(int degrees);
    void refreshClicked();

private:
    void updateEnabled();

    QDateEdit* dateEdit_ = nullptr;
    QLineEdit* filterField_ = nullptr;
    QLabel* selectionCountLabel_ = nullptr;
    QPushButton* moveButton_ = nullptr;
    QToolButton* rotateButton_ = nullptr;
    QPushButton* doneButton_ = nullptr;
    QPushButton* splitButton_ = nullptr;
    QToolButton* refreshButton_ = nullptr;
    std::size_t selected_ = 0;
    bool fileWorkRunning_ = false;
};

}  // namespace mevo
