/*
 * Adds settings, their writer, scripted dialogs and the tab to the model fixture, and hands them
 * to the tab through a PaneContext. No tab exists until open is called, so a test can store themes
 * and settings first. From then on the helpers act on the tab's own model, which is separate from
 * the fixture's model that makeEditor uses.
 */
#pragma once

// The Theme Builder tab over a real core in a temp home: theme store, catalog, media library
// and a settings file a test can make refuse writes.

#include <QAbstractButton>
#include <QCoreApplication>
#include <memory>

#include "models/themebuilder/ThemeDrafts.h"
#include "state/AppSettings.h"
#include "support/FailingSettingsFile.h"
#include "ui/common/SettingsWriter.h"
#include "ui/pane/PaneContext.h"
#include "ui/support/ScriptedDialogPresenter.h"
#include "ui/themebuilder/ThemeBuilderFixture.h"
#include "ui/themebuilder/ThemeBuilderTab.h"
#include "ui/themebuilder/editor/ThemeBuilderEditor.h"

namespace mevo::testing {

class ThemeBuilderTabFixture : public ThemeBuilderFixture {
public:
    ThemeBuilderTabFixture() {
        std::filesystem::create_directories(home.paths().configFolder());
        // Settings are written through settingsFile, which is what lets a test make a write fail.
        settings = AppSettings::open(home.paths(), systemClock(), nullptr, settingsFile.writer());
        writer = std::make_unique<SettingsWriter>(settings, tasks);
    }
    // The tab goes first because it was given plain pointers to the writer, tasks and dialogs. The
    // flush then finishes pending settings writes while the temp home still exists.
    ~ThemeBuilderTabFixture() {
        tab.reset();
        writer->flush();
    }

    // Tasks, writer and dialogs are plain pointers into the fixture, so nothing built from a
    // context may outlive it.
    PaneContext context() {
        PaneContext made;
        made.services.themes = service;
        made.services.catalog = catalog;
        made.services.mediaLibrary = library;
        made.services.settings = settings;
        made.tasks = &tasks;
        made.settingsWriter = writer.get();
        made.dialogs = &dialogs;
        return made;
    }
    void store(const std::string& name, const std::string& displayName,
               const Theme& theme = themebuilder::defaultTheme()) {
        service->createTheme(name, std::optional<std::string>(displayName), theme);
    }
    // An editor over the fixture's model, showing `section` of the selected theme.
    std::unique_ptr<ThemeBuilderEditor> makeEditor(ThemeBuilderSection section) {
        ThemeBuilderEditor::Inputs inputs;
        inputs.model = model.get();
        inputs.section = section;
        inputs.themes = service;
        inputs.settings = settings;
        inputs.tasks = &tasks;
        inputs.dialogs = &dialogs;
        return std::make_unique<ThemeBuilderEditor>(std::move(inputs), ThemeBuilderEditor::startState(*settings));
    }
    void open() {
        // make_unique builds the new tab before the assignment destroys an old one; a test that
        // reopens resets tab first so that two never coexist.
        tab = std::make_unique<ThemeBuilderTab>(context(), nullptr, std::chrono::milliseconds(50));
        tab->resize(1000, 700);
        tab->show();
        settle();
    }
    // Until the model's work and what it started meanwhile has published.
    void settle() {
        // One idle check is not enough, since delivering a result can start further work; each
        // round waits for idle and then delivers events. A failed ASSERT leaves only this
        // function, not the calling test.
        for (int round = 0; round < 4; ++round) {
            ASSERT_TRUE(processEventsUntil([&] { return !tab->model().isWorking(); }));
            QCoreApplication::processEvents();
        }
    }

    template <typename T>
    T* find(const char* name) {
        return tab->findChild<T*>(name);
    }
    bool shown(const char* name) {
        auto* widget = find<QWidget>(name);
        // A widget that does not exist counts as not shown.
        return widget && widget->isVisibleTo(tab.get());
    }
    void click(const char* name) {
        auto* button = find<QAbstractButton>(name);
        ASSERT_NE(button, nullptr) << name;
        // Qt ignores click on a disabled button, so the button must be enabled for this to have an
        // effect.
        button->click();
        settle();
    }
    // An edit staff made to the draft.
    void editWelcomeTitle(const std::string& title) {
        Theme draft = tab->model().draft();
        draft.welcomeTitle = title;
        tab->model().setDraft(draft);
    }

    // Declared in order of dependence. Members are destroyed in reverse, so the settings file
    // outlives the settings and the writer that use it.
    FailingSettingsFile settingsFile;
    std::shared_ptr<AppSettings> settings;
    std::unique_ptr<SettingsWriter> writer;
    ScriptedDialogPresenter dialogs;
    std::unique_ptr<ThemeBuilderTab> tab;
};

}  // namespace mevo::testing
