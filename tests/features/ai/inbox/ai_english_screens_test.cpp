/*
 * Opens the AI screens one by one in English, over an English chapter and a fake server, and fails
 * if a Han character or full-width mark is left in the interface text. The fixture sets up the
 * language, database, server and window, and each of its screen methods drives one screen to the
 * wanted state and returns its widget, or null when a wait times out. The test then walks that
 * widget's tree and collects the offending texts. Work still running when a screen is returned is
 * kept in the fixture, whose destructor ends it in a fixed order.
 */
#include "test_registry.h"

#include "inbox_fixture.h"
#include "ai_gateway_events.h"
#include "fake_quillory_server.h"
#include "open_panel.h"
#include "scoped_language.h"

#include "core/api_base_url_resolver.h"
#include "features/ai/application/whole_book_analysis_preflight_service.h"
#include "features/ai/domain/whole_book_run_errors.h"
#include "features/ai/presentation/ai_context_preview.h"
#include "features/ai/presentation/ai_inbox_page.h"
#include "features/ai/presentation/ai_panel_sheet.h"
#include "features/ai/presentation/ai_streaming_text.h"
#include "features/ai/presentation/chapter_analysis_review_dialog.h"
#include "features/ai/presentation/whole_book_analysis_sheets.h"
#include "shared/cards/wrapped_text.h"
#include "shell/app_panel.h"
#include "shell/app_sheet.h"
#include "shell/app_toast_service.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTest>
#include <QVBoxLayout>

using namespace quillory;
using namespace quillory::ai;
using namespace quillory::ai::adoptiontest;
using quillory::test::FakeQuilloryServer;

namespace ai_english_screens_test {

// Saved as the chapter's text and also used as the panel's selection. The evidence quote "in the
// rain" has to stay a part of it.
const QString kEnglishChapter = QStringLiteral("Luo opened the door and saw Su standing in the rain.");

// Every text a reader sees on the screen that holds a Han character: labels,
// buttons, tool tips and field hints. The author's own words here are English.
QStringList hanTextsOf(QWidget* root) {
    // Besides the ideographs, the ranges take in CJK punctuation, full-width forms and the
    // katakana middle dot, so an English label that kept a full-width colon or a 【 bracket is
    // reported as well.
    static const QRegularExpression han(QStringLiteral("[\\x{3400}-\\x{4DBF}\\x{4E00}-\\x{9FFF}\\x{3000}-\\x{303F}"
                                                       "\\x{FF00}-\\x{FF65}\\x{30FB}]"));
    QStringList found;
    const auto check = [&](const QString& where, const QString& text) {
        if (text.contains(han)) found << where + u'=' + text;
    };
    // A child of a hidden container does not count as hidden itself, so the parents are walked up
    // to the root. The root is left out of the walk, and isHidden is used rather than isVisible so
    // that only widgets hidden on purpose are skipped, whatever the state of the window.
    const auto hidden = [root](QWidget* widget) {
        for (QWidget* at = widget; at != nullptr && at != root; at = at->parentWidget()) {
            if (at->isHidden()) return true;
        }
        return false;
    };
    // The search covers descendants at any depth but not the root, so a tool tip set on the
    // returned widget itself is not looked at.
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        if (hidden(widget)) continue;
        const QString name = widget->objectName();
        if (auto* label = qobject_cast<QLabel*>(widget)) check(name, label->text());
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) check(name, button->text());
        if (auto* line = qobject_cast<QLineEdit*>(widget)) check(name, line->placeholderText());
        if (auto* field = qobject_cast<QPlainTextEdit*>(widget)) check(name, field->placeholderText());
        // These two draw their own text and are not labels, so they need their own casts. A new
        // kind of text widget goes unnoticed here until it gets a line too.
        if (auto* shaped = qobject_cast<cards::WrappedText*>(widget)) check(name, shaped->text());
        if (auto* streamed = qobject_cast<AiStreamingText*>(widget)) check(name, streamed->text());
        check(name + QStringLiteral("(tip)"), widget->toolTip());
    }
    return found;
}

