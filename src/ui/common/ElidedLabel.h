#pragma once

#include <QString>
#include <QWidget>

#include "ui/common/OutsideText.h"

namespace mevo {

// One line of outside text, cut with "…" when the space is short (at its end unless told
// otherwise: a path reads best cut in the middle); the whole text is its tooltip and its
// accessible name, read as static text.
class ElidedLabel : public QWidget {
    Q_OBJECT

public:
    explicit ElidedLabel(QString text, QWidget* parent = nullptr, Qt::TextElideMode mode = Qt::ElideRight);
    const QString& text() const { return text_; }
    void setText(QString text);
    // The text as it fits the label's width now.
    QString shownText() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    Qt::TextElideMode mode_;
};

}  // namespace mevo
