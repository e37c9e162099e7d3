/*
 * Checks how a save request and the stored card combine into the next chapter card, and what the
 * readers later accept from it. The helpers build snapshots, stored cards and requests for one
 * fixed chapter, so a test varies just the hash or id it is about. A card's signals hold two
 * snapshot slots: the current one belongs to the card's own content hash, the previous one to the
 * version before it. Results go from nextChapterCard through decoded back into the readers, with
 * no repository involved.
 */
#include "test_registry.h"

#include "story_test_helpers.h"

#include "features/story/domain/chapter_card_rules.h"
#include "features/story/domain/open_thread_list.h"
#include "core/app_error.h"

#include <QTest>

using namespace quillory;
using namespace quillory::story;
using json::Json;
using quillory::story::test::stateErrorOf;

namespace {

// The builders share these ids, so chapter and work agree unless a test passes another one, such
// as "c2", to provoke a mismatch.
const QString kRulesChapter = QStringLiteral("c1");
const QString kRulesWork = QStringLiteral("w1");

// A snapshot named by its source hash; `tag` tells two of one version apart.
ChapterFactSnapshot snapshot(const QString& hash, const QString& tag = QStringLiteral("t")) {
    ChapterFact fact;
    fact.localKey = QStringLiteral("k");
    fact.canonicalName = QStringLiteral("Lin");
    // The tag travels in the statement because the source hash alone cannot show which of two
    // snapshots of one version was stored.
    fact.statement = tag;
    fact.quote = QStringLiteral("q");
    return ChapterFactSnapshot{.chapterId = kRulesChapter, .sourceHash = hash, .facts = {fact}};
}

// The card a save wrote, read back as the repository will.
DecodedChapterCard decoded(const StoryChapterCardRecord& row) {
    // The parse result is dereferenced unchecked, so signalsJson must be valid JSON here, as it is
    // for a row from nextChapterCard.
    return DecodedChapterCard{.card = row, .signals = *json::parse(row.signalsJson)};
}

// Empty text for no snapshot, else the snapshot's hash.
QString hashAt(const Json& signals, const char* key) {
    if (!signals.contains(key)) {
        return QString();
    }
    const std::optional<ChapterFactSnapshot> parsed = ChapterFactSnapshot::fromJson(signals.at(key));
    // A slot that is present but does not decode gives its own text, so a comparison cannot
    // mistake it for an empty slot.
    return parsed ? parsed->sourceHash : QStringLiteral("unreadable");
}

// Builds a stored card whose own version is `hash`. Either slot may be given a different hash or
// left out, which allows states such as a card at "A" whose previous facts are "Z".
std::optional<DecodedChapterCard> card(const QString& hash, const QString& current, const QString& previous) {
    // An ordinary signal beside the reserved slots, so tests can see whether stored caller signals
    // are carried along or dropped.
    Json signals = Json{{"mood", "dark"}};
    if (!previous.isEmpty()) {
        signals[kPreviousChapterFactsSignalKey] = snapshot(previous).toJson();
    }
    if (!current.isEmpty()) {
        signals[kChapterFactsSignalKey] = snapshot(current).toJson();
    }
    StoryChapterCardRecord row;
    row.chapterId = kRulesChapter;
    row.workId = kRulesWork;
    row.functionKind = QStringLiteral("setup");
    row.contentHash = hash;
    // Five entries that exercise the list reader: " one " is trimmed, the object gives its
    // description, the empty text is skipped, and "four" falls past the limit of three.
    row.openThreadsJson = QStringLiteral("[\" one \",{\"description\":\"two\"},\"\",\"three\",\"four\"]");
    row.updatedAt = 1;
    return DecodedChapterCard{.card = row, .signals = signals};
}

// The snapshot takes the same hash as the request, which the card rules demand. Tests of a
// mismatch therefore ask for no facts here and set factSnapshot themselves.
ChapterCardSave save(const QString& hash, bool withFacts) {
    ChapterCardSave request{.workId = kRulesWork, .chapterId = kRulesChapter, .contentHash = hash};
    if (withFacts) {
        // The tag "new" differs from the default "t" used for stored cards, so a replaced snapshot
        // can be told from a kept one.
        request.factSnapshot = snapshot(hash, QStringLiteral("new"));
    }
    return request;
}

}  // namespace

