#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

#include "ui/common/Announcer.h"

namespace mevo::testing {

// Records what views announce. Qt hands accessible events to an update handler only while a
// platform accessibility bridge is active, which the offscreen platform never has, so tests
// take the announcement where the view makes it.
struct RecordingAnnouncer final : Announcer {
    void announce(QWidget& source, const QString& text) override {
        sources << &source;
        said << text;
    }
    // The texts announced from `source`, in order.
    QStringList saidBy(const QWidget& source) const {
        QStringList texts;
        for (qsizetype index = 0; index < said.size(); ++index) {
            if (sources.at(index) == &source) texts << said.at(index);
        }
        return texts;
    }

    QList<const QWidget*> sources;
    QStringList said;
};

}  // namespace mevo::testing
