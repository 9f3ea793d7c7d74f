#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QWidget>

namespace mevo {

// The footer's health word: a small disc and the word in bold, in the health colour, inside
// a capsule outline of the same colour. A click, Space, Return or a screen reader's press
// activates it: a button, so assistive technology hears a button with a press action.
class HealthCapsule : public QAbstractButton {
    Q_OBJECT

public:
    explicit HealthCapsule(QWidget* parent = nullptr);

    void setHealth(const QString& word, QColor colour);
    const QString& word() const { return word_; }
    QColor colour() const { return colour_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void activated();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QFont wordFont() const;

    QString word_;
    QColor colour_;
};

// The icons of the watched pipeline programs, in a row that activates like the capsule.
class PipelineIcon : public QWidget {
    Q_OBJECT

public:
    static constexpr int kSize = 18;

    PipelineIcon(const QString& name, const char* symbol, bool running, QWidget* parent = nullptr);
    bool running() const { return running_; }
    QSize sizeHint() const override { return {kSize + 4, kSize + 4}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const char* symbol_;
    bool running_;
};

}  // namespace mevo
