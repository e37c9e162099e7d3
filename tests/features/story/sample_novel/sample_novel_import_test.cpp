/*
 * Runs the sample import against a test database and checks the stored works, chapters,
 * characters, import signatures and progress reports. importFromAsset returns a result when it has
 * written the sample and an empty optional when it kept what was there. The signature, a settings
 * entry keyed by work id, marks a finished import: without it a sample is replaced on import and
 * left out of the listing. Helpers put rows straight into the database to create the starting
 * states, and writeManifest adds a small manifest for cases that the shipped editions do not
 * cover.
 */
#include "test_registry.h"

#include "sample_import_fixture.h"

#include "data/database/live_query.h"
#include "features/story/data/story_character_profile.h"
#include "features/story/domain/sample_novel_manifest.h"

#include <QCoreApplication>
#include <QFile>
#include <QTest>

using namespace quillory;
using namespace quillory::story;
using namespace quillory::story::test;

namespace {

const QString kChineseId = QStringLiteral("essay-shushan");
const QString kEnglishId = QStringLiteral("essay-shushan-en");

// Both lists grow together, so one index describes one report in each of them. The callback holds
// a pointer to this object, which therefore has to outlive the import and must not be moved while
// it runs.
struct RecordedProgress {
    QList<double> fractions;
    QStringList steps;
    ModelEssayImportProgressCallback callback() {
        return [this](const ModelEssayImportProgress& progress) {
            fractions << progress.fraction;
            steps << progress.step;
        };
    }
};

QString manifestTitle(SampleImportSpace& space, const QString& assetPath) {
    return ModelEssayManifest::fromJson(ModelEssayAssetReader(space.assetFolder).readText(assetPath))
        .work.title;
}

// Writes only the work row, bypassing the repositories: no chapters, no characters and no
// signature come with it. That is the state an interrupted import leaves, and storeSignature is
// called separately where a test needs a finished one.
void insertWork(SampleImportSpace& space, const QString& id, const QString& title,
                const QString& sourceType) {
    const database::StoryWorksCompanion row{.id = id,
                                            .title = title,
                                            .status = QStringLiteral("draft"),
                                            .sourceType = sourceType,
                                            .createdAt = space.clock.now,
                                            .updatedAt = space.clock.now};
    run(space.db->insert(row));
}

// The key has to match the one the importer reads, which is this prefix followed by the work id.
// An existing entry for the same work is replaced.
void storeSignature(SampleImportSpace& space, const QString& workId, const QString& value) {
    const database::AppSettingsEntriesCompanion row{
        .key = QStringLiteral("model_essay.import_signature.") + workId, .valueJson = value, .updatedAt = 1};
    run(space.db->insertOrReplace(row));
}

// A manifest of its own beside the shipped ones; it has no analysis seed.
QString writeManifest(SampleImportSpace& space, const QString& genre, const QStringList& bodies,
                      const QList<std::pair<QString, QString>>& cast) {
    json::Json manifest = json::Json::object();
    manifest["workId"] = "custom-essay";
    // The author has spaces on both sides; the article test expects the stored name without them.
    manifest["work"] = {{"title", "小样"}, {"genre", json::toUtf8(genre)}, {"author", " 某人 "}};
    json::Json chapters = json::Json::array();
    for (qsizetype i = 0; i < bodies.size(); ++i) {
        // Titles count from 1, so the first body gets 第1章. Each inner pair starts with a string,
        // which makes the JSON library build an object here and not an array of arrays.
        chapters.push_back({{"title", json::toUtf8(QStringLiteral("第%1章").arg(i + 1))},
                            {"markdown", json::toUtf8(bodies.at(i))}});
    }
    manifest["chapters"] = std::move(chapters);
    json::Json characters = json::Json::array();
    for (const auto& [name, tier] : cast) {
        characters.push_back({{"name", json::toUtf8(name)}, {"roleTier", json::toUtf8(tier)}});
    }
    manifest["characters"] = std::move(characters);
    const QString key = QStringLiteral("assets/model_essays/custom.json");
    // The file is closed when the function returns, which also writes out its buffer, so the
    // manifest is complete before a caller starts the import.
    QFile file(space.assetFile(key));
    file.open(QIODevice::WriteOnly);
    file.write(json::dumpCompact(manifest));
    // Callers get the asset key and not the path on disk, because importFromAsset takes keys.
    return key;
}

}  // namespace

class SampleNovelImportTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The language alone decides: Taiwan with traditional script still gets the Chinese edition,
    // and a language without its own edition, such as German, gets the English one. Each row also
    // names the edition that has to disappear.
    void preferredEditionFollowsTheLocale_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("imported");
        QTest::addColumn<QString>("purged");
        QTest::newRow("zh_CN") << QLocale(QLocale::Chinese, QLocale::China) << kChineseId << kEnglishId;
        QTest::newRow("zh_TW") << QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript,
                                          QLocale::Taiwan)
                               << kChineseId << kEnglishId;
        QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates) << kEnglishId
                               << kChineseId;
        QTest::newRow("de_DE") << QLocale(QLocale::German, QLocale::Germany) << kEnglishId << kChineseId;
    }

    // Starts with two traces of the edition that does not fit the locale and expects
    // ensureBundledImports to remove both and import the preferred edition in the same call.
    void preferredEditionFollowsTheLocale() {
        QFETCH(QLocale, locale);
        QFETCH(QString, imported);
        QFETCH(QString, purged);
        SampleImportSpace space(locale);
        const ModelEssayBundledEdition& other = *ModelEssayBundledEdition::forWorkId(purged);
        // The other edition by its id, and an older import of it under another id by its title.
        insertWork(space, purged, QStringLiteral("renamed"), QStringLiteral("model_essay"));
        // This row can be recognised only by its title, the row before it only by its id, since
        // that one is called "renamed". Both must carry the model_essay source type; an author's
        // own work with a sample title is covered further down.
        insertWork(space, QStringLiteral("older"), manifestTitle(space, other.assetPath),
                   QStringLiteral("model_essay"));
        storeSignature(space, purged, QStringLiteral("0123456789abcdef"));
        storeSignature(space, QStringLiteral("older"), QStringLiteral("0123456789abcdef"));

        QCOMPARE(space.importer->preferredBundledAssetPath(),
                 ModelEssayBundledEdition::forWorkId(imported)->assetPath);
        run(space.importer->ensureBundledImports());

        const std::optional<database::StoryWork> work = space.work(imported);
        QVERIFY(work.has_value());
        QCOMPARE(work->sourceType, QStringLiteral("model_essay"));
        QCOMPARE(work->title, space.importer->preferredBundledWorkTitle());
        QCOMPARE(work->chapterCount, qint64(9));
        QVERIFY(space.signature(imported).has_value());
        // Only presence and length are checked, since the value depends on the asset and changes
        // whenever the asset does.
        QCOMPARE(space.signature(imported)->size(), 16);
        QVERIFY(!space.work(purged).has_value());
        QVERIFY(!space.work(QStringLiteral("older")).has_value());
        // The signatures have to go together with their works, for the row found by title as well
        // as for the one found by id.
        QVERIFY(!space.signature(purged).has_value());
        QVERIFY(!space.signature(QStringLiteral("older")).has_value());

        const std::vector<database::StoryWork> listed = run(space.importer->listImported());
        QCOMPARE(listed.size(), std::size_t{1});
        QCOMPARE(listed.front().id, imported);
    }

    void freshImportReportsEveryStepAndWritesTheSample() {
        SampleImportSpace space(QLocale(QLocale::Chinese, QLocale::China));
        RecordedProgress progress;
        const std::optional<ModelEssayImportResult> result = run(space.importer->importFromAsset(
            space.importer->preferredBundledAssetPath(), progress.callback()));
        QVERIFY(result.has_value());

        const QString title = space.importer->preferredBundledWorkTitle();
        // Five reports come before the chapters, then one per chapter between 0.45 and 0.85, then
        // two closing ones, 16 in all. Chapter index 0 gives 0.45 and index 8 gives 0.45 + 3.2 /
        // 9, about 0.806. A new step in the importer shifts the fixed indexes used below.
        QList<double> expected{0.05, 0.15, 0.2, 0.3, 0.4};
        for (int i = 0; i < 9; ++i) {
            expected << 0.45 + 0.4 * i / 9.0;
        }
        expected << 0.92 << 1.0;
        QCOMPARE(progress.fractions, expected);
        QCOMPARE(progress.steps.first(), QStringLiteral("正在读取范文资源"));
        QCOMPARE(progress.steps.at(1), QStringLiteral("正在解析《") + title + QStringLiteral("》"));
        // Index 5 is the first chapter report, after the five preparing steps. The text counts
        // chapters from 1 while the loop above counts from 0.
        QCOMPARE(progress.steps.at(5), QStringLiteral("正在导入章节 1/9"));
        QCOMPARE(progress.steps.last(), QStringLiteral("《") + title + QStringLiteral("》已准备完成"));

        // Formal characters only, each with its counted mentions.
        const std::vector<StoryCharacterProfile> cast =
            run(space.story->characters().listCharacterProfiles(kChineseId));
        QCOMPARE(cast.size(), std::size_t{5});
        QCOMPARE(cast.front().name, QStringLiteral("青禾"));
        QCOMPARE(cast.front().roleTier, StoryCharacterRoleTier::lead);
        const std::vector<library::NouvraChapter> chapters = run(space.workspace->listChapters(kChineseId));
        QCOMPARE(chapters.size(), std::size_t{9});
        for (const StoryCharacterProfile& profile : cast) {
            QCOMPARE(profile.sourceType, QStringLiteral("model_essay"));
            QVERIFY2(profile.mentionCount > 0, qPrintable(profile.name));
            // The total of a character must be the sum of its chapter counts: 4 in one chapter and
            // 3 in another require a mentionCount of 7. Each key must also be the id of a stored
            // chapter, so counts under ids that exist only in the manifest would fail.
            qint64 sum = 0;
            for (auto it = profile.chapterMentionCounts.cbegin(); it != profile.chapterMentionCounts.cend();
                 ++it) {
                QVERIFY(std::any_of(
                    chapters.begin(), chapters.end(),
                    [&](const library::NouvraChapter& chapter) { return chapter.id == it.key(); }));
                sum += it.value();
            }
            QCOMPARE(sum, profile.mentionCount);
        }
        // A character who is not formal gets no row of their own, so the lookup by name finds
        // nothing.
        QVERIFY(!run(space.story->characters().findCharacterByName(QStringLiteral("小豆"), kChineseId))
                     .has_value());

        // Bodies carry mentions, summaries come from the seed, no writing statistics.
        const std::optional<QString> body =
            run(space.workspace->getChapterMarkdownDocument(chapters.front().id));
        // A mention is written as @, the name and a space; the check includes the space because it
        // ends the name.
        QVERIFY(body.has_value() && body->contains(QStringLiteral("@青禾 ")));
        const database::StoryChapter row = run(space.story->getChapterOrThrow(chapters.front().id));
        QVERIFY(!row.summary.isEmpty());
        QCOMPARE(row.summarySource, QStringLiteral("import"));
        // The chapter has its own word count, but the day's writing statistic stays empty:
        // imported text is not something the author wrote today.
        QVERIFY(row.wordCount > 0);
        QVERIFY(space.bookedToday(stats::kWordCountMetric).isEmpty());
    }

    // The shelf lists the sample only once its import has finished, however
    // slowly the import goes: never a sample without its chapters.
    void theShelfShowsTheSampleOnlyOnceItsImportFinished() {
        SampleImportSpace space(QLocale(QLocale::Chinese, QLocale::China));
        const StoryWorkspaceRepository::Stream<library::NouvraWork> shelf = space.workspace->watchModelEssayWorks();
        QList<qint64> shownChapterCounts;
        // The connection uses the shelf as its context object and so ends with it. An update
        // without a value counts as an empty list and records nothing.
        QObject::connect(shelf.get(), &database::LiveQueryBase::updated, shelf.get(), [&] {
            for (const library::NouvraWork& work : shelf->value().value_or(std::vector<library::NouvraWork>{})) {
                // Each update adds to the list and nothing is overwritten, so even a brief
                // appearance of the sample with 0 chapters is kept and fails the comparison at the
                // end.
                shownChapterCounts << work.chapterCount;
            }
        });
        // Every step gives the shelf time to read what is stored so far.
        const ModelEssayImportProgressCallback slowly = [](const ModelEssayImportProgress&) {
            // A single turn handles the events that are pending; repeated turns also handle those
            // that earlier turns post, such as a query that follows a change notice.
            for (int turn = 0; turn < 20; ++turn) QCoreApplication::processEvents();
        };
        run(space.importer->importFromAsset(space.importer->preferredBundledAssetPath(), slowly));
        // The last update may arrive after the import has returned, so the test waits for it.
        // Without this check, the loop below would pass on an empty list.
        QTRY_VERIFY(!shownChapterCounts.isEmpty());
        for (const qint64 count : std::as_const(shownChapterCounts)) QCOMPARE(count, qint64(9));
    }

    // The second run finds the signature unchanged and stops after reading and parsing. It skips
    // from 0.15 directly to 1.0 and returns no result. The United Kingdom locale gets the same
    // English edition as the United States one.
    void keptRunReportsThreeStepsAndCreatesNothing() {
        SampleImportSpace space(QLocale(QLocale::English, QLocale::UnitedKingdom));
        const QString asset = space.importer->preferredBundledAssetPath();
        run(space.importer->importFromAsset(asset));
        const QString before = space.storyCounts();
        const std::optional<QString> signature = space.signature(kEnglishId);

        RecordedProgress progress;
        const std::optional<ModelEssayImportResult> result =
            run(space.importer->importFromAsset(asset, progress.callback()));
        QVERIFY(!result.has_value());
        QCOMPARE(progress.fractions, (QList<double>{0.05, 0.15, 1.0}));
        QCOMPARE(space.storyCounts(), before);
        QCOMPARE(space.signature(kEnglishId), signature);
    }

    void changedAssetRefreshesUnderTheSameId() {
        SampleImportSpace space(QLocale(QLocale::Chinese, QLocale::China));
        const QString asset = space.importer->preferredBundledAssetPath();
        run(space.importer->importFromAsset(asset));
        const std::optional<QString> first = space.signature(kChineseId);
        const QString before = space.storyCounts();
        // The chapter is copied before the rename, so its old id is still known after the refresh
        // has replaced the chapters.
        const library::NouvraChapter edited = run(space.workspace->listChapters(kChineseId)).front();
        run(space.workspace->renameChapter(edited.id, QStringLiteral("the author's edit")));

        // A trailing space changes the bytes of the asset, and with them the signature, but not
        // the JSON content. The refresh is therefore expected to give the same row counts as
        // before.
        space.appendToAsset(asset, QByteArray(" "));
        RecordedProgress progress;
        const std::optional<ModelEssayImportResult> result =
            run(space.importer->importFromAsset(asset, progress.callback()));
        QVERIFY(result.has_value());
        // A refresh reports 0.2 twice: first for the refresh itself, whose text is checked at
        // index 2, then for the step that a fresh import also reports at 0.2.
        QCOMPARE(progress.fractions.mid(0, 4), (QList<double>{0.05, 0.15, 0.2, 0.2}));
        QCOMPARE(progress.steps.at(2), QStringLiteral("正在刷新范文资源"));

        QVERIFY(space.work(kChineseId).has_value());
        QVERIFY(space.signature(kChineseId) != first);
        QCOMPARE(space.storyCounts(), before);
        const std::vector<library::NouvraChapter> chapters = run(space.workspace->listChapters(kChineseId));
        // A refresh writes the chapters anew under new ids, so neither the renamed chapter nor the
        // author's title survives. Edits to a sample last only until its asset changes.
        QVERIFY(std::none_of(chapters.begin(), chapters.end(), [&](const library::NouvraChapter& chapter) {
            return chapter.id == edited.id || chapter.title == QStringLiteral("the author's edit");
        }));
    }

    // A model_essay row without a signature counts as an unfinished import. Keeping it would leave
    // a sample without chapters, so the run replaces it and returns a result.
    void staleWorkWithoutSignatureIsReplaced() {
        SampleImportSpace space(QLocale(QLocale::Chinese, QLocale::China));
        insertWork(space, kChineseId, QStringLiteral("half imported"), QStringLiteral("model_essay"));
        const std::optional<ModelEssayImportResult> result =
            run(space.importer->importFromAsset(space.importer->preferredBundledAssetPath()));
        QVERIFY(result.has_value());
        QCOMPARE(space.work(kChineseId)->title, space.importer->preferredBundledWorkTitle());
        QCOMPARE(space.work(kChineseId)->chapterCount, qint64(9));
    }

    // A user work that has the sample's id and a signature becomes a model_essay work, and its
    // content stays. The stored signature was not made from the asset, yet no refresh follows,
    // unlike in changedAssetRefreshesUnderTheSameId, where the row was already a model_essay.
    void workWithTheSampleIdIsPromotedAndKept() {
        SampleImportSpace space(QLocale(QLocale::Chinese, QLocale::China));
        insertWork(space, kChineseId, QStringLiteral("restored"), QStringLiteral("user"));
        storeSignature(space, kChineseId, QStringLiteral("0123456789abcdef"));
        // The clock moves on after the insert, so an updatedAt equal to the new time shows that
        // the promotion wrote the row.
        space.clock.now += 5000;

        const std::optional<ModelEssayImportResult> result =
            run(space.importer->importFromAsset(space.importer->preferredBundledAssetPath()));
        QVERIFY(!result.has_value());
        const std::optional<database::StoryWork> work = space.work(kChineseId);
        QCOMPARE(work->sourceType, QStringLiteral("model_essay"));
        QCOMPARE(work->title, QStringLiteral("restored"));
        QCOMPARE(work->updatedAt, space.clock.now);
        QCOMPARE(space.signature(kChineseId), QStringLiteral("0123456789abcdef"));
    }

    // A matching title alone must not turn an author's work into a sample. It is neither listed
    // nor promoted, and after the import it stands next to the real sample with its title and
    // source type unchanged.
    void authorsWorkTitledLikeTheSampleStaysTheAuthors() {
        SampleImportSpace space(QLocale(QLocale::Chinese, QLocale::China));
        const QString title = space.importer->preferredBundledWorkTitle();
        insertWork(space, QStringLiteral("mine"), title, QStringLiteral("user"));

        QVERIFY(run(space.importer->listImported()).empty());
        QCOMPARE(space.work(QStringLiteral("mine"))->sourceType, QStringLiteral("user"));

        run(space.importer->ensureBundledImports());
        const std::vector<database::StoryWork> listed = run(space.importer->listImported());
        QCOMPARE(listed.size(), std::size_t{1});
        QCOMPARE(listed.front().id, kChineseId);
        const std::optional<database::StoryWork> mine = space.work(QStringLiteral("mine"));
        QVERIFY(mine.has_value());
        QCOMPARE(mine->sourceType, QStringLiteral("user"));
        QCOMPARE(mine->title, title);
    }

    void overlappingRunsOfOneEditionImportOnce() {
        SampleImportSpace space(QLocale(QLocale::Chinese, QLocale::China));
        const QString asset = space.importer->preferredBundledAssetPath();
        // A QCoro task starts running when it is called and not when it is awaited, so both
        // imports are under way before the first run() waits. The second has to wait for the first
        // and then find a finished sample to keep.
        QCoro::Task<std::optional<ModelEssayImportResult>> first = space.importer->importFromAsset(asset);
        QCoro::Task<std::optional<ModelEssayImportResult>> second = space.importer->importFromAsset(asset);
        QVERIFY(run(std::move(first)).has_value());
        QVERIFY(!run(std::move(second)).has_value());
        QCOMPARE(space.count(QStringLiteral("SELECT COUNT(*) FROM story_works")), qint64(1));
        QCOMPARE(space.count(QStringLiteral("SELECT COUNT(*) FROM story_chapters")), qint64(9));
    }

    // Each page makes its own importer: two runs and a listing over the same
    // database import once, whichever comes first, and the listing waits for
    // the whole sample.
    void twoImportersOverOneDatabaseImportOnce() {
        SampleImportSpace space(QLocale(QLocale::Chinese, QLocale::China));
        // The second importer shares the database and both repositories but no importer state. The
        // runs can exclude each other only through something tied to the database, not through a
        // member of one importer.
        ModelEssayImporter other(space.db, space.story, space.workspace, ModelEssayAssetReader(space.assetFolder),
                                 QLocale(QLocale::Chinese, QLocale::China), &space.clock);
        const QString asset = space.importer->preferredBundledAssetPath();
        // Every step lets the other importer's calls run.
        const ModelEssayImportProgressCallback slowly = [](const ModelEssayImportProgress&) {
            for (int turn = 0; turn < 20; ++turn) QCoreApplication::processEvents();
        };
        QCoro::Task<std::optional<ModelEssayImportResult>> home = space.importer->importFromAsset(asset, slowly);
        // The listing starts between the two imports, while the first may have stored only part of
        // the sample. It must wait, as the chapter count of 9 checked below shows.
        QCoro::Task<std::vector<database::StoryWork>> listing = other.listImported();
        QCoro::Task<std::optional<ModelEssayImportResult>> list = other.importFromAsset(asset, slowly);
        const bool homeImported = run(std::move(home)).has_value();
        const std::vector<database::StoryWork> listed = run(std::move(listing));
        const bool listImported = run(std::move(list)).has_value();

        // Exactly one of the two writes the sample and the other keeps it. Which one comes first
        // is left open on purpose, since the order depends on how the calls interleave.
        QVERIFY(homeImported != listImported);
        QCOMPARE(listed.size(), std::size_t{1});
        QCOMPARE(listed.front().id, kChineseId);
        QCOMPARE(listed.front().chapterCount, qint64(9));
        QCOMPARE(space.count(QStringLiteral("SELECT COUNT(*) FROM story_works")), qint64(1));
        QCOMPARE(space.count(QStringLiteral("SELECT COUNT(*) FROM story_chapters")), qint64(9));
    }

    // A sample whose import broke off before its signature is not listed.
    void aSampleWithoutItsSignatureIsNotListed_data() {
        QTest::addColumn<QString>("id");
        // Empty: the edition's title.
        QTest::addColumn<QString>("title");
        // The title comes from the importer, which exists only inside the test, so the row passes
        // an empty string and the test fills it in.
        QTest::newRow("the edition") << kChineseId << QString();
        // Neither the id nor the title belongs to a bundled edition, so the signature rule is
        // shown to hold for other model_essay works too.
        QTest::newRow("another sample") << QStringLiteral("older") << QStringLiteral("another");
    }
    void aSampleWithoutItsSignatureIsNotListed() {
        QFETCH(QString, id);
        QFETCH(QString, title);
        SampleImportSpace space(QLocale(QLocale::Chinese, QLocale::China));
        insertWork(space, id, title.isEmpty() ? space.importer->preferredBundledWorkTitle() : title,
                   QStringLiteral("model_essay"));
        QVERIFY(run(space.importer->listImported()).empty());
        // Only the signature changes between the two listings. Its value was not computed from an
        // asset, so for the listing its presence is enough.
        storeSignature(space, id, QStringLiteral("0123456789abcdef"));
        const std::vector<database::StoryWork> listed = run(space.importer->listImported());
        QCOMPARE(listed.size(), std::size_t{1});
        QCOMPARE(listed.front().id, id);
    }

    void articleIsMergedIntoItsBodyChapter() {
        SampleImportSpace space(QLocale(QLocale::Chinese, QLocale::China));
        // The genre article joins the three bodies into one chapter. 林舟 occurs in the first and
        // the third body, which makes 2 mentions; 石青 occurs in none and gets 0; 小满 occurs once but
        // is temporary.
        const QString key = writeManifest(space, QStringLiteral("article"),
                                          {QStringLiteral("林舟推开门。\n"), QStringLiteral("雨停了。"),
                                           QStringLiteral("林舟和小满说话。")},
                                          {{QStringLiteral("林舟"), QStringLiteral("lead")},
                                           {QStringLiteral("石青"), QStringLiteral("supporting")},
                                           {QStringLiteral("小满"), QStringLiteral("temporary")}});
        QVERIFY(run(space.importer->importFromAsset(key)).has_value());

        const std::vector<library::NouvraChapter> chapters =
            run(space.workspace->listChapters(QStringLiteral("custom-essay")));
        QCOMPARE(chapters.size(), std::size_t{1});
        QCOMPARE(space.work(QStringLiteral("custom-essay"))->author, QStringLiteral("某人"));
        const std::optional<QString> body =
            run(space.workspace->getChapterMarkdownDocument(chapters.front().id));
        // The temporary character is still marked as a mention in the text, although the cast
        // below has no profile for it.
        QVERIFY(body->contains(QStringLiteral("@小满 ")));
        const std::vector<StoryCharacterProfile> cast =
            run(space.story->characters().listCharacterProfiles(QStringLiteral("custom-essay")));
        QCOMPARE(cast.size(), std::size_t{2});
        QCOMPARE(cast.front().name, QStringLiteral("林舟"));
        QCOMPARE(cast.front().mentionCount, qint64(2));
        // Both mentions are counted under the id of the merged chapter. The entry for a character
        // without mentions is an empty map, not a zero under that id.
        QCOMPARE(cast.front().chapterMentionCounts, (QMap<QString, qint64>{{chapters.front().id, 2}}));
        QCOMPARE(cast.back().mentionCount, qint64(0));
        QVERIFY(cast.back().chapterMentionCounts.isEmpty());
        // This manifest has neither an analysis seed nor graph configurations, so the repair has
        // nothing to build graphs from.
        QVERIFY(run(space.story->graphs().listGraphs(QStringLiteral("custom-essay"))).empty());
    }

    // The only character is temporary, so no profiles are created and the step at 0.4 is left out.
    // The first chapter report, which comes at index 5 in a full import, moves up to index 4.
    void singleChapterReusesTheBodyWithoutCharacterSteps() {
        SampleImportSpace space(QLocale(QLocale::Chinese, QLocale::China));
        const QString key =
            writeManifest(space, QStringLiteral("medium-short"), {QStringLiteral("小满笑道：“走吧。”")},
                          {{QStringLiteral("小满"), QStringLiteral("temporary")}});
        RecordedProgress progress;
        QVERIFY(run(space.importer->importFromAsset(key, progress.callback())).has_value());
        QVERIFY(!progress.fractions.contains(0.4));
        QCOMPARE(progress.fractions.at(4), 0.45);
        const std::vector<library::NouvraChapter> chapters =
            run(space.workspace->listChapters(QStringLiteral("custom-essay")));
        QCOMPARE(chapters.size(), std::size_t{1});
        QCOMPARE(chapters.front().title, QStringLiteral("第1章"));
        // Summaries come from the analysis seed; without one the field stays unset and is not an
        // empty string.
        QVERIFY(!chapters.front().summary.has_value());
        // Only the name changes: 小满 becomes @小满 and a space, while the rest of the sentence and
        // its quotation marks stay as they were.
        QCOMPARE(*run(space.workspace->getChapterMarkdownDocument(chapters.front().id)),
                 QStringLiteral("@小满 笑道：“走吧。”"));
        QVERIFY(run(space.story->characters().listCharacterProfiles(QStringLiteral("custom-essay"))).empty());
    }

    // The added brace makes the text invalid JSON. Since no work row exists afterwards, the
    // manifest must be parsed before the first write. An asset that cannot be found throws a
    // different exception, so a caller can tell the two cases apart.
    void unreadableManifestWritesNothing() {
        SampleImportSpace space(QLocale(QLocale::Chinese, QLocale::China));
        const QString asset = space.importer->preferredBundledAssetPath();
        space.appendToAsset(asset, QByteArray("{"));
        QVERIFY_THROWS_EXCEPTION(ModelEssayManifestFormatException,
                                 run(space.importer->importFromAsset(asset)));
        QCOMPARE(space.count(QStringLiteral("SELECT COUNT(*) FROM story_works")), qint64(0));
        QVERIFY_THROWS_EXCEPTION(
            ModelEssayAssetException,
            run(space.importer->importFromAsset(QStringLiteral("assets/model_essays/none.json"))));
    }
};

QUILLORY_TEST_CLASS(SampleNovelImportTest)
#include "sample_novel_import_test.moc"
