/*
 * Runs the editor's AI writing actions against a scripted panel and checks what reaches the panel,
 * the document, the messages and the settle callback. A test builds a small document, sets a
 * selection and gives NovelAiMenu::runAction a context whose callbacks lead back into the fixture.
 * The panel launcher logs the request in a shared fake and answers with a preset text or with
 * nothing. A narrower result is written into the blocks, while a chapter result opens a dialog
 * that the fixture must close before the action can end. The last tests cover the cards, the slash
 * entries and a screenshot.
 */
#include "test_registry.h"

#include "screenshots.h"
#include "scoped_product_look.h"
#include "task_runner.h"
#include "test_locations.h"

#include "core/app_error.h"
#include "features/editor/presentation/novel_ai_menu.h"
#include "l10n/localization_scope.h"
#include "l10n/localized_text.h"
#include "l10n/quillory_asset_loader.h"
#include "platform/preferences/preference_store.h"
#include "platform/editor/editor_state.h"
#include "platform/editor/node_types.h"
#include "shell/app_panel.h"

#include <QLabel>
#include <QTest>

using namespace quillory;
using namespace quillory::editor;
using ai::AiFunctionType;
using ai::AiPanelInputScope;

namespace {

// Scopes as letters: s(election), p(aragraph), c(hapter).
QString aiMenuScopeLetters(const std::vector<ai::AiPanelInputTarget>& targets) {
    // The letters keep the order of the targets, so "spc" also checks that the selection comes
    // first and the chapter last.
    QString letters;
    for (const ai::AiPanelInputTarget& target : targets) {
        letters += target.scope == AiPanelInputScope::selection   ? u's'
                   : target.scope == AiPanelInputScope::paragraph ? u'p'
                                                                   : u'c';
    }
    return letters;
}

// Script and log of the panel in one object. The fixture, the launch callback, the running
// coroutine and the settle callback share its ownership.
struct FakePanel {
    std::vector<ai::AiPanelRequest> requests;
    // An empty optional plays a panel closed without accepting: the request is still logged, but
    // nothing is handed out and settled stays empty.
    std::optional<QString> result;
    // When set, the fake reports this scope through onScopeChanged before it answers, like a user
    // changing the scope in the open panel.
    std::optional<AiPanelInputScope> switchTo;
    // How each accepted result's suggestion was settled: written or not.
    std::vector<bool> settled;
};

// Takes the pointer by value, because a coroutine copies its parameters into its own frame and so
// keeps the fake alive by itself.
QCoro::Task<void> recordAiMenuSettle(std::shared_ptr<FakePanel> fake, bool written) {
    fake->settled.push_back(written);
    co_return;
}

QCoro::Task<std::optional<ai::AiPanelAcceptance>> fakeAiPanel(std::shared_ptr<FakePanel> fake,
                                                              ai::AiPanelRequest request) {
    // Must run before the request is moved into the log, since the moved-from callback can't be
    // relied on.
    if (fake->switchTo && request.onScopeChanged) request.onScopeChanged(*fake->switchTo);
    fake->requests.push_back(std::move(request));
    if (!fake->result) co_return std::nullopt;
    ai::AiPanelAcceptance accepted;
    accepted.text = *fake->result;
    // A plain lambda that starts a separate coroutine. A lambda that was itself a coroutine would
    // read its capture through the closure, which may be gone before the coroutine ends.
    accepted.settle = [fake](bool written) { return recordAiMenuSettle(fake, written); };
    co_return accepted;
}

Node aiMenuBlock(const QString& type, const QString& text) { return Node::text(type, TextDelta(text)); }

// Contexts made here hold raw pointers to the state, the window and the fixture itself, so it must
// outlive each action or menu that uses one.
struct AiMenuSpace {
    QWidget window;
    EditorState state;
    std::shared_ptr<FakePanel> fake = std::make_shared<FakePanel>();
    QStringList messages;

