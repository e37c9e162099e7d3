/*
 * Runs the chapter title coordinator end to end: chapters are written to a test space, prepare()
 * turns one into a draft of context blocks and preflight result, and generate() sends that draft
 * to a scripted server. TitleRig holds the whole chain, so answers queued on its server are what
 * the coordinator receives, and the requests it sent can be counted and read back afterwards.
 * Chapters, tags, outline nodes and preferences must be in place before prepare(), because the
 * draft is built from them. Many of the numbers sit exactly on a limit or one step past it, so
 * changing a limit in the code under test should break a named row here.
 */
#include "test_registry.h"

#include "ai_gateway_events.h"
#include "generation_fixture.h"

#include "features/ai/application/chapter_title_generation_coordinator.h"
#include "features/ai/application/chapter_title_suggestion_service.h"
#include "features/ai/data/ai_prompt_config_store.h"
#include "features/ai/data/backend_ai_service.h"
#include "features/ai/domain/ai_domain_errors.h"
#include "features/story/data/story_suggestion_store.h"

#include <QTest>

namespace quillory::ai::test {

namespace aigateway = quillory::test::aigateway;
using json::Json;

namespace {

const QString kTitleJsonRoute = QStringLiteral("/ai/text/json");

// Members are built in declaration order and each later one is handed earlier ones: the store and
// service need the space, and the coordinator needs all of them. Moving a member up would pass on
// something not yet constructed.
struct TitleRig {
    GenerationSpace space;
    AiPromptConfigStore store{space.db};
    BackendAiService ai{space.server.apiBaseUrl(), generationToken, {}, space.network.get()};
    ChapterTitleSuggestionService suggestions{*space.repository};
    ChapterTitleGenerationCoordinator coordinator{*space.repository, store, ai, suggestions};

    // The body of the destructor runs before any member is destroyed, so the AI service is
    // disposed while the network and server it was given still exist.
    ~TitleRig() { ai.dispose(); }

    // Starts from default preferences rather than the saved ones, so a second call replaces the
    // first instead of adding to it.
    void preferences(const std::function<void(ChapterTitleGenerationPreferences&)>& change) {
        ChapterTitleGenerationPreferences stored;
        change(stored);
        run(store.saveChapterTitlePreferences(stored));
    }
    ChapterTitleGenerationDraft prepare(const QString& chapterId) {
        return run(coordinator.prepare(chapterId, kGenWork));
    }
    // Returns a pointer into the draft's own list, so the draft must outlive it; a key without a
    // block gives nullptr, which tests use to check that a block was left out.
    static const ContextBlock* block(const ChapterTitleGenerationDraft& draft, const QString& key) {
        for (const ContextBlock& block : draft.contextBlocks) {
            if (block.key == key) return &block;
        }
        return nullptr;
    }
    static QStringList keys(const ChapterTitleGenerationDraft& draft) {
        QStringList keys;
        for (const ContextBlock& block : draft.contextBlocks) keys.append(block.key);
        return keys;
    }
    // Queues one answer for one POST. Tests queue more than they expect to be used when they want
    // to show that no second request is made.
    void answers(const Json& data) { space.server.enqueue(u"POST"_qs, kTitleJsonRoute, aigateway::jsonAnswer(data)); }
};

// Builds the short reply form, an object with a "titles" array of plain strings, which carries
// neither style nor reason.
Json titles(const QStringList& list) {
    Json array = Json::array();
    for (const QString& title : list) array.push_back(json::toUtf8(title));
    return Json{{"titles", array}};
}

}  // namespace

class ChapterTitleCoordinatorTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // An untitled chapter still gets a title block, with a placeholder for the model to read. The
    // placeholder must not pass for a real title, so the request's original title stays empty and
    // the block's loaded count is 0.
    void untitledChapterBlock() {
        TitleRig rig;
        const QString id = rig.space.chapter(QString(), repeated(120));
        const ChapterTitleGenerationDraft draft = rig.prepare(id);
        QCOMPARE(draft.request.originalTitle, QString());
        const ContextBlock* title = TitleRig::block(draft, u"originalTitle"_qs);
        QCOMPARE(title->content, u"（当前章节尚未命名）"_qs);
        QCOMPARE(title->loaded, 0);
        QCOMPARE(title->title, u"当前标题"_qs);
        QCOMPARE(title->priority, 100);
        QCOMPARE(draft.temperature, 0.7);
    }

