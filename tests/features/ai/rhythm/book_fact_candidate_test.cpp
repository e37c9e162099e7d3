/*
 * Checks the chain from chapter facts to book-level summaries: collecting facts into candidates,
 * merging candidates, reading them back from stored JSON, and turning them into evolutions with a
 * first state, a latest state and turns. Collection is given the current chapter hashes and
 * evolution the chapter numbers; a chapter whose hash does not match, or that has no number,
 * contributes nothing. The builders at the top enter the chain at different points: observed,
 * snapshotOf and hashesOf feed collection, while evidence and candidateOf feed merging and
 * evolution directly.
 */
#include "test_registry.h"

#include "rhythm_metatypes.h"

#include "features/ai/domain/book_entity_evolution.h"
#include "features/ai/domain/book_fact_candidate.h"
#include "features/ai/domain/stored_book_fact_candidates.h"

#include <QTest>

namespace quillory::ai::test {

using json::Json;
using story::ChapterFact;
using story::ChapterFactCertainty;
using story::ChapterFactKind;
using story::ChapterFactSnapshot;

namespace {

// The statement doubles as the quote, and certainty stays at the struct's default, which the tests
// rely on being collectable. The default signal matters too: a fact without signals is skipped, so
// a test of that case has to clear the list.
ChapterFact observed(const QString& localKey, const QString& name, const QString& statement,
                     const std::optional<QString>& entityId = std::nullopt,
                     ChapterFactKind kind = ChapterFactKind::Character, const QStringList& signalList = {u"core"_qs}) {
    return ChapterFact{.localKey = localKey,
                       .kind = kind,
                       .canonicalName = name,
                       .statement = statement,
                       .quote = statement,
                       .entityId = entityId,
                       .importanceSignals = signalList};
}

// The hash is made from the chapter id in the same way as in hashesOf, so a snapshot built here is
// fresh against that map. Chapter c1 gets h-c1 on both sides; changing one prefix alone would
// leave collection with nothing.
ChapterFactSnapshot snapshotOf(const QString& chapterId, std::vector<ChapterFact> facts) {
    return {.chapterId = chapterId, .sourceHash = u"h-"_qs + chapterId, .facts = std::move(facts)};
}

QHash<QString, QString> hashesOf(const QStringList& chapterIds) {
    QHash<QString, QString> hashes;
    for (const QString& id : chapterIds) hashes.insert(id, u"h-"_qs + id);
    return hashes;
}

// The hash is a fixed h, unlike the one in snapshotOf. That is enough because merging and
// evolution are given no current hashes to compare it with.
BookFactEvidence evidence(const QString& chapterId, const QString& localKey, const QString& statement = u"s"_qs) {
    return {.chapterId = chapterId, .sourceHash = u"h"_qs, .factLocalKey = localKey, .statement = statement};
}

// Fills a candidate without the clean-up that collection does, so repeated evidence and unsorted
// or repeated signals reach the merge as given.
BookFactCandidate candidateOf(const QString& key, std::vector<BookFactEvidence> entries,
                              const QStringList& signalList = {u"core"_qs}) {
    return {.kind = ChapterFactKind::Character,
            .identityKey = key,
            .canonicalName = u"N"_qs,
            .evidence = std::move(entries),
            .importanceSignals = signalList};
}

QStringList localKeys(const BookFactCandidate& candidate) {
    QStringList keys;
    for (const BookFactEvidence& entry : candidate.evidence) keys << entry.factLocalKey;
    return keys;
}

}  // namespace

// Qt Test pairs a test slot with its table by name, X with X_data, so both have to be renamed
// together or QFETCH finds no data.
class BookFactCandidateTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void onlyFreshSnapshotsContribute_data() {
        QTest::addColumn<QString>("sourceHash");
        QTest::addColumn<QString>("currentHash");
        QTest::addColumn<int>("candidates");
        QTest::newRow("fresh") << u"h1"_qs << u" h1 "_qs << 1;
        QTest::newRow("edited after the analysis") << u"h1"_qs << u"h2"_qs << 0;
        // Both sides are empty and therefore equal, yet nothing is collected: a missing hash is no
        // proof of freshness. A plain equality test would give 1 here.
        QTest::newRow("hashless snapshot") << QString() << QString() << 0;
    }
    void onlyFreshSnapshotsContribute() {
        QFETCH(QString, sourceHash);
        QFETCH(QString, currentHash);
        QFETCH(int, candidates);
        const ChapterFactSnapshot snapshot{.chapterId = u"c1"_qs, .sourceHash = sourceHash,
                                           .facts = {observed(u"f1"_qs, u"林"_qs, u"入城"_qs)}};
        const QHash<QString, QString> hashes{{u"c1"_qs, currentHash}};
        QCOMPARE(int(collectBookFactCandidates({snapshot}, hashes).size()), candidates);
    }

