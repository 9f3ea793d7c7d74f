#pragma once

#include <QWidget>
#include <string>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace mevo {

class ScaledImageLoader;
class ThemeBuilderEditor;

// A full-card graphic per package choice: thumbnail, name and PLU, and the buttons that
// upload, replace or remove the file at once through the model (no Save involved).
class PackageGraphicsSection : public QWidget {
    Q_OBJECT

public:
    static constexpr int kThumbWidth = 56;
    static constexpr int kThumbHeight = 78;

    PackageGraphicsSection(ThemeBuilderEditor& editor, QWidget* parent = nullptr);

private:
    void refresh();
    void updateRow(QWidget* row, const std::string& plu, bool last);
    void upload(QWidget* row, const std::string& plu);
    void remove(QWidget* row, const std::string& plu);
    // Marks the row busy until `operation` reports.
    template <typename Future>
    void whileBusy(QWidget* row, Future operation);

    ThemeBuilderEditor& editor_;
    ScaledImageLoader* thumbnails_ = nullptr;
    QLabel* notice_ = nullptr;
    QVBoxLayout* rows_ = nullptr;
    std::vector<std::string> rowIds_;
};

// Where the ADD TO CART button and the quantity stepper sit on graphic cards.
class CardButtonPositionSection : public QWidget {
    Q_OBJECT

public:
    CardButtonPositionSection(ThemeBuilderEditor& editor, QWidget* parent = nullptr);
};

QWidget* packageGraphicsSection(ThemeBuilderEditor& editor, QWidget* parent);
QWidget* cardButtonPositionSection(ThemeBuilderEditor& editor, QWidget* parent);

}  // namespace mevo
