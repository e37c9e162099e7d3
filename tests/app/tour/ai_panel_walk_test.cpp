// The AI panel as an author in each language walks it through the real
// product against the development server: a book of the author's language
// opened in its chapter, a run refused while signed out (the banner offers
// the sign-in page), then, signed in, a continuation and a chapter analysis
// with their results. Every step keeps a picture in "screenshots/ai-walk-*";
// an English author meets no Chinese interface text on any of them.

#include "test_registry.h"

#include "english_page_check.h"
#include "fake_social_account_routes.h"
#include "open_panel.h"
#include "task_runner.h"
#include "tour_fixture.h"

#include "features/ai/presentation/ai_panel_sheet.h"
#include "features/ai/presentation/ai_status_banner.h"
#include "features/chapter_page/presentation/chapter_editor_content.h"
#include "features/chapter_page/presentation/library_chapter_editor_page.h"
#include "features/desktop/presentation/desktop_bookmark_bar.h"
#include "features/editor/presentation/editor_shell.h"
#include "features/editor/presentation/novel_ai_menu.h"
#include "features/settings/application/app_settings_notifier.h"
#include "features/settings/domain/app_settings_state.h"
#include "features/story/data/story_workspace_repository.h"
#include "features/user/application/user_session_notifier.h"
#include "l10n/app_language.h"
#include "platform/editor/view/editor_view.h"
#include "shell/app_panel.h"

#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace quillory;

// Each row runs against a product of its own. The tasks of open panels are kept as members,
// because a panel stays open across several helper calls, and cleanup can then drop them even when
// a check fails midway.
class AiPanelWalkTest : public QObject {
    Q_OBJECT

    // The panel of the action, opened from the chapter's AI menu and ready.
    ai::AiPanelSheet* openPanel(test::TourProduct& product, QWidget& workFrame, ai::AiFunctionType action) {
        chapter_page::LibraryChapterEditorPage* page = nullptr;
        // The QTRY macros leave the enclosing function with a plain return on failure, which does
        // not compile in one that returns a pointer. The lambda takes that return, and the null
        // check after it passes the failure on to the caller.
        [&] {
            QTRY_VERIFY((page = workFrame.findChild<chapter_page::LibraryChapterEditorPage*>()) != nullptr);
            QTRY_VERIFY(page->aiEnabled() && page->content() != nullptr);
        }();
        if (page == nullptr) return nullptr;
        // The author's caret at the end of the first paragraph, where a continuation goes.
        editor::EditorShell* shell = nullptr;
        [&] {
            QTRY_VERIFY((shell = workFrame.findChild<editor::EditorShell*>(QStringLiteral("chapterEditorShell"))) !=
                        nullptr);
        }();
        if (shell == nullptr) return nullptr;
        editor::EditorState& text = shell->view().state();
        // Path {0} is the first block, and its text length is the offset just behind its last
        // character. In the English row that paragraph has 46 characters, so the caret goes to 46.
        text.setSelection(editor::Selection::collapsed({0}, text.document().nodeAt({0}).textLength()));
        shell->view().setFocus();
        // Stored and not awaited: the task is expected to finish only once the panel closes, so
        // waiting here would keep the steps below from ever reaching the sheet.
        running_.emplace(editor::NovelAiMenu::runAction(page->content()->aiMenuContext(), action));
        ai::AiPanelSheet* sheet = nullptr;
        [&] {
            QTRY_VERIFY((sheet = product.find<ai::AiPanelSheet>(QStringLiteral("aiPanelSheet"))) != nullptr);
            // Three times the usual five seconds of QTRY_VERIFY, since getting ready may involve
            // the server.
            QTRY_VERIFY_WITH_TIMEOUT(sheet->controller().snapshot().phase == ai::AiSessionPhase::ready, 15000);
            // Lets the pages settle, so that the picture taken next does not catch them in motion.
            QTRY_VERIFY(product.pagesAtRest());
        }();
        return sheet;
    }

    // The picture, its legibility and, for an English author, no Chinese on the panel.
    void step(test::TourProduct& product, ai::AiPanelSheet& sheet, const QString& name) {
        // The picture covers the whole window. An empty string means there is nothing to complain
        // about; any other text becomes the failure message.
        QString seen = product.step(product.window(), name);
        QVERIFY2(seen.isEmpty(), qPrintable(seen));
        if (language_ != u"en") return;
        // Only the sheet is searched, not the window around it. The step's name goes in front of
        // the problems, so a failure can be matched to its picture.
        const QStringList problems = test::englishPageProblems(sheet);
        QVERIFY2(problems.isEmpty(), qPrintable(name + u": "_qs + problems.join(u"; "_qs)));
    }