    void unusableFactsAreSkipped_data() {
        QTest::addColumn<ChapterFact>("fact");
        ChapterFact event = observed(u"f"_qs, u"战"_qs, u"开战"_qs, std::nullopt, ChapterFactKind::Event);
        ChapterFact claimed = observed(u"f"_qs, u"林"_qs, u"入城"_qs);
        claimed.certainty = ChapterFactCertainty::CharacterClaim;
        ChapterFact unsignalled = observed(u"f"_qs, u"林"_qs, u"入城"_qs);
        unsignalled.importanceSignals.clear();
        QTest::newRow("event") << event;
        QTest::newRow("not observed") << claimed;
        QTest::newRow("no signals") << unsignalled;
        // U+3000 is the ideographic space. Trimming only ASCII blanks would leave it behind as a
        // one-character name, and the fact would be collected.
        QTest::newRow("blank name") << observed(u"f"_qs, u" \u3000"_qs, u"入城"_qs);
    }
    void unusableFactsAreSkipped() {
        QFETCH(ChapterFact, fact);
        QVERIFY(collectBookFactCandidates({snapshotOf(u"c1"_qs, {fact})}, hashesOf({u"c1"_qs})).empty());
    }

    // A fact with an entity id is keyed by the trimmed id, the others by their trimmed,
    // lower-cased name. So "  Lin Feng " and "lin feng" share character:name:lin feng, while Su
    // and 苏 share character:id:e-su despite their different names. The displayed name is that of
    // the first fact, trimmed but with its case kept.
    void identityKeysAndFirstAppearanceOrder() {
        const std::vector<BookFactCandidate> candidates = collectBookFactCandidates(
            {snapshotOf(u"c1"_qs, {observed(u"f1"_qs, u"  Lin Feng "_qs, u"enters"_qs),
                                   observed(u"f2"_qs, u"Su"_qs, u"waits"_qs, u"  e-su "_qs, ChapterFactKind::Character,
                                            {u"major"_qs, u"core"_qs})}),
             snapshotOf(u"c2"_qs, {observed(u"f1"_qs, u"lin feng"_qs, u"leaves"_qs, std::nullopt,
                                            ChapterFactKind::Character, {u"core"_qs, u"arc"_qs}),
                                   observed(u"f2"_qs, u"苏"_qs, u"still waits"_qs, u"e-su"_qs)})},
            hashesOf({u"c1"_qs, u"c2"_qs}));
        QCOMPARE(candidates.size(), std::size_t(2));
        QCOMPARE(candidates[0].identityKey, u"character:name:lin feng"_qs);
        QCOMPARE(candidates[0].canonicalName, u"Lin Feng"_qs);
        QCOMPARE(candidates[0].importanceSignals, (QStringList{u"arc"_qs, u"core"_qs}));
        // Both facts are called f1, yet both stay: a local key identifies a fact only together
        // with its chapter.
        QCOMPARE(localKeys(candidates[0]), (QStringList{u"f1"_qs, u"f1"_qs}));
        QCOMPARE(candidates[1].identityKey, u"character:id:e-su"_qs);
        QCOMPARE(candidates[1].canonicalName, u"Su"_qs);
        // The evidence keeps the id as extracted.
        QCOMPARE(candidates[1].evidence[0].entityId, std::optional(u"  e-su "_qs));
    }

