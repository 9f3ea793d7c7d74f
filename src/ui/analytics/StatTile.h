#pragma once

#include <QWidget>

#include "models/AnalyticsTiles.h"

class QLabel;

namespace mevo {

// One statistic of the analytics cards: the value large and bold in its colour, the label
// small in the secondary colour under it, both centred and shown as given.
class StatTile : public QWidget {
    Q_OBJECT

public:
    explicit StatTile(const statistics::StatTile& tile, QWidget* parent = nullptr);

    QString value() const;
    QString label() const;
    TextTone tone() const { return tone_; }

private:
    QLabel* value_ = nullptr;
    QLabel* label_ = nullptr;
    TextTone tone_;
};

// The tile of `tile`'s value, colour and label.
StatTile* statRow(const statistics::StatTile& tile, QWidget* parent);

}  // namespace mevo
