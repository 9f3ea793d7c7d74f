#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <string>
#include <vector>

class QScrollArea;

namespace mevo {

// The scroll area's column of a long list of rows (hour headings and code sections) whose
// widgets are built only while their row is on screen or near it, and let go again once it
// is far away. Rows not built stand in with the height they last had, or an estimate, so the
// scroll bar spans the whole day. The row at the top of the screen keeps its place when rows
// change height above it or the rows are replaced.
class DayColumn : public QWidget {
    Q_OBJECT

public:
    struct Row {
        // Unique among the rows; a built widget follows its key across setRows().
        std::string key;
        // Height to assume before the row was ever built; 0: like the last row of its kind.
        int estimate = 0;
        bool heading = false;
        // The owner's index of what the row shows.
        std::size_t item = 0;
    };
    using Build = std::function<QWidget*(const Row& row, QWidget* parent)>;
    // Brings a built widget to show `row` after setRows(); false when it cannot, and it is let go.
    using Keeps = std::function<bool(QWidget* widget, const Row& row)>;

    static constexpr int kMarginX = 16;
    static constexpr int kMarginTop = 12;
    static constexpr int kMarginBottom = 16;
    static constexpr int kSpacing = 10;

    DayColumn(QScrollArea& area, Build build);

    // Replaces the rows; widgets that `keeps` accepts stay, the others go.
    void setRows(std::vector<Row> rows, const Keeps& keeps);
    const std::vector<Row>& rows() const { return rows_; }
    // The built widget of a row, or null.
    QWidget* built(const std::string& key) const;
    std::size_t builtCount() const;
    // Places the rows again, now: after a change of the rows' heights.
    void relayout();
    // Lays out once control returns to the event loop; many calls make one pass.
    void relayoutSoon();
    // While true, no widget is let go (a menu or dialog of one may be running).
    void setHoldWidgets(std::function<bool()> hold) { hold_ = std::move(hold); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Placed {
        int y = 0;
        int height = 0;
    };
    int measure(QWidget& widget, int width) const;
    int guess(const Row& row) const;
    void letGo(const std::string& key);
    // One pass: builds what the screen needs, measures, places; answers whether a height changed.
    bool place(int width, int top, int bottom);

    QScrollArea& area_;
    Build build_;
    std::function<bool()> hold_;
    std::vector<Row> rows_;
    std::vector<Placed> placed_;
    std::map<std::string, QPointer<QWidget>> widgets_;
    // Heights rows had when last built, by key: they outlive the widgets.
    std::map<std::string, int> heights_;
    int typicalHeading_ = 30;
    int typicalSection_ = 140;
    bool relayoutQueued_ = false;
    bool placing_ = false;
};

}  // namespace mevo
