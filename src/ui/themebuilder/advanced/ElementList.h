#pragma once

#include <QAbstractButton>
#include <QString>
#include <QWidget>
#include <string>
#include <vector>

#include "models/ScreenArtworkCatalog.h"
#include "models/Theme.h"
#include "models/themebuilder/BuilderSelection.h"
#include "models/themebuilder/ElementListRules.h"

class QLabel;
class QVBoxLayout;

namespace mevo {

// One clickable row of the element list ("row_<row id>"): icon, label and its mark. Its
// "customized", "hidden" and "selected" properties say what it shows. A checkable button
// for the keyboard and screen readers (checked while selected): Space, Return or a press
// selects it, Up/Down go to the next row.
class ElementRow : public QAbstractButton {
    Q_OBJECT

public:
    ElementRow(const std::string& rowId, const QString& label, const std::string& icon, themebuilder::RowMark mark,
               QWidget* parent);

    const std::string& rowId() const { return rowId_; }
    void setSelected(bool selected);

Q_SIGNALS:
    void rowClicked(const QString& rowId);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::string rowId_;
    bool selected_ = false;
};

// The left column of the advanced builder: the screen's settings items, then one row per
// element of the screen. Rebuilt from the screen and the draft; the selection only restyles.
class ElementList : public QWidget {
    Q_OBJECT

public:
    explicit ElementList(QWidget* parent = nullptr);

    void showScreen(const ScreenArtworkCatalog::BuilderScreen& screen, const Theme& draft,
                    const themebuilder::BuilderSelection& selection);
    void showSelection(const themebuilder::BuilderSelection& selection);

Q_SIGNALS:
    void rowClicked(const QString& rowId);

private:
    ElementRow* addRow(const std::string& rowId, const QString& label, const std::string& icon,
                       themebuilder::RowMark mark);
    QLabel* addHeading(const QString& title, int spaceAbove);

    QWidget* content_ = nullptr;
    QVBoxLayout* rows_ = nullptr;
    std::vector<ElementRow*> rowWidgets_;
};

}  // namespace mevo
