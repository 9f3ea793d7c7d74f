#include "ui/common/SymbolIcons.h"

#include <QString>
#include <array>

namespace mevo {

namespace {

struct SymbolEntry {
    std::string_view symbol;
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
    SymbolEntry{"eye.slash", "view-hidden"},
    SymbolEntry{"camera.fill", "camera-photo"},
    SymbolEntry{"house", "go-home"},
    SymbolEntry{"cart", "cart"},
    SymbolEntry{"photo", "image-x-generic"},
    SymbolEntry{"checkmark.circle.fill", "emblem-default"},
    SymbolEntry{"hourglass", "appointment-soon"},
    SymbolEntry{"gearshape.fill", "preferences-system"},
    SymbolEntry{"arrow.down.doc.fill", "document-save"},
};

}  // namespace

QIcon symbolIcon(std::string_view symbol) {
    for (const auto& entry : kSymbols) {
        if (entry.symbol != symbol) continue;
        const QIcon builtIn(QString(":/mevo/symbols/%1.png").arg(QString::fromUtf8(symbol.data(), static_cast<qsizetype>(symbol.size()))));
        return QIcon::fromTheme(entry.themeName, builtIn);
    }
    return {};
}

std::vector<std::string_view> knownSymbols() {
    std::vector<std::string_view> out;
    for (const auto& entry : kSymbols) out.push_back(entry.symbol);
    return out;
}

}  // namespace mevo
