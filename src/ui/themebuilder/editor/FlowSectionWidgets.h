#pragma once

#include <QLabel>
#include <QString>
#include <QToolButton>
#include <QWidget>
#include <vector>

#include "models/themebuilder/PackageChoices.h"

class QCheckBox;
class QVBoxLayout;

namespace mevo {

class GroupBox;
class SegmentedPicker;

// A segmented picker with its label in the 120 px column: the picker at most 320 px wide.
struct SegmentedPickerRow {
    QWidget* row = nullptr;
    SegmentedPicker* picker = nullptr;
};
SegmentedPickerRow segmentedPickerRow(const QString& label, const std::vector<themebuilder::ScopeOption>& options,
                                      QWidget* parent);

// The small "Style this screen" button with the paintbrush symbol.
QToolButton* styleThisScreenLabel(QWidget* parent);

namespace flow_section {

// "Theme" or "Fleet — all kiosks" over a run of cards: caption font, secondary, upper case.
QLabel* groupCaption(const QString& text, QWidget* parent);
// `content` moved right by the label column and its gap (132 px), so it lines up under pickers;
// it takes the rest of the width unless `fill` is off.
QWidget* inset(QWidget* content, QWidget* parent, int by = 132, bool fill = true);
// A check box with its hover help.
QCheckBox* toggle(const QString& title, const QString& help, QWidget* parent);
// A titled card added to `column`.
GroupBox* card(const QString& title, QVBoxLayout* column, QWidget* parent);
// A caption before an 80 px bordered field.
QWidget* labelledField(const QString& label, QWidget* field, QWidget* parent);

}  // namespace flow_section

}  // namespace mevo