    // Strategy is the enum's integer value: 0 prefers the summary, 1 sends an excerpt, 2 sends the
    // full text. Under 0 a summary of 120 characters is enough and the body is withheld; at 119
    // the body goes along, but 299 characters is one short of the 300 that would allow generation.
    void sendsTheBodyByStrategy_data() {
        QTest::addColumn<int>("strategy");
        QTest::addColumn<int>("summary");
        QTest::addColumn<int>("body");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<bool>("canGenerate");
        const QString b1000 = repeated(1000, u'正');
        QTest::newRow("summary first, 119") << 0 << 119 << 299 << repeated(299, u'正') << false;
        QTest::newRow("summary first, 120") << 0 << 120 << 5000 << QString() << true;
        QTest::newRow("summary first, 120, no body") << 0 << 120 << 0 << QString() << true;
        QTest::newRow("excerpt 1000") << 1 << 120 << 1000 << b1000 << true;
        // One character over 1000 turns the body into its first 300 and last 700 characters around
        // an ellipsis line.
        QTest::newRow("excerpt 1001") << 1 << 120 << 1001 << repeated(300, u'头') + u"\n……\n"_qs + repeated(700, u'尾')
                                      << true;
        QTest::newRow("full 4200") << 2 << 0 << 4200 << repeated(4200, u'正') << true;
        // The full text is capped at 4200 characters, with three dots marking the cut. Both full
        // rows have an empty summary, so the body alone is enough to allow generation.
        QTest::newRow("full 4201") << 2 << 0 << 4201 << repeated(4200, u'正') + u"..."_qs << true;
    }
    void sendsTheBodyByStrategy() {
        QFETCH(int, strategy);
        QFETCH(int, summary);
        QFETCH(int, body);
        QFETCH(QString, sent);
        QFETCH(bool, canGenerate);
        TitleRig rig;
        rig.preferences([&](ChapterTitleGenerationPreferences& p) {
            p.bodyStrategy = static_cast<ChapterTitleBodyStrategy>(strategy);
        });
        QString text = repeated(body, u'正');
        // Gives head, middle and tail different characters: 300 + 1 + 700 = 1001. The expected
        // excerpt lacks the single middle one, which a body of one repeated character could not
        // show.
        if (body == 1001) text = repeated(300, u'头') + u'中' + repeated(700, u'尾');
        const QString id = rig.space.chapter(u"雨夜"_qs, repeated(summary), text);
        const ChapterTitleGenerationDraft draft = rig.prepare(id);
        QCOMPARE(draft.request.chapterText, sent);
        const ContextBlock* block = TitleRig::block(draft, u"currentChapterFulltext"_qs);
        // The block exists exactly when some body text is sent; an empty body must not leave an
        // empty heading in the prompt.
        QCOMPARE(block != nullptr, !sent.isEmpty());
        if (block) QCOMPARE(block->title, strategy == 2 ? u"章节正文"_qs : u"章节正文摘录"_qs);
        QCOMPARE(draft.preflight.canGenerate(), canGenerate);
    }

