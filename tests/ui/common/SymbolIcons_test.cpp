/*
 * Checks that each symbol in the table, and each one the service rows use, has an icon the program
 * can draw with no icon theme to fall back on.
 */
#include <gtest/gtest.h>

#include <QIcon>

#include "state/AppState.h"
#include "ui/common/SymbolIcons.h"
#include "ui/support/TestApplication.h"

namespace mevo {
namespace {

TEST(SymbolIconsTest, EverySymbolHasAnIconWithoutAnyIconTheme) {
    testing::TestApplication app;
    QIcon::setThemeSearchPaths({});
    QIcon::setThemeName("");
    QIcon::setFallbackSearchPaths({});
    // Every service row's symbol is in the table.
    AppState state;
    state.registerServices();
    const auto known = knownSymbols();
    for (const auto& row : state.serviceStatuses()) {
        EXPECT_NE(std::find(known.begin(), known.end(), row.icon), known.end()) << row.icon;
    }
    for (const auto symbol : knownSymbols()) {
        const QIcon icon = symbolIcon(symbol);
        EXPECT_FALSE(icon.isNull()) << symbol;
        // An icon can be non-null and still draw nothing, so a pixmap is asked for as well.
        EXPECT_FALSE(icon.pixmap(32, 32).isNull()) << symbol;
    }
    EXPECT_TRUE(symbolIcon("no.such.symbol").isNull());
}

}  // namespace
}  // namespace mevo
