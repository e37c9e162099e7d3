/*
 * Pins the foreshadowing rules that need no database: reading statuses, importances and anchors
 * from JSON, turning a block into an entry and back, comparing texts, picking the thread a
 * resolution belongs to, auditing, merging suggestions and planning new threads. The helpers build
 * texts with a known overlap and entries or blocks with fixed fields, so expected scores can be
 * worked out by hand. Block payloads reach the planning code through a decoder passed in as a
 * function, which lets a test see when a payload is decoded. Tables with a _data slot run their
 * test once for each row.
 */
#include "test_registry.h"

#include "story_test_helpers.h"

#include "features/story/domain/foreshadowing_annotation_import.h"
#include "features/story/domain/foreshadowing_audit.h"
#include "features/story/domain/foreshadowing_creation.h"
#include "features/story/domain/foreshadowing_matching.h"
#include "features/story/domain/foreshadowing_suggestion_merge.h"
#include "features/story/domain/story_domain_errors.h"
#include "core/app_error.h"
#include "core/json.h"

#include <QTest>

using namespace quillory;
using namespace quillory::story;
using json::Json;
using quillory::story::test::stateErrorOf;

// QFETCH reads its columns through the meta-type system, so an enum used as a column has to be
// known there. The macro belongs outside of any namespace.
Q_DECLARE_METATYPE(quillory::story::ForeshadowingStatus)
Q_DECLARE_METATYPE(quillory::story::ForeshadowingImportance)

namespace {

// n distinct ideographs starting at offset `from`: texts whose code-unit
// pairs are known exactly.
QString ideographs(int from, int n) {
    QString result;
    for (int i = 0; i < n; ++i) {
        result.append(QChar(char16_t(0x4E00 + from + i)));
    }
    return result;
}

// A summary and a resolution whose pair sets share k of k + m + n pairs.
std::pair<QString, QString> jaccardPair(int k, int m, int n) {
    const QString shared = ideographs(0, k + 1);
    return {ideographs(1000, m) + shared, shared + ideographs(2000, n)};
}

ForeshadowingEntry entry(const QString& summary, const QString& chapter = QStringLiteral("c1"),
                         ForeshadowingStatus status = ForeshadowingStatus::Planted) {
    ForeshadowingEntry result;
    // The summary doubles as the id, so two entries with the same text differ just by their
    // chapter or status.
    result.id = summary;
    result.workId = QStringLiteral("w");
    result.summary = summary;
    result.status = status;
    // An empty chapter gives an entry without a plant, not an anchor with a blank chapter.
    if (!chapter.isEmpty()) {
        result.plant = ForeshadowingAnchor{.chapterId = chapter};
    }
    return result;
}

// Goes through the storage reader, which takes unknown names as planted, so a misspelt status in a
// table would silently become a planted entry.
ForeshadowingStatus statusNamed(const QString& name) {
    return foreshadowingStatusFromStorage(Json(json::toUtf8(name)));
}

// "summary|chapter|status"
std::vector<ForeshadowingEntry> entries(const QStringList& shapes) {
    std::vector<ForeshadowingEntry> result;
    for (const QString& shape : shapes) {
        // Empty parts are kept by split, so "x||planted" has an empty chapter in the middle and
        // yields an entry without a plant. A summary must not contain the separator.
        const QStringList parts = shape.split(u'|');
        result.push_back(entry(parts[0], parts[1], statusNamed(parts[2])));
    }
    return result;
}

StoryBlockRecord block(const QString& id, const QString& summary, const Json& payload) {
    StoryBlockRecord row;
    row.id = id;
    row.workId = QStringLiteral("w");
    row.kind = QStringLiteral("foreshadowing");
    row.summary = summary;
    row.payloadJson = json::dumpCompactText(payload);
    // The fixed 3 is what the test of reading a block expects as the entry's revision.
    row.revision = 3;
    return row;
}

// Text that is not JSON throws, while valid JSON that is no object counts as an empty payload. The
// tests rely on the throw to notice that a payload was decoded.
Json decodeForeshadowingPayload(const QString& text) {
    const std::optional<Json> value = json::parse(text);
    if (!value) {
        throw StoryPayloadTypeError(QStringLiteral("payload"));
    }
    return value->is_object() ? *value : Json::object();
}

ReaderAnnotationSnapshot underlineOf(const QString& body, const QString& selected, qint64 start,
                                     const QString& chapter = QStringLiteral("c1")) {
    return ReaderAnnotationSnapshot{
        .chapterId = chapter,
        .anchor = {.paragraphIndex = 2, .selectionStart = start, .selectionEnd = start + 4},
        .selectedText = selected,
        .body = body,
        .type = ReaderAnnotationType::Underline};
}

// The importer's loop as the repository runs it, over an in-memory list of
// blocks (newest first): the number of blocks it created.
int importInto(std::vector<StoryBlockRecord>& blocks,
               const std::vector<ReaderAnnotationSnapshot>& annotations) {
    int created = 0;
    for (const ForeshadowingDraft& draft :
         foreshadowingDraftsFromAnnotations(QStringLiteral("w"), annotations)) {
        // Each draft is planned against the blocks made so far, including those of this same run,
        // so a repeat inside one batch is found like a repeat from an earlier one.
        const ForeshadowingCreation creation =
            planForeshadowingCreation(draft, blocks, decodeForeshadowingPayload);
        if (creation.existing) {
            continue;
        }
        // The size is read before the insertion, so the ids run b0, b1 and so on, and the newest
        // block ends up in front.
        blocks.insert(blocks.begin(), block(QStringLiteral("b%1").arg(blocks.size()), creation.entry.summary,
                                            creation.entry.toPayload()));
        ++created;
    }
    return created;
}

}  // namespace

class ForeshadowingTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void statusFromStorage_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<ForeshadowingStatus>("expected");
        QTest::newRow("planted") << QByteArray("\"planted\"") << ForeshadowingStatus::Planted;
        QTest::newRow("paid off") << QByteArray("\"paid_off\"") << ForeshadowingStatus::PaidOff;
        QTest::newRow("abandoned") << QByteArray("\"abandoned\"") << ForeshadowingStatus::Abandoned;
        // The word "resolved" is read as paid off as well, and is written back as "paid_off".
        QTest::newRow("resolved") << QByteArray("\"resolved\"") << ForeshadowingStatus::PaidOff;
        // Matching is exact. Another letter case, a number or null is no error and falls back to
        // planted.
        QTest::newRow("other case") << QByteArray("\"PAID_OFF\"") << ForeshadowingStatus::Planted;
        QTest::newRow("number") << QByteArray("2") << ForeshadowingStatus::Planted;
        QTest::newRow("null") << QByteArray("null") << ForeshadowingStatus::Planted;
    }
    void statusFromStorage() {
        QFETCH(QByteArray, value);
        QFETCH(ForeshadowingStatus, expected);
        QCOMPARE(foreshadowingStatusFromStorage(*json::parse(QByteArrayView(value))), expected);
    }

    void importanceAndNames() {
        QCOMPARE(foreshadowingImportanceFromStorage(Json("flavor")), ForeshadowingImportance::Flavor);
        QCOMPARE(foreshadowingImportanceFromStorage(Json("main")), ForeshadowingImportance::Main);
        // Unknown words and values that are not text both fall back to Sub.
        QCOMPARE(foreshadowingImportanceFromStorage(Json("major")), ForeshadowingImportance::Sub);
        QCOMPARE(foreshadowingImportanceFromStorage(Json(1)), ForeshadowingImportance::Sub);
        QCOMPARE(textForm(ForeshadowingStatus::PaidOff), QStringLiteral("ForeshadowingStatus.paidOff"));
        QCOMPARE(textForm(ForeshadowingImportance::Flavor), QStringLiteral("ForeshadowingImportance.flavor"));
        QCOMPARE(textForm(ForeshadowingAuditKind::ModelResolvedButPlanted),
                 QStringLiteral("ForeshadowingAuditKind.modelResolvedButPlanted"));
    }

    void anchorReading() {
        const std::optional<ForeshadowingAnchor> anchor =
            ForeshadowingAnchor::fromJson(Json{{"chapterId", " c1 "},
                                               {"paragraphIndex", 2},
                                               {"startOffset", 4.9},
                                               {"endOffset", -2.5},
                                               {"excerpt", " 剑 "}});
        QVERIFY(anchor);
        QCOMPARE(anchor->chapterId, QStringLiteral("c1"));
        QCOMPARE(anchor->paragraphIndex, std::optional<qint64>(2));
        QCOMPARE(anchor->startOffset, std::optional<qint64>(4));
        QCOMPARE(anchor->endOffset, std::optional<qint64>(-2));
        QCOMPARE(anchor->excerpt, QStringLiteral("剑"));
        // An anchor writes all of its keys, with null for a missing number and an empty text for a
        // missing excerpt.
        QCOMPARE(json::dumpCompactText(ForeshadowingAnchor{.chapterId = QStringLiteral("c1")}.toJson()),
                 QStringLiteral("{\"chapterId\":\"c1\",\"paragraphIndex\":null,\"startOffset\":null,"
                                "\"endOffset\":null,\"excerpt\":\"\"}"));
        QVERIFY(!ForeshadowingAnchor::fromJson(Json{{"chapterId", "  "}}));
        // The chapter is checked first. When it is blank there is no anchor, and the wrongly typed
        // offset is not looked at, so nothing is thrown.
        QVERIFY(
            !ForeshadowingAnchor::fromJson(Json{{"chapterId", ""}, {"startOffset", "no chapter, no read"}}));
        QVERIFY(!ForeshadowingAnchor::fromJson(Json{{"excerpt", "x"}}));
        QVERIFY(!ForeshadowingAnchor::fromJson(Json("c1")));
    }

    // With a usable chapter a wrongly typed field is an error and not a missing value; a chapter
    // that is itself a number is refused as well.
    void anchorTypeErrors_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::newRow("offset as text") << QByteArray("{\"chapterId\":\"c\",\"startOffset\":\"3\"}");
        QTest::newRow("excerpt as number") << QByteArray("{\"chapterId\":\"c\",\"excerpt\":3}");
        QTest::newRow("chapter as number") << QByteArray("{\"chapterId\":7}");
        QTest::newRow("paragraph as list") << QByteArray("{\"chapterId\":\"c\",\"paragraphIndex\":[1]}");
    }
    void anchorTypeErrors() {
        QFETCH(QByteArray, value);
        QVERIFY_THROWS_EXCEPTION(StoryPayloadTypeError,
                                 ForeshadowingAnchor::fromJson(*json::parse(QByteArrayView(value))));
    }

    void entryFromBlockAndBack() {
        StoryBlockRecord row = block(QStringLiteral("b1"), QStringLiteral("玉佩的来历"), Json::object());
        row.title = QStringLiteral("玉佩");
        // The payload mixes an older status word, padded text, a payoff that is no object and an
        // unknown key. Reading accepts all four: the status is mapped, the text trimmed, the
        // payoff left empty and the key dropped when the entry is written again.
        const Json payload =
            Json{{"status", "resolved"},      {"importance", "main"},
                 {"thread", " 身世 "},        {"plant", Json{{"chapterId", "c1"}, {"startOffset", 5}}},
                 {"payoff", "not an anchor"}, {"extra", true}};
        const ForeshadowingEntry read = ForeshadowingEntry::fromBlock(row, payload);
        QCOMPARE(read.id, QStringLiteral("b1"));
        QCOMPARE(read.title, QStringLiteral("玉佩"));
        QCOMPARE(read.summary, QStringLiteral("玉佩的来历"));
        QCOMPARE(read.status, ForeshadowingStatus::PaidOff);
        QCOMPARE(read.importance, ForeshadowingImportance::Main);
        QCOMPARE(read.thread, QStringLiteral("身世"));
        // The payload names no origin, so the entry gets "manual".
        QCOMPARE(read.origin, QStringLiteral("manual"));
        QCOMPARE(read.revision, qint64(3));
        QVERIFY(read.plant && !read.payoff);
        QCOMPARE(
            json::dumpCompactText(read.toPayload()),
            QStringLiteral("{\"schemaVersion\":2,\"status\":\"paid_off\",\"importance\":\"main\","
                           "\"thread\":\"身世\",\"payoffHint\":\"\",\"abandonedReason\":\"\","
                           "\"relatedCharacter\":\"\",\"origin\":\"manual\",\"plant\":{\"chapterId\":\"c1\","
                           "\"paragraphIndex\":null,\"startOffset\":5,\"endOffset\":null,\"excerpt\":\"\"},"
                           "\"payoff\":null}"));
        // Writing and reading must settle: the written payload, read with the same row, gives an
        // equal entry. The row is needed for the id, title, summary and revision, which the
        // payload does not hold.
        QCOMPARE(ForeshadowingEntry::fromBlock(row, read.toPayload()), read);
        QVERIFY_THROWS_EXCEPTION(StoryPayloadTypeError,
                                 ForeshadowingEntry::fromBlock(row, Json{{"thread", 1}}));
        QCOMPARE(ForeshadowingEntry::fromBlock(row, Json::object()).status, ForeshadowingStatus::Planted);
    }

    void copyWithKeepsWhatIsNotGiven() {
        // An argument left out, or given as {}, means "keep", so copyWith cannot clear a field.
        // The reopened entry is planted again but still carries its payoff and the reason it was
        // abandoned.
        ForeshadowingEntry paid = entry(QStringLiteral("x"));
        const ForeshadowingAnchor payoff{.chapterId = QStringLiteral("c9"), .startOffset = 1};
        paid = paid.copyWith(ForeshadowingStatus::PaidOff, payoff);
        QCOMPARE(paid.payoff, std::optional(payoff));
        const ForeshadowingEntry abandoned =
            paid.copyWith(ForeshadowingStatus::Abandoned, {}, QStringLiteral("cut"));
        QCOMPARE(abandoned.abandonedReason, QStringLiteral("cut"));
        QCOMPARE(abandoned.payoff, std::optional(payoff));
        const ForeshadowingEntry reopened = abandoned.copyWith(ForeshadowingStatus::Planted);
        QCOMPARE(reopened.status, ForeshadowingStatus::Planted);
        QCOMPARE(reopened.abandonedReason, QStringLiteral("cut"));
        QCOMPARE(reopened.payoff, std::optional(payoff));
    }

    void draftTitle_data() {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("title");
        QTest::newRow("31 ideographs") << ideographs(0, 31) << ideographs(0, 30);
        QTest::newRow("30 ideographs") << ideographs(0, 30) << ideographs(0, 30);
        // Trimming comes before the cut. The other way round, the two leading spaces would use up
        // 2 of the 30 places and the title would end two ideographs early.
        QTest::newRow("padding trimmed first")
            << QStringLiteral("\u3000 ") + ideographs(0, 30) + QStringLiteral(" ") << ideographs(0, 30);
    }
    void draftTitle() {
        QFETCH(QString, description);
        QFETCH(QString, title);
        QCOMPARE((ForeshadowingDraft{.description = description}.resolvedTitle()), title);
    }

    void similarity_data() {
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");
        QTest::addColumn<double>("expected");
        // White space is removed before comparing, the ideographic space included, so both texts
        // become equal and score 1.0.
        QTest::newRow("only white space differs")
            << QStringLiteral("玉 佩\n的\u3000来历\t") << QStringLiteral("玉佩的来历") << 1.0;
        QTest::newRow("letter case counts") << QStringLiteral("AB") << QStringLiteral("ab") << 0.0;
        // When one text contains the other, the score depends on their lengths. This row and the
        // next fit 0.6 + 0.4 * shorter / longer: 2 of 10 gives 0.68 and 5 of 10 gives 0.8.
        QTest::newRow("2 units in 10") << QStringLiteral("cd") << QStringLiteral("abcdefghij") << 0.68;
        QTest::newRow("contained either way")
            << QStringLiteral("abcdefghij") << QStringLiteral("abcde") << 0.8;
        // An empty text scores 0 although any text contains it, and two blank texts score 0
        // although they are equal once stripped.
        QTest::newRow("empty") << QString() << QStringLiteral("a") << 0.0;
        QTest::newRow("blank") << QStringLiteral(" \n") << QStringLiteral(" ") << 0.0;
        QTest::newRow("one unit each") << QStringLiteral("a") << QStringLiteral("b") << 0.0;
        // Otherwise the score is shared pairs over all different pairs. Here ab, bc, cd and ab,
        // bx, xy share one pair of five, which is 0.2.
        QTest::newRow("one pair of five") << QStringLiteral("abcd") << QStringLiteral("abxy") << 0.2;
        // The same letters in another order share nothing: ab and bc on one side, ba and ac on the
        // other.
        QTest::newRow("no shared pair") << QStringLiteral("abc") << QStringLiteral("bac") << 0.0;
        QTest::newRow("17 of 50") << jaccardPair(17, 16, 17).first << jaccardPair(17, 16, 17).second << 0.34;
    }
    void similarity() {
        QFETCH(QString, left);
        QFETCH(QString, right);
        QFETCH(double, expected);
        QCOMPARE(foreshadowingSimilarity(left, right), expected);
        // The measure has to be symmetric, so each row is checked both ways round.
        QCOMPARE(foreshadowingSimilarity(right, left), expected);
    }

    // Entries "summary|plant chapter|status"; the resolution is found in
    // chapter "c1"; the expected pick is an index, or -1 for none.
    void pick_data() {
        QTest::addColumn<QStringList>("shapes");
        QTest::addColumn<QString>("resolution");
        QTest::addColumn<int>("expected");
        // The three pairs score 17 / 50 = 0.34, 33 / 100 = 0.33 and 7 / 20 = 0.35. Each side has
        // characters of its own, so neither contains the other and the pair count decides.
        const auto [at34, resolution34] = jaccardPair(17, 16, 17);
        const auto [at33, resolution33] = jaccardPair(33, 33, 34);
        const auto [at35, resolution35] = jaccardPair(7, 6, 7);
        // The first n of these ten characters are contained in the whole, so a summary of that
        // length scores by containment: 2 gives 0.68, 3 gives 0.72, 5 gives 0.8 and 8 gives 0.92.
        const QString ten = ideographs(0, 10);
        QTest::newRow("0.34 is picked")
            << QStringList{at34 + QStringLiteral("|c2|planted")} << resolution34 << 0;
        QTest::newRow("0.33 is not") << QStringList{at33 + QStringLiteral("|c2|planted")} << resolution33
                                     << -1;
        // Both entries score 0.8, and with no clear winner nothing is picked.
        QTest::newRow("equal top scores") << QStringList{ideographs(0, 5) + QStringLiteral("|c2|planted"),
                                                         ideographs(0, 5) + QStringLiteral("|c3|planted")}
                                          << ten << -1;
        // 0.92 against 0.68 is a lead of 0.24, enough to pick the second entry.
        QTest::newRow("clear lead") << QStringList{ideographs(0, 2) + QStringLiteral("|c2|planted"),
                                                   ideographs(0, 8) + QStringLiteral("|c2|planted")}
                                    << ten << 1;
        // 0.72 against 0.68 is a lead of 0.04. Both scores would pass alone, but the two are too
        // close to choose between.
        QTest::newRow("lead under 0.12") << QStringList{ideographs(0, 3) + QStringLiteral("|c2|planted"),
                                                        ideographs(0, 2) + QStringLiteral("|c2|planted")}
                                         << ten << -1;
        // The first entry equals the resolution but was planted in another chapter. A good enough
        // match in the resolution's own chapter goes first, even at 0.35.
        QTest::newRow("same chapter at 0.35 beats 1.0")
            << QStringList{resolution35 + QStringLiteral("|c2|planted"), at35 + QStringLiteral("|c1|planted")}
            << resolution35 << 1;
        // Both entries score 0.72, yet the lead is measured within one group, so the one in the
        // same chapter wins without a tie.
        QTest::newRow("the other group does not tie")
            << QStringList{ideographs(0, 3) + QStringLiteral("|c1|planted"),
                           ideographs(0, 3) + QStringLiteral("|c2|planted")}
            << ten << 0;
        // The two entries with the full text are paid off or abandoned and drop out, leaving the
        // weaker planted one.
        QTest::newRow("only planted entries") << QStringList{ten + QStringLiteral("|c1|paid_off"),
                                                             ideographs(0, 3) + QStringLiteral("|c2|planted"),
                                                             ten + QStringLiteral("|c1|abandoned")}
                                              << ten << 1;
        // The entry without a plant scores 0.92 but is ranked with the other chapters, so 0.72 in
        // the same chapter beats it.
        QTest::newRow("no plant is another chapter")
            << QStringList{ideographs(0, 8) + QStringLiteral("||planted"),
                           ideographs(0, 3) + QStringLiteral("|c1|planted")}
            << ten << 1;
        QTest::newRow("nothing planted") << QStringList{ten + QStringLiteral("|c1|paid_off")} << ten << -1;
    }
    void pick() {
        QFETCH(QStringList, shapes);
        QFETCH(QString, resolution);
        QFETCH(int, expected);
        const std::vector<ForeshadowingEntry> list = entries(shapes);
        const std::optional<ForeshadowingEntry> picked =
            pickForeshadowingForResolution(list, resolution, u"c1");
        QCOMPARE(picked.has_value(), expected >= 0);
        if (picked) {
            // The whole entry is compared. Where two rows of a shape share their summary, and with
            // it their id, the plant's chapter is what tells them apart.
            QCOMPARE(*picked, list[std::size_t(expected)]);
        }
    }

    void overdue_data() {
        QTest::addColumn<qint64>("latest");
        QTest::addColumn<QString>("status");
        QTest::addColumn<qint64>("count");
        // The plant is in chapter 1, so the latest chapter 31 makes 31 - 1 = 30 chapters, which is
        // overdue, while 30 makes 29, which is not. An expected count of 0 stands for no finding
        // at all.
        QTest::newRow("30 chapters later") << qint64(31) << "planted" << qint64(30);
        QTest::newRow("29 chapters later") << qint64(30) << "planted" << qint64(0);
        QTest::newRow("paid off is never overdue") << qint64(40) << "paid_off" << qint64(0);
        QTest::newRow("abandoned is never overdue") << qint64(40) << "abandoned" << qint64(0);
    }
    void overdue() {
        QFETCH(qint64, latest);
        QFETCH(QString, status);
        QFETCH(qint64, count);
        // The map gives each chapter id its number; the entry's age is taken from the highest
        // number and the number of its plant.
        const QHash<QString, qint64> chapters{{QStringLiteral("c1"), 1}, {QStringLiteral("cN"), latest}};
        ForeshadowingEntry planted = entry(QStringLiteral("x"), QStringLiteral("c1"), statusNamed(status));
        planted.title = QStringLiteral("T");
        const std::vector<ForeshadowingAuditItem> findings = auditForeshadowings(chapters, {planted}, {}, {});
        if (count == 0) {
            QVERIFY(findings.empty());
        } else {
            QCOMPARE(findings.size(), std::size_t(1));
            QCOMPARE(findings[0],
                     (ForeshadowingAuditItem{
                         .kind = ForeshadowingAuditKind::Overdue, .title = "T", .count = count}));
        }
    }

    // Findings come out grouped by kind and not in the order of the entries: the deleted chapter
    // belongs to the third entry but is reported first.
    void auditFindingsInKindOrder() {
        const QHash<QString, qint64> chapters{{QStringLiteral("c1"), 1}, {QStringLiteral("c2"), 2}};
        ForeshadowingEntry jade = entry(QStringLiteral("玉佩的来历"), QStringLiteral("c1"));
        jade.title = QStringLiteral("玉佩");
        jade.thread = QStringLiteral(" 身世 ");
        ForeshadowingEntry sword = entry(QStringLiteral("断剑之谜"), QStringLiteral("c2"));
        sword.title = QStringLiteral("断剑");
        sword.thread = QStringLiteral("身世");
        ForeshadowingEntry gone =
            entry(QStringLiteral("失落的信"), QStringLiteral("deleted"), ForeshadowingStatus::PaidOff);
        gone.title = QStringLiteral("信");
        gone.thread = QStringLiteral("身世");
        ForeshadowingEntry loose =
            entry(QStringLiteral("无处安放"), QString(), ForeshadowingStatus::Abandoned);
        loose.title = QStringLiteral("无锚");
        const std::vector<ForeshadowingEntry> list{jade, sword, gone, loose};

        const std::vector<ForeshadowingAuditItem> findings = auditForeshadowings(
            chapters, list,
            {QStringLiteral(" 玉佩的来历 "), QStringLiteral("失落的信"), QStringLiteral("  ")},
            {QStringLiteral("全新的谜团"), QStringLiteral("断剑之谜"), QString()});
        const std::vector<ForeshadowingAuditItem> expected{
            {.kind = ForeshadowingAuditKind::ChapterDeleted, .title = QStringLiteral("信")},
            {.kind = ForeshadowingAuditKind::ModelResolvedButPlanted,
             .title = QStringLiteral("玉佩"),
             .text = QStringLiteral("玉佩的来历")},
            {.kind = ForeshadowingAuditKind::DuplicateThread, .count = 2, .thread = QStringLiteral("身世")},
            {.kind = ForeshadowingAuditKind::ModelUnresolvedMissing, .text = QStringLiteral("全新的谜团")},
        };
        QCOMPARE(findings, expected);
        // A resolved text without any matching entry is no finding; that check needs a planted
        // entry to point at.
        QVERIFY(auditForeshadowings({}, {}, {QStringLiteral("x")}, {}).empty());
    }

    // Starting from an empty payload, the evidence supplies the offsets and the excerpt for both
    // anchors. The plant takes its chapter from sourceId, the payoff from resolvedChapterId. The
    // missing origin becomes "ai" and the missing importance "sub".
    void mergeResolvedIntoEmptyPayload() {
        const Json evidence{
            {"sourceId", "A"}, {"startOffset", 3}, {"endOffset", 9}, {"excerptSummary", " 他拔剑 "}};
        const Json suggestion{{"status", "resolved"}, {"resolvedChapterId", " B "}, {"thread", " 身世 "}};
        const Json merged =
            mergeForeshadowingSuggestionPayload(evidence, Json::object(), std::nullopt, suggestion);
        QCOMPARE(json::dumpCompactText(merged),
                 QStringLiteral(
                     "{\"thread\":\"身世\",\"status\":\"paid_off\",\"importance\":\"sub\","
                     "\"origin\":\"ai\",\"schemaVersion\":2,\"plant\":{\"chapterId\":\"A\","
                     "\"paragraphIndex\":null,\"startOffset\":3,\"endOffset\":9,\"excerpt\":\"他拔剑\"},"
                     "\"payoff\":{\"chapterId\":\"B\",\"paragraphIndex\":null,\"startOffset\":3,"
                     "\"endOffset\":9,\"excerpt\":\"他拔剑\"}}"));
    }

    // The merge adds to a stored payload and does not rebuild it: the unknown key "custom"
    // survives here, whereas an entry's own toPayload drops such keys. Existing anchors are kept
    // even though the evidence brings offsets, and a blank importance does not replace "main".
    void mergeKeepsWhatItDoesNotTouch() {
        const Json existing{{"schemaVersion", 1},
                            {"importance", "main"},
                            {"origin", "annotation"},
                            {"custom", 7},
                            {"plant", Json{{"chapterId", "P"}, {"startOffset", 1}}},
                            {"payoff", Json{{"chapterId", "Q"}}}};
        const Json evidence{{"sourceId", "  "}, {"startOffset", 3}, {"endOffset", 9}};
        const Json merged = mergeForeshadowingSuggestionPayload(
            evidence, existing, QStringLiteral(" F "), Json{{"status", "paid_off"}, {"importance", " "}});
        QVERIFY(merged.at("importance") == "main");
        QVERIFY(merged.at("origin") == "annotation");
        QVERIFY(merged.at("custom") == 7);
        // The schema version is the exception: it is raised from 1 to 2 whatever was stored.
        QVERIFY(merged.at("schemaVersion") == 2);
        QVERIFY(merged.at("plant").at("chapterId") == "P");
        QVERIFY(merged.at("payoff").at("chapterId") == "Q");

        // The evidence has a blank sourceId, so the plant falls back to the chapter passed in,
        // trimmed to "F". The importance is stored as it came, and a thread that is still planted
        // gets no payoff.
        const Json planted = mergeForeshadowingSuggestionPayload(
            evidence, Json::object(), QStringLiteral(" F "), Json{{"importance", "critical"}});
        QVERIFY(planted.at("status") == "planted");
        QVERIFY(planted.at("importance") == "critical");
        QVERIFY(planted.at("plant").at("chapterId") == "F");
        QVERIFY(!planted.contains("payoff"));

        // A new plant needs offsets and is left out without them. A payoff does not: it is written
        // with null offsets, and with no resolved chapter given it uses the sourceId.
        const Json noOffsets = mergeForeshadowingSuggestionPayload(Json{{"sourceId", "A"}}, Json::object(),
                                                                   std::nullopt, Json::object());
        QVERIFY(!noOffsets.contains("plant"));
        const Json paidWithoutOffsets = mergeForeshadowingSuggestionPayload(
            Json{{"sourceId", "A"}}, Json::object(), std::nullopt, Json{{"status", "resolved"}});
        QVERIFY(paidWithoutOffsets.at("payoff").at("startOffset").is_null());
        QVERIFY(paidWithoutOffsets.at("payoff").at("chapterId") == "A");
    }

    void mergeTypeErrors() {
        QVERIFY_THROWS_EXCEPTION(StoryPayloadTypeError,
                                 mergeForeshadowingSuggestionPayload(Json::object(), Json::object(),
                                                                     std::nullopt, Json{{"thread", 5}}));
        QVERIFY_THROWS_EXCEPTION(StoryPayloadTypeError, mergeForeshadowingSuggestionPayload(
                                                            Json{{"startOffset", "3"}}, Json::object(),
                                                            std::nullopt, Json::object()));
        // The wrong type sits in the stored payload here, not in the suggestion, so the existing
        // plant is read and checked even when nothing new is to be put there.
        QVERIFY_THROWS_EXCEPTION(
            StoryPayloadTypeError,
            mergeForeshadowingSuggestionPayload(Json::object(), Json{{"plant", Json{{"chapterId", 3}}}},
                                                std::nullopt, Json::object()));
    }

    void creationBuildsAnAnnotationEntry() {
        const ForeshadowingDraft draft{
            .workId = QStringLiteral("w"),
            .description = QStringLiteral("  ") + ideographs(0, 31) + QStringLiteral(" "),
            .plant = {.chapterId = QStringLiteral("c1"), .startOffset = 4}};
        const ForeshadowingCreation creation =
            planForeshadowingCreation(draft, {}, decodeForeshadowingPayload);
        QVERIFY(!creation.existing);
        // The title is cut to 30 characters after trimming, while the summary keeps all 31.
        QCOMPARE(creation.entry.title, ideographs(0, 30));
        QCOMPARE(creation.entry.summary, ideographs(0, 31));
        QCOMPARE(creation.entry.origin, QStringLiteral("annotation"));
        QCOMPARE(creation.entry.status, ForeshadowingStatus::Planted);
        QCOMPARE(creation.entry.importance, ForeshadowingImportance::Sub);
        QCOMPARE(creation.entry.plant, std::optional(draft.plant));
        // The plan is not stored yet, so it has neither an id nor a revision.
        QVERIFY(creation.entry.id.isEmpty() && creation.entry.revision == 0);
        QCOMPARE(creation.sourceRefs, QStringList{QStringLiteral("chapter:c1")});
        // A blank description is refused even with no blocks to compare, and the message is pinned
        // word for word.
        QCOMPARE(stateErrorOf([] {
                     planForeshadowingCreation({.description = QStringLiteral(" \u3000")}, {},
                                               decodeForeshadowingPayload);
                 }),
                 QStringLiteral("伏笔描述不能为空"));
    }

    void creationFindsTheSamePlant_data() {
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QByteArray>("plant");
        QTest::addColumn<bool>("found");
        QTest::newRow("same place") << " 伏笔 " << QByteArray("{\"chapterId\":\"c1\",\"startOffset\":4}")
                                    << true;
        QTest::newRow("other offset")
            << "伏笔" << QByteArray("{\"chapterId\":\"c1\",\"startOffset\":5}") << false;
        QTest::newRow("other chapter")
            << "伏笔" << QByteArray("{\"chapterId\":\"c2\",\"startOffset\":4}") << false;
        // Just the outer spaces are ignored when looking for the same thread. A space inside the
        // text makes it another description, although the similarity measure would see the two as
        // equal.
        QTest::newRow("other description")
            << "伏 笔" << QByteArray("{\"chapterId\":\"c1\",\"startOffset\":4}") << false;
        // A stored thread without a plant cannot be the same place, even with equal text.
        QTest::newRow("no plant") << "伏笔" << QByteArray("null") << false;
    }
    void creationFindsTheSamePlant() {
        QFETCH(QString, summary);
        QFETCH(QByteArray, plant);
        QFETCH(bool, found);
        const std::vector<StoryBlockRecord> blocks{
            block(QStringLiteral("b1"), summary, Json{{"plant", *json::parse(QByteArrayView(plant))}})};
        const ForeshadowingDraft draft{.workId = QStringLiteral("w"),
                                       .description = QStringLiteral("伏笔"),
                                       .plant = {.chapterId = QStringLiteral("c1"), .startOffset = 4}};
        const ForeshadowingCreation creation =
            planForeshadowingCreation(draft, blocks, decodeForeshadowingPayload);
        QCOMPARE(creation.existing.has_value(), found);
    }

    // Two missing offsets count as equal, so a thread without a position is found again and not
    // created a second time.
    void creationWithoutOffsetsMatchesWithoutOffsets() {
        const std::vector<StoryBlockRecord> blocks{
            block(QStringLiteral("b1"), QStringLiteral("伏笔"), Json{{"plant", Json{{"chapterId", "c1"}}}})};
        const ForeshadowingDraft draft{.description = QStringLiteral("伏笔"),
                                       .plant = {.chapterId = QStringLiteral("c1")}};
        QCOMPARE(planForeshadowingCreation(draft, blocks, decodeForeshadowingPayload).existing->id,
                 QStringLiteral("b1"));
    }

    // The summary is compared before the payload is decoded. A broken payload under another
    // description therefore does not stop a creation, while one under the same description does.
    void creationDecodesOnlyMatchingSummaries() {
        StoryBlockRecord broken = block(QStringLiteral("b1"), QStringLiteral("别的"), Json::object());
        broken.payloadJson = QStringLiteral("{not json");
        const ForeshadowingDraft draft{.description = QStringLiteral("伏笔"),
                                       .plant = {.chapterId = QStringLiteral("c1")}};
        QVERIFY(!planForeshadowingCreation(draft, {broken}, decodeForeshadowingPayload).existing);
        broken.summary = QStringLiteral("伏笔");
        QVERIFY_THROWS_EXCEPTION(StoryPayloadTypeError,
                                 planForeshadowingCreation(draft, {broken}, decodeForeshadowingPayload));
    }

    void annotationDrafts() {
        ReaderAnnotationSnapshot highlight = underlineOf(QStringLiteral("note"), QStringLiteral("sel"), 1);
        highlight.type = ReaderAnnotationType::Highlight;
        // The note is used as description when it has text, otherwise the selection; the excerpt
        // is the selection in the first draft too. The third annotation has neither and the fourth
        // is a highlight, so two drafts remain.
        const std::vector<ForeshadowingDraft> drafts = foreshadowingDraftsFromAnnotations(
            QStringLiteral("w"), {underlineOf(QStringLiteral(" 注释 "), QStringLiteral(" 选中 "), 7),
                                  underlineOf(QStringLiteral("  "), QStringLiteral(" 只有选中 "), 8),
                                  underlineOf(QString(), QStringLiteral("\u3000"), 9), highlight});
        QCOMPARE(drafts.size(), std::size_t(2));
        QCOMPARE(drafts[0].workId, QStringLiteral("w"));
        QCOMPARE(drafts[0].description, QStringLiteral("注释"));
        QCOMPARE(drafts[0].plant, (ForeshadowingAnchor{.chapterId = QStringLiteral("c1"),
                                                       .paragraphIndex = 2,
                                                       .startOffset = 7,
                                                       .endOffset = 11,
                                                       .excerpt = QStringLiteral("选中")}));
        QCOMPARE(drafts[1].description, QStringLiteral("只有选中"));
    }

    // The first two notes are the same description at the same chapter and offset, and their
    // different selections do not matter. The third is in another chapter, so the first run
    // creates 2 blocks and the second run finds all of them.
    void importingTwiceCreatesNothingNew() {
        const std::vector<ReaderAnnotationSnapshot> annotations{
            underlineOf(QStringLiteral("玉佩"), QStringLiteral("a"), 4),
            underlineOf(QStringLiteral(" 玉佩"), QStringLiteral("b"), 4),
            underlineOf(QStringLiteral("玉佩"), QStringLiteral("c"), 4, QStringLiteral("c2"))};
        std::vector<StoryBlockRecord> blocks;
        QCOMPARE(importInto(blocks, annotations), 2);
        QCOMPARE(importInto(blocks, annotations), 0);
        QCOMPARE(blocks.size(), std::size_t(2));
    }
};

QUILLORY_TEST_CLASS(ForeshadowingTest)

#include "foreshadowing_test.moc"
