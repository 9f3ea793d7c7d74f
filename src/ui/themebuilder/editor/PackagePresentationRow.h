#pragma once

#include <QWidget>
#include <functional>
#include <string>

#include "models/CatalogRecords.h"
#include "models/Theme.h"

class QCheckBox;
class QComboBox;
class QSpinBox;
class QVBoxLayout;

namespace mevo {

class DesignOptionList;
class SegmentedPicker;
class ThemeBuilderEditor;

// One package choice of the Package Presentation section: its canvas step with the block of
// that kind, backgrounds, and the digital, entitlement, no-print-job and online flags. The
// block is rebuilt only when the kind changes; everything else updates in place.
class PackagePresentationRow : public QWidget {
    Q_OBJECT

public:
    PackagePresentationRow(ThemeBuilderEditor& editor, const PackageInfo& choice, QWidget* parent = nullptr);
    const std::string& plu() const { return plu_; }
    void refresh();

private:
    void buildBlock(const std::string& kind);
    QComboBox* templateRow(const QString& label, const char* name);
    QComboBox* packageRow(const QString& label, const char* name);
    void changeDraft(const std::function<void(Theme&)>& edit);

    ThemeBuilderEditor& editor_;
    std::string plu_;
    std::string blockKind_;
    QComboBox* canvasStep_ = nullptr;
    QWidget* block_ = nullptr;
    QVBoxLayout* blockLayout_ = nullptr;
    SegmentedPicker* fixedLogo_ = nullptr;
    DesignOptionList* designs_ = nullptr;
    QWidget* backgroundsRow_ = nullptr;
    QCheckBox* backgrounds_ = nullptr;
    QCheckBox* digital_ = nullptr;
    QSpinBox* entitlements_ = nullptr;
    QCheckBox* noJob_ = nullptr;
    QCheckBox* online_ = nullptr;
};

}  // namespace mevo
