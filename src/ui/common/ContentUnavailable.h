#pragma once

#include <QString>
#include <QWidget>
#include <string_view>

namespace mevo {

// What a pane shows in place of an empty list: a large symbol, a title and a line that says
// why, centred in the space it is given.
class ContentUnavailable : public QWidget {
    Q_OBJECT

public:
    ContentUnavailable(std::string_view symbol, const QString& title, const QString& description,
                       QWidget* parent = nullptr);
};

}  // namespace mevo
