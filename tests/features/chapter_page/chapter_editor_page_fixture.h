/*
 * Puts a chapter editor page into a widget window and hands tests the objects it talks to, so they
 * can act as the user and look at the results. A test adds a chapter through the space, passes
 * arguments() to open(), waits for the editor and then types, or reads toasts and panels. Timers,
 * the barrier and the reader store all run on the space's hand-driven time. The page keeps loading
 * after open() returns, so the helpers that reach into its content need waitForEditor() first.
 */
#pragma once
// A chapter editor page over the real library in a window of its own, with
// a navigator that records where the page went and toasts that stay.

#include "chapter_editor_fixture.h"

#include "features/ai/data/ai_prompt_config_store.h"
#include "features/cloud_backup/application/cloud_backup_editor_registry.h"
#include "features/editor/presentation/editor_shell.h"
#include "features/chapter_page/presentation/chapter_editor_content.h"
#include "features/chapter_page/presentation/library_chapter_editor_page.h"
#include "features/reader/data/reader_local_state_repository.h"
#include "features/settings/application/app_settings_notifier.h"
#include "platform/editor/view/editor_view.h"
#include "shell/app_clipboard_service.h"
#include "shell/app_navigator.h"
#include "shell/app_panel.h"
#include "shell/app_toast_service.h"
#include "shell/toast_overlay.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

namespace quillory::chapter_page_test {

// Holds the last copied text in memory, and readText() gives nullopt until something was copied.
// readContent() ignores that text and returns empty content each time.
class PageClipboard final : public app::AppClipboardService {
public:
    QCoro::Task<std::optional<QString>> readText() override { co_return copied; }
    QCoro::Task<app::AppClipboardContent> readContent() override { co_return app::AppClipboardContent{}; }
    QCoro::Task<void> copyText(QString text) override {
        copied = text;
        co_return;
    }
    std::optional<QString> copied;
};

class RecordingNavigator final : public app::AppNavigator {
public:
    bool canPop() const override { return poppable; }
    // Only counts the request: no page is closed, and the answer is true even when poppable is
    // false. Tests can therefore go on looking at a page that asked to leave.
    bool pop(const QVariant& = {}) override {
        ++pops;
        return true;
    }
    bool maybePop() override { return pop(); }
    void go(const QString& location) override { locations << location; }

    bool poppable = true;
    int pops = 0;
    QStringList locations;
};

// A page over the real library in its own window.
struct PageSpace {
    // Declared first because the reader store below is built from its database and clock. Members
    // are destroyed in reverse order, so the space also outlives the rest.
    EditorSpace space;
    std::shared_ptr<PageClipboard> clipboard = std::make_shared<PageClipboard>();
    std::shared_ptr<settings::AppSettingsNotifier> settings = std::make_shared<settings::AppSettingsNotifier>();
    std::shared_ptr<cloud_backup::CloudBackupEditorRegistry> registry =
        std::make_shared<cloud_backup::CloudBackupEditorRegistry>();
    RecordingNavigator navigator;
    QWidget window;
    QVBoxLayout* layout = new QVBoxLayout(&window);
    QPointer<chapter_page::LibraryChapterEditorPage> page;
    // The store the reader shares, over the same database.
    std::shared_ptr<reader::ReaderLocalStateRepository> readerState =
        std::make_shared<reader::DatabaseReaderLocalStateRepository>(space.db, space.time.clock);
    // Toasts stay until the test ends.
    std::shared_ptr<const app::AppToastService> toast = std::make_shared<app::AppToastService>(
        [this] { return &window; }, [](QObject*, std::chrono::milliseconds, std::function<void()>) {});

    PageSpace() { window.resize(1000, 700); }
    // A page closed dirty saves detached, with the repository, which reads
    // this fixture's clock and files: wait until it lets go.
    ~PageSpace() {
        // A page that was never opened, or is already gone, gives a null pointer here, which
        // delete accepts. A use count of 1 means that only this fixture still holds the
        // repository.
        delete page.data();
        [[maybe_unused]] const bool released =
            QTest::qWaitFor([this] { return space.workspace.use_count() == 1; }, 20000);
    }

