#pragma once

#include <QImage>
#include <QWidget>

class QLabel;

namespace mevo {

// A kiosk's mirrored screen in its card: the decoded frame as wide as the column, aspect
// kept, in a rounded outline; or, before the first frame (or for bytes that are no picture),
// a 1.6 : 1 placeholder reading "Awaiting first frame".
class MirroredScreen : public QWidget {
    Q_OBJECT

public:
    explicit MirroredScreen(QWidget* parent = nullptr);

    // A null image shows the placeholder.
    void setImage(QImage image);
    const QImage& image() const { return image_; }
    bool showsPlaceholder() const { return image_.isNull(); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {120, 75}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QImage image_;
    QWidget* placeholder_ = nullptr;
};

}  // namespace mevo
