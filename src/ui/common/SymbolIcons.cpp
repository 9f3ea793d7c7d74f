/*
 * Turns a symbol name into a QIcon through one compile-time table that pairs each name with a
 * freedesktop icon name. symbolIcon scans the table, builds the resource path of the program's own
 * image from the symbol, and hands both to Qt, which prefers the theme's icon. knownSymbols walks
 * the same table, so it lists exactly the names symbolIcon can map. A new symbol needs a row here
 * and an image in the resources under the same name, or it has nothing to fall back on where the
 * theme lacks the icon. No icon is kept between calls.
 */
#include "ui/common/SymbolIcons.h"

#include <QString>
#include <array>

namespace mevo {

namespace {

// One row of the table. Symbols have to be unique, because the lookup stops at the first match and
// a second row of the same name would never be reached. Theme names may repeat: "house",
// "house.fill" and "storefront" all map to "go-home", so they look alike when the theme supplies
// the icon and can differ only in their built-in images.
struct SymbolEntry {
    // Also the base name of the built-in image, so renaming a symbol means renaming its resource
    // too. It views a string literal, which lives as long as the program; knownSymbols relies on
    // that when it hands the views out.
    std::string_view symbol;
    // Has to end in a zero byte, as a literal does, because it reaches Qt as a bare pointer
    // without a length.
    const char* themeName;  // freedesktop icon naming
};

// The built-in image of each row is data/icons/symbols/<symbol>.svg.
constexpr std::array kSymbols = {
    SymbolEntry{"server.rack", "network-server"},
    SymbolEntry{"cylinder", "drive-harddisk"},
    SymbolEntry{"heart.fill", "emblem-favorite"},
    SymbolEntry{"key.fill", "dialog-password"},
    SymbolEntry{"printer", "printer"},
    SymbolEntry{"photo.stack", "image-x-generic"},
    SymbolEntry{"folder", "folder"},
    SymbolEntry{"arrow.triangle.2.circlepath", "view-refresh"},
    SymbolEntry{"wifi", "network-wireless"},
    SymbolEntry{"gearshape.2", "preferences-system"},
    SymbolEntry{"printer.dotmatrix", "printer-network"},
    // The sidebar's sections and the shared pane widgets
    SymbolEntry{"square.grid.2x2", "view-grid"},
    SymbolEntry{"eye", "view-visible"},
    SymbolEntry{"person.crop.rectangle.badge.magnifyingglass", "system-search"},
    SymbolEntry{"calendar", "x-office-calendar"},
    SymbolEntry{"paintpalette", "applications-graphics"},
    SymbolEntry{"photo.on.rectangle.angled", "folder-pictures"},
    SymbolEntry{"person.and.background.dotted", "avatar-default"},
    SymbolEntry{"ipad", "input-tablet"},
    SymbolEntry{"gearshape", "emblem-system"},
    SymbolEntry{"bag", "package-x-generic"},
    SymbolEntry{"plus.circle", "list-add"},
    SymbolEntry{"cart", "shopping-cart"},
    SymbolEntry{"lock.shield", "security-high"},
    SymbolEntry{"clock.arrow.circlepath", "document-open-recent"},
    SymbolEntry{"chart.bar", "utilities-system-monitor"},
    SymbolEntry{"person.text.rectangle", "contact-new"},
    SymbolEntry{"arrow.down.circle", "go-down"},
    SymbolEntry{"info.circle", "dialog-information"},
    SymbolEntry{"questionmark.circle", "help-about"},
    SymbolEntry{"checkmark.circle.fill", "emblem-default"},
    // The operations panes
    SymbolEntry{"printer.fill", "printer"},
    SymbolEntry{"dollarsign.circle.fill", "emblem-money"},
    SymbolEntry{"cart.fill", "emblem-shopping"},
    SymbolEntry{"chart.line.uptrend.xyaxis", "utilities-system-monitor"},
    SymbolEntry{"person.2.fill", "system-users"},
    SymbolEntry{"tag.fill", "tag"},
    SymbolEntry{"storefront", "go-home"},
    SymbolEntry{"shippingbox", "package-x-generic"},
    SymbolEntry{"building.2", "applications-office"},
    SymbolEntry{"arrow.clockwise", "view-refresh"},
    SymbolEntry{"magnifyingglass", "edit-find"},
    SymbolEntry{"xmark.circle.fill", "edit-clear"},
    SymbolEntry{"tray", "mail-inbox"},
    // The kiosk screen preview
    SymbolEntry{"eye.slash", "view-hidden"},
    SymbolEntry{"camera.fill", "camera-photo"},
    SymbolEntry{"house", "go-home"},
    SymbolEntry{"photo", "image-x-generic"},
    SymbolEntry{"hourglass", "appointment-soon"},
    SymbolEntry{"gearshape.fill", "preferences-system"},
    SymbolEntry{"arrow.down.doc.fill", "document-save"},
    // The sidebar footer, its popover and the password sheet
    SymbolEntry{"lock.fill", "changes-prevent"},
    SymbolEntry{"exclamationmark.triangle.fill", "dialog-warning"},
    SymbolEntry{"antenna.radiowaves.left.and.right", "network-transmit-receive"},
    // The analytics pane
    SymbolEntry{"square.and.arrow.up", "document-export"},
    SymbolEntry{"barcode", "view-barcode"},
    SymbolEntry{"exclamationmark.triangle", "dialog-warning"},
    // Kiosk monitor.
    SymbolEntry{"rectangle.on.rectangle.slash", "video-display"},
    SymbolEntry{"bag.fill", "package-x-generic"},
    SymbolEntry{"display", "video-display"},
    SymbolEntry{"creditcard", "emblem-money"},
    // The registrations pane and the diagnostics sheet
    SymbolEntry{"clock", "appointment-soon"},
    SymbolEntry{"externaldrive.badge.xmark", "drive-harddisk-error"},
    SymbolEntry{"stethoscope", "utilities-system-monitor"},
    SymbolEntry{"folder.badge.plus", "folder-new"},
    SymbolEntry{"circle", "radio"},
    SymbolEntry{"doc.on.doc", "edit-copy"},
    SymbolEntry{"checkmark", "object-select"},
    SymbolEntry{"xmark.circle.fill.red", "dialog-error"},
    // The themes and schedules pane
    SymbolEntry{"plus", "list-add"},
    SymbolEntry{"plus.square.on.square", "edit-copy"},
    SymbolEntry{"trash", "user-trash"},
    SymbolEntry{"square.and.arrow.down", "document-import"},
    SymbolEntry{"house.fill", "go-home"},
    SymbolEntry{"play.circle.fill", "media-playback-start"},
    SymbolEntry{"pencil", "document-edit"},
    // The cart and pricing pane
    SymbolEntry{"percent", "accessories-calculator"},
    SymbolEntry{"tag", "tag"},
    SymbolEntry{"rectangle.stack", "view-list-details"},
    SymbolEntry{"chart.bar.fill", "office-chart-bar"},
    SymbolEntry{"largecircle.fill.circle", "radio-checked"},
    SymbolEntry{"wifi.exclamationmark", "network-wireless-disconnected"},
    // The remote prints pane and its order detail sheet
    SymbolEntry{"mappin.and.ellipse", "mark-location"},
    SymbolEntry{"xmark.octagon.fill", "dialog-error"},
    SymbolEntry{"number", "format-justify-left"},
    SymbolEntry{"fork.knife", "applications-other"},
    SymbolEntry{"person.crop.circle", "avatar-default"},
    SymbolEntry{"arrow.clockwise.icloud", "emblem-synchronizing"},
    SymbolEntry{"doc.text", "text-x-generic"},
    // The photo finder
    SymbolEntry{"chevron.down", "go-down"},
    SymbolEntry{"chevron.right", "go-next"},
    SymbolEntry{"star", "non-starred"},
    SymbolEntry{"star.fill", "starred"},
    SymbolEntry{"paperplane", "mail-send"},
    SymbolEntry{"scissors", "edit-cut"},
    SymbolEntry{"photo.fill", "image-x-generic"},
    SymbolEntry{"envelope", "mail-message"},
    SymbolEntry{"pencil.circle", "document-edit"},
    SymbolEntry{"magnifyingglass.circle", "system-search"},
    // The background replacement pane
    SymbolEntry{"crown.fill", "starred"},
    // The entitlements pane
    SymbolEntry{"exclamationmark.octagon.fill", "dialog-error"},
    // The settings window's list
    SymbolEntry{"switch.2", "preferences-other"},
    SymbolEntry{"crop.rotate", "object-rotate-right"},
    SymbolEntry{"at", "mail-message"},
    SymbolEntry{"list.bullet.clipboard", "x-office-document"},
    // The media library browser and the Media Library pane
    SymbolEntry{"plus.rectangle.on.folder", "folder-new"},
    SymbolEntry{"folder.badge.questionmark", "folder-unknown"},
    SymbolEntry{"folder.badge.gearshape", "folder-locked"},
    SymbolEntry{"arrow.up.forward.square", "system-file-manager"},
    // The theme builder's section bar
    SymbolEntry{"paintbrush", "applications-graphics"},
    SymbolEntry{"text.alignleft", "format-justify-left"},
    SymbolEntry{"photo.badge.arrow.down", "document-import"},
    SymbolEntry{"wand.and.stars", "tools-wizard"},
    // The theme builder's package lineup
    SymbolEntry{"arrow.up", "go-up"},
    SymbolEntry{"arrow.down", "go-down"},
    SymbolEntry{"minus.circle", "list-remove"},
    SymbolEntry{"circle.fill", "media-record"},
    SymbolEntry{"list.bullet.circle", "view-list-details"},
    // The theme builder's media
    SymbolEntry{"play.rectangle.fill", "video-x-generic"},
    // The advanced theme builder's tabs and element list
    SymbolEntry{"paintbrush.fill", "applications-graphics"},
    SymbolEntry{"rectangle.topthird.inset.filled", "view-split-top-bottom"},
    SymbolEntry{"text.bubble", "mail-message"},
    SymbolEntry{"envelope.badge", "mail-unread"},
    SymbolEntry{"photo.artframe", "image-x-generic"},
    SymbolEntry{"line.3.horizontal", "open-menu"},
    SymbolEntry{"hand.tap", "input-touchscreen"},
    // The advanced theme builder's screen mocks
    SymbolEntry{"rectangle.stack.fill", "view-list-details"},
    SymbolEntry{"arrow.up.left.and.arrow.down.right", "view-fullscreen"},
    SymbolEntry{"sparkles", "tools-wizard"},
    SymbolEntry{"arrow.up.and.down.and.arrow.left.and.right", "transform-move"},
};

}  // namespace

// Scans the rows from the top and builds the icon afresh at each call, so a caller that draws
// often does better to keep the result. A theme change shows up in icons asked for afterwards.
QIcon symbolIcon(std::string_view symbol) {
    for (const auto& entry : kSymbols) {
        // The whole name has to match, case included: "bag" does not find "bag.fill", and
        // "Printer" finds nothing.
        if (entry.symbol != symbol) continue;
        // The length is passed along because a string_view need not end in a zero byte; without it
        // the conversion could read past the name. Only names found in the table get this far, so
        // a caller's unknown text never becomes part of a resource path. For "server.rack" the
        // file's base name is "server.rack", dots included.
        const QIcon builtIn(QString(":/mevo/symbols/%1.png").arg(QString::fromUtf8(symbol.data(), static_cast<qsizetype>(symbol.size()))));
        // Qt returns the second argument only when the current theme has no icon of that name.
        // "gearshape.2" is looked up as "preferences-system" first, and its own image appears on a
        // desktop whose theme lacks that or that has no theme at all.
        return QIcon::fromTheme(entry.themeName, builtIn);
    }
    // An empty symbol ends here as well, since no row has an empty name. Callers can tell this
    // case by isNull() on the icon.
    return {};
}

// Builds a new vector at each call, in table order rather than sorted. The caller owns the vector,
// while the views inside point at the table's literals and stay valid after the vector is gone.
std::vector<std::string_view> knownSymbols() {
    std::vector<std::string_view> out;
    for (const auto& entry : kSymbols) out.push_back(entry.symbol);
    return out;
}

}  // namespace mevo
