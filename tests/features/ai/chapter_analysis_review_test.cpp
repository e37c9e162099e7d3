/*
 * Drives the chapter analysis review dialog through its own widgets, over a story store filled
 * with suggestions, and checks both what the cards show and what the store holds afterwards.
 * ReviewRig ties the store, the window and the running dialog task together: a test proposes
 * suggestions, opens the dialog over their ids, waits for it to load, presses card buttons and
 * closes it with done(). The follow-up callback only records its arguments, so a test can count
 * the calls once the task has ended. Each test sets the language before it builds a rig, because
 * the expected texts are literal.
 */
#include "../story/suggestion_fixture.h"
#include "product_look.h"
#include "review_metatypes.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "test_registry.h"

#include "core/spawn_logged.h"
#include "features/ai/presentation/chapter_analysis_review_dialog.h"
#include "features/story/data/story_block_store.h"
#include "shared/controls/app_chips.h"
#include "shell/app_panel.h"

#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace quillory::ai::test {

using json::Json;
using quillory::test::run;
using story::test::kWork;

namespace {

// A work with one analysed chapter shown in a window, and the review opened over it.
struct ReviewRig {
    // Declared first so that it is destroyed last: the window, the dialog in it and the task work
    // on this space's repository.
    story::test::SuggestionSpace space;
    // Built from space, so it has to stay below it.
    QString chapterId = space.chapterWithText(QStringLiteral("林舟推开门，雨声涌了进来。"));
    QWidget window;
    // Owned by the window as its Qt child. A test may still delete it by hand, since a deleted
    // child takes itself off its parent.
    QWidget* context = new QWidget(&window);
    // Empty until open(). Whoever runs the task also has to empty this again, or the destructor
    // would run a task that was already moved out.
    std::optional<QCoro::Task<void>> shown;
    // One "work/chapter" entry for each call of the follow-up callback, in call order.
    QStringList followed;

    // No layout sizes the context, so it gets the window's size by hand. The window must be shown,
    // or the isVisible() checks on widgets inside it could not hold.
    ReviewRig() {
        window.resize(1000, 1000);
        context->resize(1000, 1000);
        window.show();
    }
    // A failed check returns from the test at once and leaves the dialog open. Closing the layer
    // first lets the waiting task end, and running it here finishes it while the members it uses
    // are still alive. After done() there is no task left and the second step is skipped.
    ~ReviewRig() {
        if (app::AppPanelLayer* layer = window.findChild<app::AppPanelLayer*>()) layer->finish(std::nullopt);
        if (shown) run(std::move(*shown));
    }

