#pragma once

#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QWidget>

// What the pricing tests share: typing into a named field as staff do, and the user's
// locale put back after a test changes it.
namespace mevo::testing::pricing_support {

// Replaces the field's text by typing (textEdited fires as for a person).
inline void typeInto(QWidget& parent, const char* field, const QString& text) {
    auto* edit = parent.findChild<QLineEdit*>(field);
    ASSERT_NE(edit, nullptr) << field;
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    if (!text.isEmpty()) QTest::keyClicks(edit, text);
}

inline QPushButton* button(QWidget& parent, const char* name) { return parent.findChild<QPushButton*>(name); }

// The default locale for one test: QLocale() in the views reads it.
class ScopedQLocale {
public:
    explicit ScopedQLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    ~ScopedQLocale() { QLocale::setDefault(previous_); }
    ScopedQLocale(const ScopedQLocale&) = delete;
    ScopedQLocale& operator=(const ScopedQLocale&) = delete;

private:
    QLocale previous_ = QLocale();
};

}  // namespace mevo::testing::pricing_support
