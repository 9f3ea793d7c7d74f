/*
 * Small factories that give the inspector's panels uniformly named colour wells and reset links,
 * plus a chooser for one artwork image. The factories only create and style: the parent owns the
 * result, and the panel connects it and decides when it is visible.
 */
#include "ui/themebuilder/advanced/kit/InspectorKit.h"

#include <QToolButton>

#include "ui/common/DialogPresenter.h"
#include "ui/common/FixedColors.h"
#include "ui/themebuilder/CaptionText.h"
#include "ui/themebuilder/ColorWell.h"

namespace mevo {

// Joins the two with an underscore, so "reset" and "textSize" give "reset_textSize". The lengths
// are passed along because a string_view need not end in a null character.
QString controlName(std::string_view kind, std::string_view field) {
    return QString::fromUtf8(kind.data(), static_cast<qsizetype>(kind.size())) + "_" +
           QString::fromUtf8(field.data(), static_cast<qsizetype>(field.size()));
}

ColorWell* draftColorWell(DialogPresenter& dialogs, std::string_view field, const QString& pickerTitle,
                          QWidget* parent) {
    auto* well = new ColorWell(dialogs, pickerTitle, parent);
    well->setObjectName(controlName("colorWell", field));
    return well;
}

QToolButton* resetLink(std::string_view field, QWidget* parent) {
    auto* link = new QToolButton(parent);
    link->setObjectName(controlName("reset", field));
    link->setText(QObject::tr("Reset"));
    link->setAutoRaise(true);
    link->setCursor(Qt::PointingHandCursor);
    useCaptionFont(*link);
    QPalette palette = link->palette();
    // Works on a copy of the link's palette, so only the text colour changes and the link's other
    // colours stay as they were.
    palette.setColor(QPalette::ButtonText, systemAccentColor(palette));
    link->setPalette(palette);
    link->setStyleSheet("QToolButton { border: none; padding: 0; }");
    return link;
}

std::optional<std::filesystem::path> chooseArtworkImage(DialogPresenter& dialogs, QWidget* parent,
                                                        const QString& title, const QString& acceptLabel) {
    OpenFilesRequest request;
    request.title = title;
    request.acceptLabel = acceptLabel;
    request.nameFilters = {QObject::tr("Images (*.png *.jpg *.jpeg *.PNG *.JPG *.JPEG)")};
    const auto files = dialogs.openFiles(parent, request);
    // An empty list means nothing was chosen. If the dialog returns several files, the first is
    // taken and the rest are ignored.
    if (files.empty()) return std::nullopt;
    return files.front();
}

}  // namespace mevo
