#pragma once

#include <QScrollArea>

namespace mevo {

class AdvancedThemeBuilder;

// The right column of the advanced builder: the selected settings item's panel, else the
// selected element's inspector, else a word on how to select. Built anew when the
// selection changes; the panels follow the draft themselves.
class InspectorColumn : public QScrollArea {
    Q_OBJECT

public:
    explicit InspectorColumn(AdvancedThemeBuilder& builder, QWidget* parent = nullptr);

    void showSelection();
    QWidget* panel() const { return panel_; }

private:
    QWidget* emptyState(QWidget* parent) const;

    AdvancedThemeBuilder& builder_;
    QWidget* panel_ = nullptr;
};

}  // namespace mevo