// An English book shown in English over the fake gateway.
struct EnglishScreens {
    // Declared first, so English is in force before the other members are built and until they are
    // gone.
    quillory::test::ScopedLanguage english{QStringLiteral("en")};
    HistorySpace space;
    FakeQuilloryServer server;
    QWidget window;
    std::shared_ptr<const app::AppToastService> toasts =
        std::make_shared<const app::AppToastService>([this] { return &window; });
    // The tasks outlive the method that starts them, because each one ends only when its sheet,
    // dialog or stream does. The destructor runs them to their end.
    std::optional<QCoro::Task<std::optional<QVariant>>> shown;
    std::optional<QCoro::Task<void>> reviewing;
    std::optional<QCoro::Task<void>> streaming;

    EnglishScreens() {
        installApiBaseUrlResolver([this] { return server.apiBaseUrl(); });
        // The chapter must hold the English text before a proposal quotes it or a panel reads it.
        run(space.repository.saveChapterMarkdown(space.chapterId, kEnglishChapter));
        window.resize(1000, 1000);
        // The inbox page is added to this layout later, so the window needs one from the start.
        new QVBoxLayout(&window);
        window.show();
    }
    ~EnglishScreens() {
        // The order matters. A held stream part has to be released before the streaming task can
        // end, and the open panels have to be finished before the tasks that wait for their
        // results are run. Awaiting any of them earlier would block.
        server.releaseHeld();
        if (streaming) run(std::move(*streaming));
        while (app::AppPanelLayer* layer = quillory::test::openPanel(window)) layer->finish(std::nullopt);
        if (shown) run(std::move(*shown));
        if (reviewing) run(std::move(*reviewing));
        // The installed resolver captures this fixture, so it is replaced before the server goes
        // away.
        installApiBaseUrlResolver({});
    }

    Json englishEvidence() { return space.evidence(QStringLiteral("in the rain")); }
    // Saves one proposal of each of three shapes: a character, the chapter's summary and an event.
    // Braced lists are evaluated left to right, so the proposals are stored in the same order as
    // the ids returned.
    QStringList proposeAFew() {
        Json character = Json::object();
        character["mode"] = "character_block_create";
        character["blockKind"] = "character";
        character["title"] = "Luo";
        character["summary"] = "A quiet keeper";
        character["payload"] = Json{{"tags", {"keeper"}}};
        character["evidence"] = englishEvidence();
        Json meta = Json{{"mode", "chapter_meta"}, {"summary", "Luo meets Su in the rain."}};
        Json event = Json::object();
        event["mode"] = "block_create";
        event["blockKind"] = "event";
        event["title"] = "The meeting";
        event["summary"] = "They meet at the door.";
        event["evidence"] = englishEvidence();
        return {space.propose(std::move(character), QStringLiteral("character")),
                space.propose(std::move(meta), QStringLiteral("chapter"), space.chapterId),
                space.propose(std::move(event))};
    }

