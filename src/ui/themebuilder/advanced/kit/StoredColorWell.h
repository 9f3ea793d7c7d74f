#pragma once

#include <QColor>
#include <QObject>
#include <functional>
#include <optional>
#include <string>

namespace mevo {

class ColorWell;

// Keeps a colour well over a stored colour text that may be unset or unreadable, for which
// the well shows a stand-in colour. Every colour staff pick is written as "#RRGGBB"; a
// picker cancelled after it showed other colours puts back what was stored when it opened
// (unset, or the unreadable text), never the stand-in.
class StoredColorWell : public QObject {
    Q_OBJECT

public:
    using Write = std::function<void(std::optional<std::string>)>;

    // Owned by `well`.
    StoredColorWell(ColorWell* well, Write write);

    // Shows the draft without writing.
    void show(const std::optional<std::string>& stored, const QColor& shown);

private:
    void edited(const QString& text);

    ColorWell* well_;
    Write write_;
    std::optional<std::string> stored_;
    std::optional<std::string> storedAtOpen_;
    QString shownAtOpen_;
};

}  // namespace mevo
