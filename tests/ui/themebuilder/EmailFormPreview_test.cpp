/*
 * Drives the advanced theme preview with synthetic mouse events and checks where the e-mail form
 * is drawn, how it can be dragged and what a drag reports. The fixture sends press, move and
 * release to a real widget, then reads the outcome from the preview's scene items and from the
 * positions its callback collected. press() has to come before moveBy(), because it fixes the
 * point that moves are measured from.
 */
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QSignalSpy>

#include "ui/common/BackgroundTask.h"
#include "ui/common/FixedColors.h"
#include "ui/support/TestApplication.h"
#include "ui/themebuilder/PreviewTestSupport.h"
#include "ui/themebuilder/advanced/preview/AdvancedScreenPreview.h"

namespace mevo {
namespace {

using testing::builderScreen;
using testing::partItems;

constexpr double kTolerance = 1e-6;
constexpr const char* kHandle = "arrow.up.and.down.and.arrow.left.and.right";

// The marketing prompt in a preview exactly 960 x 540 (scale 0.5), with a position receiver.
class EmailFormPreviewTest : public ::testing::Test {
protected:
    EmailFormPreviewTest() {
        preview.resize(960, 540);
        preview.setTheme(theme);
        preview.setScreen(builderScreen("initialEmail"));
        preview.setEmailFormPositionChanged([this](double x, double y) { reported.emplace_back(x, y); });
        preview.show();
    }

    void setTheme() { preview.setTheme(theme); }
    std::vector<const SceneItem*> part(const char* name, std::optional<SceneItemKind> kind = std::nullopt) const {
        return partItems(preview.sceneItems(), name, kind);
    }
    // Throws unless exactly one shape carries the form's name. GoogleTest's ASSERT macros need a
    // void function, and an exception ends the test as a failure instead of returning a made-up
    // rectangle.
    QRectF form() const {
        const auto field = part("emailForm", SceneItemKind::shape);
        if (field.size() != 1) throw std::runtime_error("no e-mail form");
        return field.front()->rect;
    }
    bool hasHandle() const {
        for (const auto* item : part("emailForm", SceneItemKind::symbol))
            if (item->text == kHandle) return true;
        return false;
    }
    QString readout() const {
        const auto text = part("readout", SceneItemKind::text);
        return text.empty() ? QString() : text.front()->text;
    }
    void send(QEvent::Type type, const QPointF& point) {
        // Qt's convention for mouse events: a move names no button as its cause but lists the held
        // one, while a release names the left button and no longer lists it as held.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, point, preview.mapToGlobal(point), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(&preview, &event);
    }
    void press() {
        start = form().center();
        send(QEvent::MouseButtonPress, start);
    }
    // The offset counts from the press, not from the previous move: moveBy(48, 0) followed by
    // moveBy(1, 0) leaves the pointer 1 px from where it went down.
    void moveBy(double dx, double dy) { send(QEvent::MouseMove, start + QPointF(dx, dy)); }
    void dragBy(double dx, double dy) {
        press();
        moveBy(dx, dy);
        send(QEvent::MouseButtonRelease, start + QPointF(dx, dy));
    }