    void setAutosave(bool enabled) {
        // Copies the current settings and changes this one flag, so whatever else a test has set
        // stays as it was.
        settings->seed(nullptr, settings->value().copyWith({.autosaveEnabled = enabled}));
    }

    chapter_page::LibraryChapterEditorPageArguments arguments(const QString& chapterId, bool withRegistry = true) {
        chapter_page::LibraryChapterEditorPageArguments arguments;
        arguments.repository = space.workspace;
        arguments.clipboard = clipboard;
        arguments.workId = QStringLiteral("w");
        arguments.chapterId = chapterId;
        if (withRegistry) arguments.cloudBackupRegistry = registry;
        return arguments;
    }

    // A parent passed in must already have a layout, since the page is added to it. The page
    // member follows the latest page opened, and that is the one the destructor deletes.
    chapter_page::LibraryChapterEditorPage& open(chapter_page::LibraryChapterEditorPageArguments arguments,
                                            QWidget* parent = nullptr,
                                            std::function<void(chapter_page::LibraryChapterEditorPageServices&)> with = {}) {
        chapter_page::LibraryChapterEditorPageServices services;
        services.toast = toast;
        services.readerState = readerState;
        services.clock = &space.time.clock;
        services.settings = settings;
        services.sessions = space.sessions;
        services.loadAiEnabled = [this] { return ai::AiPromptConfigStore(space.db).loadAiEnabled(); };
        services.navigator = [this] { return &navigator; };
        services.timers = chapter_page::ChapterEditorTimers{.debounce = &space.time, .delays = &space.time,
                                                       .clock = &space.time.clock};
        services.barrierTimer = &space.time;
        // Runs after the defaults are filled in and before the services move into the page, so a
        // test can replace any of them or add hooks.
        if (with) with(services);
        page = new chapter_page::LibraryChapterEditorPage(std::move(arguments), std::move(services),
                                            parent != nullptr ? parent : &window);
        (parent != nullptr ? parent->layout() : layout)->addWidget(page);
        window.show();
        return *page;
    }

    // The editor is up once the body built its shell.
    bool waitForEditor() {
        // Page, content and shell are tested in this order because each is reached through the one
        // before it.
        return QTest::qWaitFor([this] { return page && page->content() && page->content()->shell(); }, 20000);
    }
    editor::EditorState& editorState() { return *page->content()->state().editorState(); }
    // Puts the caret at the end of the first block, so the text is appended there: "甲" typed into
    // a chapter "起" gives "起甲". sendEvent() delivers at once, so the edit has been handed to the
    // view on return.
    void type(const QString& text) {
        editor::EditorView& view = page->content()->shell()->view();
        view.setFocus();
        editorState().setSelection(editor::Selection::collapsed({0}, editorState().document().nodeAt({0}).textLength()));
        // Chinese text arrives as an input method's commit.
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(&view, &commit);
    }
    bool settle() { return EditorSpace::settle(page->content()->state()); }

    // Collects the titles of the cards of one kind, and skips a card without a title label.
    QStringList toasts(app::ToastKind kind) const {
        QStringList titles;
        for (const app::ToastCard* card : window.findChildren<app::ToastCard*>()) {
            if (card->kind() != kind) continue;
            if (const auto* title = card->findChild<QLabel*>(QStringLiteral("toastTitle"))) titles << title->text();
        }
        return titles;
    }
    // The open panel of the window, if any.
    app::AppPanelLayer* openPanel() const {
        // A finished layer can still be a child of the window, so finding one does not prove that
        // a panel is open.
        for (app::AppPanelLayer* layer : window.findChildren<app::AppPanelLayer*>()) {
            if (!layer->isFinished()) return layer;
        }
        return nullptr;
    }
};

}  // namespace quillory::chapter_page_test
