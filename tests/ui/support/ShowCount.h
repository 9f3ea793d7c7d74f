#pragma once

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace mevo::testing {

// Counts the times a widget is shown from now on. A notice that shows only briefly ("Saved"
// for 200 ms) is waited for by its showing, not by looking while it is up: on a busy machine
// it can come and go between two looks.
class ShowCount final : public QObject {
public:
    explicit ShowCount(QWidget* widget) : widget_(widget) {
        if (widget_) widget_->installEventFilter(this);
    }
    ~ShowCount() override {
        if (widget_) widget_->removeEventFilter(this);
    }
    ShowCount(const ShowCount&) = delete;
    ShowCount& operator=(const ShowCount&) = delete;

    int count() const { return count_; }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == widget_ && event->type() == QEvent::Show) ++count_;
        return false;
    }

private:
    QPointer<QWidget> widget_;
    int count_ = 0;
};

}  // namespace mevo::testing
