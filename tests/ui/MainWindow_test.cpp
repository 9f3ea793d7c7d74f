#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>

#include "ui/MainWindow.h"

namespace mevo {
namespace {

TEST(MainWindowTest, ShowsTheProductNameAsPlainText) {
    int argc = 1;
    char name[] = "test_ui";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    MainWindow window;
    EXPECT_EQ(window.objectName(), "MainWindow");
    auto* label = window.findChild<QLabel*>("placeholderLabel");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_TRUE(label->text().startsWith("ZEMA Kiosk Mevo"));
}

}  // namespace
}  // namespace mevo
