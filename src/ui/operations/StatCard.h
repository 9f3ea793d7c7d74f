#pragma once

#include <QString>
#include <QWidget>
#include <string_view>

#include "models/TextTone.h"

class QLabel;

namespace mevo {

// One figure of the dashboard: the symbol in the card's colour and the caption, then the
// value large, on a rounded shade of the window.
class StatCard : public QWidget {
    Q_OBJECT

public:
    StatCard(std::string_view symbol, TextTone tone, const QString& caption, QWidget* parent = nullptr);
    void setValue(const QString& value);
    QString value() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* value_ = nullptr;
};

}  // namespace mevo
