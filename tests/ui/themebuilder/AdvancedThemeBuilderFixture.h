#pragma once

// The advanced builder over the Theme Builder fixture's model, settings file and writer, and
// the ways a test drags its tabs.

#include <QCoreApplication>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <memory>
#include <nlohmann/json.hpp>

#include "platform/AtomicFile.h"
#include "ui/themebuilder/ThemeBuilderTabFixture.h"
#include "ui/themebuilder/advanced/AdvancedThemeBuilder.h"
#include "ui/themebuilder/advanced/ScreenTabStrip.h"

namespace mevo::testing {

class AdvancedThemeBuilderFixture : public ThemeBuilderTabFixture {
public:
    ~AdvancedThemeBuilderFixture() { builder.reset(); }

    void openBuilder() {
        builder = std::make_unique<AdvancedThemeBuilder>(
            model.get(), AdvancedThemeBuilder::Services{&tasks, writer.get(), settings, &dialogs});
        builder->resize(1200, 720);
        builder->show();
        settleBuilder();
    }
    void settleBuilder() {
        for (int round = 0; round < 4; ++round) {
            ASSERT_TRUE(processEventsUntil([&] { return !model->isWorking(); }));
            QCoreApplication::processEvents();
        }
    }

    ScreenTabStrip& strip() { return builder->tabs(); }
    std::vector<std::string> shownOrder() { return strip().shownKeys(); }
    // The settings file's bytes, empty when there is none.
    std::string settingsBytes() { return readFile(home.paths().settingsFile()).value_or(""); }
    std::optional<nlohmann::json> storedOrder() {
        const auto bytes = settingsBytes();
        if (bytes.empty()) return std::nullopt;
        const auto stored = nlohmann::json::parse(bytes);
        if (!stored.contains("advancedBuilderScreenOrder")) return std::nullopt;
        return stored["advancedBuilderScreenOrder"];
    }

    // A drop of `text` on the tab of `key`, as the platform delivers it; whether it was taken.
    bool dropOn(const std::string& key, const QMimeData& data) {
        QWidget* tab = strip().tab(key);
        EXPECT_NE(tab, nullptr) << key;
        if (!tab) return false;
        const QPointF centre = QRectF(tab->rect()).center();
        QDragEnterEvent enter(centre.toPoint(), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(tab, &enter);
        QDropEvent drop(centre, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        drop.ignore();
        QCoreApplication::sendEvent(tab, &drop);
        return drop.isAccepted();
    }
    bool dropText(const std::string& key, const QString& text) {
        QMimeData data;
        data.setText(text);
        return dropOn(key, data);
    }
    // Drags the tab of `dragged` and drops it on the tab of `target`; whether it was taken.
    bool dragTab(const std::string& dragged, const std::string& target) {
        bool taken = false;
        strip().setDragRunner([&](QDrag& drag) { taken = dropOn(target, *drag.mimeData()); });
        strip().startDrag(dragged);
        return taken;
    }
    // A drag of `dragged` that ends away from every tab.
    void dragAway(const std::string& dragged) {
        strip().setDragRunner([](QDrag&) {});
        strip().startDrag(dragged);
    }

    std::unique_ptr<AdvancedThemeBuilder> builder;
};

}  // namespace mevo::testing