    explicit AiMenuSpace(std::vector<Node> blocks) : state(Document::fromBlocks(std::move(blocks))) {
        window.resize(600, 500);
        window.show();
    }
    // Each call returns a new context over the same state, fake and messages. Tests may change the
    // copy, for example set readOnly, before they pass it on.
    NovelAiMenuContext context(bool chinese = true) {
        NovelAiMenuContext context;
        context.workId = QStringLiteral("w");
        context.chapterId = QStringLiteral("c");
        context.state = &state;
        context.launchPanel = [fake = fake](ai::AiPanelRequest request) {
            return fakeAiPanel(fake, std::move(request));
        };
        context.messenger = [this](const QString& text, std::optional<std::chrono::milliseconds>) {
            messages << text;
        };
        context.overlay = &window;
        context.chinese = chinese;
        return context;
    }
    QString text(int block) const { return state.document().nodeAt({block}).plainText(); }
    // Needs at least one logged request, as back() on an empty vector is undefined. Check the
    // count first.
    QString targetScopes() const { return aiMenuScopeLetters(fake->requests.back().inputTargets); }
    app::AppPanelLayer* openDialog() const {
        // A dismissed layer may still be a child of the window, so finished ones are skipped.
        for (app::AppPanelLayer* layer : window.findChildren<app::AppPanelLayer*>()) {
            if (!layer->isFinished()) return layer;
        }
        return nullptr;
    }
    // Runs the action; a chapter result dialog that opens is closed.
    void run(AiFunctionType action) {
        // Started but not yet awaited: with a chapter result the action waits for its dialog, and
        // the code that closes it has to run meanwhile.
        QCoro::Task<void> running = NovelAiMenu::runAction(context(), action);
        [[maybe_unused]] const bool settled =
            QTest::qWaitFor([&] { return running.isReady() || openDialog() != nullptr; }, 5000);
        if (app::AppPanelLayer* dialog = openDialog()) {
            dialogShown = true;
            dialog->dismiss();
        }
        // Awaited with or without a dialog, so that the settle call and the messages are in place
        // before the test compares them.
        test::run(std::move(running));
    }
    bool dialogShown = false;
};

}  // namespace

