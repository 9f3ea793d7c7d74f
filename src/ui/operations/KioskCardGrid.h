#pragma once

#include <QWidget>
#include <functional>
#include <map>
#include <string>
#include <vector>

class QScrollArea;

namespace mevo {

class KioskCard;

// The monitor's cards in one column, or two when there are three kiosks or more and the
// width holds two cards. A card is built only when its row comes within a screen of the
// visible part of the scroll area, and kept from then on while its kiosk reports: with a
// thousand kiosks, opening the pane builds a handful. Rows not built yet take the height
// of the last row measured.
class KioskCardGrid : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMargin = 20;
    static constexpr int kSpacing = 16;
    // Below this width per card the grid keeps one column.
    static constexpr int kTwoColumnCardWidth = 440;

    using Build = std::function<KioskCard*(const std::string& kioskId, QWidget* parent)>;

    KioskCardGrid(QScrollArea& area, Build build, QWidget* parent = nullptr);

    // The kiosks in the order shown; the cards of kiosks no longer listed are deleted and
    // their ids returned.
    std::vector<std::string> setOrder(std::vector<std::string> ids);
    const std::vector<std::string>& order() const { return order_; }
    int columns() const { return columns_; }
    // The built cards by kiosk id.
    const std::map<std::string, KioskCard*>& cards() const { return cards_; }
    // Builds the cards that came near the visible part and places every built card.
    void place();

Q_SIGNALS:
    // After a place() that built cards.
    void cardsBuilt();

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QScrollArea& area_;
    Build build_;
    std::vector<std::string> order_;
    std::map<std::string, KioskCard*> cards_;
    int columns_ = 1;
    int rowEstimate_ = 280;
    bool placing_ = false;
};

}  // namespace mevo