    // Opens the panel and waits for the ready phase. With reviewed set, it goes on to run the
    // action against a queued reply and waits for the reviewing phase.
    QWidget* aiPanel(bool reviewed, AiFunctionType action = AiFunctionType::polish) {
        AiPanelSheetServices services;
        services.toasts = toasts;
        services.accessTokenReader = []() -> QCoro::Task<std::optional<QString>> {
            co_return std::optional<QString>(QStringLiteral("jwt-1"));
        };
        AiPanelRequest request;
        request.chapterId = space.chapterId;
        request.anchor = &window;
        request.action = action;
        request.workId = kWork;
        request.selectedText = kEnglishChapter;
        request.inputTargets = {AiPanelInputTarget{AiPanelInputScope::paragraph, kEnglishChapter, {}}};
        // The repository belongs to the fixture's space, so the shared pointer gets a deleter that
        // does nothing.
        auto story = std::shared_ptr<story::StoryRepository>(&space.repository, [](story::StoryRepository*) {});
        // A guarded pointer, so the waits below see null instead of a dangling address if the
        // sheet is destroyed while events are processed.
        QPointer<AiPanelSheet> sheet;
        app::AppSheetConfig config;
        config.showHeader = false;
        shown.emplace(app::AppSheet::show(app::AppSurfaceContext::of(&window), config,
                                          [&, story, request, services](app::AppPanel& panel) {
                                              auto* made = new AiPanelSheet(panel, story, request, services);
                                              sheet = made;
                                              return made;
                                          }));
        if (!QTest::qWaitFor([&] { return sheet && sheet->controller().snapshot().phase == AiSessionPhase::ready; })) {
            return nullptr;
        }
        if (!reviewed) return sheet;
        // The next-hint action gets a numbered list of three, which gives the candidates screen
        // several entries to show. Other actions get a single sentence.
        const QString answer = action == AiFunctionType::nextHint
                                   ? QStringLiteral("1. The rain stopped.\n2. The door opened.\n3. The lamp went out.")
                                   : QStringLiteral("Luo opened the door.");
        const QList<QByteArray> pieces{quillory::test::aigateway::chunkEvent(answer),
                                       quillory::test::aigateway::doneEvent()};
        // Queued before the run starts, so that the reply is there when the request arrives.
        server.enqueue(QStringLiteral("POST"), QStringLiteral("/ai/text/stream"),
                       FakeQuilloryServer::eventStream(quillory::test::aigateway::parts(pieces)));
        run(sheet->startRun());
        if (!QTest::qWaitFor([&] { return sheet && sheet->controller().snapshot().phase == AiSessionPhase::reviewing; })) {
            return nullptr;
        }
        return sheet;
    }

    // The panel with its context preview opened: the block names and excerpts.
    QWidget* contextPreview() {
        // The preview shows names out of the database, so the work and its chapters get English
        // ones before the panel reads them. Otherwise Han text in the content could fail a check
        // meant for the interface.
        run(space.db->execute(
            QStringLiteral("UPDATE story_works SET title = ?, summary = ? WHERE id = ?"),
            database::sqlArgs(QStringLiteral("The Lamp-Keeper"), QStringLiteral("A keeper waits."), kWork)));
        run(space.db->execute(QStringLiteral("UPDATE story_chapters SET title = ? WHERE work_id = ?"),
                              database::sqlArgs(QStringLiteral("The Door"), kWork)));
        QWidget* sheet = aiPanel(false, AiFunctionType::continueWriting);
        if (sheet == nullptr) return nullptr;
        auto* header = sheet->findChild<AiContextPreviewHeader*>();
        if (header == nullptr) return nullptr;
        // The rows appear only after the header is opened, so the method waits for the first one.
        header->click();
        if (!QTest::qWaitFor(
                [&] { return sheet->findChild<QWidget*>(QStringLiteral("aiContextRow")) != nullptr; })) {
            return nullptr;
        }
        return sheet;
    }

    // A polish whose first candidate has begun to arrive and whose end is held.
    QWidget* streamingPanel() {
        auto* sheet = qobject_cast<AiPanelSheet*>(aiPanel(false));
        if (sheet == nullptr) return nullptr;
        // The chunk stops in the middle of the second marker. The 【 bracket is one of the
        // characters the check reports, so both the whole marker and the cut one must be kept out
        // of the streamed text.
        QList<FakeQuilloryServer::StreamPart> pieces =
            quillory::test::aigateway::parts({quillory::test::aigateway::chunkEvent(
                QStringLiteral("【Candidate 1】\nLuo opened the door.\n【Cand"))});
        pieces.append({quillory::test::aigateway::doneEvent(), {}, true});
        server.enqueue(QStringLiteral("POST"), QStringLiteral("/ai/text/stream"),
                       FakeQuilloryServer::eventStream(pieces));
        // Started but not awaited: the run cannot finish while the last part is held, and waiting
        // for it here would never return.
        streaming.emplace(sheet->startRun());
        if (!QTest::qWaitFor([&] {
                auto* text = sheet->findChild<AiStreamingText*>(QStringLiteral("aiPanelStreamingText"));
                return text != nullptr && text->text().contains(QStringLiteral("Luo opened"));
            })) {
            return nullptr;
        }
        return sheet;
    }

