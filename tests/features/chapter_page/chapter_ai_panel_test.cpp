/*
 * Drives a chapter page whose AI panel talks to a fake server, from the slash menu to the text
 * that ends up stored. The space struct points the global API base URL at that server, opens a
 * chapter with the panel launcher wired in, and gives the tests the menu and the paragraphs. One
 * test picks an action, queues a streamed answer, accepts it and follows it into the document, the
 * stored text, the row and the suggestion. The other marks the work as a sample first and checks
 * that the same actions leave everything untouched.
 */
#include "test_registry.h"

#include "ai_gateway_events.h"
#include "chapter_editor_page_fixture.h"
#include "fake_quillory_server.h"

#include "core/api_base_url_resolver.h"
#include "features/story/data/story_suggestion_store.h"
#include "features/ai/presentation/ai_panel_sheet.h"
#include "features/ai/presentation/ai_result_actions.h"
#include "features/editor/presentation/novel_ai_menu.h"
#include "platform/editor/view/slash_command_menu.h"

#include <QPushButton>

using namespace quillory;
using namespace quillory::chapter_page_test;
using quillory::test::FakeQuilloryServer;
namespace aigateway = quillory::test::aigateway;

namespace {

// The chapter page with the product's AI panel against the fake gateway.
struct AiPanelPageSpace {
    PageSpace page;
    FakeQuilloryServer server;
    QString chapterId;

    // The resolver is global and its lambda holds this, so the destructor has to clear it. That
    // happens in the destructor body, before the server member is destroyed, and later code can't
    // call into a dead fixture.
    AiPanelPageSpace() { installApiBaseUrlResolver([this] { return server.apiBaseUrl(); }); }
    ~AiPanelPageSpace() { installApiBaseUrlResolver({}); }

    // The panel services are built before the page opens because the launcher is handed over in
    // the callback that fills in the page's services. loadAiEnabled keeps this, so the space must
    // outlive the page it opened.
    void open(const QString& markdown) {
        ai::AiPanelSheetServices sheet;
        sheet.loadAiEnabled = [this] { return ai::AiPromptConfigStore(page.space.db).loadAiEnabled(); };
        sheet.toasts = page.toast;
        sheet.accessTokenReader = []() -> QCoro::Task<std::optional<QString>> {
            co_return std::optional<QString>(QStringLiteral("jwt-1"));
        };
        chapterId = page.space.addChapter(QStringLiteral("一"), markdown);
        page.open(page.arguments(chapterId), nullptr, [sheet](chapter_page::LibraryChapterEditorPageServices& services) {
            services.aiPanel = ai::aiPanelLauncher(sheet);
        });
    }
    editor::EditorView& view() { return page.page->content()->shell()->view(); }
    // The AI menu's slash entries, offered once the AI switch has loaded.
    editor::SlashCommandMenu* slashMenu() {
        // Null until the menu exists, so callers that expect it have to poll.
        return view().findChild<editor::SlashCommandMenu*>(QStringLiteral("chapterEditorAiSlashMenu"));
    }
    QStringList paragraphs() {
        const editor::Document& document = page.editorState().document();
        QStringList texts;
        for (int i = 0; i < document.blockCount(); ++i) texts << document.nodeAt({i}).plainText();
        return texts;
    }
};

// Turns an action into its position in items(), which is the row that choose() is given. An action
// that isn't listed gives -1.
int aiMenuRow(ai::AiFunctionType action) {
    const std::vector<editor::NovelAiMenuItem>& items = editor::NovelAiMenu::items();
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].action == action) return int(i);
    }
    return -1;
}

}  // namespace

class ChapterAiPanelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theAiMenuOpensThePanelAndTheAcceptedTextIsWritten_data() {
        QTest::addColumn<int>("action");
        QTest::addColumn<double>("fraction");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("written");
        // The answer holds three numbered suggestions, and accepting takes the first without its
        // "1. " and joins it to the paragraph the caret was in. The continue row instead expects
        // the answer as a second paragraph.
        QTest::newRow("next line") << int(ai::AiFunctionType::nextHint) << 0.52
                                   << QStringLiteral("1. 雨停了。\n2. 门开了。\n3. 灯灭了。")
                                   << QStringList{QStringLiteral("风起长安雨停了。")};
        QTest::newRow("continue") << int(ai::AiFunctionType::continueWriting) << 0.7
                                  << QStringLiteral("林舟走进雨里，再没有回头。")
                                  << QStringList{QStringLiteral("风起长安"), QStringLiteral("林舟走进雨里，再没有回头。")};
    }
    void theAiMenuOpensThePanelAndTheAcceptedTextIsWritten() {
        QFETCH(int, action);
        QFETCH(double, fraction);
        QFETCH(QString, answer);
        QFETCH(QStringList, written);
        AiPanelPageSpace space;
        space.open(QStringLiteral("风起长安"));
        QVERIFY(space.page.waitForEditor());
        QTRY_VERIFY(space.slashMenu() != nullptr);

        space.view().setFocus();
        // Offset 4 is the end of the four-character paragraph, so the slash is typed behind the
        // text. The expected paragraphs contain no slash, so it has to be gone once the action is
        // done.
        space.page.editorState().setSelection(editor::Selection::collapsed({0}, 4));
        QTest::keyClick(&space.view(), '/');
        QTRY_VERIFY(space.slashMenu()->isVisible());
        space.slashMenu()->choose(aiMenuRow(ai::AiFunctionType(action)));

        ai::AiPanelSheet* sheet = nullptr;
        // The assignment inside the macro is repeated on every poll, so sheet holds the found
        // panel once the check passes.
        QTRY_VERIFY((sheet = space.page.window.findChild<ai::AiPanelSheet*>()) != nullptr);
        QTRY_COMPARE(sheet->controller().snapshot().phase, ai::AiSessionPhase::ready);
        app::AppPanelLayer* layer = space.page.openPanel();
        QVERIFY(layer != nullptr);
        // Minimum and maximum are the same fraction, which pins the panel to one height per
        // action.
        QCOMPARE(layer->options().minHeightFraction, std::optional<double>(fraction));
        QCOMPARE(layer->options().maxHeightFraction, std::optional<double>(fraction));
        QCOMPARE(layer->options().maxWidth, 640.0);
        QVERIFY(layer->options().showDragHandle && !layer->options().showHeader && layer->options().barrierDismissible);
        // Polled because the card may reach its height only after layout. The product is cut to
        // whole pixels: 0.52 of a layer 605 high is 314.6, so 314 is expected.
        QTRY_COMPARE(layer->card()->height(), int(fraction * layer->height()));

        QList<QByteArray> pieces{aigateway::chunkEvent(answer), aigateway::doneEvent()};
        // The reply has to be queued before the start button is clicked, since the click is what
        // sends the request. The stream is one chunk with the whole answer, followed by the done
        // event.
        space.server.enqueue(QStringLiteral("POST"), QStringLiteral("/ai/text/stream"),
                             FakeQuilloryServer::eventStream(aigateway::parts(pieces)));
        sheet->findChild<QPushButton*>(QStringLiteral("aiPanelStart"))->click();
        // Accepting makes sense only in the reviewing phase, so the click on the accept button
        // waits for it.
        QTRY_COMPARE(sheet->controller().snapshot().phase, ai::AiSessionPhase::reviewing);
        sheet->findChild<ai::AiResultActions*>()->acceptButton()->click();
        QTRY_VERIFY(space.page.openPanel() == nullptr);
        QTRY_COMPARE(space.paragraphs(), written);

        // Stored at once, file and row, and the result's suggestion is not left for review.
        QTRY_VERIFY(space.page.space.stored(space.chapterId).contains(written.back()));
        const std::optional<database::StoryChapter> row = run(space.page.space.story->findChapter(space.chapterId));
        // The chapter began with four characters, so a count above 4 shows that the row was
        // updated with the accepted text too.
        QVERIFY(row && row->wordCount > 4);
        const std::vector<database::StorySuggestion> suggestions =
            run(space.page.space.story->suggestions().listStorySuggestions(QStringLiteral("w")));
        QCOMPARE(int(suggestions.size()), 1);
        QTRY_COMPARE(run(space.page.space.story->suggestions().getSuggestionOrThrow(suggestions.front().id)).status,
                     QStringLiteral("applied"));
    }

    void aSampleChapterOffersNoAiWriting() {
        AiPanelPageSpace space;
        // The source type must be in the database before open(), because the page takes its
        // read-only state from what it loads.
        run(space.page.space.db->update(database::StoryWorksCompanion{.sourceType = QStringLiteral("model_essay")},
                                        QStringLiteral("id = ?"), database::sqlArgs(QStringLiteral("w"))));
        space.open(QStringLiteral("风起长安"));
        QVERIFY(space.page.waitForEditor());
        // Waiting for read-only comes first: a missing slash menu proves nothing while the page is
        // still loading.
        QTRY_VERIFY(space.page.page->content()->state().config().readOnly);
        QVERIFY(!space.page.page->aiEnabled());
        QVERIFY(space.slashMenu() == nullptr);
        // Even reached directly, no action opens the panel or writes.
        for (const editor::NovelAiMenuItem& item : editor::NovelAiMenu::items()) {
            // Each pass selects the first two characters again, so actions that work on a
            // selection have one and can't pass just for lack of it.
            space.page.editorState().setSelection(editor::Selection{{{0}, 0}, {{0}, 2}});
            run(editor::NovelAiMenu::runAction(space.page.page->content()->aiMenuContext(), item.action));
            QVERIFY(space.page.window.findChild<ai::AiPanelSheet*>() == nullptr);
        }
        QCOMPARE(space.paragraphs(), QStringList{QStringLiteral("风起长安")});
        QCOMPARE(space.page.space.stored(space.chapterId).contains(u"风起长安"), true);
    }
};

QUILLORY_TEST_CLASS(ChapterAiPanelTest)
#include "chapter_ai_panel_test.moc"
