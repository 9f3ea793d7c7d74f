#pragma once

#include <QImage>
#include <optional>
#include <vector>

#include "state/AppStateRecords.h"
#include "ui/operations/MonitorWidgets.h"

class QGridLayout;
class QLabel;

namespace mevo {

class ElidedLabel;
class FlowLayout;

// The cart captured most recently from a kiosk, for staff preparing the prints: who sent it
// and how long ago, its photos, its code, lines and total. Read-only; the monitor hands it a
// newer cart when one is captured and its clock every second.
class LastCartPanel : public monitor_widgets::RoundedPanel {
    Q_OBJECT

public:
    static constexpr int kTileHeight = 140;

    explicit LastCartPanel(QWidget* parent = nullptr);

    // Rebuilds the lines; the photo row waits for setPhotos.
    void setCart(const LastCart& cart);
    // One image per photo in the cart's order, null for a photo that did not decode (no tile).
    void setPhotos(const std::vector<QImage>& photos);
    void setAge(double ageSeconds);

    int tileCount() const;

private:
    void remeasure();

    ElidedLabel* kiosk_ = nullptr;
    QLabel* age_ = nullptr;
    QWidget* noPhoto_ = nullptr;
    FlowLayout* tiles_ = nullptr;
    QLabel* code_ = nullptr;
    QLabel* noLines_ = nullptr;
    QGridLayout* lines_ = nullptr;
    QLabel* total_ = nullptr;
};

}  // namespace mevo
