/*
 * Checks how chapter cards, and the fact snapshots kept inside their signals, are saved and how
 * they age as the chapter text changes. Saving for a new content hash moves the current facts to
 * the previous place; saving for the same hash leaves them where they are. Facts read as fresh
 * only while the card's hash fits the chapter's. Versions of the text are named by a letter from
 * which text, hash and fact are derived, so a snapshot read back tells its version. Other cases
 * cover refused saves, unreadable signals, overlapping saves and rollback.
 */
#include "test_registry.h"

#include "busy_worker.h"
#include "story_repository_fixture.h"
#include "story_test_helpers.h"

#include "data/database/database_error.h"
#include "features/story/data/chapter_card_store.h"
#include "features/story/data/story_json_column.h"
#include "features/story/data/story_record_mapping.h"
#include "features/story/data/story_repository_errors.h"
#include "features/story/domain/chapter_card_rules.h"
#include "features/story/domain/chapter_fact_snapshot.h"
#include "core/app_error.h"
#include "core/fnv_hash.h"
#include "core/json.h"

#include <QTest>

#include <algorithm>

using namespace quillory;
using namespace quillory::story;
using namespace quillory::story::test;

namespace {

// The chapter text of a version named by one letter.
QString textOf(const QString& version) { return QStringLiteral("The text of version ") + version; }
// Has to equal the hash that saveChapterMarkdown stores for the same text. Otherwise no card or
// snapshot built here would count as belonging to the chapter's current version.
QString hashOf(const QString& version) { return fnv::contentHash(textOf(version)); }

// A snapshot of a version whose one fact names it, so a read tells versions apart.
ChapterFactSnapshot snapshotOf(const QString& chapterId, const QString& version) {
    ChapterFact fact;
    fact.localKey = QStringLiteral("k1");
    fact.canonicalName = QStringLiteral("Lin");
    fact.statement = QStringLiteral("seen in ") + version;
    fact.quote = QStringLiteral("Lin");
    // The source hash ties the facts to one version; a save is refused when it differs from the
    // card's hash or from the chapter's current text.
    return ChapterFactSnapshot{.chapterId = chapterId, .sourceHash = hashOf(version), .facts = {fact}};
}

// The version a read snapshot was made of, or empty for none.
QString versionOf(const std::optional<ChapterFactSnapshot>& snapshot) {
    if (!snapshot) {
        return QString();
    }
    // Cuts off the prefix written by snapshotOf, so "seen in B" gives "B". Both functions must use
    // the same wording, and the snapshot needs at least one fact.
    return snapshot->facts.at(0).statement.mid(QStringLiteral("seen in ").size());
}

// A workspace holding one work and one chapter. A card can be saved before any write(), because
// cardSave takes its hash from the version letter and not from the chapter.
struct OneChapter {
    StoryWorkspace space;
    QString chapterId;

    OneChapter() {
        space.createWork(kWork);
        chapterId = space.addChapter(kWork);
    }

    // Goes through the repository so that the chapter's stored hash follows its text. The
    // freshness checks compare cards with that hash.
    void write(const QString& version) {
        run(space.repository.saveChapterMarkdown(chapterId, textOf(version)));
    }

    // Builds a save without facts; a test that wants some sets factSnapshot on the result. The
    // hash is that of the named version even while the chapter holds another, which is how a test
    // makes a card that doesn't fit.
    ChapterCardSave cardSave(const QString& version,
                             const QString& functionKind = QStringLiteral("setup")) const {
        return ChapterCardSave{.workId = kWork,
                               .chapterId = chapterId,
                               .contentHash = hashOf(version),
                               .functionKind = functionKind,
                               .signals = json::Json{{"tension", 3}},
                               .openThreads = {QStringLiteral("the letter")}};
    }

