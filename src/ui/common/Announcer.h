#pragma once

#include <QString>

class QWidget;

namespace mevo {

// Tells assistive technology about an outcome it would otherwise miss (a check's answer).
// Qt 6.4 has no announcement call: the default sets the widget's accessible description
// and raises an alert event on it. Tests hand in their own to record what is said.
class Announcer {
public:
    virtual ~Announcer() = default;
    virtual void announce(QWidget& source, const QString& text) = 0;
};

class AccessibleAnnouncer final : public Announcer {
public:
    void announce(QWidget& source, const QString& text) override;
};

}  // namespace mevo