    void theSameFactCountsOnce() {
        const ChapterFactSnapshot snapshot = snapshotOf(u"c1"_qs, {observed(u"f1"_qs, u"林"_qs, u"入城"_qs)});
        const std::vector<BookFactCandidate> collected =
            collectBookFactCandidates({snapshot, snapshot}, hashesOf({u"c1"_qs}));
        QCOMPARE(collected.size(), std::size_t(1));
        QCOMPARE(collected[0].evidence.size(), std::size_t(1));
        const std::vector<BookFactCandidate> merged = mergeBookFactCandidates({collected[0], collected[0]});
        QCOMPARE(merged.size(), std::size_t(1));
        QCOMPARE(merged[0].evidence.size(), std::size_t(1));
        // A lone candidate is brought to the merged form too.
        const BookFactCandidate lone = candidateOf(u"k"_qs, {evidence(u"c1"_qs, u"f"_qs), evidence(u"c1"_qs, u"f"_qs)},
                                                   {u"b"_qs, u"a"_qs, u"b"_qs});
        // front() returns a reference into a temporary vector, so the result is copied into a
        // value; a reference here would dangle.
        const BookFactCandidate single = mergeBookFactCandidates({lone}).front();
        QCOMPARE(single.evidence.size(), std::size_t(1));
        QCOMPARE(single.importanceSignals, (QStringList{u"a"_qs, u"b"_qs}));
    }

    // The cap is 24 entries. Adding the 25th removes the one at index 12, so f12 goes, f11 stays
    // at index 11, f13 moves to index 12 and f24 ends the list.
    void aFullListLosesItsMiddleEntry() {
        std::vector<ChapterFactSnapshot> snapshots;
        QStringList chapters;
        for (int i = 0; i < 25; ++i) {
            chapters << QStringLiteral("c%1").arg(i);
            snapshots.push_back(snapshotOf(chapters.back(), {observed(QStringLiteral("f%1").arg(i), u"林"_qs, u"s"_qs)}));
        }
        const BookFactCandidate collected = collectBookFactCandidates(snapshots, hashesOf(chapters)).front();
        QCOMPARE(collected.evidence.size(), std::size_t(24));
        QCOMPARE(collected.evidence[11].factLocalKey, u"f11"_qs);
        QCOMPARE(collected.evidence[12].factLocalKey, u"f13"_qs);
        QCOMPARE(collected.evidence.back().factLocalKey, u"f24"_qs);

        // Merging applies the same cap.
        std::vector<BookFactCandidate> parts;
        for (int i = 0; i < 25; ++i) parts.push_back(candidateOf(u"k"_qs, {evidence(chapters[i], u"f"_qs)}, {u"b"_qs}));
        // Only the first part carries the signal a, so finding it in the result shows that signals
        // are united over the parts and not taken from the last one.
        parts.front().importanceSignals = {u"a"_qs, u"b"_qs};
        const BookFactCandidate merged = mergeBookFactCandidates(parts).front();
        QCOMPARE(merged.evidence.size(), std::size_t(24));
        QCOMPARE(merged.evidence[12].chapterId, u"c13"_qs);
        QCOMPARE(merged.importanceSignals, (QStringList{u"a"_qs, u"b"_qs}));
    }

    // Losing the middle entry again and again keeps the first twelve and
    // the latest twelve, in order, when collecting and when merging.
    void aLongRunKeepsTheFirstAndLatestEntries() {
        std::vector<ChapterFactSnapshot> snapshots;
        std::vector<BookFactCandidate> parts;
        QStringList chapters;
        for (int i = 0; i < 41; ++i) {
            chapters << QStringLiteral("c%1").arg(i);
            snapshots.push_back(snapshotOf(chapters.back(), {observed(u"f"_qs, u"林"_qs, u"s"_qs)}));
            parts.push_back(candidateOf(u"k"_qs, {evidence(chapters.back(), u"f"_qs)}, {u"b"_qs}));
        }
        // With 41 chapters, c0 to c11 and c29 to c40 remain. After c24 the list holds c0 to c11
        // and c13 to c24; adding c25 leaves c13 at index 12, so c13 goes next, and each later
        // chapter pushes out the oldest of the second half.
        const QStringList expected = chapters.mid(0, 12) + chapters.mid(29);
        // The braces copy both candidates, so they outlive the temporary vectors that front()
        // refers into.
        for (const BookFactCandidate& candidate :
             {collectBookFactCandidates(snapshots, hashesOf(chapters)).front(), mergeBookFactCandidates(parts).front()}) {
            QStringList kept;
            for (const BookFactEvidence& entry : candidate.evidence) kept << entry.chapterId;
            QCOMPARE(kept, expected);
        }
    }

