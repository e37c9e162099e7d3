/*
 * Covers the state that the community pages share: the alliance snapshot cache, the category
 * labels and the stored editor draft. A hand-set clock decides how old a snapshot is, a one-entry
 * repository fills the category catalogue, and an in-memory preference store holds the draft's
 * text. Each test builds its own objects, so nothing carries over from one row to the next. The
 * coroutines are driven through test::run, which hands back their result to plain test code.
 */
#include "test_registry.h"

#include "scoped_language.h"
#include "task_runner.h"

#include "core/clock.h"
#include "features/community/application/community_alliance_snapshot_cache.h"
#include "features/community/application/community_category_label.h"
#include "features/community/data/community_category_repository.h"
#include "features/community/data/community_editor_draft_store.h"
#include "l10n/app_localizations.h"
#include "platform/preferences/preference_store.h"

#include <QTest>

using namespace quillory;
using namespace quillory::community;

namespace community_shared_state_test {

class SnapshotClock final : public Clock {
public:
    qint64 nowMs() const override { return now; }
    // Public and mutable, so a test moves time by assigning to it; it never advances by itself.
    qint64 now = 1'790'000'000'000;
};

// Offers the single code "comic", which the built-in labels do not know, so a label of "漫画" or
// "Comics" can only have come from the catalogue.
class OneCategoryRepository final : public CommunityCategoryRepository {
public:
    QCoro::Task<std::vector<CommunityCategoryOption>> fetchCategories() override {
        CommunityCategoryOption option;
        option.value = QStringLiteral("comic");
        option.title = QStringLiteral("漫画");
        option.titleEn = QStringLiteral("Comics");
        std::vector<CommunityCategoryOption> options{option};
        co_return options;
    }
};

// Each call makes a new object. Shared pointers compare by address, so two snapshots of the same
// time still differ in a QCOMPARE.
std::shared_ptr<const CommunityAllianceSnapshot> snapshotAt(qint64 ms) {
    auto snapshot = std::make_shared<CommunityAllianceSnapshot>();
    snapshot->fetchedAt = QDateTime::fromMSecsSinceEpoch(ms);
    return snapshot;
}

}  // namespace community_shared_state_test

using namespace community_shared_state_test;

class CommunitySharedStateTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theSnapshotCacheKeepsTenMinutes_data() {
        QTest::addColumn<qint64>("ageMs");
        QTest::addColumn<bool>("fresh");
        QTest::newRow("just written") << qint64(0) << true;
        // The clock counts milliseconds: 600,000,000 us is the last fresh age.
        QTest::newRow("ten minutes to the microsecond") << qint64(600'000) << true;
        // One millisecond past the limit: 600,001 ms is 600,001,000 us, above the 600,000,000 us
        // that still count as fresh.
        QTest::newRow("the next tick") << qint64(600'001) << false;
        // A negative age puts fetchedAt an hour ahead of the clock. Such a snapshot is kept, so a
        // clock that was set back does not empty the cache.
        QTest::newRow("written in the future") << qint64(-3'600'000) << true;
    }
    void theSnapshotCacheKeepsTenMinutes() {
        QFETCH(qint64, ageMs);
        QFETCH(bool, fresh);
        SnapshotClock clock;
        CommunityAllianceSnapshotCache cache(clock);
        const QString key = QStringLiteral("community-alliance:u1");
        // The age lies in the snapshot's own fetchedAt, not in the moment of the write: the clock
        // stands still between write and read, and the stale row must still miss.
        const auto snapshot = snapshotAt(clock.now - ageMs);
        cache.write(key, snapshot);
        QCOMPARE(cache.read(key), fresh ? snapshot : nullptr);
        // A stale entry is gone even when the clock would make it fresh again.
        clock.now -= ageMs;
        // The clock now equals fetchedAt, so the age is 0 in every row. The stale row still gives
        // null because the first read has already dropped the entry.
        QCOMPARE(cache.read(key), fresh ? snapshot : nullptr);
    }

    void theSnapshotCacheReplacesAndInvalidates() {
        SnapshotClock clock;
        CommunityAllianceSnapshotCache cache(clock);
        const auto first = snapshotAt(clock.now);
        // Has the same time as the first, so the checks below tell the two apart by address alone.
        const auto second = snapshotAt(clock.now);
        cache.write(QStringLiteral("community-alliance:anon"), first);
        cache.write(QStringLiteral("community-alliance:anon"), second);
        cache.write(QStringLiteral("community-alliance:auth"), first);
        QCOMPARE(cache.read(QStringLiteral("community-alliance:anon")), second);
        cache.invalidate(QStringLiteral("community-alliance:anon"));
        QCOMPARE(cache.read(QStringLiteral("community-alliance:anon")), nullptr);
        // Invalidating one key leaves the other: the anonymous and the signed-in snapshot are held
        // apart.
        QCOMPARE(cache.read(QStringLiteral("community-alliance:auth")), first);
        // Two calls must give the same address, or pages would not share their snapshots.
        QCOMPARE(&CommunityAllianceSnapshotCache::instance(), &CommunityAllianceSnapshotCache::instance());
    }

    void labelsCategories_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("catalogueLoaded");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("label");
        QTest::newRow("catalogue title for an eleventh code") << "zh" << true << "comic" << "漫画";
        QTest::newRow("its English title") << "en" << true << "comic" << "Comics";
        // The catalogue is searched for " comic " with its spaces and has no match. The built-in
        // labels then trim it to "comic", which they do not know either, so the general label
        // remains.
        QTest::newRow("the catalogue asked untrimmed") << "en" << true << " comic " << "General";
        // With nothing loaded the catalogue has no match, and the built-in label answers.
        QTest::newRow("built-in, empty catalogue") << "zh" << false << "healing" << "治愈";
        QTest::newRow("built-in, trimmed") << "en" << false << " urban " << "Urban";
        // Trimming is the one allowance made: "Urban" does not match the built-in "urban".
        QTest::newRow("built-in, letter case counts") << "en" << false << "Urban" << "General";
        QTest::newRow("unknown code") << "zh" << false << "comic" << "综合";
    }
    void labelsCategories() {
        QFETCH(QString, language);
        QFETCH(bool, catalogueLoaded);
        QFETCH(QString, code);
        QFETCH(QString, label);
        const test::ScopedLanguage scope(language);
        SnapshotClock clock;
        CommunityCategoryCatalog catalog(clock);
        // The load is finished before the label is asked for, as communityCategoryLabel returns a
        // plain text and cannot wait for it.
        if (catalogueLoaded) test::run(catalog.ensureLoaded(std::make_shared<OneCategoryRepository>()));
        QCOMPARE(communityCategoryLabel(l10n::AppLocalizations::of(), code, catalog), label);
    }

