#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace mevo {

// The frame of the photo finder's sheets: a window-modal dialog 380 px wide, a headline, a
// caption in the secondary colour, the sheet's own fields, then "Cancel" and the sheet's
// default button. Escape cancels.
class PhotoFinderSheet : public QDialog {
    Q_OBJECT

public:
    static constexpr int kWidth = 380;

    PhotoFinderSheet(const QString& headline, const QString& caption, const QString& acceptText, QWidget* parent);

    QPushButton* acceptButton() const { return accept_; }
    void setHeadline(const QString& text);

protected:
    // Where a sheet adds its fields, between the caption and the buttons.
    void addField(QWidget* field);

private:
    QVBoxLayout* column_ = nullptr;
    QLabel* headline_ = nullptr;
    QPushButton* accept_ = nullptr;
};

}  // namespace mevo
