#pragma once

#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "models/CatalogRecords.h"

class QCheckBox;
class QComboBox;
class QVBoxLayout;
class QWidget;

namespace mevo::presentation {

inline constexpr int kLabelWidth = 100;

// A caption-font label in the 100 px trailing column, then `control`, indented 8 px.
QWidget* line(const QString& label, QWidget* control, QWidget* parent);
// A small check box (caption font).
QCheckBox* smallToggle(const QString& title, const char* name, QWidget* parent);
QComboBox* picker(const char* name, int maximumWidth, QWidget* parent);

// Fills `box` with the (title, data) items unless it holds exactly those; then selects the
// item of `stored`, or nothing when no item has it. Never signals.
void showPickerItems(QComboBox* box, const QStringList& titlesAndData, const std::string& stored);
// Fills `box` with `firstTitle` (stored as "") and the templates (display name, path as
// data) unless it holds exactly those; then selects `stored`, or nothing when no item has
// it. Never signals.
void showTemplatePicker(QComboBox* box, const QString& firstTitle, const std::vector<TemplateInfo>& templates,
                        const std::string& stored);
// Staff's choice in `box`, as the chosen item's data.
void onChosen(QComboBox* box, QWidget* context, std::function<void(const std::string&)> write);

// Takes every row out of `column` at once (so lookups no longer find them) and deletes them
// later: a control of a row may be what asked for the change.
void dropRows(QVBoxLayout* column);

}  // namespace mevo::presentation