    // Stores the suggestion and returns its id. Without a targetId the draft names no target.
    QString propose(Json payload, const QString& status = QStringLiteral("proposed"),
                    std::optional<QString> targetId = std::nullopt) {
        story::StorySuggestionDraft draft = space.analysisDraft(chapterId, std::move(payload));
        draft.targetId = std::move(targetId);
        const QString id = space.propose(std::move(draft));
        // Another status is written straight into the row, so a test can also have one that no
        // button leads to, such as "archived".
        if (status != u"proposed") {
            space.sql(QStringLiteral("UPDATE story_suggestions SET status = ? WHERE id = ?"), database::sqlArgs(status, id));
        }
        return id;
    }
    // Starts the dialog and returns while its task is still pending in shown. The lambda's
    // chapterId parameter hides the rig's member of that name, so what gets recorded is the id the
    // dialog passed, not the one the rig knows.
    void open(const QStringList& ids) {
        shown.emplace(showChapterAnalysisReviewDialog(
            context,
            [this](QString workId, QString chapterId) -> QCoro::Task<void> {
                followed.append(workId + u'/' + chapterId);
                co_return;
            },
            space.repository, ids));
    }
    // Null while no dialog exists; loaded() polls this until one turns up.
    ChapterAnalysisReviewDialog* dialog() { return window.findChild<ChapterAnalysisReviewDialog*>(); }
    ChapterAnalysisReviewDialog& loaded() {
        // QTRY_VERIFY leaves its function with a bare return on failure, which does not compile in
        // one that returns a reference. The lambda gives it a void function to leave.
        [&] { QTRY_VERIFY(dialog() != nullptr && !dialog()->isLoading()); }();
        return *dialog();
    }
    // False once the press could not be made or did not settle; a loaded
    // machine may take seconds over one apply and its follow-up.
    bool press(const QString& id, const QString& button) {
        ChapterAnalysisReviewDialog& shownDialog = loaded();
        ChapterAnalysisReviewCard* card = shownDialog.cardOf(id);
        // Null when the card is missing and also when the card does not offer that button in its
        // present status.
        QPushButton* pressed = card != nullptr ? card->findChild<QPushButton*>(button) : nullptr;
        if (pressed == nullptr) return false;
        // The spy has to listen before the click, or a decision that settles inside the click
        // would be missed and the wait would run its full 30 seconds.
        QSignalSpy settled(&shownDialog, &ChapterAnalysisReviewDialog::settled);
        pressed->click();
        // A decision may settle within the click itself.
        return !settled.isEmpty() || settled.wait(30000);
    }
    // Ends the dialog as a user does and waits for its task. The reset must come after the run: it
    // tells the destructor that nothing is left to finish.
    void done() {
        loaded().findChild<QPushButton*>(QStringLiteral("chapterAnalysisReviewDone"))->click();
        run(std::move(*shown));
        shown.reset();
    }
};

// The smallest payload the tests use for a chapter. Calls with different summaries give separate
// suggestions for the same chapter.
Json meta(const char* summary) { return Json{{"mode", "chapter_meta"}, {"summary", summary}}; }

// What a card shows, top to bottom.
QStringList cardFacts(ChapterAnalysisReviewCard& card) {
    // Each fact is written as kind:text, so a test can compare the whole list or filter one kind,
    // such as "chip:" or "button:".
    QStringList facts{u"title:"_qs + card.findChild<QLabel*>(QStringLiteral("reviewCardTitle"))->text()};
    // The status chip is the first one found, and the tests rely on that when they take front() of
    // the filtered chips.
    for (auto* chip : card.findChildren<controls::AppPillLabel*>()) facts << u"chip:"_qs + chip->text();
    for (const char* name : {"reviewTitleComparison", "reviewSummaryComparison"}) {
        // A comparison the card does not have adds no entry, so the expected lists also prove that
        // it is absent.
        if (QWidget* panel = card.findChild<QWidget*>(QString::fromLatin1(name))) {
            // The first value is the stored text and the second the suggested one. A stored
            // summary 码头的旧人 with 守了十年灯塔 suggested gives "reviewSummaryComparison:码头的旧人|守了十年灯塔".
            const QList<QLabel*> values = panel->findChildren<QLabel*>(QStringLiteral("reviewValue"));
            facts << QString::fromLatin1(name) + u':' + values.at(0)->text() + u'|' + values.at(1)->text();
        }
    }
    for (QWidget* row : card.findChildren<QWidget*>(QStringLiteral("reviewDetail"))) {
        facts << u"detail:"_qs + row->findChild<QLabel*>(QStringLiteral("reviewDetailLabel"))->text() + u'=' +
                     row->findChild<QLabel*>(QStringLiteral("reviewDetailValue"))->text();
    }
    // Buttons come last and in the card's own order, so a wrong order fails the comparison too.
    for (QPushButton* button : card.actionButtons()) facts << u"button:"_qs + button->text();
    return facts;
}

}  // namespace

