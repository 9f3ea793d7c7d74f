#pragma once

#include <QLayout>
#include <QRect>
#include <QSize>
#include <memory>
#include <vector>

namespace mevo {

// Lays its items out left to right and wraps onto a new line when the width runs out; the
// height follows the width, so a row of chips grows downwards instead of widening its pane.
class FlowLayout : public QLayout {
public:
    explicit FlowLayout(QWidget* parent = nullptr, int horizontalSpacing = 6, int verticalSpacing = 6);
    ~FlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;

    Qt::Orientations expandingDirections() const override;
    // The wrapped height reaches the enclosing layouts as a height for width, so the owner
    // (and every box layout and resizable scroll area above it) grows by whole lines.
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    // Places the items in `rect` (only measures unless `apply`); the height used.
    int arrange(const QRect& rect, bool apply) const;

    std::vector<std::unique_ptr<QLayoutItem>> items_;
    int horizontalSpacing_;
    int verticalSpacing_;
};

}  // namespace mevo