    // A book's stages hand over thousands of candidates, merged side by
    // side by key: each key comes out as merged alone, in first-appearance
    // order, and the same evidence pair under another key is kept there.
    void manyKeysMergeAsEachWouldAlone() {
        constexpr int kKeys = 700;
        std::vector<BookFactCandidate> all;
        std::vector<std::vector<BookFactCandidate>> byKey(kKeys);
        for (int round = 0; round < 3; ++round) {
            for (int key = 0; key < kKeys; ++key) {
                // Round 0 takes every key, round 1 the even ones and round 2 the multiples of
                // three. Key 1 thus has one part, key 2 has two and key 0 has three, with the
                // parts of other keys in between.
                if (round > 0 && key % (round + 1) != 0) continue;
                std::vector<BookFactEvidence> entries;
                for (int n = 0; n < 10; ++n) {
                    // Every key cites the same pairs, and repeats its own across rounds.
                    entries.push_back(evidence(QStringLiteral("c%1").arg(n + round * 5), u"f"_qs,
                                               QStringLiteral("k%1 r%2").arg(key).arg(round)));
                }
                const QStringList signalList{QStringLiteral("s%1").arg((key + round) % 3), u"core"_qs};
                all.push_back(candidateOf(QStringLiteral("key%1").arg(key), entries, signalList));
                byKey[std::size_t(key)].push_back(all.back());
            }
        }
        const std::vector<BookFactCandidate> merged = mergeBookFactCandidates(all);
        QCOMPARE(merged.size(), std::size_t(kKeys));
        // Round 0 introduced the keys in ascending order, so first-appearance order makes the
        // position in the result equal to the key number.
        for (int key = 0; key < kKeys; ++key) {
            const std::vector<BookFactCandidate> alone = mergeBookFactCandidates(byKey[std::size_t(key)]);
            QCOMPARE(alone.size(), std::size_t(1));
            QCOMPARE(merged[std::size_t(key)], alone.front());
        }
        // Keys cited in three rounds keep the twenty distinct pairs of c0 to c19.
        QCOMPARE(merged[0].evidence.size(), std::size_t(20));
        QCOMPARE(merged[0].importanceSignals, (QStringList{u"core"_qs, u"s0"_qs, u"s1"_qs, u"s2"_qs}));
    }

