#pragma once

#include <QString>
#include <QWidget>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "models/Theme.h"

class QVBoxLayout;

namespace mevo {

class PackageListPicker;
class SegmentedPicker;
class ThemeBuilderEditor;

// PLU lists offered either once for the account or per package: a "Per package" /
// "Account-wide" picker over the mode field, then the account's list or one row per package
// choice in display order. Add-ons and suggested add-ons differ only in this description.
struct ScopedListsSpec {
    const char* scopeName;  // the scope picker's objectName
    const char* rowName;    // each package row's objectName
    std::optional<std::string> Theme::*mode;
    std::optional<Theme::Strings> Theme::*accountList;
    std::optional<Theme::ListMap> Theme::*packageLists;
    std::function<void(Theme&, const std::string& plu)> addToAccount;
    std::function<void(Theme&, const std::string& plu)> removeFromAccount;
    std::function<void(Theme&, const std::string& package, const std::string& plu)> addToPackage;
    std::function<void(Theme&, const std::string& package, const std::string& plu)> removeFromPackage;
    QString accountCaption;
    QString rowCaption;
    QString perPackageHelp;
    std::optional<std::size_t> maximum;
};

class ScopedPackageLists : public QWidget {
    Q_OBJECT

public:
    ScopedPackageLists(ThemeBuilderEditor& editor, ScopedListsSpec spec, QWidget* parent = nullptr);
    // Shows the draft; rows are rebuilt only when the package choices change.
    void refresh();

private:
    ThemeBuilderEditor& editor_;
    ScopedListsSpec spec_;
    SegmentedPicker* scope_ = nullptr;
    PackageListPicker* account_ = nullptr;
    QWidget* perPackage_ = nullptr;
    QVBoxLayout* rows_ = nullptr;
    std::vector<std::string> rowIds_;
};

}  // namespace mevo
