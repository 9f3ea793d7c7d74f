#pragma once

#include <QFrame>
#include <QPixmap>
#include <QString>
#include <string_view>
#include <vector>

#include "models/KioskSessionReport.h"
#include "models/TextTone.h"

class QGridLayout;
class QLabel;

// The pieces the kiosk monitor's panels and cards share.
namespace mevo::monitor_widgets {

// The base font at `scale` of its size, in the monospaced design when asked.
QFont scaledFont(const QFont& base, double scale, bool bold = false, bool monospaced = false);

// Outside text (ids, names, codes, messages) shown exactly as it is, never as markup.
QLabel* plainLabel(const QString& text, QWidget* parent, const char* objectName = nullptr);

// The 34 hyphen-minus rule between a cart's parts, small and monospaced, on one line.
QLabel* dashedRule(QWidget* parent);

// A button whose text is drawn in a tone (Approve green, a destructive action red).
void tintButton(QWidget& button, TextTone tone);

// A symbol's icon drawn in one colour, for a small mark beside a text.
QPixmap tintedSymbol(std::string_view symbol, int size, const QColor& colour);

// A rounded panel: a fill and an outline in a tone at their opacities.
class RoundedPanel : public QFrame {
    Q_OBJECT

public:
    struct Look {
        TextTone tone = TextTone::secondary;
        double fillOpacity = 0.06;
        double strokeOpacity = 0.15;  // zero: no outline
        double strokeWidth = 1;
        int radius = 10;
    };
    explicit RoundedPanel(Look look, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Look look_;
};

// How a column of cart lines looks: the quantity box's width, the text scale, and whether
// a line of price 0 shows its amount.
struct CartLineStyle {
    int quantityWidth = 24;
    double scale = 0.85;
    bool amountWhenFree = true;
};
// Fills `grid` (emptied first) with one row per item: "3×" right-aligned, the name on one
// line (cut with "…"), a gap, the line amount.
void fillCartLines(QGridLayout& grid, const std::vector<KioskSessionItem>& items, const CartLineStyle& style,
                   QWidget* parent);

}  // namespace mevo::monitor_widgets