    // Closes a panel opened by openPanel, and returns only after its task has finished and its
    // layer is gone, so that the next panel starts from a quiet window.
    void closePanel(test::TourProduct& product, ai::AiPanelSheet& sheet) {
        // Has to be fetched before the sheet is rejected, while the panel can still be found. The
        // QPointer turns null by itself if the layer is deleted meanwhile.
        const QPointer<app::AppPanelLayer> layer = test::openPanel(product.window());
        sheet.reject();
        QTRY_VERIFY(running_ && running_->isReady());
        // Empties the slot only after the task is ready; the next openPanel fills it again.
        running_.reset();
        QTRY_VERIFY(test::TourProduct::panelGone(layer));
    }

private Q_SLOTS:
    // One row per interface language. The text is Markdown with a blank line in the middle, which
    // gives two paragraphs and so a first one to place the caret in.
    void walksTheAiPanelAsAnAuthor_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("chapterTitle");
        QTest::addColumn<QString>("text");
        QTest::newRow("en") << u"en"_qs << u"The Lamp at Dusk"_qs << u"The Pier"_qs
                            << u"Luo waited at the pier while the rain came in.\n\nThe ferry was late again, "
                               u"and the lamp above the harbour flickered twice before it held."_qs;
        QTest::newRow("zh") << u"zh"_qs << u"雪夜"_qs << u"风起"_qs
                            << u"他推开门，雪已经积了很厚。\n\n码头上的灯闪了两下，终于亮稳了。"_qs;
    }
    void walksTheAiPanelAsAnAuthor() {
        QFETCH(QString, language);
        QFETCH(QString, title);
        QFETCH(QString, chapterTitle);
        QFETCH(QString, text);
        // Kept for step, which applies the check for Chinese text to the English row alone.
        language_ = language;
        // Held in a member, so that cleanup can shut the product down after any of the early
        // returns below.
        product_ = std::make_unique<test::TourProduct>(QStringLiteral("ai-walk-%1/").arg(language),
                                                       test::TourSeed::developmentServer);
        test::TourProduct& product = *product_;
        product.start();
        // A failed check inside a called function returns from that function only, so the test has
        // to ask for itself whether to go on. The same holds after each helper call below.
        if (QTest::currentTestFailed()) return;
        product.passOnboarding();
        if (QTest::currentTestFailed()) return;
        test::run(product.root().settingsHolder().updateLocaleSetting(
            language == u"en" ? settings::AppLocaleSetting::En : settings::AppLocaleSetting::Zh));
        // The setting was saved above, but the interface may follow later. Waiting for the
        // language keeps the pictures from showing the old one.
        QTRY_COMPARE_WITH_TIMEOUT(l10n::AppLanguage::current().canonicalLanguage(), language, 15000);
        QTRY_VERIFY(product.find<desktop::DesktopBookmarkBar>(QStringLiteral("desktop-bookmark-bar")) != nullptr);

        const auto workspace = product.root().registry()->get<story::StoryWorkspaceRepository>();
        library::NouvraWorkDraft draft;
        draft.title = title;
        const library::NouvraWork work = test::run(workspace->createWork(draft));
        const library::NouvraChapter chapter = test::run(workspace->addChapter(chapterTitle, work.id));
        // The text is stored before the route opens the chapter, so the editor finds both
        // paragraphs when it loads.
        test::run(workspace->saveChapterMarkdownDocument(chapter.id, text));
        product.root().router()->go(QStringLiteral("/library/work/%1/chapter/%2").arg(work.id, chapter.id));
        QWidget* workFrame = nullptr;
        // The frame carries the id of the work in its name, so it is the new book that is found
        // here.
        QTRY_VERIFY((workFrame = product.find<QWidget>(QStringLiteral("desktop-workspace-frame-") + work.id)) !=
                    nullptr);

        // Signed out: the run is refused and the banner offers the sign-in page.
        ai::AiPanelSheet* sheet = openPanel(product, *workFrame, ai::AiFunctionType::continueWriting);
        if (sheet == nullptr) return;
        step(product, *sheet, QStringLiteral("ai-01-ready-signed-out"));
        if (QTest::currentTestFailed()) return;
        // The run returns although it is refused; the refusal shows in the banner, which the next
        // lines wait for.
        test::run(sheet->startRun());
        ai::AiStatusBanner* banner = nullptr;
        QTRY_VERIFY((banner = sheet->findChild<ai::AiStatusBanner*>(QStringLiteral("aiPanelErrorBanner"))) != nullptr);
        QVERIFY(banner->actionButton() != nullptr);
        QTRY_VERIFY(product.pagesAtRest());
        step(product, *sheet, QStringLiteral("ai-02-signed-out-refusal"));
        if (QTest::currentTestFailed()) return;
        closePanel(product, *sheet);
        if (QTest::currentTestFailed()) return;

        const QString email = json::toQString(test::developmentUser().at("email").get<std::string>());
        QVERIFY(test::run(user::userSessionProvider().signInWithPassword(email, QStringLiteral("pw"))));
        // The page work goes on only when the session itself says it is signed in, as the next run
        // depends on that.
        QTRY_VERIFY(user::userSessionProvider().state().isAuthenticated());

        // A continuation, streamed and shown for review.
        sheet = openPanel(product, *workFrame, ai::AiFunctionType::continueWriting);
        if (sheet == nullptr) return;
        step(product, *sheet, QStringLiteral("ai-03-continue-ready"));
        if (QTest::currentTestFailed()) return;
        test::run(sheet->startRun());
        // Reaching the review phase means the run has delivered its result and the panel waits for
        // the author's decision.
        QTRY_VERIFY_WITH_TIMEOUT(sheet->controller().snapshot().phase == ai::AiSessionPhase::reviewing, 15000);
        QTRY_VERIFY(product.pagesAtRest());
        step(product, *sheet, QStringLiteral("ai-04-continue-result"));
        if (QTest::currentTestFailed()) return;
        closePanel(product, *sheet);
        if (QTest::currentTestFailed()) return;

        // A chapter analysis, opened as the chapter's detail sheet opens it, its result laid out for review.
        ai::AiPanelRequest analysis;
        // This request names the chapter and the work directly, so no caret is needed and
        // openPanel, which goes through the editor's menu, is not used.
        analysis.chapterId = chapter.id;
        analysis.anchor = workFrame;
        analysis.repository = workspace;
        analysis.action = ai::AiFunctionType::analyzeChapter;
        analysis.workId = work.id;
        // The task is kept for the same reason as in openPanel, but in a member of its own, as it
        // yields an acceptance where the menu's task yields nothing.
        analysing_.emplace(product.root().registry()->get<ai::AiPanelService>()->show(std::move(analysis)));
        QTRY_VERIFY((sheet = product.find<ai::AiPanelSheet>(QStringLiteral("aiPanelSheet"))) != nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(sheet->controller().snapshot().phase == ai::AiSessionPhase::ready, 15000);
        QTRY_VERIFY(product.pagesAtRest());
        test::run(sheet->startRun());
        QTRY_VERIFY_WITH_TIMEOUT(sheet->controller().snapshot().phase == ai::AiSessionPhase::reviewing, 15000);
        QTRY_VERIFY(product.pagesAtRest());
        step(product, *sheet, QStringLiteral("ai-05-analysis-result"));
        if (QTest::currentTestFailed()) return;
        // Repeats the steps of closePanel, which cannot serve here: it waits for running_, and
        // that is empty by now.
        const QPointer<app::AppPanelLayer> layer = test::openPanel(product.window());
        sheet->reject();
        QTRY_VERIFY(analysing_->isReady());
        analysing_.reset();
        QTRY_VERIFY(test::TourProduct::panelGone(layer));
    }

    // Qt Test calls this after every row, also a failed one. The tasks go first, because they
    // belong to panels of the product; then the product is shut down and only after that deleted.
    void cleanup() {
        running_.reset();
        analysing_.reset();
        // Nothing to shut down if the row ended before the product was created.
        if (!product_) return;
        product_->shutdown();
        product_.reset();
    }

private:
    QString language_;
    // Empty while no panel from the AI menu is open.
    std::optional<QCoro::Task<void>> running_;
    std::optional<QCoro::Task<std::optional<ai::AiPanelAcceptance>>> analysing_;
    std::unique_ptr<test::TourProduct> product_;
};

QUILLORY_TEST_CLASS(AiPanelWalkTest)
#include "ai_panel_walk_test.moc"