// Calls the card rules directly with values built in memory, so a failure points at a rule and not
// at storage. The tests share no state beyond the constants above.
class ChapterCardRulesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A card exists when cardHash is not empty; snapshots are named by their
    // source hash, empty for none.
    void lifecycle_data() {
        QTest::addColumn<QString>("cardHash");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("previous");
        QTest::addColumn<QString>("saveHash");
        QTest::addColumn<bool>("withFacts");
        QTest::addColumn<QString>("expectedCurrent");
        QTest::addColumn<QString>("expectedPrevious");
        QTest::newRow("first save with facts") << ""
                                               << ""
                                               << ""
                                               << "A" << true << "A"
                                               << "";
        QTest::newRow("first save without facts") << ""
                                                  << ""
                                                  << ""
                                                  << "A" << false << ""
                                                  << "";
        // Saving the same version without facts must not erase facts already gathered for it:
        // current stays "A".
        QTest::newRow("same version keeps current") << "A"
                                                    << "A"
                                                    << ""
                                                    << "A" << false << "A"
                                                    << "";
        // Facts gathered again for "A" replace the current slot in place. The replaced "A" must
        // not move back, or it would push out "Z", the facts of an actual earlier version.
        QTest::newRow("same version, new facts") << "A"
                                                 << "A"
                                                 << "Z"
                                                 << "A" << true << "A"
                                                 << "Z";
        // An empty current slot is no reason to touch the previous one while the content hash
        // stays the same.
        QTest::newRow("same version keeps previous") << "A"
                                                     << ""
                                                     << "Z"
                                                     << "A" << false << ""
                                                     << "Z";
        // Going from "A" to "B" moves the "A" facts to previous and drops "Z". Without facts for
        // "B" the current slot is empty, as "A" facts do not describe the new text.
        QTest::newRow("new version moves current back") << "A"
                                                        << "A"
                                                        << "Z"
                                                        << "B" << false << ""
                                                        << "A";
        QTest::newRow("new version with facts") << "A"
                                                << "A"
                                                << ""
                                                << "B" << true << "B"
                                                << "A";
        // The card at "A" had no facts of its own, so nothing moves back. "Z" is dropped too,
        // since after the step to "B" it would be two versions old.
        QTest::newRow("new version drops old previous") << "A"
                                                        << ""
                                                        << "Z"
                                                        << "B" << false << ""
                                                        << "";
        // History is one step deep: with "C" saved over "B", the "B" facts take the place of "A".
        QTest::newRow("third version keeps one previous") << "B"
                                                          << "B"
                                                          << "A"
                                                          << "C" << true << "C"
                                                          << "B";
    }
    void lifecycle() {
        QFETCH(QString, cardHash);
        QFETCH(QString, current);
        QFETCH(QString, previous);
        QFETCH(QString, saveHash);
        QFETCH(bool, withFacts);
        QFETCH(QString, expectedCurrent);
        QFETCH(QString, expectedPrevious);
        // An empty cardHash stands for a chapter that has no card yet, which is a different input
        // from a card with empty slots.
        const std::optional<DecodedChapterCard> existing =
            cardHash.isEmpty() ? std::nullopt : card(cardHash, current, previous);
        const Json signals = nextChapterCardSignals(save(saveHash, withFacts), existing);
        QCOMPARE(hashAt(signals, kChapterFactsSignalKey), expectedCurrent);
        QCOMPARE(hashAt(signals, kPreviousChapterFactsSignalKey), expectedPrevious);
        // Hashes cannot prove a replacement within one version, where both snapshots are named
        // "A". The statement can: "new" comes from the request, "t" from the stored card.
        if (withFacts) {
            QCOMPARE(ChapterFactSnapshot::fromJson(signals.at(kChapterFactsSignalKey))->facts[0].statement,
                     QStringLiteral("new"));
        }
    }

    // Pins the exact stored text of a row, so a change in spacing, escaping or key handling shows
    // up here.
    void rowIsCompactWithCallerSignalsFirst() {
        ChapterCardSave request = save(QStringLiteral(" h "), false);
        request.functionKind = QStringLiteral("转折");
        // The caller tries to fill both reserved slots itself. The expected signalsJson holds just
        // the tension entry, so these keys are stripped from caller input and facts enter through
        // factSnapshot.
        request.signals = Json{{"tension", "高"},
                               {kChapterFactsSignalKey, Json{{"forged", true}}},
                               {kPreviousChapterFactsSignalKey, 1}};
        request.openThreads = {QStringLiteral("谁是内鬼")};
        const StoryChapterCardRecord row = nextChapterCard(request, std::nullopt, 1234);
        QCOMPARE(row.chapterId, kRulesChapter);
        QCOMPARE(row.workId, kRulesWork);
        QCOMPARE(row.functionKind, QStringLiteral("转折"));
        QCOMPARE(row.signalsJson, QStringLiteral("{\"tension\":\"高\"}"));
        QCOMPARE(row.openThreadsJson, QStringLiteral("[\"谁是内鬼\"]"));
        // The hash is stored with its padding; trimming belongs to the comparison in
        // chapterCardIsFresh.
        QCOMPARE(row.contentHash, QStringLiteral(" h "));
        QCOMPARE(row.updatedAt, qint64(1234));

        // Saves the same version over a card that has facts and a mood signal, passing no signals
        // of its own.
        const StoryChapterCardRecord again = nextChapterCard(
            save(QStringLiteral(" h "), false), card(QStringLiteral(" h "), QStringLiteral(" h "), {}), 5);
        // The three closing brackets end the facts array, the snapshot and the signals object.
        // Together with the start checked next, this leaves no place before or after the snapshot
        // for the stored mood: caller signals come from the request, not from the old card.
        QVERIFY(again.signalsJson.endsWith(u"]}}"));
        QVERIFY(again.signalsJson.startsWith(u"{\"_chapterFactsV1\":{\"schemaVersion\":1,"));
    }

    void factsMustMatchTheCard_data() {
        QTest::addColumn<QString>("snapshotChapter");
        QTest::addColumn<QString>("snapshotHash");
        QTest::addColumn<QString>("saveHash");
        QTest::newRow("another chapter") << "c2"
                                         << "A"
                                         << "A";
        QTest::newRow("another version") << "c1"
                                         << "A"
                                         << "B";
        // Here and in the empty case both hashes are equal, yet the save is refused. Equality is
        // not enough: the source hash must also be non-empty and free of padding.
        QTest::newRow("padded source hash") << "c1"
                                            << " A"
                                            << " A";
        QTest::newRow("empty source hash") << "c1"
                                           << ""
                                           << "";
    }
    void factsMustMatchTheCard() {
        QFETCH(QString, snapshotChapter);
        QFETCH(QString, snapshotHash);
        QFETCH(QString, saveHash);
        ChapterCardSave request = save(saveHash, false);
        // Chapter and hash are set separately from the request, since the save helper could not
        // produce a mismatch.
        request.factSnapshot = ChapterFactSnapshot{.chapterId = snapshotChapter, .sourceHash = snapshotHash};
        QCOMPARE(stateErrorOf([&] { nextChapterCard(request, std::nullopt, 1); }),
                 QStringLiteral("Chapter facts do not match the target card."));
    }

    void cardFreshness() {
        // The row is copied out of the temporary card before that card is destroyed at the end of
        // the statement.
        const std::optional<StoryChapterCardRecord> row = card(QStringLiteral("A"), {}, {})->card;
        // Padding around the chapter's hash is ignored, so " A " still matches a card stored for
        // "A".
        QVERIFY(chapterCardIsFresh(row, QStringLiteral(" A ")));
        QVERIFY(!chapterCardIsFresh(row, QStringLiteral("B")));
        // A missing hash or a missing card counts as stale, not as an error.
        QVERIFY(!chapterCardIsFresh(row, std::nullopt));
        QVERIFY(!chapterCardIsFresh(std::nullopt, QStringLiteral("A")));
    }

    // A save for a new version without facts leaves the fresh slot empty and
    // the old facts readable as the previous ones.
    void readersAfterANewVersion() {
        const std::optional<DecodedChapterCard> first =
            decoded(nextChapterCard(save(QStringLiteral("A"), true), std::nullopt, 1));
        // The version just saved with facts is readable at once as fresh, and a first save has
        // nothing to offer as previous.
        QCOMPARE(freshChapterFactSnapshot(first, kRulesChapter, QStringLiteral("A"))->sourceHash,
                 QStringLiteral("A"));
        QVERIFY(!previousChapterFactSnapshot(first, kRulesChapter));

        // The decoded first card is the stored state for the second save, which is how its facts
        // reach the previous slot.
        const std::optional<DecodedChapterCard> second =
            decoded(nextChapterCard(save(QStringLiteral("B"), false), first, 2));
        QVERIFY(!freshChapterFactSnapshot(second, kRulesChapter, QStringLiteral("B")));
        QCOMPARE(previousChapterFactSnapshot(second, kRulesChapter)->sourceHash, QStringLiteral("A"));
        // The reader compares the chapter id as well, so facts cannot leak to another chapter
        // through a wrong card.
        QVERIFY(!previousChapterFactSnapshot(second, QStringLiteral("c2")));
    }

    void freshReaderRefusals() {
        const std::optional<DecodedChapterCard> stored = card(QStringLiteral("A"), QStringLiteral("A"), {});
        // Establishes that the stored card is readable with matching arguments. Each refusal below
        // then changes one thing: the hash, the chapter, the card or the snapshot's content.
        QVERIFY(freshChapterFactSnapshot(stored, kRulesChapter, QStringLiteral("A")));
        QVERIFY(!freshChapterFactSnapshot(stored, kRulesChapter, QStringLiteral("B")));
        QVERIFY(!freshChapterFactSnapshot(stored, QStringLiteral("c2"), QStringLiteral("A")));
        QVERIFY(!freshChapterFactSnapshot(std::nullopt, kRulesChapter, QStringLiteral("A")));
        std::optional<DecodedChapterCard> broken = stored;
        // One fact that cannot be decoded makes the whole snapshot count as absent, and the reader
        // reports that without throwing.
        broken->signals[kChapterFactsSignalKey]["facts"] = Json::array({Json{{"kind", "nope"}}});
        QVERIFY(!freshChapterFactSnapshot(broken, kRulesChapter, QStringLiteral("A")));
    }

    void previousOfTheSameVersionIsIgnored() {
        // The previous slot names "A", the card's own version, so it offers nothing to compare
        // with. The same slot on a card at "B" is accepted below.
        const std::optional<DecodedChapterCard> stored = card(QStringLiteral("A"), {}, QStringLiteral("A"));
        QVERIFY(!previousChapterFactSnapshot(stored, kRulesChapter));
        QVERIFY(
            previousChapterFactSnapshot(card(QStringLiteral("B"), {}, QStringLiteral("A")), kRulesChapter));
    }

    void factSaveKeepsTheCardOfItsVersion() {
        StoryChapterRecord chapter;
        chapter.id = kRulesChapter;
        chapter.workId = kRulesWork;
        chapter.contentHash = QStringLiteral("A");
        // The stored card is for "A", the version the facts were read from, so its function kind,
        // signals and open threads still describe the text and are copied into the request.
        const ChapterCardSave kept = chapterCardSaveForFacts(snapshot(QStringLiteral("A")), chapter,
                                                             card(QStringLiteral("A"), {}, {}));
        QCOMPARE(kept.workId, kRulesWork);
        QCOMPARE(kept.contentHash, QStringLiteral("A"));
        QCOMPARE(kept.functionKind, QStringLiteral("setup"));
        QVERIFY(kept.signals.value("mood", "") == "dark");
        QCOMPARE(kept.openThreads,
                 QStringList({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")}));
        QVERIFY(kept.factSnapshot);

        // The stored card describes the version "old", so its descriptive fields are left empty
        // instead of being attached to text they were not made for.
        const ChapterCardSave fresh = chapterCardSaveForFacts(
            snapshot(QStringLiteral("A")), chapter, card(QStringLiteral("old"), QStringLiteral("old"), {}));
        QVERIFY(fresh.functionKind.isEmpty() && fresh.openThreads.isEmpty());
        QVERIFY(fresh.signals == Json::object());
        // Leaving out the old fields does not lose the old facts: nextChapterCardSignals reads
        // them from the stored card and moves them to the previous slot.
        const Json signals =
            nextChapterCardSignals(fresh, card(QStringLiteral("old"), QStringLiteral("old"), {}));
        QCOMPARE(hashAt(signals, kPreviousChapterFactsSignalKey), QStringLiteral("old"));
        QCOMPARE(hashAt(signals, kChapterFactsSignalKey), QStringLiteral("A"));

        // The chapter has moved on to "B" while the facts were read from "A", so storing them must
        // be refused even though no card exists.
        chapter.contentHash = QStringLiteral("B");
        QCOMPARE(stateErrorOf(
                     [&] { chapterCardSaveForFacts(snapshot(QStringLiteral("A")), chapter, std::nullopt); }),
                 QStringLiteral("Cannot persist facts from an outdated chapter."));
    }

    void openThreads_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("not a list") << QByteArray("{\"a\":1}") << QStringList();
        QTest::newRow("text list") << QByteArray("[\" a \",\"b\"]") << QStringList{"a", "b"};
        // The blank entry does not use up one of the three places: "d", "t" and "x" are kept and
        // "y" is cut.
        QTest::newRow("mixed, first three kept")
            << QByteArray("[\"  \",{\"description\":\"d\"},{\"text\":\"t\"},\"x\",\"y\"]")
            << QStringList{"d", "t", "x"};
        // A description that is present decides the entry even when empty, so the text beside it
        // is not consulted and the entry is dropped.
        QTest::newRow("empty description wins over text")
            << QByteArray("[{\"description\":\"\",\"text\":\"t\"},\"z\"]") << QStringList{"z"};
        // Null counts as missing, unlike the empty description above, so the text is used.
        QTest::newRow("null description falls back")
            << QByteArray("[{\"description\":null,\"text\":\"t\"}]") << QStringList{"t"};
        QTest::newRow("object without either") << QByteArray("[{\"title\":\"x\"},null]") << QStringList();
        // Scalars other than null become their text form and are not dropped.
        QTest::newRow("numbers as text") << QByteArray("[7,2.5,true]") << QStringList{"7", "2.5", "true"};
    }
    void openThreads() {
        QFETCH(QByteArray, value);
        QFETCH(QStringList, expected);
        QCOMPARE(readOpenThreadList(*json::parse(QByteArrayView(value))), expected);
    }
};

// Registers the class with the test runner. The moc include after it is needed because a Q_OBJECT
// class is defined in a source file.
QUILLORY_TEST_CLASS(ChapterCardRulesTest)

#include "chapter_card_rules_test.moc"
