/*
 * Shows a generation sheet in a real window and keeps the task behind it, so a test can work the
 * sheet while that task is unfinished. openProse and openTitle start the task, store it here and
 * return the sheet. The destructor closes a panel that is still open and then runs the stored
 * tasks to their end. Stores, server and network come from the space held inside.
 */
#pragma once
// A window over a generation space, in which the prose or the title sheet
// is opened as the chapter editor opens it.

#include "generation_fixture.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "screenshots.h"

#include "features/ai/presentation/chapter_prose_generation_sheet.h"
#include "features/ai/presentation/chapter_title_generation_sheet.h"
#include "l10n/localized_text.h"
#include "shell/app_panel.h"
#include "shell/app_sheet.h"
#include "shell/app_toast_service.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace quillory::ai::test {

struct SheetWindow {
    // Look and language come first so that they are set before any widget is built and are undone
    // after the window is gone. The space likewise outlives the window and the sheets in it.
    const quillory::test::ScopedProductLook look;
    const quillory::test::ScopedLanguage english{QStringLiteral("en")};
    GenerationSpace space;
    QWidget window;
    std::shared_ptr<const app::AppToastService> toasts =
        std::make_shared<const app::AppToastService>([this] { return &window; });
    std::optional<QCoro::Task<std::optional<QVariant>>> shown;
    std::optional<QCoro::Task<void>> proseShown;
    // Goes up by one each time the prose sheet asks for the editors to be flushed.
    int flushes = 0;

    SheetWindow() {
        window.resize(1000, 900);
        window.show();
    }
    ~SheetWindow() {
        // The panel has to be finished first: the stored tasks wait for it to close, so running
        // them with the sheet still open would not end.
        if (app::AppPanelLayer* layer = window.findChild<app::AppPanelLayer*>()) layer->finish(std::nullopt);
        if (shown) run(std::move(*shown));
        if (proseShown) run(std::move(*proseShown));
    }

    ChapterProseSheetServices proseServices() {
        ChapterProseSheetServices services;
        services.workspace = space.workspace();
        services.accessTokenReader = generationToken;
        services.toasts = toasts;
        services.network = space.network.get();
        services.flushEditors = [this](QString) -> QCoro::Task<void> {
            ++flushes;
            co_return;
        };
        return services;
    }
    ChapterProseGenerationSheet* openProse(const QString& chapterId) {
        proseShown.emplace(showChapterProseGenerationSheet(&window, chapterId, kGenWork, proseServices()));
        ChapterProseGenerationSheet* sheet = nullptr;
        // The sheet may not be there yet when the call returns, so the window is searched while
        // events go on. The result is null if no sheet appears in time.
        [[maybe_unused]] const bool found = QTest::qWaitFor([&] {
            sheet = window.findChild<ChapterProseGenerationSheet*>();
            return sheet != nullptr;
        });
        return sheet;
    }
    // Looks for the sheet itself, so it is also true before one has been opened.
    bool proseClosed() const { return window.findChild<ChapterProseGenerationSheet*>() == nullptr; }

    ChapterTitleGenerationSheet* openTitle(const QString& chapterId, std::function<void(QString)> onApplied) {
        ChapterTitleSheetServices services;
        services.repository = space.repository;
        services.accessTokenReader = generationToken;
        services.toasts = toasts;
        services.network = space.network.get();
        app::AppSheetConfig config;
        config.showHeader = false;
        config.maxWidth = 620;
        // Equal lower and upper fractions fix the height at 0.7, whatever the content needs.
        config.minHeightFraction = 0.7;
        config.maxHeightFraction = 0.7;
        config.contentKey = QStringLiteral("chapter-title-generation-sheet");
        ChapterTitleGenerationSheet* made = nullptr;
        // The builder writes to a local by reference and that local is returned right below, so
        // this relies on the panel's content being built before show() hands back its task.
        shown.emplace(app::AppSheet::show(app::AppSurfaceContext::of(&window), config,
                                          [&](app::AppPanel& panel) -> QWidget* {
                                              made = new ChapterTitleGenerationSheet(panel, kGenWork, chapterId,
                                                                                     onApplied, services);
                                              return made;
                                          }));
        return made;
    }

    template <class T = QWidget>
    T* find(const QString& name) const {
        return window.findChild<T*>(name);
    }
    QPushButton* button(const QString& name) const { return find<QPushButton>(name); }
    void grab(const QString& name) {
        // Lets pending layout and paint events run, so the picture shows the current state.
        QApplication::processEvents();
        window.grab().save(quillory::test::screenshotPath(QStringLiteral("ai/generation/") + name + QStringLiteral(".png")));
    }
};

inline QString keyText(const char* key, const l10n::TextArgs& args = {}) { return l10n::textOf(QString::fromLatin1(key), args); }

}  // namespace quillory::ai::test