    void draftsRoundTrip_data() {
        QTest::addColumn<QString>("stored");  // the preference's text; "-" for none
        QTest::addColumn<QString>("loaded");  // the draft's JSON, or "none"
        QTest::newRow("nothing stored") << "-" << "none";
        QTest::newRow("blank") << "  " << "none";
        QTest::newRow("not JSON") << "{draft" << "none";
        QTest::newRow("a list") << "[]" << "none";
        // A draft without a usable id is dropped whole, even though its name could be read.
        QTest::newRow("blank draft id") << R"({"draftId":"  ","name":"书院"})" << "none";
        // Texts are trimmed, a blank coverId turns into null while a missing description turns
        // into an empty text, and a missing isPublic means true.
        QTest::newRow("trimmed, public when absent")
            << R"({"draftId":" d1 ","name":"星海书院  ","coverId":" ","coverUrl":" https://x/c.png "})"
            << R"({"draftId":"d1","name":"星海书院","description":"","isPublic":true,"coverId":null,"coverUrl":"https://x/c.png","localCoverImagePath":null})";
        // isPublic is also read from texts and numbers: "no" and 0 give false, and "TRUE" gives
        // true whatever its letter case.
        QTest::newRow("isPublic no") << R"({"draftId":"d1","isPublic":"no"})"
                                     << R"({"draftId":"d1","name":"","description":"","isPublic":false,"coverId":null,"coverUrl":null,"localCoverImagePath":null})";
        QTest::newRow("isPublic TRUE") << R"({"draftId":"d1","isPublic":"TRUE"})"
                                       << R"({"draftId":"d1","name":"","description":"","isPublic":true,"coverId":null,"coverUrl":null,"localCoverImagePath":null})";
        QTest::newRow("isPublic 0") << R"({"draftId":"d1","isPublic":0})"
                                    << R"({"draftId":"d1","name":"","description":"","isPublic":false,"coverId":null,"coverUrl":null,"localCoverImagePath":null})";
        // A list is no readable flag, so isPublic falls back to true although the list holds
        // false. The number 7 is not taken as a name and leaves it empty.
        QTest::newRow("isPublic a list") << R"({"draftId":"d1","isPublic":[false],"name":7})"
                                         << R"({"draftId":"d1","name":"","description":"","isPublic":true,"coverId":null,"coverUrl":null,"localCoverImagePath":null})";
    }
    void draftsRoundTrip() {
        QFETCH(QString, stored);
        QFETCH(QString, loaded);
        auto preferences = std::make_shared<platform::MemoryPreferenceStore>();
        // With "-" the key is never written, which differs from the blank row, where the key
        // exists and holds spaces.
        if (stored != u"-") preferences->writeString(SharedPreferencesCommunityEditorDraftStore::key(), stored);
        const auto drafts = SharedPreferencesCommunityEditorDraftStore::create(preferences);
        const std::optional<CommunityEditorDraftSnapshot> draft = test::run(drafts->load());
        // Comparing the compact JSON checks every field at once, together with the order of the
        // keys and the difference between null and an empty text.
        QCOMPARE(draft ? json::dumpCompactText(draft->toJson()) : QStringLiteral("none"), loaded);
    }

    void savesAndClearsTheOneDraft() {
        auto preferences = std::make_shared<platform::MemoryPreferenceStore>();
        const auto drafts = SharedPreferencesCommunityEditorDraftStore::create(preferences);
        CommunityEditorDraftSnapshot draft;
        draft.draftId = QStringLiteral("d1");
        draft.name = QStringLiteral("书院 ");
        draft.localCoverImagePath = QStringLiteral("/tmp/cover.png");
        test::run(drafts->save(draft));
        draft.draftId = QStringLiteral("d2");
        test::run(drafts->save(draft));
        // The id is not part of the key, so saving "d2" has overwritten "d1". The literal key is
        // spelled out because drafts already stored are found under it.
        QCOMPARE(preferences->keys(), QStringList{QStringLiteral("community.editor.createDraft.v1")});
        const std::optional<CommunityEditorDraftSnapshot> back = test::run(drafts->load());
        QVERIFY(back);
        QCOMPARE(back->draftId, QStringLiteral("d2"));
        // Saved with a trailing space and read back without it.
        QCOMPARE(back->name, QStringLiteral("书院"));
        QCOMPARE(back->localCoverImagePath, draft.localCoverImagePath);
        test::run(drafts->clear());
        // Clearing removes the key itself; it does not leave a blank text behind.
        QVERIFY(preferences->keys().isEmpty());
        QCOMPARE(test::run(drafts->load()), std::nullopt);
    }
};

QUILLORY_TEST_CLASS(CommunitySharedStateTest)
#include "community_shared_state_test.moc"