// Qt Test calls a slot ending in _data first, then the slot of the same name once for each row
// added.
class NovelAiMenuTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void polishPicksItsScopeAndWritesBack_data() {
        QTest::addColumn<int>("startBlock");
        QTest::addColumn<int>("startOffset");
        QTest::addColumn<int>("endBlock");
        QTest::addColumn<int>("endOffset");
        QTest::addColumn<QString>("targets");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("first");
        QTest::addColumn<bool>("chapterDialog");
        // Offsets 1 to 3 of 夜色渐深 cover 色渐, so writing 新词 there gives 夜新词深.
        QTest::newRow("a range in one paragraph")
            << 0 << 1 << 0 << 3 << "spc" << QStringLiteral("色渐") << QStringLiteral("夜新词深") << false;
        // A bare caret offers no selection scope. The paragraph is the narrowest one left, and its
        // whole text is replaced.
        QTest::newRow("a caret in a paragraph")
            << 0 << 1 << 0 << 1 << "pc" << QStringLiteral("夜色渐深") << QStringLiteral("新词") << false;
        // An empty paragraph has no text to offer, so the chapter becomes the source and block 0
        // stays as it was.
        QTest::newRow("a caret in an empty paragraph")
            << 1 << 0 << 1 << 0 << "c" << QStringLiteral("夜色渐深\n\n风起") << QStringLiteral("夜色渐深") << true;
        // A range over several blocks is not offered as a selection: the source is the whole
        // chapter, not the part from 色 to 风.
        QTest::newRow("a range across two paragraphs")
            << 0 << 1 << 2 << 1 << "c" << QStringLiteral("夜色渐深\n\n风起") << QStringLiteral("夜色渐深") << true;
    }
    void polishPicksItsScopeAndWritesBack() {
        QFETCH(int, startBlock);
        QFETCH(int, startOffset);
        QFETCH(int, endBlock);
        QFETCH(int, endOffset);
        QFETCH(QString, targets);
        QFETCH(QString, selected);
        QFETCH(QString, first);
        QFETCH(bool, chapterDialog);
        AiMenuSpace space({aiMenuBlock(names::paragraph, QStringLiteral("夜色渐深")),
                           aiMenuBlock(names::paragraph, QString()),
                           aiMenuBlock(names::paragraph, QStringLiteral("风起"))});
        space.state.setSelection(Selection{{{startBlock}, startOffset}, {{endBlock}, endOffset}});
        space.fake->result = QStringLiteral("新词");
        space.run(AiFunctionType::polish);
        QCOMPARE(int(space.fake->requests.size()), 1);
        QCOMPARE(space.fake->requests.back().action, AiFunctionType::polish);
        // Holds the text of the scope chosen at opening, which for a caret is the full paragraph
        // and not an empty selection.
        QCOMPARE(space.fake->requests.back().selectedText, std::optional<QString>(selected));
        QCOMPARE(space.targetScopes(), targets);
        QCOMPARE(space.text(0), first);
        QCOMPARE(space.dialogShown, chapterDialog);
        // Shown to copy from is not written: its suggestion ends rejected.
        QCOMPARE(space.fake->settled, std::vector<bool>{!chapterDialog});
    }

    void aReadOnlyChapterRunsNoAction_data() {
        QTest::addColumn<int>("action");
        // The rows come from the menu's own list, so an action added there is covered here too.
        for (const NovelAiMenuItem& item : NovelAiMenu::items()) {
            QTest::newRow(qPrintable(item.englishLabel)) << int(item.action);
        }
    }
    void aReadOnlyChapterRunsNoAction() {
        QFETCH(int, action);
        AiMenuSpace space({aiMenuBlock(names::paragraph, QStringLiteral("夜色渐深"))});
        space.state.setSelection(Selection{{{0}, 1}, {{0}, 3}});
        // With a result ready, an action that got past the read-only check would change the block,
        // and the text check below would notice.
        space.fake->result = QStringLiteral("新词");
        NovelAiMenuContext context = space.context();
        context.readOnly = true;
        // Not started through space.run, which builds its own context and would lose the readOnly
        // flag.
        test::run(NovelAiMenu::runAction(std::move(context), AiFunctionType(action)));
        QVERIFY(space.fake->requests.empty());
        QCOMPARE(space.text(0), QStringLiteral("夜色渐深"));
        QCOMPARE(space.messages, QStringList{l10n::textOf(QStringLiteral("aiWritingReadOnly"))});
    }

    void aWriteIsAnnouncedOnlyOnceSaved_data() {
        QTest::addColumn<bool>("saves");
        QTest::newRow("saved") << true;
        QTest::newRow("not saved") << false;
    }
    void aWriteIsAnnouncedOnlyOnceSaved() {
        QFETCH(bool, saves);
        AiMenuSpace space({aiMenuBlock(names::paragraph, QStringLiteral("夜色渐深"))});
        space.state.setSelection(Selection{{{0}, 1}, {{0}, 3}});
        space.fake->result = QStringLiteral("新词");
        NovelAiMenuContext context = space.context();
        // A failing save must change the message and settle the suggestion as not written.
        // Comparing the whole message list also shows that no success was announced first.
        context.saveChapter = [saves]() -> QCoro::Task<void> {
            if (!saves) throw StateError(QStringLiteral("chapter_save_incomplete"));
            co_return;
        };
        test::run(NovelAiMenu::runAction(std::move(context), AiFunctionType::polish));
        const l10n::TextArg action{QStringLiteral("action"), QStringLiteral("润色")};
        // The count of 2 is the length of 新词.
        const QString expected =
            saves ? l10n::textOf(QStringLiteral("aiWritingApplied"), {action, {QStringLiteral("count"), QStringLiteral("2")}})
                  : l10n::textOf(QStringLiteral("aiWritingNotSaved"), {action});
        QCOMPARE(space.messages, QStringList{expected});
        QCOMPARE(space.fake->settled, std::vector<bool>{saves});
    }

    void switchingToTheChapterScopeShowsTheDialog() {
        AiMenuSpace space({aiMenuBlock(names::paragraph, QStringLiteral("夜色渐深"))});
        space.state.setSelection(Selection{{{0}, 1}, {{0}, 3}});
        space.fake->result = QStringLiteral("新词");
        // Without the switch this selection would be replaced in place. The scope in force when
        // the panel is accepted decides, not the one it opened with.
        space.fake->switchTo = AiPanelInputScope::chapter;
        space.run(AiFunctionType::expand);
        QVERIFY(space.dialogShown);
        QCOMPARE(space.text(0), QStringLiteral("夜色渐深"));
    }

    void anEmptyChapterHasNoSource() {
        AiMenuSpace space({aiMenuBlock(names::paragraph, QString())});
        // The only block is empty, so even the chapter scope has no text and the action ends
        // before the panel opens.
        space.state.setSelection(Selection::collapsed({0}, 0));
        space.run(AiFunctionType::condense);
        QVERIFY(space.fake->requests.empty());
        QCOMPARE(space.messages, QStringList{l10n::textOf(QStringLiteral("aiWritingSourceRequired"),
                                                          {{QStringLiteral("action"), QStringLiteral("缩写")}})});
    }

    void continuationNeedsACaretInAPlainParagraph_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("offered");
        QTest::newRow("paragraph") << names::paragraph << true;
        QTest::newRow("dialogue") << names::dialogueParagraph << false;
        QTest::newRow("scene") << names::sceneParagraph << false;
        QTest::newRow("heading") << names::heading << false;
    }
    void continuationNeedsACaretInAPlainParagraph() {
        QFETCH(QString, type);
        QFETCH(bool, offered);
        AiMenuSpace space({aiMenuBlock(type, QStringLiteral("他走了"))});
        space.state.setSelection(Selection::collapsed({0}, 3));
        // The blank line splits the result into two new blocks, which land after block 0 at
        // indexes 1 and 2.
        space.fake->result = QStringLiteral("雪停了。\n\n天亮了。");
        space.run(AiFunctionType::continueWriting);
        QCOMPARE(space.fake->requests.size(), std::size_t(offered ? 1 : 0));
        if (!offered) {
            QCOMPARE(space.messages, QStringList{l10n::textOf(QStringLiteral("aiWritingCaretRequired"))});
            return;
        }
        // Continuing replaces nothing, so the request carries neither scopes to choose from nor a
        // source text.
        QVERIFY(space.fake->requests.back().inputTargets.empty());
        QVERIFY(!space.fake->requests.back().selectedText);
        QCOMPARE(space.text(1), QStringLiteral("雪停了。"));
        QCOMPARE(space.text(2), QStringLiteral("天亮了。"));
    }

    void theCardsAndSlashEntriesFollowTheLanguage() {
        AiMenuSpace space({aiMenuBlock(names::paragraph, QStringLiteral("夜"))});
        NovelAiMenu english(space.context(false), &space.window);
        QStringList labels;
        for (const QLabel* label : english.findChildren<QLabel*>(QStringLiteral("novelAiMenuCardLabel"))) {
            labels << label->text();
        }
        QCOMPARE(labels, (QStringList{"Next hint", "Continue", "Polish", "Expand", "Condense"}));
        QCOMPARE(english.findChildren<QLabel*>(QStringLiteral("novelAiMenuScopeBadge")).size(), 3);
        QVERIFY(english.findChild<QWidget*>(QStringLiteral("novel-ai-menu-scroll-view")) != nullptr);
        // The entry's name follows the context's language, but its keywords hold both languages,
        // so either one finds it.
        const std::vector<SlashCommandEntry> slash = NovelAiMenu::desktopSlashItems(space.context(true));
        QCOMPARE(int(slash.size()), 5);
        QCOMPARE(slash[2].name, QStringLiteral("润色"));
        QCOMPARE(slash[2].keywords, (QStringList{QStringLiteral("润色"), QStringLiteral("Polish")}));
        QCOMPARE(slash[2].nodeTypes, (QStringList{names::paragraph, names::sceneParagraph, names::dialogueParagraph}));
    }

    void screenshotOfTheMenu() {
        test::ScopedProductLook look;
        platform::MemoryPreferenceStore preferences;
        // Stored before initialize so that the texts start in Chinese.
        preferences.writeString(l10n::LocalizationScope::preferenceKey(), QStringLiteral("zh"));
        l10n::LocalizationScope texts(preferences, l10n::QuilloryAssetLoader(test::sourceAssetFolder()));
        texts.initialize();
        texts.install();
        AiMenuSpace space({aiMenuBlock(names::paragraph, QStringLiteral("夜"))});
        NovelAiMenu menu(space.context(true));
        menu.resize(380, 430);
        menu.show();
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        // Fails when the picture can't be saved; its content is not compared with a reference.
        QVERIFY(menu.grab().save(test::screenshotPath(QStringLiteral("editor/novel-ai-menu.png"))));
    }
};

QUILLORY_TEST_CLASS(NovelAiMenuTest)
#include "novel_ai_menu_test.moc"