    // Dereferences the result unchecked, so a card must have been saved before. A test for a
    // missing card has to ask the repository itself.
    database::StoryChapterCard card() { return *run(space.repository.cards().getChapterCard(chapterId)); }
    // Empty for several reasons: no card yet, a card of another version, or a card that holds no
    // facts.
    QString fresh() {
        return versionOf(run(space.repository.cards().getFreshChapterFactSnapshot(chapterId)));
    }
    QString previous() {
        return versionOf(run(space.repository.cards().getPreviousChapterFactSnapshot(chapterId)));
    }
};

}  // namespace

class ChapterCardRepositoryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Steps: "text X" saves the chapter as version X; "facts" stores a
    // snapshot of the chapter's current version; "card X" saves the card for
    // version X without a snapshot.
    void lifecycle_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("fresh");
        QTest::addColumn<QString>("previous");
        QTest::newRow("first facts") << QStringList{"text A", "facts"} << "A"
                                     << "";
        // The second save brings no facts of its own, yet those stored stay, because its hash is
        // still that of A.
        QTest::newRow("same version card keeps the current")
            << QStringList{"text A", "facts", "card A"} << "A"
            << "";
        // The card now belongs to B while the stored facts describe A, so they move to previous.
        // Nothing has been stored for B yet, which leaves fresh empty.
        QTest::newRow("new version card moves the current")
            << QStringList{"text A", "facts", "text B", "card B"} << ""
            << "A";
        QTest::newRow("new version facts fill the current")
            << QStringList{"text A", "facts", "text B", "facts"} << "B"
            << "A";
        // There is room for one earlier snapshot only: saving C moves B into previous, and A is
        // gone.
        QTest::newRow("a third version drops the first")
            << QStringList{"text A", "facts", "text B", "facts", "text C", "facts"} << "C"
            << "B";
        // The card already belongs to B, so nothing may move. If it did, B would land in previous
        // and push out A.
        QTest::newRow("same version card keeps the previous")
            << QStringList{"text A", "facts", "text B", "facts", "card B"} << "B"
            << "A";
        // Only the text changed. The facts of A still sit in the current place of an unchanged
        // card, so they are no longer fresh but not previous either; it takes a save to move them.
        QTest::newRow("a changed chapter makes the card stale")
            << QStringList{"text A", "facts", "text B"} << ""
            << "";
        QTest::newRow("a card without facts") << QStringList{"text A", "card A"} << ""
                                              << "";
    }
    void lifecycle() {
        QFETCH(QStringList, steps);
        QFETCH(QString, fresh);
        QFETCH(QString, previous);
        OneChapter book;
        for (const QString& step : steps) {
            // Everything after the first space: "text B" gives "B". For "facts" it is empty, and
            // that branch doesn't use it.
            const QString version = step.section(u' ', 1);
            if (step.startsWith(QStringLiteral("text"))) {
                book.write(version);
            } else if (step == QStringLiteral("facts")) {
                // Facts are accepted only for the text the chapter holds now, so the letter is
                // found by comparing the stored hash with those of A and B. Anything else is taken
                // for C; a fourth version in the table would need its own comparison here.
                const QString current = book.space.chapter(book.chapterId).contentHash.value_or(QString());
                const QString name = current == hashOf(QStringLiteral("A"))   ? QStringLiteral("A")
                                     : current == hashOf(QStringLiteral("B")) ? QStringLiteral("B")
                                                                              : QStringLiteral("C");
                run(book.space.repository.cards().saveChapterFactSnapshot(snapshotOf(book.chapterId, name)));
            } else {
                run(book.space.repository.cards().saveChapterCard(book.cardSave(version)));
            }
        }
        QCOMPARE(book.fresh(), fresh);
        QCOMPARE(book.previous(), previous);
    }

    void savedRowIsCompactAndIgnoresReservedKeys() {
        OneChapter book;
        // A fixed time, so that updatedAt can be compared exactly below.
        book.space.clock.now = 5000;
        ChapterCardSave save = book.cardSave(QStringLiteral("A"), QStringLiteral("turn"));
        // The two keys with an underscore are where the store keeps its own facts. Taken over from
        // a caller, they would pass for stored snapshots, so only mood may reach the row.
        save.signals =
            json::Json{{"mood", "冷"}, {"_chapterFactsV1", "forged"}, {"_previousChapterFactsV1", 1}};
        save.openThreads = {QStringLiteral("信"), QStringLiteral("the key")};
        run(book.space.repository.cards().saveChapterCard(save));

        const database::StoryChapterCard card = book.card();
        QCOMPARE(card.workId, kWork);
        QCOMPARE(card.functionKind, QStringLiteral("turn"));
        QCOMPARE(card.signalsJson, QStringLiteral("{\"mood\":\"冷\"}"));
        QCOMPARE(card.openThreadsJson, QStringLiteral("[\"信\",\"the key\"]"));
        QCOMPARE(card.contentHash, hashOf(QStringLiteral("A")));
        QCOMPARE(card.updatedAt, 5000);
    }

    void factsKeepTheCardOfTheirVersion() {
        OneChapter book;
        book.write(QStringLiteral("A"));
        ChapterCardSave save = book.cardSave(QStringLiteral("A"), QStringLiteral("climax"));
        save.openThreads = {QStringLiteral("one"), QStringLiteral("two")};
        run(book.space.repository.cards().saveChapterCard(save));
        // This save names no function kind and no threads. What is read back afterwards can only
        // come from the card stored before it.
        run(book.space.repository.cards().saveChapterFactSnapshot(
            snapshotOf(book.chapterId, QStringLiteral("A"))));

        const database::StoryChapterCard card = book.card();
        QCOMPARE(card.functionKind, QStringLiteral("climax"));
        QCOMPARE(card.openThreadsJson, QStringLiteral("[\"one\",\"two\"]"));
        // The facts are added behind the signals already there, so tension stays first.
        QVERIFY(card.signalsJson.startsWith(QStringLiteral("{\"tension\":3,\"_chapterFactsV1\":{")));

        // A card of another version is not kept.
        book.write(QStringLiteral("B"));
        // The stored card describes A, so its kind, threads and tension are dropped. Its facts
        // alone live on, under the key for the previous version, which now comes first in the
        // signals.
        run(book.space.repository.cards().saveChapterFactSnapshot(
            snapshotOf(book.chapterId, QStringLiteral("B"))));
        const database::StoryChapterCard next = book.card();
        QCOMPARE(next.functionKind, QString());
        QCOMPARE(next.openThreadsJson, QStringLiteral("[]"));
        QVERIFY(next.signalsJson.startsWith(QStringLiteral("{\"_previousChapterFactsV1\":{")));
    }

    void refusedSavesWriteNothing() {
        OneChapter book;
        book.write(QStringLiteral("A"));
        run(book.space.repository.cards().saveChapterFactSnapshot(
            snapshotOf(book.chapterId, QStringLiteral("A"))));
        const database::StoryChapterCard before = book.card();
        // Moves the time on, so that even a refused save that rewrote the same content would show
        // up in updatedAt when the rows are compared at the end.
        book.space.clock.now += 10;

        ChapterCardSave otherVersion = book.cardSave(QStringLiteral("A"));
        // Facts of B on a card of A: chapter and card agree, but the hashes differ.
        otherVersion.factSnapshot = snapshotOf(book.chapterId, QStringLiteral("B"));
        QCOMPARE(stateErrorOf([&] { run(book.space.repository.cards().saveChapterCard(otherVersion)); }),
                 QStringLiteral("Chapter facts do not match the target card."));
        ChapterCardSave otherChapter = book.cardSave(QStringLiteral("A"));
        // Here the hash fits, since it depends on the text alone. Only comparing the chapter ids
        // can tell that these facts belong elsewhere.
        otherChapter.factSnapshot = snapshotOf(QStringLiteral("elsewhere"), QStringLiteral("A"));
        QCOMPARE(stateErrorOf([&] { run(book.space.repository.cards().saveChapterCard(otherChapter)); }),
                 QStringLiteral("Chapter facts do not match the target card."));
        // No card is given in this call, so the facts are held against the chapter's own text,
        // which is still A.
        QCOMPARE(stateErrorOf([&] {
                     run(book.space.repository.cards().saveChapterFactSnapshot(
                         snapshotOf(book.chapterId, QStringLiteral("B"))));
                 }),
                 QStringLiteral("Cannot persist facts from an outdated chapter."));

        QCOMPARE(book.card(), before);
    }

    void missingChapterAndCard() {
        OneChapter book;
        QCOMPARE(run(book.space.repository.cards().getChapterCard(book.chapterId)), std::nullopt);
        QCOMPARE(book.previous(), QString());
        QCOMPARE(book.fresh(), QString());
        // A chapter without a card is a normal state and reads as none, while an unknown chapter
        // id is an error, both for reading fresh facts and for saving them.
        const QString missing = QStringLiteral("missing");
        QVERIFY_THROWS_EXCEPTION(database::RowNotFoundError,
                                 run(book.space.repository.cards().getFreshChapterFactSnapshot(missing)));
        QVERIFY_THROWS_EXCEPTION(
            database::RowNotFoundError,
            run(book.space.repository.cards().saveChapterFactSnapshot(snapshotOf(missing, "A"))));
    }

    void signalsThatAreNotJson() {
        OneChapter book;
        book.write(QStringLiteral("A"));
        run(book.space.repository.cards().saveChapterCard(book.cardSave(QStringLiteral("A"))));
        // Set by SQL because a save takes its signals as a Json value, which can't hold broken
        // text.
        book.space.sql(QStringLiteral("UPDATE story_chapter_cards SET signals_json = '{broken'"));

        QVERIFY_THROWS_EXCEPTION(StoryJsonFormatError, book.previous());
        QVERIFY_THROWS_EXCEPTION(StoryJsonFormatError, book.fresh());
        // Saving fails as well, even for the same version: the stored facts have to be carried
        // over, and for that the old signals must be decoded. The save reports the damage and
        // doesn't write over it.
        QVERIFY_THROWS_EXCEPTION(
            StoryJsonFormatError,
            run(book.space.repository.cards().saveChapterCard(book.cardSave(QStringLiteral("A")))));
        // A stale card is never decoded.
        book.write(QStringLiteral("B"));
        QCOMPARE(book.fresh(), QString());
    }

    // Reading only the facts of the signals gives what decoding them whole gives.
    void freshSnapshotOfRowsAsOfTheWholeSignals_data() {
        QTest::addColumn<QString>("signalsText");
        QTest::addColumn<bool>("found");
        const Json facts = snapshotOf(QStringLiteral("c1"), QStringLiteral("A")).toJson();
        const QString factsText = json::dumpCompactText(facts);
        const QString key = QString::fromLatin1(kChapterFactsSignalKey);
        // Nested values before the facts and an escaped character after them, both of which a
        // partial read has to get past.
        QTest::newRow("facts among other signals")
            << u"{\"mood\":[{\"x\":1}],\""_qs + key + u"\":"_qs + factsText + u",\"z\":\"\\u7ae0\"}"_qs << true;
        // A key may occur twice in JSON text, and the last one counts. A partial read that stopped
        // at the first would find 5 and report no facts.
        QTest::newRow("facts repeated, the last counts")
            << u"{\""_qs + key + u"\":5,\""_qs + key + u"\":"_qs + factsText + u"}"_qs << true;
        // The reverse: stopping at the first key would return facts that a later list has
        // replaced.
        QTest::newRow("facts repeated, the last unreadable")
            << u"{\""_qs + key + u"\":"_qs + factsText + u",\""_qs + key + u"\":[]}"_qs << false;
        QTest::newRow("no facts") << u"{\"mood\":\"dark\"}"_qs << false;
        QTest::newRow("a list") << u"["_qs + factsText + u"]"_qs << false;
        QTest::newRow("null") << u"null"_qs << false;
        Json lone = facts;
        // A short statement is easy to find in the dumped text. The replacement then puts half a
        // surrogate pair behind it, which is not valid UTF-16, and the facts must still be found.
        lone["facts"][0]["statement"] = "x";
        QString loneText = u"{\""_qs + key + u"\":"_qs + json::dumpCompactText(lone) + u"}"_qs;
        loneText.replace(u"\"statement\":\"x\""_qs, u"\"statement\":\"x"_qs + QChar(0xD800) + u"\""_qs);
        QTest::newRow("a lone surrogate") << loneText << true;
        // The facts are complete and the damage comes after them. A read that stopped as soon as
        // it had them would return facts from a row that is broken as a whole.
        QTest::newRow("broken") << u"{\""_qs + key + u"\":"_qs + factsText + u",\"z\":[}"_qs << false;
        QTest::newRow("broken before the facts") << u"{broken"_qs << false;
    }
    void freshSnapshotOfRowsAsOfTheWholeSignals() {
        QFETCH(QString, signalsText);
        QFETCH(bool, found);
        // Chapter and card both carry the hash of A, so freshness is given and the signals alone
        // decide the result.
        database::StoryChapter chapter;
        chapter.id = QStringLiteral("c1");
        chapter.contentHash = hashOf(QStringLiteral("A"));
        database::StoryChapterCard row;
        row.chapterId = chapter.id;
        row.contentHash = *chapter.contentHash;
        row.signalsJson = signalsText;
        const auto text = [](const std::optional<ChapterFactSnapshot>& snapshot) {
            return snapshot ? json::dumpCompactText(snapshot->toJson()) : QStringLiteral("none");
        };
        // Each way of reading ends as one text: the facts, "none", or the error message. The first
        // decodes all the signals and serves as the reference; the second starts from the raw
        // rows. Comparing the texts also makes sure that both fail with the same message.
        QString whole;
        try {
            const std::optional<DecodedChapterCard> card(
                DecodedChapterCard{.card = toRecord(row), .signals = decodeStoredObject(signalsText)});
            whole = text(freshChapterFactSnapshot(card, chapter.id, chapter.contentHash));
        } catch (const StoryJsonFormatError& error) {
            whole = u"failed: "_qs + error.message();
        }
        QString read;
        try {
            read = text(freshChapterFactSnapshotOfRows(chapter, row));
        } catch (const StoryJsonFormatError& error) {
            read = u"failed: "_qs + error.message();
        }
        QCOMPARE(read, whole);
        // Both "none" and a failure count as not found. Which of the two it is has already been
        // settled by the comparison with the reference.
        QCOMPARE(read != u"none"_qs && !read.startsWith(u"failed: "_qs), found);
    }

    void cardsOfAWork() {
        OneChapter book;
        const QString second = book.space.addChapter(kWork);
        book.space.createWork(QStringLiteral("other"));
        const QString foreign = book.space.addChapter(QStringLiteral("other"));
        run(book.space.repository.cards().saveChapterCard(book.cardSave(QStringLiteral("A"))));
        ChapterCardSave secondSave = book.cardSave(QStringLiteral("A"));
        secondSave.chapterId = second;
        run(book.space.repository.cards().saveChapterCard(secondSave));
        // A card in another work, so that the listing for kWork has something to leave out.
        ChapterCardSave foreignSave{.workId = QStringLiteral("other"), .chapterId = foreign};
        run(book.space.repository.cards().saveChapterCard(foreignSave));

        QStringList ids;
        for (const database::StoryChapterCard& card :
             run(book.space.repository.cards().listChapterCards(kWork))) {
            ids << card.chapterId;
        }
        // The order of the listing is not part of this check, so both sides are sorted.
        ids.sort();
        QStringList expected{book.chapterId, second};
        expected.sort();
        QCOMPARE(ids, expected);

        // Without signals: the same rows, their signals left out.
        auto byChapter = [](std::vector<database::StoryChapterCard> cards) {
            std::sort(cards.begin(), cards.end(),
                      [](const auto& a, const auto& b) { return a.chapterId < b.chapterId; });
            return cards;
        };
        std::vector<database::StoryChapterCard> full =
            byChapter(run(book.space.repository.cards().listChapterCards(kWork)));
        const std::vector<database::StoryChapterCard> light =
            byChapter(run(book.space.repository.cards().listChapterCardsWithoutSignals(kWork)));
        for (database::StoryChapterCard& card : full) {
            // Makes sure there were signals to leave out; with empty ones the two listings would
            // be equal anyway. Then the full rows get the {} that the light listing returns, and
            // everything else has to agree.
            QVERIFY(card.signalsJson.contains(u"tension"_qs));
            card.signalsJson = QStringLiteral("{}");
        }
        QVERIFY(light == full);
    }

    void freshness() {
        StoryChapterCardRecord card;
        card.contentHash = QStringLiteral("h1");
        QVERIFY(chapterCardIsFresh(card, QStringLiteral(" h1 ")));
        QVERIFY(!chapterCardIsFresh(card, QStringLiteral("h2")));
        QVERIFY(!chapterCardIsFresh(std::nullopt, QStringLiteral("h1")));
        card.contentHash = QString();
        // An empty card hash and an absent chapter hash count as the same here, unlike in the
        // analysis status, where blank hashes never match.
        QVERIFY(chapterCardIsFresh(card, std::nullopt));
    }

    // The analysis stores its facts while a meta suggestion saves the card of
    // the same version: started together, neither loses the other's change.
    void concurrentSavesOfOneCardAreNotLost() {
        OneChapter book;
        book.write(QStringLiteral("A"));
        // The two saves differ in function kind, and only this one has facts, so the final card
        // shows what each of them left behind.
        ChapterCardSave withFacts = book.cardSave(QStringLiteral("A"), QStringLiteral("setup"));
        withFacts.factSnapshot = snapshotOf(book.chapterId, QStringLiteral("A"));
        const ChapterCardSave meta = book.cardSave(QStringLiteral("A"), QStringLiteral("reversal"));

        // A long query keeps the worker busy, so the first save waits for its
        // read while the second one starts.
        QCoro::Task<database::SqlResult> busy = occupyWorker(*book.space.db);
        // A QCoro task runs at once until its first wait, so both saves are under way before run()
        // waits for either.
        QCoro::Task<void> first = book.space.repository.cards().saveChapterCard(withFacts);
        QCoro::Task<void> second = book.space.repository.cards().saveChapterCard(meta);
        run(std::move(busy));
        run(std::move(first));
        run(std::move(second));

        // The kind shows that the second save was applied last. The facts survive only if it
        // worked on the card the first one had written; had it read the card earlier, its own
        // signals would have replaced them.
        QCOMPARE(book.card().functionKind, QStringLiteral("reversal"));
        QCOMPARE(book.fresh(), QStringLiteral("A"));
    }

    void aSaveJoinsTheCallersTransaction() {
        OneChapter book;
        const ChapterCardSave save = book.cardSave(QStringLiteral("A"));
        // Captures of a coroutine lambda live in the lambda object, not in the coroutine, so the
        // object must outlive the task. As a named local it lasts until run() returns.
        auto failing = [&](database::Transaction& tx) -> QCoro::Task<void> {
            // With tx the save becomes part of the caller's transaction, and the exception after
            // it undoes both. A save that committed on its own would leave a card behind for the
            // last check to find.
            co_await book.space.repository.cards().saveChapterCard(save, &tx);
            throw StateError(QStringLiteral("later step failed"));
        };
        QVERIFY_THROWS_EXCEPTION(StateError, run(book.space.db->transaction(failing)));
        QCOMPARE(run(book.space.repository.cards().getChapterCard(book.chapterId)), std::nullopt);
    }
};

QUILLORY_TEST_CLASS(ChapterCardRepositoryTest)
#include "chapter_card_repository_test.moc"
