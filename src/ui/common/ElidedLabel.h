#pragma once

#include <QString>
#include <QWidget>

namespace mevo {

// A tooltip that shows outside text as it is: text Qt would take for markup is escaped.
QString plainTextToolTip(const QString& text);

// One line of outside text, cut with "…" when the space is short (at its end unless told
// otherwise: a path reads best cut in the middle); the whole text is its tooltip and its
// accessible name.
class ElidedLabel : public QWidget {
    Q_OBJECT

public:
    explicit ElidedLabel(QString text, QWidget* parent = nullptr, Qt::TextElideMode mode = Qt::ElideRight);
    const QString& text() const { return text_; }
    void setText(QString text);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    Qt::TextElideMode mode_;
};

}  // namespace mevo