    // Chapter 3 lies in the minor node covering chapters 2 to 4, which sits under a volume
    // covering 1 to 6. The rhythm block must combine the node, its parent stage and the summaries
    // of the covered chapters, while the whole-book node above them stays out.
    void themeContextWithStageAndCoveredChapters() {
        TitleRig rig;
        for (int i = 1; i <= 6; ++i) {
            // Only chapter 3 gets a long summary: 90 characters, which the covered-chapter list
            // cuts to 80 plus three dots, while the short ones appear whole.
            rig.space.chapter(QStringLiteral("风%1").arg(i), i == 3 ? repeated(90, u'长') : QStringLiteral("概要%1").arg(i));
        }
        const QString id = run(rig.space.repository->listChapters(kGenWork)).at(2).id;
        rig.space.outlineNode(u"book"_qs, u"全书"_qs, QString(), 1, 6);
        rig.space.outlineNode(u"major"_qs, u"第一卷"_qs, u"卷概要"_qs, 1, 6, u"全书"_qs);
        // The spaces around the node title are deliberate: both the request field and the block
        // must carry it trimmed.
        rig.space.outlineNode(u"minor"_qs, u" 出城 "_qs, u"节概要"_qs, 2, 4, u"第一卷"_qs);
        const ChapterTitleGenerationDraft draft = rig.prepare(id);
        QCOMPARE(draft.request.rhythmNodeTitle, std::optional<QString>(u"出城"_qs));
        const ContextBlock* theme = TitleRig::block(draft, u"rhythm"_qs);
        QVERIFY(theme);
        QCOMPARE(theme->content, u"出城（第2-4章）\n节概要\n上级阶段：第一卷（第1-6章）\n卷概要\n覆盖章节：第2章：概要2；第3章："_qs +
                                     repeated(80, u'长') + u"...；第4章：概要4"_qs);
        // Fixes the order of the blocks as well as their presence. No body block appears, since
        // these chapters were created without body text.
        QCOMPARE(TitleRig::keys(draft), (QStringList{u"originalTitle"_qs, u"chapterSummary"_qs, u"rhythm"_qs,
                                                     u"previousChapterTitles"_qs}));
    }

    // The limit covers the kept text and not the dots, so 500 characters cut at 480 give 483.
    void themeContextIsCutAt480() {
        const QString cut = ChapterTitleGenerationCoordinator::truncateChars(repeated(500), 480);
        QCOMPARE(cut.size(), 483);
        QVERIFY(cut.endsWith(u"..."_qs));
        // This character takes two UTF-16 units. After 479 others, a cut at unit 480 would fall
        // between its halves, so the whole character is dropped and 479 remain before the dots.
        const QString pair = u"𠀀"_qs;
        QCOMPARE(ChapterTitleGenerationCoordinator::truncateChars(repeated(479) + pair + u"尾"_qs, 480),
                 repeated(479) + u"..."_qs);
    }

    void previousTitles_data() {
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QStringList>("previous");
        // The first title loses its number, the second is nothing but a number and so drops out,
        // and the third belongs to the chapter being titled, which leaves one entry.
        QTest::newRow("numbers stripped") << QStringList{u"第十二章 风起"_qs, u"第3章"_qs, u"当前"_qs}
                                          << QStringList{u"风起"_qs};
        QTest::newRow("first chapter") << QStringList{u"当前"_qs} << QStringList{};
    }
    void previousTitles() {
        QFETCH(QStringList, titles);
        QFETCH(QStringList, previous);
        TitleRig rig;
        QString id;
        // After the loop, id holds the last chapter created, so every title before it in the list
        // belongs to an earlier chapter.
        for (const QString& title : titles) id = rig.space.chapter(title, repeated(120));
        const ChapterTitleGenerationDraft draft = rig.prepare(id);
        QCOMPARE(draft.request.previousTitles, previous);
        const ContextBlock* block = TitleRig::block(draft, u"previousChapterTitles"_qs);
        QCOMPARE(block != nullptr, !previous.isEmpty());
        if (block) QCOMPARE(block->loaded, static_cast<int>(previous.size()));
    }

    // The prefix is kept only for an ordinary chapter while automatic numbering is off. With
    // numbering on, or for a preface, the same title must yield an empty prefix.
    void numberPrefix_data() {
        QTest::addColumn<bool>("autoNumbering");
        QTest::addColumn<bool>("preface");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("numbering off") << false << false << u"第十二回"_qs;
        QTest::newRow("numbering on") << true << false << QString();
        QTest::newRow("preface") << false << true << QString();
    }
    void numberPrefix() {
        QFETCH(bool, autoNumbering);
        QFETCH(bool, preface);
        QFETCH(QString, prefix);
        TitleRig rig;
        if (autoNumbering) rig.space.tags(uR"(["config:auto_chapter_numbering"])"_qs);
        // The leading space checks that the number is found, and returned, without surrounding
        // blanks.
        const QString id = rig.space.chapter(u" 第十二回 雨夜"_qs, repeated(120), QString(),
                                             preface ? library::NouvraChapterKind::Preface
                                                     : library::NouvraChapterKind::Chapter);
        QCOMPARE(rig.prepare(id).numberPrefix, prefix);
    }