// No rig outlives its run of a slot, so suggestions and blocks from one data row cannot reach the
// next.
class ChapterAnalysisReviewTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // followUps is the number of callback calls expected by the time the dialog's task has ended.
    // Three applies in one chapter count as one, and suggestions applied before the dialog opened
    // count as none.
    void followUpsAfterTheDialog_data() {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<int>("followUps");
        QTest::newRow("done without any action") << "nothing" << 0;
        QTest::newRow("three applies in one chapter") << "three applies" << 1;
        QTest::newRow("applied before it opened, and an unreadable id") << "applied before" << 0;
        QTest::newRow("caller closed while it is open") << "closed while open" << 1;
        QTest::newRow("caller gone before it opens") << "gone before" << 0;
    }
    void followUpsAfterTheDialog() {
        QFETCH(QString, scenario);
        QFETCH(int, followUps);
        const quillory::test::ScopedLanguage chinese(QStringLiteral("zh"));
        ReviewRig rig;
        // All three belong to the rig's single chapter, which is why the expected count never goes
        // above 1.
        QStringList ids{rig.propose(meta("一")), rig.propose(meta("二")), rig.propose(meta("三"))};
        if (scenario == u"applied before") {
            // Accepted and applied through the store with no dialog open, so the dialog finds the
            // work already done. The second id matches no row, which shows that a failed load
            // brings no follow-up either.
            run(rig.space.suggestions().acceptSuggestion(ids[0]));
            run(rig.space.suggestions().applySuggestion(ids[0], true));
            ids = QStringList{ids[0], QStringLiteral("no-such-suggestion")};
        }
        if (scenario == u"gone before") {
            // A screen no longer shown is gone, as a deleted one is.
            rig.context->hide();
            // With the context hidden the task ends by itself, without building a dialog or a
            // panel layer.
            rig.open(ids);
            QTRY_VERIFY(rig.shown->isReady());
            // Emptied here because done() would wait for a dialog that is not there.
            rig.shown.reset();
            QVERIFY(rig.dialog() == nullptr);
            QVERIFY(rig.window.findChild<app::AppPanelLayer*>() == nullptr);
            QCOMPARE(rig.followed.size(), followUps);
            return;
        }
        rig.open(ids);
        rig.loaded();
        // The dialog hangs in the window's tree and not under the context, so it survives this
        // delete. The apply that follows must still lead to its one follow-up.
        if (scenario == u"closed while open") delete rig.context;
        // The number of ids to apply: 3 for "three applies", 1 for "closed while open" and 0 for
        // the other scenarios, whose loop does not run.
        const qsizetype acted = scenario == u"three applies" ? ids.size() : scenario == u"closed while open" ? 1 : 0;
        for (qsizetype i = 0; i < acted; ++i) {
            // Accept has to come first: a proposed card offers only accept and reject, and the
            // apply button appears once it is accepted.
            QVERIFY(rig.press(ids[i], QStringLiteral("reviewAccept")));
            QVERIFY(rig.press(ids[i], QStringLiteral("reviewApply")));
            // Read from the store and not from the card, so the apply must really have been
            // written.
            QCOMPARE(rig.space.suggestion(ids[i]).status, QStringLiteral("applied"));
        }
        // Waits for the whole task, so no follow-up can still be on its way when the calls are
        // counted.
        rig.done();
        QCOMPARE(rig.followed.size(), followUps);
        // front() needs an entry, so the rows that expect none skip this check.
        if (followUps > 0) QCOMPARE(rig.followed.front(), kWork + u'/' + rig.chapterId);
    }

    // Each row gives a payload, the stored status, a target and the full card in both languages.
    // An empty target means none, "character" stands for a block the test creates, and another
    // text is used as the id itself.
    void previews_data() {
        QTest::addColumn<Json>("payload");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QStringList>("chinese");
        QTest::addColumn<QStringList>("english");
        // Without blockKind the title and the last chip fall back to the general word for a block.
        // Nothing is stored yet, so the left side of both comparisons reads as empty.
        QTest::newRow("a block without its kind")
            << Json{{"mode", "block_create"}, {"title", "夜禁"}, {"summary", "夜里关城"}} << "proposed" << ""
            << QStringList{"title:结构块：夜禁", "chip:待审核", "chip:新增", "chip:结构块",
                           "reviewTitleComparison:暂无|夜禁", "reviewSummaryComparison:暂无|夜里关城", "button:接受",
                           "button:拒绝"}
            << QStringList{"title:Block: 夜禁", "chip:Proposed", "chip:Create", "chip:Block",
                           "reviewTitleComparison:Empty|夜禁", "reviewSummaryComparison:Empty|夜里关城",
                           "button:Accept", "button:Reject"};
        // Only nested fields with something to say become details: the source type and the empty
        // aliases give no row. The blank tag is dropped and the others are joined, so 剑客, " " and
        // 夜行 become "剑客 / 夜行". With no summary in the payload there is no summary comparison.
        QTest::newRow("nested details")
            << Json{{"mode", "block_create"},
                    {"blockKind", "character"},
                    {"title", "林舟"},
                    {"payload",
                     {{"sourceType", "ai"},
                      {"aliases", Json::array()},
                      {"gender", "男"},
                      {"story", "守过灯塔"},
                      {"tags", {"剑客", " ", "夜行"}}}}}
            << "proposed" << ""
            << QStringList{"title:角色：林舟", "chip:待审核", "chip:新增", "chip:角色", "reviewTitleComparison:暂无|林舟",
                           "detail:性别=男", "detail:背景故事=守过灯塔", "detail:标签=剑客 / 夜行", "button:接受", "button:拒绝"}
            << QStringList{"title:Character: 林舟", "chip:Proposed", "chip:Create", "chip:Character",
                           "reviewTitleComparison:Empty|林舟", "detail:Gender=男", "detail:Backstory=守过灯塔",
                           "detail:Tags=剑客 / 夜行", "button:Accept",
                           "button:Reject"};
        // The target id matches no block. The card then compares against empty values, and the
        // load does not fail.
        QTest::newRow("an update of a block that is gone")
            << Json{{"mode", "block_update"}, {"blockKind", "event"}, {"title", "雨夜交手"}, {"summary", "交手三招"}}
            << "proposed" << "gone-block"
            << QStringList{"title:事件：雨夜交手", "chip:待审核", "chip:更新", "chip:事件",
                           "reviewTitleComparison:暂无|雨夜交手", "reviewSummaryComparison:暂无|交手三招", "button:接受",
                           "button:拒绝"}
            << QStringList{"title:Event: 雨夜交手", "chip:Proposed", "chip:Update", "chip:Event",
                           "reviewTitleComparison:Empty|雨夜交手", "reviewSummaryComparison:Empty|交手三招",
                           "button:Accept", "button:Reject"};
        // The stored block has the same title, so the comparison shows 林舟 on both sides; an
        // unchanged value is not left out.
        QTest::newRow("an update of a character")
            << Json{{"mode", "character_block_update"},
                    {"blockKind", "character"},
                    {"title", "林舟"},
                    {"summary", "守了十年灯塔"},
                    {"payload", {{"tags", {"守夜人"}}}}}
            << "proposed" << "character"
            << QStringList{"title:角色：林舟", "chip:待审核", "chip:更新", "chip:角色", "reviewTitleComparison:林舟|林舟",
                           "reviewSummaryComparison:码头的旧人|守了十年灯塔", "detail:标签=守夜人", "button:接受",
                           "button:拒绝"}
            << QStringList{"title:Character: 林舟", "chip:Proposed", "chip:Update", "chip:Character",
                           "reviewTitleComparison:林舟|林舟", "reviewSummaryComparison:码头的旧人|守了十年灯塔",
                           "detail:Tags=守夜人", "button:Accept", "button:Reject"};
        // Names, event type and impact are taken from the nested candidate, and the excerpt from
        // the evidence beside it. Fields the candidate lacks are listed as empty here, unlike the
        // nested details of a block.
        QTest::newRow("a relationship named from its candidate")
            << Json{{"mode", "relationship_review"},
                    {"bondEventCandidate",
                     {{"primaryCharacterName", "林舟"}, {"secondaryCharacterName", "沈砚"}, {"eventType", "betrayal"},
                      {"impact", "信任破裂"}}},
                    {"evidence", {{"excerptSummary", "他转身离去"}}}}
            << "proposed" << ""
            << QStringList{"title:林舟 - 沈砚 关系事件", "chip:待审核", "chip:关系大事件候选", "chip:背叛",
                           "detail:主角=林舟", "detail:关键次主角=沈砚", "detail:小节奏锚点=暂无",
                           "detail:重要性=暂无", "detail:触发依据=暂无", "detail:关系影响=信任破裂",
                           "detail:正文依据=他转身离去", "button:接受", "button:拒绝"}
            << QStringList{"title:林舟 - 沈砚 Bond Event", "chip:Proposed", "chip:Bond Event Candidate",
                           "chip:Betrayal", "detail:Primary Character=林舟", "detail:Key Secondary Lead=沈砚",
                           "detail:Minor Rhythm Beat=Empty", "detail:Importance=Empty", "detail:Beat Trigger=Empty",
                           "detail:Relationship Impact=信任破裂", "detail:Evidence=他转身离去", "button:Accept",
                           "button:Reject"};
        // The kind chip is still there with an empty text, and the summary in the payload is not
        // shown.
        QTest::newRow("no mode") << Json{{"summary", "无"}} << "proposed" << ""
                                 << QStringList{"title:分析结果", "chip:待审核", "chip:", "button:接受", "button:拒绝"}
                                 << QStringList{"title:Analysis Result", "chip:Proposed", "chip:", "button:Accept",
                                                "button:Reject"};
        // An assessment is read-only: once accepted it offers reject but no apply. The empty
        // feedback is shown as empty and keeps its row.
        QTest::newRow("an accepted rhythm assessment")
            << Json{{"mode", "rhythm_assessment"}, {"currentPhase", "铺垫"}, {"pacingFeedback", ""}} << "accepted" << ""
            << QStringList{"title:节奏评估", "chip:已接受", "chip:只读评估", "detail:当前阶段=铺垫",
                           "detail:节奏反馈=暂无", "button:拒绝"}
            << QStringList{"title:Rhythm Assessment", "chip:Accepted", "chip:Review Note",
                           "detail:Current Phase=铺垫", "detail:Pacing Feedback=Empty", "button:Reject"};
        // A status the card does not know is labelled as proposed but gets no buttons. The raw
        // text takes the place of the suggested summary.
        QTest::newRow("an unknown status")
            << Json{{"mode", "analysis"}, {"rawText", "原文"}} << "archived" << ""
            << QStringList{"title:分析结果", "chip:待审核", "chip:原始分析", "reviewSummaryComparison:暂无|原文"}
            << QStringList{"title:Analysis Result", "chip:Proposed", "chip:Raw Analysis",
                           "reviewSummaryComparison:Empty|原文"};
    }
    void previews() {
        QFETCH(Json, payload);
        QFETCH(QString, status);
        QFETCH(QString, target);
        // Both languages run within one data row. The language is set before the rig and put back
        // after it is gone, so the second pass builds everything anew.
        for (const bool chinese : {true, false}) {
            const quillory::test::ScopedLanguage scoped(chinese ? QStringLiteral("zh") : QStringLiteral("en"));
            ReviewRig rig;
            QString targetId = target;
            // The block's id is known only once it is stored, so the data row can carry no more
            // than a marker for it.
            if (target == u"character") {
                targetId = run(rig.space.repository.blocks().createBlock(story::StoryBlockDraft{
                                   .workId = kWork,
                                   .kind = QStringLiteral("character"),
                                   .title = QStringLiteral("林舟"),
                                   .summary = QStringLiteral("码头的旧人")}))
                               .id;
            }
            // An empty text becomes no target at all, since an empty id would be stored as a
            // target that matches nothing.
            const QString id =
                rig.propose(payload, status, targetId.isEmpty() ? std::nullopt : std::optional(targetId));
            rig.open({id});
            ChapterAnalysisReviewDialog& dialog = rig.loaded();
            QCOMPARE(dialog.cards().size(), 1);
            if (chinese) {
                // QTEST compares with the named data column, so the branch only chooses which of
                // the two lists applies.
                QTEST(cardFacts(*dialog.cards().front()), "chinese");
            } else {
                QTEST(cardFacts(*dialog.cards().front()), "english");
            }
        }
    }

    void anEmptyListShowsTheHintAlone_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("title");
        QTest::newRow("Chinese") << "zh" << "章节分析建议（0）";
        QTest::newRow("English") << "en" << "Chapter Analysis Suggestions (0)";
    }
    void anEmptyListShowsTheHintAlone() {
        QFETCH(QString, language);
        const quillory::test::ScopedLanguage scoped(language);
        ReviewRig rig;
        // An empty list still opens the dialog and finishes loading, with 0 in the title and the
        // hint in place of cards.
        rig.open({});
        ChapterAnalysisReviewDialog& dialog = rig.loaded();
        QTEST(dialog.findChild<QLabel*>(QStringLiteral("chapterAnalysisReviewTitle"))->text(), "title");
        // isVisible() is true only when the widget and all its parents are shown, so this may need
        // another turn of the event loop after loading.
        QTRY_VERIFY(dialog.findChild<QWidget*>(QStringLiteral("chapterAnalysisReviewHint"))->isVisible());
        QVERIFY(dialog.cards().isEmpty());
        rig.done();
    }

    // Accept succeeds, the chapter text is then changed behind the open dialog, and the apply has
    // to be refused without closing the dialog or moving the suggestion on.
    void acceptingKeepsTheDialogOpenAndAStaleApplyIsReported() {
        const quillory::test::ScopedLanguage chinese(QStringLiteral("zh"));
        ReviewRig rig;
        const QString id = rig.propose(meta("林舟雨夜出城。"));
        rig.open({id});
        QVERIFY(rig.press(id, QStringLiteral("reviewAccept")));
        ChapterAnalysisReviewDialog& dialog = rig.loaded();
        QCOMPARE(cardFacts(*dialog.cardOf(id)).filter(u"chip:"_qs).front(), QStringLiteral("chip:已接受"));
        QCOMPARE(cardFacts(*dialog.cardOf(id)).filter(u"button:"_qs), (QStringList{"button:应用", "button:拒绝"}));
        // No value means no error: accepting leaves the error text unset.
        QVERIFY(!dialog.errorText());

        // The chapter changed since the analysis: the apply is refused and nothing changes.
        run(rig.space.repository.saveChapterMarkdown(rig.chapterId, QStringLiteral("改过的正文。")));
        // press() is true here as well, because a refused apply settles like a successful one. The
        // checks below tell the two apart.
        QVERIFY(rig.press(id, QStringLiteral("reviewApply")));
        // The failure's text form, as a suggestion result carries it.
        QCOMPARE(dialog.errorText().value_or(QString()),
                 QStringLiteral("此建议未变更。Bad state: ") + story::StorySuggestionStore::kStaleMessage);
        QTRY_VERIFY(dialog.findChild<QWidget*>(QStringLiteral("chapterAnalysisReviewErrorBox"))->isVisible());
        // Card and store must agree after the refusal: both stay at accepted, so the user can
        // still apply again or reject.
        QCOMPARE(cardFacts(*dialog.cardOf(id)).filter(u"chip:"_qs).front(), QStringLiteral("chip:已接受"));
        QCOMPARE(rig.space.suggestion(id).status, QStringLiteral("accepted"));
        QVERIFY(dialog.isVisible());
        rig.done();
    }

    // The two rows fail in different ways: one id has no row, the other has a row whose payload
    // cannot be read. The language also changes, to check both prefixes.
    void aFailedLoadIsShown_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("missingRow");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("a missing row") << "zh" << true << "建议读取失败：";
        QTest::newRow("a summary of the wrong kind") << "en" << false << "Could not load the suggestions: ";
    }
    void aFailedLoadIsShown() {
        QFETCH(QString, language);
        QFETCH(bool, missingRow);
        QFETCH(QString, prefix);
        const quillory::test::ScopedLanguage scoped(language);
        ReviewRig rig;
        const QString good = rig.propose(meta("一"));
        // The number 5 stands where a text is expected. It can be stored, so the failure comes
        // only when the dialog reads it.
        const QString bad = missingRow ? QStringLiteral("no-such-suggestion")
                                       : rig.propose(Json{{"mode", "chapter_meta"}, {"summary", 5}});
        rig.open({good, bad});
        ChapterAnalysisReviewDialog& dialog = rig.loaded();
        QVERIFY(dialog.errorText().has_value());
        QVERIFY2(dialog.errorText()->startsWith(prefix), qPrintable(*dialog.errorText()));
        // The text must go on after the prefix, so that the cause is shown as well.
        QVERIFY(dialog.errorText()->size() > prefix.size());
        // One bad id fails the whole load: the good suggestion gets no card either and the title
        // counts 0.
        QVERIFY(dialog.cards().isEmpty());
        QVERIFY(dialog.findChild<QLabel*>(QStringLiteral("chapterAnalysisReviewTitle"))->text().contains(u'0'));
        rig.done();
        // Qt may delete a closed widget only later, so a dialog that still exists but is hidden
        // passes too.
        QVERIFY(rig.window.findChild<ChapterAnalysisReviewDialog*>() == nullptr ||
                !rig.window.findChild<ChapterAnalysisReviewDialog*>()->isVisible());
    }

    void screenshots_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("Chinese") << "zh";
        QTest::newRow("English") << "en";
    }
    void screenshots() {
        QFETCH(QString, language);
        // The look is set before any widget is built, so the whole window is made with it.
        const quillory::test::ScopedProductLook look;
        const quillory::test::ScopedLanguage scoped(language);
        ReviewRig rig;
        rig.window.resize(900, 1100);
        story::StoryBlockDraft existing{.workId = kWork,
                                        .kind = QStringLiteral("event"),
                                        .title = QStringLiteral("码头夜谈"),
                                        .summary = QStringLiteral("二人初见。")};
        // Gives the update below a stored title and summary to compare with.
        const QString block = run(rig.space.repository.blocks().createBlock(std::move(existing))).id;
        // One suggestion for each kind of card, so one picture shows them together. The last has
        // JSON as its raw text, which has to appear as plain text.
        const QStringList ids{
            rig.propose(meta("林舟雨夜出城，与沈砚在码头相遇。")),
            rig.propose(Json{{"mode", "block_create"},
                             {"blockKind", "character"},
                             {"title", "沈砚"},
                             {"summary", "码头的摆渡人，寡言。"},
                             {"payload", {{"roleTier", "secondary_lead"}, {"goal", "送林舟出城"}}},
                             {"evidence", {{"excerptSummary", "沈砚撑篙不语"}}}}),
            rig.propose(Json{{"mode", "block_update"},
                             {"blockKind", "event"},
                             {"title", "码头夜谈"},
                             {"summary", "二人初见，约定过江。"}},
                        QStringLiteral("proposed"), block),
            rig.propose(Json{{"mode", "relationship_review"},
                             {"primaryCharacterName", "林舟"},
                             {"secondaryCharacterName", "沈砚"},
                             {"eventType", "promise"},
                             {"summary", "沈砚答应送林舟过江。"},
                             {"importance", "major"}}),
            rig.propose(Json{{"mode", "rhythm_assessment"}, {"currentPhase", "铺垫"}, {"pacingFeedback", "节奏平稳"}}),
            rig.propose(Json{{"mode", "chapter_analysis_review_note"},
                             {"candidateType", "world_conflict"},
                             {"summary", "夜禁与出城相矛盾。"},
                             {"evidence", {{"excerptSummary", "今夜封城"}}}}),
            rig.propose(Json{{"mode", "analysis"}, {"rawText", "{\"chapter\":{}}"}}),
        };
        rig.open(ids);
        rig.loaded();
        // A slow build can still be settling the dialog's look; a button that
        // stays illegible still fails.
        QStringList illegible;
        // The list is filled again on each try, so a failure names the buttons that were still
        // illegible at the last one, after 5 seconds.
        QTRY_VERIFY2_WITH_TIMEOUT((illegible = quillory::test::illegibleButtons(rig.window)).isEmpty(),
                                  qPrintable(illegible.join(u'\n')), 5000);
        // The language is part of the file name, or the second row would overwrite the picture of
        // the first.
        QVERIFY(QFileInfo::exists(quillory::test::saveProductScreenshot(
            rig.window, QStringLiteral("ai/chapter_analysis_review_") + language)));
        rig.done();
    }
};

QUILLORY_TEST_CLASS(ChapterAnalysisReviewTest)

}  // namespace quillory::ai::test

#include "chapter_analysis_review_test.moc"
