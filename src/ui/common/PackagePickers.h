#pragma once

#include <QFrame>
#include <QString>
#include <QToolButton>
#include <QWidget>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "models/CatalogRecords.h"
#include "models/themebuilder/PackageChoices.h"

class QHBoxLayout;
class QLabel;
class QMenu;

namespace mevo {

class FlowLayout;

// A capsule holding a label and a remove button ("xmark.circle.fill"). The label is plain
// text; the chip's "plu" property names what it stands for.
class RemovableChip : public QFrame {
    Q_OBJECT

public:
    RemovableChip(const QString& label, const QString& plu, QWidget* parent = nullptr);
    QString label() const;

Q_SIGNALS:
    void removeRequested(const QString& plu);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* label_ = nullptr;
};

// A package's name as a menu item's text: "&" doubled so it is never taken for a mnemonic.
QString menuItemText(const std::string& name);

// The "Add…" button (or another title): a small menu button whose menu offers `choices` by
// display name and calls `add` with the picked PLU. Fill it with setPackageMenu.
QToolButton* addMenuButton(QWidget* parent, const QString& title = {}, int width = 80);
void setPackageMenu(QToolButton* button, const std::vector<PackageInfo>& choices,
                    const std::function<void(const std::string& plu)>& add);

// The row of a limited PLU list: a caption, a chip per selected PLU, the "Add…" menu of the
// offered choices not selected while below the maximum, and "max N" once at it. It never
// changes the list itself: it asks through its signals and shows what it is given.
class PackageListPicker : public QWidget {
    Q_OBJECT

public:
    // What differs between the rows that use it.
    struct Look {
        int captionWidth = 160;
        QString addTitle;  // empty: "Add…"
        int addWidth = 80;
        QString addName = "addMenu";
        // Shown in place of the chips while none is selected; empty: nothing.
        QString emptyText;
    };

    explicit PackageListPicker(const QString& caption, QWidget* parent = nullptr);
    PackageListPicker(const QString& caption, const Look& look, QWidget* parent = nullptr);

    // `offered` feeds the menu; chips are labelled from `labelled` (packageLabel). Rebuilds
    // the chips only when the selected list or a label changed, so an update that changes
    // nothing leaves the widgets (and focus) alone.
    void setEntries(const std::vector<std::string>& selected, const std::vector<PackageInfo>& offered,
                    std::optional<std::size_t> maximum, const std::vector<PackageInfo>& labelled);
    void setEntries(const std::vector<std::string>& selected, const std::vector<PackageInfo>& offered,
                    std::optional<std::size_t> maximum) {
        setEntries(selected, offered, maximum, offered);
    }

Q_SIGNALS:
    void addRequested(const QString& plu);
    void removeRequested(const QString& plu);

private:
    QWidget* chips_ = nullptr;
    FlowLayout* chipLayout_ = nullptr;
    QLabel* empty_ = nullptr;
    QToolButton* add_ = nullptr;
    QLabel* hint_ = nullptr;
    std::vector<QString> shownLabels_;
    std::vector<std::string> shownPlus_;
    bool shownOnce_ = false;
};

// Two or more exclusive options as checkable buttons side by side. Exclusivity is kept by
// hand, so a value that matches no option checks none.
class SegmentedPicker : public QWidget {
    Q_OBJECT

public:
    SegmentedPicker(const std::vector<themebuilder::ScopeOption>& options, QWidget* parent = nullptr);
    // Checks the option of `tag` (none for an unknown tag) without signalling.
    void setValue(const std::string& tag);
    // The checked option's tag, or none.
    std::optional<std::string> value() const;

Q_SIGNALS:
    void chosen(const QString& tag);

private:
    std::vector<QToolButton*> buttons_;
};

}  // namespace mevo
