#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <functional>
#include <string>

namespace mevo {

class ColorWell;

// Keeps a colour well over a stored colour that may be unset or unreadable, for which the
// well shows a stand-in colour. Every colour staff pick is written as "#RRGGBB". A picker
// cancelled after it showed other colours puts the draft back as it was when the picker
// opened, through the restorer `snapshot` made then: not the stand-in, and no slot style
// entry that the colours shown meanwhile created.
class StoredColorWell : public QObject {
    Q_OBJECT

public:
    using Write = std::function<void(const std::string& hex)>;
    using Snapshot = std::function<std::function<void()>()>;

    // Owned by `well`.
    StoredColorWell(ColorWell* well, Write write, Snapshot snapshot);

    // Shows a colour without writing.
    void show(const QColor& shown);

private:
    void edited(const QString& text);

    ColorWell* well_;
    Write write_;
    Snapshot snapshot_;
    std::function<void()> restore_;
    QString shownAtOpen_;
};

}  // namespace mevo
