#pragma once

#include <QWidget>
#include <cstddef>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace mevo {

class ThemeBuilderViewModel;

// The price tiers of the model's draft: one row per tier (name, price, delete), "Add tier",
// and a notice while backgrounds still carry the older single-price mark. Names are written
// keystroke by keystroke, prices when their field is committed.
class PriceTiersSection : public QWidget {
    Q_OBJECT

public:
    explicit PriceTiersSection(ThemeBuilderViewModel& model, QWidget* parent = nullptr);

    // Writes every price field whose text was edited and not yet committed.
    void commitEdits();

private:
    struct Row {
        QWidget* widget = nullptr;
        QLineEdit* name = nullptr;
        QLineEdit* price = nullptr;
        QToolButton* remove = nullptr;
    };

    void showDraft();
    void addRow();
    std::size_t positionOf(const QWidget* rowWidget) const;
    void rename(std::size_t position, const QString& text);
    void commitPrice(std::size_t position);
    void remove(std::size_t position);

    ThemeBuilderViewModel& model_;
    std::vector<Row> rows_;
    // Per position, the name that tier's backgrounds are filed under: a cleared name field
    // keeps them for the next name typed.
    std::vector<std::string> assignedUnder_;
    QVBoxLayout* rowList_ = nullptr;
    QPushButton* addButton_ = nullptr;
    QLabel* legacyNotice_ = nullptr;
};

}  // namespace mevo