    // The rows differ only in the chapter's text and the reply, with no language set anywhere, so
    // the prompt language has to come from the book's own text. The second English title has seven
    // words, well inside 1-8 words but far beyond 12 characters, so it survives only if words are
    // counted.
    void fourTitlesOfTheBooksLanguageAreKept_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QStringList>("reply");
        QTest::addColumn<QString>("languageLine");
        QTest::addColumn<QString>("lengthLine");
        QTest::addColumn<QString>("blockHeading");
        const QString englishSummary = QStringLiteral(
            "Mara carries the lamp across the flooded square at dusk and finds the ferryman waiting, but he will not "
            "take her coin, and the bells begin to ring although no one is in the tower.");
        QTest::newRow("a Chinese book counts characters")
            << u"雨夜"_qs << repeated(120)
            << QStringList{u"风起青萍"_qs, u"灯下无人"_qs, u"渡口的钟声"_qs, u"谁在敲钟"_qs}
            << u"请为中文长篇小说生成章节标题候选。"_qs << u"每个标题 2-12 个字"_qs << u"【本章概要】"_qs;
        QTest::newRow("an English book counts words")
            << u"The Ferry"_qs << englishSummary
            << QStringList{u"The Lamp at Dusk"_qs, u"Where the Bells Ring for No One"_qs, u"The Ferryman Refuses"_qs,
                           u"Who Rang the Bells?"_qs}
            << u"Write every title and every reason in English."_qs << u"Each title is 1-8 words"_qs
            << u"[Chapter summary]"_qs;
    }
    void fourTitlesOfTheBooksLanguageAreKept() {
        QFETCH(QString, title);
        QFETCH(QString, summary);
        QFETCH(QStringList, reply);
        QFETCH(QString, languageLine);
        QFETCH(QString, lengthLine);
        QFETCH(QString, blockHeading);
        TitleRig rig;
        const QString id = rig.space.chapter(title, summary);
        rig.answers(titles(reply));
        const ChapterTitleGenerationDraft draft = rig.prepare(id);
        const ChapterTitleGenerationRunResult result =
            run(rig.coordinator.generate(draft, draft.request.preferences, QString()));
        QStringList kept;
        for (const ChapterTitleCandidate& candidate : result.candidates) kept.append(candidate.title);
        // Compares the whole list, so order and punctuation count too: the question mark in the
        // last English title must survive.
        QCOMPARE(kept, reply);
        QVERIFY(!result.isShort());
        QCOMPARE(rig.space.sent(kTitleJsonRoute).size(), 1);
        // The first message holds the language and length rules, the second the chapter's context
        // blocks, so each expected line is looked for in its own message.
        const Json messages = rig.space.sentBody(kTitleJsonRoute)["messages"];
        const QString system = json::toQString(messages[0]["content"].get<std::string>());
        const QString user = json::toQString(messages[1]["content"].get<std::string>());
        QVERIFY2(system.contains(languageLine), qPrintable(system));
        QVERIFY2(system.contains(lengthLine), qPrintable(system));
        QVERIFY2(user.contains(blockHeading), qPrintable(user));
    }

    // Two usable titles are fewer than the four a full reply gives. The run keeps them and reports
    // itself as short, and the second queued answer stays unused because no follow-up request is
    // sent.
    void aShortReplyIsShownForWhatItHoldsAndBilledOnce() {
        TitleRig rig;
        const QString id = rig.space.chapter(u"雨夜"_qs, repeated(120));
        rig.answers(titles({u"甲乙"_qs, u"丙丁"_qs}));
        rig.answers(titles({u"庚辛"_qs}));
        const ChapterTitleGenerationDraft draft = rig.prepare(id);
        const ChapterTitleGenerationRunResult result = run(rig.coordinator.generate(draft, draft.request.preferences, u"要短"_qs));
        QCOMPARE(result.candidates.size(), std::size_t(2));
        QVERIFY(result.isShort());
        QCOMPARE(result.candidates.front().title, u"甲乙"_qs);
        QCOMPARE(rig.space.sent(kTitleJsonRoute).size(), 1);
        const Json body = rig.space.sentBody(kTitleJsonRoute, 0);
        QCOMPARE(body["action"].get<std::string>(), std::string("generateChapterTitle"));
        QCOMPARE(body["temperature"].get<double>(), 0.7);
        QCOMPARE(body["reasoning"].get<std::string>(), std::string("off"));
        QCOMPARE(body["qualityTier"].get<std::string>(), std::string("standard"));
        QVERIFY(!body.contains("limits"));

        // A successful run also stores its result as a suggestion, proposed but not yet applied,
        // and tied to the chapter by id.
        const database::StorySuggestion suggestion = run(rig.space.repository->suggestions().getSuggestionOrThrow(*result.suggestionId));
        QCOMPARE(suggestion.kind, u"ai_generateChapterTitle"_qs);
        QCOMPARE(suggestion.status, u"proposed"_qs);
        QCOMPARE(suggestion.targetType, u"chapter"_qs);
        QCOMPARE(suggestion.targetId, std::optional<QString>(id));
        const Json payload = Json::parse(suggestion.payloadJson.toStdString());
        QStringList payloadKeys;
        for (auto it = payload.begin(); it != payload.end(); ++it) payloadKeys.append(QString::fromStdString(it.key()));
        // The expected order is not alphabetical, so this pins the order in which the payload is
        // written as well as its set of keys.
        QCOMPARE(payloadKeys, (QStringList{u"mode"_qs, u"originalTitle"_qs, u"candidates"_qs, u"preferences"_qs, u"rawText"_qs}));
        QCOMPARE(payload["mode"].get<std::string>(), std::string("chapter_title_candidates"));
        QCOMPARE(json::toQString(payload["rawText"].get<std::string>()), uR"({"titles":["甲乙","丙丁"]})"_qs);
        const Json prompt = Json::parse(suggestion.promptJson.toStdString());
        QCOMPARE(prompt.begin().key(), std::string("originalTitle"));
    }

    // The only title is cut to one character, below the minimum of two, so no candidate is left.
    // That must surface as its own error type after a single request, with the second answer
    // untouched and no suggestion stored.
    void noUsableCandidateFailsAsSuchAfterOneRequest() {
        TitleRig rig;
        const QString id = rig.space.chapter(u"雨夜"_qs, repeated(120));
        rig.answers(titles({u"雨夜"_qs.left(1)}));
        rig.answers(Json{{"candidates", Json::array()}});
        const ChapterTitleGenerationDraft draft = rig.prepare(id);
        try {
            run(rig.coordinator.generate(draft, draft.request.preferences, QString()));
            // Reached only when generate() returns normally; without it a missing exception would
            // go unnoticed by the catch block's check.
            QFAIL("no failure");
        } catch (const ChapterTitleNoUsableCandidatesError& error) {
            QCOMPARE(error.message(), u"AI returned no usable title candidates."_qs);
        }
        QCOMPARE(rig.space.sent(kTitleJsonRoute).size(), 1);
        QCOMPARE(run(rig.space.repository->suggestions().listStorySuggestions(kGenWork)).size(), std::size_t(0));
    }

    // Summary and body are each one character below what is needed, 120 and 300. generate() is
    // called in spite of the failed preflight and must refuse by itself, before anything reaches
    // the server.
    void aShortChapterSendsNothing() {
        TitleRig rig;
        const QString id = rig.space.chapter(u"雨夜"_qs, repeated(119), repeated(299));
        const ChapterTitleGenerationDraft draft = rig.prepare(id);
        QVERIFY_THROWS_EXCEPTION(ChapterTitleFormatError,
                                 run(rig.coordinator.generate(draft, draft.request.preferences, QString())));
        QVERIFY(rig.space.sent(kTitleJsonRoute).isEmpty());
    }
};

QUILLORY_TEST_CLASS(ChapterTitleCoordinatorTest)

}  // namespace quillory::ai::test

#include "chapter_title_coordinator_test.moc"