    QWidget* reviewDialog() {
        const QStringList ids = proposeAFew();
        // The task lasts as long as the dialog is open, so it is stored and the dialog is looked
        // up in the window instead. The callback has nothing to do in this test.
        reviewing.emplace(showChapterAnalysisReviewDialog(
            &window, [](QString, QString) -> QCoro::Task<void> { co_return; }, space.repository, ids));
        ChapterAnalysisReviewDialog* dialog = nullptr;
        if (!QTest::qWaitFor([&] {
                dialog = window.findChild<ChapterAnalysisReviewDialog*>();
                // A dialog that is still loading has not built its content, and checking it then
                // would prove little.
                return dialog != nullptr && !dialog->isLoading();
            })) {
            return nullptr;
        }
        return dialog;
    }

    QWidget* inbox() {
        proposeAFew();
        AiInboxPageInputs inputs;
        // Shares no ownership: the pointer has an empty owner and refers to the service inside the
        // fixture's space.
        inputs.service = std::shared_ptr<AnalysisHistoryService>(std::shared_ptr<void>(), &space.service);
        inputs.workId = kWork;
        auto* page = new AiInboxPage(std::move(inputs), &window);
        window.layout()->addWidget(page);
        run(page->loaded());
        return page;
    }

    // Common path for the whole-book screens. The content callback builds the widget once the
    // panel exists, and the method returns it when it is visible, or null on a timeout.
    QWidget* bookSheet(const std::function<QWidget*(app::AppPanel&)>& content) {
        QPointer<QWidget> made;
        shown.emplace(showWholeBookSheet(&window, WholeBookSheet::result, WholeBookStrings{false},
                                         [&made, content](app::AppPanel& panel) {
                                             QWidget* built = content(panel);
                                             made = built;
                                             return built;
                                         }));
        if (!QTest::qWaitFor([&] { return made && made->isVisible(); })) return nullptr;
        return made;
    }
    QWidget* bookPreflight() {
        WholeBookAnalysisPreflight preflight;
        preflight.workTitle = QStringLiteral("The Lamp-Keeper");
        preflight.totalChapters = 9;
        // Nine chapters but only eight titles, so the sheet is also shown with fewer titles than
        // chapters to analyze.
        for (int i = 1; i <= 9; ++i) preflight.toAnalyzeChapterIds << QString::number(i);
        for (int i = 1; i <= 8; ++i) preflight.toAnalyzeChapterTitles << QStringLiteral("Chapter %1").arg(i);
        preflight.estimatedDuration = std::chrono::minutes(4);
        return bookSheet([preflight](app::AppPanel& panel) {
            return new WholeBookAnalysisPreflightSheet(preflight, false, WholeBookAnalysisOptions::standard(), panel);
        });
    }
    // The preview the preflight builds over this book, its warnings and chapter labels included.
    QWidget* builtBookPreflight() {
        run(space.db->execute(QStringLiteral("UPDATE story_chapters SET title = ?, word_count = ? WHERE work_id = ?"),
                              database::sqlArgs(QStringLiteral("The Door"), 2000, kWork)));
        // The service is a temporary that lives to the end of this statement, so the build has to
        // be run to its end here.
        const WholeBookAnalysisPreflight preflight =
            run(WholeBookAnalysisPreflightService(space.repository, space.runs).build(kWork));
        // Without a warning and a chapter title the screen would pass with the very texts it is
        // meant to cover missing, so that counts as a failure.
        if (preflight.warnings.isEmpty() || preflight.toAnalyzeChapterTitles.isEmpty()) return nullptr;
        return bookSheet([preflight](app::AppPanel& panel) {
            return new WholeBookAnalysisPreflightSheet(preflight, false, WholeBookAnalysisOptions::standard(), panel);
        });
    }
    // The message can be replaced because a retry puts a sentence there in place of the chapter's
    // name.
    QWidget* bookProgress(const QString& message = QStringLiteral("Chapter 3")) {
        WholeBookAnalysisProgress progress;
        progress.totalChapters = 9;
        progress.completedChapters = 3;
        progress.phase = WholeBookAnalysisPhase::chapterAnalysis;
        progress.currentChapterTitle = QStringLiteral("Chapter 3");
        progress.message = message;
        // The view refers to the holder without owning it, so the holder has to live at least as
        // long as the view.
        auto holder = std::make_shared<WholeBookProgressHolder>(progress);
        return bookSheet([holder](app::AppPanel&) {
            auto* view = new WholeBookProgressView(*holder, WholeBookStrings{false}, [] {}, [] {});
            // The holder goes with the view.
            QObject::connect(view, &QObject::destroyed, [holder] {});
            return view;
        });
    }
    QWidget* bookResult() {
        WholeBookAnalysisRunResult result;
        result.status = WholeBookAnalysisRunStatus::paused;
        result.metrics.analyzedChapters = 3;
        result.metrics.failedChapters = 1;
        // The failure carries a code and a kind, so the result view has a failed chapter to report
        // as well as the counts.
        result.failures.push_back({QStringLiteral("Chapter 2"), QStringLiteral("upstream_error"),
                                   WholeBookAnalysisFailureKind::chapter});
        return bookSheet([result](app::AppPanel& panel) {
            return new WholeBookResultView(result, WholeBookStrings{false}, {}, panel);
        });
    }
};

}  // namespace ai_english_screens_test

