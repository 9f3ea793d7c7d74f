#pragma once

#include <QWidget>
#include <cstdint>
#include <optional>
#include <vector>

#include "models/AnalyticsRecords.h"
#include "models/TextTone.h"

class QLabel;
class QStackedWidget;

namespace mevo {

// One stage's bar: drawn from the strip's leading edge, the strip's width × count ÷ base wide,
// never under 4 px, and clipped to the strip when the count passes the base.
class FunnelBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMinimumWidth = 4;
    static constexpr int kHeight = 24;

    FunnelBar(TextTone tone, QWidget* parent = nullptr);
    void setCount(std::int64_t count, std::int64_t base);
    // The drawn width for the strip's current width.
    int filledWidth() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TextTone tone_;
    std::int64_t count_ = 0;
    std::int64_t base_ = 1;
};

// Today's conversion funnel: five stages scaled to the searches, and the abandoned checkouts
// when there are any; "No funnel data" until a funnel is loaded.
class FunnelCard : public QWidget {
    Q_OBJECT

public:
    explicit FunnelCard(QWidget* parent = nullptr);
    void setFunnel(const std::optional<ConversionFunnel>& funnel);

private:
    struct Stage {
        FunnelBar* bar = nullptr;
        QLabel* count = nullptr;
    };

    QStackedWidget* pages_ = nullptr;
    QLabel* empty_ = nullptr;
    QWidget* stagesPage_ = nullptr;
    std::vector<Stage> stages_;
    QWidget* abandoned_ = nullptr;
    QLabel* abandonedText_ = nullptr;
};

}  // namespace mevo
