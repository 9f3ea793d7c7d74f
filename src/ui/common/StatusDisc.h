#pragma once

#include <QColor>
#include <QWidget>

namespace mevo {

// A filled circle in one colour, beside a state's word.
class StatusDisc : public QWidget {
    Q_OBJECT

public:
    StatusDisc(QColor colour, int diameter, QWidget* parent = nullptr);
    QColor colour() const { return colour_; }
    void setColour(QColor colour);
    QSize sizeHint() const override { return {diameter_, diameter_}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor colour_;
    int diameter_;
};

}  // namespace mevo