using namespace ai_english_screens_test;

class AiEnglishScreensTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The row name is also the value that picks the screen, so a new screen needs the same
    // spelling here and in the test body.
    void anEnglishScreenShowsNoHanOutsideTheContent_data() {
        QTest::addColumn<QString>("screen");
        for (const char* screen :
             {"ai panel, ready", "ai panel, context preview", "ai panel, streaming", "ai panel, reviewing",
              "ai panel, candidates", "review dialog", "inbox", "book preflight", "book preflight, built",
              "book progress", "book progress, a retry", "book result"}) {
            QTest::newRow(screen) << QString::fromLatin1(screen);
        }
    }
    void anEnglishScreenShowsNoHanOutsideTheContent() {
        QFETCH(QString, screen);
        // Lives on the stack so that a failed check, which returns early, still closes the panels
        // and ends the tasks. The widget pointer below belongs to its window.
        EnglishScreens screens;
        QWidget* shown = nullptr;
        if (screen == u"ai panel, ready") shown = screens.aiPanel(false);
        if (screen == u"ai panel, context preview") shown = screens.contextPreview();
        if (screen == u"ai panel, streaming") shown = screens.streamingPanel();
        if (screen == u"ai panel, reviewing") shown = screens.aiPanel(true);
        if (screen == u"ai panel, candidates") shown = screens.aiPanel(true, AiFunctionType::nextHint);
        if (screen == u"review dialog") shown = screens.reviewDialog();
        if (screen == u"inbox") shown = screens.inbox();
        if (screen == u"book preflight") shown = screens.bookPreflight();
        if (screen == u"book preflight, built") shown = screens.builtBookPreflight();
        if (screen == u"book progress") shown = screens.bookProgress();
        // The message is built by the same function the application offers for it, with an error
        // code as input, so its wording is checked in English too.
        if (screen == u"book progress, a retry") {
            shown = screens.bookProgress(wholeBookRetryMessage(2, QStringLiteral("upstream_timeout"), 1));
        }
        if (screen == u"book result") shown = screens.bookResult();
        // Null means that a step of the screen timed out, or that the row name matched none of the
        // cases above.
        QVERIFY(shown != nullptr);
        const QStringList han = hanTextsOf(shown);
        // The failure message lists each find as name=text, which leads straight to the widget.
        QVERIFY2(han.isEmpty(), qPrintable(han.join(QStringLiteral(" | "))));
    }
};

QUILLORY_TEST_CLASS(AiEnglishScreensTest)
#include "ai_english_screens_test.moc"