    // Each refused row has a single defect, and one is enough to lose the whole candidate. In the
    // second row the first evidence entry is complete, but it is not kept because its neighbour
    // lacks a statement.
    void storedCandidatesRoundTripOrAreRejectedWhole_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("accepted");
        const QString good =
            uR"({"kind":"world_rule","identityKey":"world_rule:id:r1","canonicalName":" 禁飞 ","importanceSignals":["z"," ","a","z"],"evidence":[{"chapterId":"c","sourceHash":"h","factLocalKey":"f","statement":"s","entityId":"r1"}]})"_qs;
        QTest::newRow("valid") << good << true;
        QTest::newRow("an element without statement")
            << uR"({"kind":"character","identityKey":"k","canonicalName":"n","importanceSignals":["a"],"evidence":[{"chapterId":"c","sourceHash":"h","factLocalKey":"f","statement":"s"},{"chapterId":"c","sourceHash":"h","factLocalKey":"g"}]})"_qs
            << false;
        QTest::newRow("blank signals only")
            << uR"({"kind":"character","identityKey":"k","canonicalName":"n","importanceSignals":[" ",""],"evidence":[{"chapterId":"c","sourceHash":"h","factLocalKey":"f","statement":"s"}]})"_qs
            << false;
        QTest::newRow("unknown kind")
            << uR"({"kind":"item","identityKey":"k","canonicalName":"n","importanceSignals":["a"],"evidence":[{"chapterId":"c","sourceHash":"h","factLocalKey":"f","statement":"s"}]})"_qs
            << false;
        QTest::newRow("no evidence")
            << uR"({"kind":"character","identityKey":"k","canonicalName":"n","importanceSignals":["a"],"evidence":[]})"_qs
            << false;
        QTest::newRow("blank name")
            << uR"({"kind":"character","identityKey":"k","canonicalName":" ","importanceSignals":["a"],"evidence":[{"chapterId":"c","sourceHash":"h","factLocalKey":"f","statement":"s"}]})"_qs
            << false;
        QTest::newRow("not an object") << u"[1]"_qs << false;
    }
    void storedCandidatesRoundTripOrAreRejectedWhole() {
        QFETCH(QString, stored);
        QFETCH(bool, accepted);
        // The stored text is wrapped as the only element of the named array. The view points at
        // bytes that live only until the end of this statement, which covers the call.
        const std::vector<BookFactCandidate> list = readStoredBookFactCandidates(
            QByteArrayView((u"{\"bookFactCandidates\":["_qs + stored + u"]}"_qs).toUtf8()), "bookFactCandidates");
        QCOMPARE(list.size(), std::size_t(accepted ? 1 : 0));
        if (!accepted) return;
        const BookFactCandidate& read = list.front();
        QCOMPARE(read.canonicalName, u" 禁飞 "_qs);
        QCOMPARE(read.importanceSignals, (QStringList{u"a"_qs, u"z"_qs}));
        // Comparing the whole text fixes the field order too. The output is not identical to the
        // input: the signals z, blank, a, z come back as a, z, while the name keeps its outer
        // spaces.
        QCOMPARE(json::dumpCompactText(BookFactCandidateCodec::toJson(read)),
                 uR"({"kind":"world_rule","identityKey":"world_rule:id:r1","canonicalName":" 禁飞 ","importanceSignals":["a","z"],"evidence":[{"chapterId":"c","sourceHash":"h","factLocalKey":"f","statement":"s","entityId":"r1"}]})"_qs);
    }

    // Turns hold the distinct trimmed statements in chapter order. In the first row the final A
    // adds no turn, yet it is the latest state, so the latest state can't be read from the end of
    // the turns.
    void evolutionTurns_data() {
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<QStringList>("turns");
        QTest::addColumn<QString>("firstState");
        QTest::addColumn<QString>("latestState");
        QTest::newRow("A, A, B, A") << QStringList{u"A"_qs, u" A"_qs, u"B"_qs, u"A "_qs} << QStringList{u"A"_qs, u"B"_qs}
                                    << u"A"_qs << u"A"_qs;
        // At most five turns are kept, and the last place goes to the newest statement: E is
        // dropped, not F.
        QTest::newRow("six statements") << QStringList{u"A"_qs, u"B"_qs, u"C"_qs, u"D"_qs, u"E"_qs, u"F"_qs}
                                        << QStringList{u"A"_qs, u"B"_qs, u"C"_qs, u"D"_qs, u"F"_qs} << u"A"_qs
                                        << u"F"_qs;
        QTest::newRow("blank statements skipped") << QStringList{u" "_qs, u"A"_qs, u""_qs} << QStringList{u"A"_qs}
                                                  << u"A"_qs << u"A"_qs;
    }
    void evolutionTurns() {
        QFETCH(QStringList, statements);
        QFETCH(QStringList, turns);
        QFETCH(QString, firstState);
        QFETCH(QString, latestState);
        // Given in reverse chapter order: the evolution sorts by chapter number.
        std::vector<BookFactEvidence> entries;
        QHash<QString, int> numbers;
        for (qsizetype i = statements.size() - 1; i >= 0; --i) {
            entries.push_back(evidence(QStringLiteral("c%1").arg(i), u"f"_qs, statements[i]));
            numbers.insert(QStringLiteral("c%1").arg(i), int(i) + 10);
        }
        // This chapter has no number, so its entry has to be ignored; otherwise Z would turn up
        // among the turns.
        entries.push_back(evidence(u"elsewhere"_qs, u"f"_qs, u"Z"_qs));
        const std::vector<BookEntityEvolution> evolutions =
            prepareBookEntityEvolutions({candidateOf(u"character:id:e"_qs, entries)}, numbers);
        QCOMPARE(evolutions.size(), std::size_t(1));
        QCOMPARE(evolutions[0].turns, turns);
        QCOMPARE(evolutions[0].firstState, firstState);
        QCOMPARE(evolutions[0].latestState, latestState);
        QCOMPARE(evolutions[0].earliestChapter, 10);
        // Blank statements give no turn, but their chapters still count for the range. In the
        // third row c0 and c2 are blank, and the range is still 10 to 12.
        QCOMPARE(evolutions[0].latestChapter, int(statements.size()) + 9);
        QVERIFY(!evolutions[0].needsIdentityReview);
    }

    void evolutionsWithoutUsableEvidenceAreDropped() {
        const QHash<QString, int> numbers{{u"c1"_qs, 1}};
        QVERIFY(prepareBookEntityEvolutions({candidateOf(u"k"_qs, {evidence(u"c9"_qs, u"f"_qs)})}, numbers).empty());
        QVERIFY(prepareBookEntityEvolutions({candidateOf(u"k"_qs, {evidence(u"c1"_qs, u"f"_qs, u" "_qs)})}, numbers)
                    .empty());
    }

    void evolutionsAreRankedAndCapped() {
        QHash<QString, int> numbers;
        std::vector<BookFactCandidate> candidates;
        for (int i = 0; i < 105; ++i) {
            numbers.insert(QStringLiteral("c%1").arg(i), i % 3);
            // Zero padding makes text order follow numeric order; unpadded, 11 would sort before 2
            // and the expected ranking would change.
            candidates.push_back(candidateOf(QStringLiteral("character:name:%1").arg(i, 3, 10, QChar(u'0')),
                                             {evidence(QStringLiteral("c%1").arg(i), u"f"_qs)}));
        }
        // This one sits in the lowest chapter and has the last key, so only its second signal can
        // bring it to the front.
        candidates.push_back(candidateOf(u"character:name:zzz"_qs, {evidence(u"c0"_qs, u"f"_qs)}, {u"a"_qs, u"b"_qs}));
        const std::vector<BookEntityEvolution> evolutions = prepareBookEntityEvolutions(candidates, numbers);
        // 106 candidates go in and six are cut. After the one with two signals come 35 from
        // chapter 2, 35 from chapter 1 and 29 from chapter 0.
        QCOMPARE(evolutions.size(), std::size_t(100));
        // More signals first, then the later latest chapter, then the key.
        QCOMPARE(evolutions[0].candidate.identityKey, u"character:name:zzz"_qs);
        QCOMPARE(evolutions[1].candidate.identityKey, u"character:name:002"_qs);
        QCOMPARE(evolutions[2].candidate.identityKey, u"character:name:005"_qs);
        QCOMPARE(evolutions[1].latestChapter, 2);
        QVERIFY(evolutions[0].needsIdentityReview);
        QCOMPARE(evolutions.back().latestChapter, 0);
    }

    void evolutionJsonForm() {
        BookFactCandidate candidate = candidateOf(u"character:id:e"_qs, {evidence(u"c1"_qs, u"f"_qs, u"A"_qs)});
        // The id is set here but does not appear in the output: evidence in this JSON carries
        // chapter, local key and hash, and neither entity id nor statement.
        candidate.evidence[0].entityId = u"e"_qs;
        const BookEntityEvolution evolution = prepareBookEntityEvolutions({candidate}, {{u"c1"_qs, 4}}).front();
        QCOMPARE(json::dumpCompactText(evolution.toJson()),
                 uR"({"identityKey":"character:id:e","kind":"character","name":"N","earliestChapter":4,"latestChapter":4,"firstState":"A","latestState":"A","turns":["A"],"needsIdentityReview":false,"importanceSignals":["core"],"evidence":[{"chapterId":"c1","factLocalKey":"f","sourceHash":"h"}]})"_qs);
    }
};

QUILLORY_TEST_CLASS(BookFactCandidateTest)

}  // namespace quillory::ai::test

#include "book_fact_candidate_test.moc"
