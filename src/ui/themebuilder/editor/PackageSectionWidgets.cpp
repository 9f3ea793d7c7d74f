#include "ui/themebuilder/editor/PackageSectionWidgets.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

#include "ui/common/PaneWidgets.h"
#include "ui/common/SymbolIcons.h"
#include "ui/common/ToneColors.h"
#include "ui/themebuilder/ThemeBuilderViewModel.h"
#include "ui/themebuilder/editor/ThemeBuilderEditor.h"

namespace mevo::package_section {
namespace {

constexpr int kLabelColumn = 120;


QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace

QVBoxLayout* column(QWidget* owner, int spacing) {
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

QFont captionFont(const QFont& base) {
    QFont font = base;
    font.setPointSizeF(font.pointSizeF() * 0.9);
    return font;
}

QToolButton* symbolButton(std::string_view symbol, const QString& name, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setIcon(symbolIcon(symbol));
    button->setAutoRaise(true);
    button->setToolTip(name);
    button->setAccessibleName(name);
    return button;
}

QLabel* pluLine(const std::string& plu, QWidget* parent) {
    auto* line = plainLabel(QString::fromStdString(plu), parent);
    line->setObjectName("pluLine");
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(captionFont(line->font()).pointSizeF());
    line->setFont(font);
    setTone(*line, TextTone::secondary);
    return line;
}

QLabel* noPackagesLine(QWidget* parent) {
    auto* line = plainLabel(translatedTitle(kNoPackagesText), parent);
    line->setObjectName("noPackages");
    line->setFont(captionFont(line->font()));
    line->setWordWrap(true);
    setTone(*line, TextTone::orange);
    return line;
}

QLabel* helpLine(const QString& text, QWidget* parent) {
    auto* line = plainLabel(text, parent);
    line->setObjectName("helpLine");
    line->setFont(captionFont(line->font()));
    line->setWordWrap(true);
    setTone(*line, TextTone::secondary);
    return line;
}

QLabel* rowHeading(const PackageInfo& choice, QWidget* parent) {
    auto* heading = plainLabel(QString::fromStdString(choice.displayName()), parent);
    heading->setObjectName("rowHeading");
    QFont font = heading->font();
    font.setWeight(QFont::DemiBold);
    heading->setFont(font);
    return heading;
}

QLabel* columnLabel(const QString& text, int width, QWidget* parent) {
    auto* label = plainLabel(text, parent);
    label->setFont(captionFont(label->font()));
    label->setFixedWidth(width);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setTone(*label, TextTone::secondary);
    return label;
}

QWidget* labelledRow(const QString& label, QWidget* control, QWidget* parent, bool fill) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    auto* caption = plainLabel(label, row);
    caption->setFixedWidth(kLabelColumn);
    caption->setAlignment(Qt::AlignRight | Qt::AlignTop);
    setTone(*caption, TextTone::secondary);
    layout->addWidget(caption, 0, Qt::AlignTop);
    control->setParent(row);
    layout->addWidget(control, fill ? 1 : 0);
    if (!fill) layout->addStretch(1);
    control->setAccessibleName(label);
    return row;
}

std::vector<PackageInfo> choices(const ThemeBuilderEditor& editor) {
    return themebuilder::packageChoices(editor.model().availablePackages(), editor.model().draft());
}

std::vector<PackageInfo> orderedChoices(const ThemeBuilderEditor& editor) {
    return themebuilder::orderedPackageChoices(editor.model().availablePackages(), editor.model().draft());
}

std::vector<PackageInfo> without(const std::vector<PackageInfo>& choices, const std::string& plu) {
    std::vector<PackageInfo> out;
    for (const auto& choice : choices) {
        if (choice.pluCode != plu) out.push_back(choice);
    }
    return out;
}

std::vector<std::string> ids(const std::vector<PackageInfo>& choices) {
    std::vector<std::string> out;
    for (const auto& choice : choices) out.push_back(choice.id());
    return out;
}

void showPackagePicker(QComboBox* picker, const QString& noneTitle, const std::vector<PackageInfo>& choices,
                       const std::string& stored) {
    const QSignalBlocker quiet(picker);
    QStringList wanted{noneTitle, QString()};
    for (const auto& choice : choices) {
        wanted << QString::fromStdString(choice.displayName()) << QString::fromStdString(choice.pluCode);
    }
    QStringList present;
    for (int index = 0; index < picker->count(); ++index) {
        present << picker->itemText(index) << picker->itemData(index).toString();
    }
    if (present != wanted) {
        picker->clear();
        picker->addItem(noneTitle, QString());
        for (const auto& choice : choices) {
            picker->addItem(QString::fromStdString(choice.displayName()), QString::fromStdString(choice.pluCode));
        }
    }
    picker->setCurrentIndex(picker->findData(QString::fromStdString(stored)));
}

void clearRows(QVBoxLayout* column, int first) {
    while (column->count() > first) {
        std::unique_ptr<QLayoutItem> item(column->takeAt(first));
        if (QWidget* row = item->widget()) {
            // Later: a control of the row may be what asked for this update.
            row->hide();
            row->setObjectName("removedRow");
            row->deleteLater();
        }
    }
}

}  // namespace mevo::package_section
