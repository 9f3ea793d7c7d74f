#pragma once

#include <QWidget>

namespace mevo {

class ScopedPackageLists;
class ThemeBuilderEditor;

// The "You may also like" screen: whether it shows, its texts, its decline button and what it
// offers, per package or for the whole account.
class AddonsSection : public QWidget {
    Q_OBJECT

public:
    AddonsSection(ThemeBuilderEditor& editor, QWidget* parent = nullptr);

private:
    void refresh();

    ThemeBuilderEditor& editor_;
    QWidget* empty_ = nullptr;
    ScopedPackageLists* lists_ = nullptr;
};

// The NEXT pop-up's suggestions: at most three, per package or for the whole account.
class SuggestedAddonsSection : public QWidget {
    Q_OBJECT

public:
    SuggestedAddonsSection(ThemeBuilderEditor& editor, QWidget* parent = nullptr);

private:
    void refresh();

    ThemeBuilderEditor& editor_;
    QWidget* empty_ = nullptr;
    QWidget* content_ = nullptr;
    ScopedPackageLists* lists_ = nullptr;
};

QWidget* addonsSection(ThemeBuilderEditor& editor, QWidget* parent);
QWidget* suggestedAddonsSection(ThemeBuilderEditor& editor, QWidget* parent);

}  // namespace mevo
