#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace mevo {

// A full-width warning above the pane: a symbol, a message in semibold white and one white
// button, on a coloured background. Shown and hidden by its owner.
class WarningStrip : public QWidget {
    Q_OBJECT

public:
    WarningStrip(const char* symbol, QColor background, const QString& buttonText, QWidget* parent = nullptr);

    QLabel* message() const { return message_; }
    QPushButton* button() const { return button_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor background_;
    QLabel* message_ = nullptr;
    QPushButton* button_ = nullptr;
};

}  // namespace mevo