    // Declaration order matters: the application object has to exist before any widget, and tasks
    // is handed to preview, so it must be built before it and destroyed after it.
    testing::TestApplication app;
    BackgroundTask tasks{1};
    AdvancedScreenPreview preview{tasks};
    Theme theme = testing::samplePreviewTheme();
    std::vector<std::pair<double, double>> reported;
    QPointF start;
};

TEST_F(EmailFormPreviewTest, TheFormRestsWhereTheThemeSaysWithItsHandle) {
    const QRectF rect = form();
    EXPECT_NEAR(rect.x(), 280, kTolerance);
    // The expected top fits 47 px plus 0.42 of the remaining 493: 47 + 207.06 = 254.06. The 0.05
    // below gives 47 + 24.65 = 71.65 in the same way.
    EXPECT_NEAR(rect.y(), 254.06, kTolerance);
    EXPECT_NEAR(rect.width(), 400, kTolerance);
    EXPECT_NEAR(rect.height(), 35, kTolerance);
    EXPECT_TRUE(hasHandle());
    EXPECT_TRUE(part("guide").empty());
    EXPECT_TRUE(part("readout").empty());

    // Stored outside the drag's ranges: drawn as stored.
    theme.emailFormY = 0.05;
    theme.emailFormWidth = 2000;
    setTheme();
    EXPECT_NEAR(form().y(), 71.65, kTolerance);
    EXPECT_NEAR(form().width(), 1000, kTolerance);
    // Only 960 - 1000 = -40 px are free, and the horizontal share of 0.5 puts half of that
    // overhang on the left.
    EXPECT_NEAR(form().x(), -40 * 0.5, kTolerance);
}

TEST_F(EmailFormPreviewTest, DragsReportOnceOnRelease) {
    struct Case {
        const char* name;
        std::optional<double> storedY;
        std::optional<double> width;
        double dx;
        double dy;
        std::optional<std::pair<double, double>> reported;
    };
    // X is the form's left edge as a share of the free width: 960 - 400 leaves 560 px, so 48 right
    // gives (280 + 48) / 560 = 656 / 1120. Results are held within 0 to 1 across and 0.1 to 0.7
    // down, which is why a stored 0.05 moved 5 px (about 0.01) comes back as 0.1.
    const std::vector<Case> cases = {
        {"48 right", std::nullopt, std::nullopt, 48, 0, std::pair{656.0 / 1120, 0.42}},
        {"far up", std::nullopt, std::nullopt, 0, -1000, std::pair{0.5, 0.1}},
        {"far down", std::nullopt, std::nullopt, 0, 1000, std::pair{0.5, 0.7}},
        {"far left", std::nullopt, std::nullopt, -1000, 0, std::pair{0.0, 0.42}},
        {"far right", std::nullopt, std::nullopt, 1000, 0, std::pair{1.0, 0.42}},
        {"3 px is a click", std::nullopt, std::nullopt, 3, 0, std::nullopt},
        {"a form wider than the screen", std::nullopt, 2000, 30, 0, std::pair{0.0, 0.42}},
        {"from a stored 0.05, 5 down", 0.05, std::nullopt, 0, 5, std::pair{0.5, 0.1}},
    };
    for (const auto& c : cases) {
        theme.emailFormY = c.storedY;
        theme.emailFormWidth = c.width;
        setTheme();
        reported.clear();
        QSignalSpy clicked(&preview, &AdvancedScreenPreview::slotClicked);
        dragBy(c.dx, c.dy);
        EXPECT_TRUE(clicked.isEmpty()) << c.name;
        ASSERT_EQ(reported.size(), c.reported ? 1u : 0u) << c.name;
        if (c.reported) {
            EXPECT_NEAR(reported.front().first, c.reported->first, 1e-12) << c.name;
            EXPECT_NEAR(reported.front().second, c.reported->second, 1e-12) << c.name;
        }
        EXPECT_FALSE(preview.emailFormDrag().dragging) << c.name;
        EXPECT_TRUE(part("guide").empty()) << c.name;
    }
}

TEST_F(EmailFormPreviewTest, WhileDraggingOnlyThePreviewMovesWithGuidesAndReadout) {
    press();
    moveBy(48, 0);
    EXPECT_TRUE(reported.empty());
    // 328 / 560 is 58.57%, shown as 58%: the readout drops the fraction.
    EXPECT_EQ(readout(), "X:58%  Y:42%");
    EXPECT_TRUE(hasHandle());
    const QRectF rect = form();
    EXPECT_NEAR(rect.x(), 280 + 48, kTolerance);

    const QColor guide = withOpacity(systemAccentColor(preview.palette()), 0.45);
    const auto guides = part("guide", SceneItemKind::shape);
    ASSERT_EQ(guides.size(), 2u);
    EXPECT_EQ(guides[0]->fill, guide);
    EXPECT_EQ(guides[0]->rect, QRectF(0, rect.top(), 960, 1.5));
    EXPECT_EQ(guides[1]->fill, guide);
    EXPECT_NEAR(guides[1]->rect.left(), rect.center().x(), kTolerance);
    EXPECT_EQ(guides[1]->rect.size(), QSizeF(1.5, 540));
    const auto chip = part("readout", SceneItemKind::shape);
    ASSERT_EQ(chip.size(), 1u);
    EXPECT_EQ(chip.front()->rect.topLeft(), QPointF(640, rect.top() - 20));
    EXPECT_EQ(chip.front()->fill, withOpacity(systemAccentColor(preview.palette()), 0.9));
    // The handle shows the drag.
    for (const auto* item : part("emailForm", SceneItemKind::symbol)) EXPECT_NEAR(item->color.alphaF(), 0.85, 0.01);

    // Back near the press: still dragging, at the resting place.
    moveBy(1, 0);
    EXPECT_EQ(readout(), "X:50%  Y:42%");
    send(QEvent::MouseButtonRelease, start + QPointF(1, 0));
    ASSERT_EQ(reported.size(), 1u);
    // The final 1 px still counts: 281 / 560 = 562 / 1120, although so short a move from a fresh
    // press would be a click.
    EXPECT_NEAR(reported.front().first, 562.0 / 1120, 1e-12);
}

TEST_F(EmailFormPreviewTest, AScreenChangeEndsTheDragWithoutReporting) {
    press();
    moveBy(48, 20);
    ASSERT_FALSE(part("guide").empty());
    // Leaving for another screen and coming back puts the form at rest. The pointer is still down,
    // so the later move and release must not revive the drag.
    preview.setScreen(builderScreen("videoEmail"));
    preview.setScreen(builderScreen("initialEmail"));
    EXPECT_TRUE(part("guide").empty());
    EXPECT_NEAR(form().x(), 280, kTolerance);
    moveBy(60, 0);
    send(QEvent::MouseButtonRelease, start + QPointF(60, 0));
    EXPECT_TRUE(reported.empty());
    EXPECT_TRUE(part("guide").empty());
}

TEST_F(EmailFormPreviewTest, WithoutAReceiverTheFormStaysPut) {
    preview.setEmailFormPositionChanged(nullptr);
    EXPECT_FALSE(hasHandle());
    press();
    moveBy(100, 50);
    EXPECT_FALSE(preview.emailFormDrag().dragging);
    EXPECT_TRUE(part("guide").empty());
    EXPECT_NEAR(form().x(), 280, kTolerance);
    send(QEvent::MouseButtonRelease, start + QPointF(100, 50));
    EXPECT_TRUE(reported.empty());
}

TEST_F(EmailFormPreviewTest, TheReadoutTruncatesAndTheQuickKeysFade) {
    theme.emailFormX = 0.425;
    setTheme();
    press();
    moveBy(0, 5);
    // 0.425 is 42.5% and reads 42%, while 5 px down adds 5 / 493 to 0.42, about 43.01%, and reads
    // 43%.
    EXPECT_EQ(readout(), "X:42%  Y:43%");
    send(QEvent::MouseButtonRelease, start + QPointF(0, 5));

    std::vector<std::pair<QString, double>> keys;
    const auto keyboard = part("keyboard");
    // A key is a shape directly followed by its text. Writing i + 1 < size() rather than i <
    // size() - 1 keeps an empty list from wrapping around to a huge unsigned bound.
    for (std::size_t i = 0; i + 1 < keyboard.size(); ++i)
        if (keyboard[i]->kind == SceneItemKind::shape && keyboard[i + 1]->kind == SceneItemKind::text)
            keys.emplace_back(keyboard[i + 1]->text, keyboard[i]->fill.alphaF());
    ASSERT_EQ(keys.size(), 6u);
    for (std::size_t i = 0; i < 5; ++i) EXPECT_NEAR(keys[i].second, 0.9, 0.01) << keys[i].first.toStdString();
    EXPECT_EQ(keys.back().first, QStringLiteral("\u2026"));
    EXPECT_NEAR(keys.back().second, 0.6, 0.01);
    for (const auto& [label, opacity] : keys) EXPECT_TRUE(label.startsWith('@') || label.startsWith('.') || label == QStringLiteral("\u2026"));
}

}  // namespace
}  // namespace mevo
