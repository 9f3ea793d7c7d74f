#include <gtest/gtest.h>

#include <QTextDocument>
#include <QTextDocumentFragment>

#include "ui/common/BackgroundTask.h"
#include "ui/common/ScaledImageLoader.h"
#include "ui/health/HealthCapsule.h"
#include "ui/support/TestApplication.h"
#include "ui/themebuilder/KioskImageGrid.h"
#include "ui/themebuilder/LibraryAssetGrid.h"

namespace mevo {
namespace {

// What a tooltip shows: Qt reads it as markup when it might be rich text, else as it is.
QString shownToolTip(const QString& tip) {
    return Qt::mightBeRichText(tip) ? QTextDocumentFragment::fromHtml(tip).toPlainText() : tip;
}

// Names from kiosks, disks and bundles show in tooltips exactly as they came: no markup read,
// no entity shown.
TEST(OutsideTextToolTipsTest, NamesShowInTooltipsAsTheyCame) {
    testing::TestApplication app;
    BackgroundTask tasks(1);
    ScaledImageLoader loader(tasks);
    // Markup, and an ampersand alone: a tip escaped once too often reads as plain text and
    // shows "&amp;" only where nothing else marks it as rich text.
    for (const QString& name : {QString("<b>Sale</b> & more"), QString("Sale & more")}) {
        SCOPED_TRACE(name.toStdString());
        KioskImageListModel images(loader);
        images.setImages({{name.toStdString(), "/nonexistent/sale.png"}});
        MediaAsset asset;
        asset.slotKey = name.toStdString();
        LibrarySetModel assets({asset}, {});
        PipelineIcon pipeline(name, "gearshape", true);
        const struct {
            const char* where;
            QString tip;
            QString shown;
        } cases[] = {
            {"kiosk image grid", images.data(images.index(0), Qt::ToolTipRole).toString(), name},
            {"library asset grid", assets.data(assets.index(0), Qt::ToolTipRole).toString(), name},
            {"pipeline icon", pipeline.toolTip(), name + " \u2014 running"},
        };
        for (const auto& c : cases) EXPECT_EQ(shownToolTip(c.tip), c.shown) << c.where << ": " << c.tip.toStdString();
        // Only the tooltip is escaped: the tile's caption and its accessible name are the name itself.
        for (const int role : {int(Qt::DisplayRole), int(Qt::AccessibleTextRole)}) {
            EXPECT_EQ(images.data(images.index(0), role).toString(), name) << "role " << role;
        }
    }
}

}  // namespace
}  // namespace mevo
