#include "ui/themebuilder/editor/PresentationWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <memory>

#include "ui/themebuilder/editor/PackageSectionWidgets.h"

namespace mevo::presentation {

QWidget* line(const QString& label, QWidget* control, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(8, 0, 0, 0);
    layout->setSpacing(8);
    auto* caption = package_section::columnLabel(label, kLabelWidth, row);
    layout->addWidget(caption);
    control->setParent(row);
    control->setAccessibleName(label);
    // The caption labels the control for screen readers too (a combo box is named only so).
    caption->setBuddy(control);
    layout->addWidget(control);
    layout->addStretch(1);
    return row;
}

QCheckBox* smallToggle(const QString& title, const char* name, QWidget* parent) {
    auto* toggle = new QCheckBox(title, parent);
    toggle->setObjectName(name);
    toggle->setFont(package_section::captionFont(toggle->font()));
    return toggle;
}

QComboBox* picker(const char* name, int maximumWidth, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setMaximumWidth(maximumWidth);
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return box;
}

void showPickerItems(QComboBox* box, const QStringList& titlesAndData, const std::string& stored) {
    const QSignalBlocker quiet(box);
    QStringList present;
    for (int index = 0; index < box->count(); ++index) present << box->itemText(index) << box->itemData(index).toString();
    if (present != titlesAndData) {
        box->clear();
        for (int index = 0; index + 1 < titlesAndData.size(); index += 2) {
            box->addItem(titlesAndData[index], titlesAndData[index + 1]);
        }
    }
    box->setCurrentIndex(box->findData(QString::fromStdString(stored)));
}

void showTemplatePicker(QComboBox* box, const QString& firstTitle, const std::vector<TemplateInfo>& templates,
                        const std::string& stored) {
    QStringList items{firstTitle, QString()};
    for (const auto& info : templates) {
        items << QString::fromStdString(info.displayName()) << QString::fromStdString(info.relativePath);
    }
    showPickerItems(box, items, stored);
}

void onChosen(QComboBox* box, QWidget* context, std::function<void(const std::string&)> write) {
    QObject::connect(box, &QComboBox::activated, context, [box, write = std::move(write)](int index) {
        write(box->itemData(index).toString().toStdString());
    });
}

void dropRows(QVBoxLayout* column) {
    while (column->count() > 0) {
        std::unique_ptr<QLayoutItem> item(column->takeAt(0));
        if (QWidget* row = item->widget()) {
            row->hide();
            row->setParent(nullptr);
            row->deleteLater();
        }
    }
}

}  // namespace mevo::presentation
