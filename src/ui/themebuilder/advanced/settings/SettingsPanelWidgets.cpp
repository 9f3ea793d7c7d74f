/*
 * Builds the titled column, the caption texts and the draft-bound inputs that settings panels are
 * put together from. Both inputs work as the same loop: a user's edit goes through editDraft into
 * the model's draft, and draftChanged brings the draft's value back into the widget. The caller's
 * pair of functions, one reading a Theme and one changing it, decides which part of the draft an
 * input stands for.
 */
#include "ui/themebuilder/advanced/settings/SettingsPanelWidgets.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include "ui/common/AccessibleTextRole.h"
#include "ui/common/PaneWidgets.h"
#include "ui/common/ToneColors.h"
#include "ui/themebuilder/CaptionText.h"
#include "ui/themebuilder/ThemeDraftEdit.h"
#include "ui/themebuilder/advanced/kit/InspectorKit.h"

namespace mevo {

QWidget* settingsPanel(const char* name, const QString& title, const QString& help, QWidget* parent) {
    auto* panel = new QWidget(parent);
    panel->setObjectName(name);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(panelTitle(title, panel));
    if (!help.isEmpty()) column->addWidget(panelHelp(help, panel));
    return panel;
}

// The cast has no run-time check, so pass a panel whose layout is a QVBoxLayout, such as one made
// by settingsPanel.
QVBoxLayout* panelColumn(QWidget* panel) { return static_cast<QVBoxLayout*>(panel->layout()); }

QLabel* panelTitle(const QString& text, QWidget* parent) {
    auto* title = new QLabel(text, parent);
    title->setObjectName("panelTitle");
    markAsHeading(*title);
    // Left to itself, QLabel guesses the format and could read a title with tags in it as rich
    // text.
    title->setTextFormat(Qt::PlainText);
    title->setWordWrap(true);
    title->setFont(scaledFont(title->font(), 1.0, QFont::Medium));
    return title;
}

QLabel* panelHelp(const QString& text, QWidget* parent) {
    auto* help = captionText(text, TextTone::secondary, parent);
    help->setObjectName("panelHelp");
    return help;
}

QLabel* panelSubheading(const QString& text, QWidget* parent) {
    auto* heading = captionText(text, TextTone::secondary, parent);
    heading->setObjectName("panelSubheading");
    markAsHeading(*heading);
    // Starts from the font captionText left on the label, so the weight changes and the caption
    // size stays.
    QFont font = heading->font();
    font.setWeight(QFont::Medium);
    heading->setFont(font);
    return heading;
}

QLineEdit* draftTextField(ThemeBuilderViewModel& model, std::string_view field, const QString& placeholder,
                          std::function<QString(const Theme&)> shown, std::function<void(Theme&, const QString&)> write,
                          QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(controlName("field", field));
    edit->setPlaceholderText(placeholder);
    edit->setAccessibleName(placeholder);
    edit->setClearButtonEnabled(false);
    // Turns null once the model is destroyed, so a signal from a field that outlives it does
    // nothing.
    QPointer<ThemeBuilderViewModel> guard(&model);
    const auto show = [edit, guard, shown] {
        if (!guard) return;
        const QString text = shown(guard->draft());
        // setText would move the cursor to the end. After typing "ab" the draft holds "ab",
        // draftChanged comes back here, and the equal texts end the round trip.
        if (edit->text() == text) return;
        showQuietly(edit, [&](QLineEdit& line) { line.setText(text); });
    };
    show();
    QObject::connect(&model, &ThemeBuilderViewModel::draftChanged, edit, show);
    // textEdited reports the user's input but not setText, so a value shown from the draft is not
    // written back.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [guard, write](const QString& typed) {
        if (guard) editDraft(*guard, [&](Theme& draft) { write(draft, typed); });
    });
    return edit;
}

QCheckBox* draftSwitch(ThemeBuilderViewModel& model, std::string_view field, const QString& label,
                       std::function<bool(const Theme&)> isOn, std::function<void(Theme&, bool)> write,
                       QWidget* parent) {
    auto* toggle = new QCheckBox(label, parent);
    toggle->setObjectName(controlName("switch", field));
    QPointer<ThemeBuilderViewModel> guard(&model);
    const auto show = [toggle, guard, isOn] {
        // Unlike textEdited, toggled is also emitted for a change made by code: a plain setChecked
        // here would reach the handler below and write the draft again.
        if (guard) showQuietly(toggle, [&](QCheckBox& box) { box.setChecked(isOn(guard->draft())); });
    };
    show();
    QObject::connect(&model, &ThemeBuilderViewModel::draftChanged, toggle, show);
    QObject::connect(toggle, &QCheckBox::toggled, toggle, [guard, write](bool on) {
        if (guard) editDraft(*guard, [&](Theme& draft) { write(draft, on); });
    });
    return toggle;
}

}  // namespace mevo
