/*
 * Gives workspace tests a repository together with direct access to everything beneath it.
 * WorkspaceSpace owns the shared parts, and open() builds a StoryWorkspaceRepository on them and
 * returns once its start-up prune has ended, so rows inserted before open() are seen by that prune
 * and later ones are not. insertWork, sql and count go to the database past the repository, while
 * MemoryCoverStorage and bookedToday show what reached the covers and the statistics. A space must
 * outlive the repositories it opened, because they keep its clock's address and a callback that
 * captures it.
 */
#pragma once
// A workspace repository over a real database and chapter file store in one
// temporary folder, with a manual clock, counted ids, an in-memory cover
// storage and statistics booked into memory preferences on a fixed day.

#include "../story_repository_fixture.h"

#include "features/story/data/cover_file_storage.h"
#include "features/stats/data/stats_repository.h"
#include "features/stats/data/writing_stat_provider.h"
#include "features/story/data/story_workspace_repository.h"
#include "features/story/domain/sample_novel_import_signature.h"
#include "core/app_error.h"
#include "platform/preferences/preference_store.h"

#include <QMap>
#include <QSignalSpy>
#include <QTest>

namespace quillory::story::test {

// Holds assets in a map keyed by relative path, so work id, cover id and kind together identify
// one. Saving the same three again overwrites. The map and the call records are public for tests
// to inspect.
class MemoryCoverStorage final : public cover::CoverFileStorage {
public:
    explicit MemoryCoverStorage(QString root) : root_(std::move(root)) {}

    // The suffix is the one part of the key that tells the assets of a cover apart, so two kinds
    // must not share one. The return after the switch serves a value outside the enumerators.
    static QString suffix(cover::CoverAssetKind kind) {
        switch (kind) {
        case cover::CoverAssetKind::DesignJson: return QStringLiteral(".json");
        case cover::CoverAssetKind::ImagePng: return QStringLiteral(".png");
        case cover::CoverAssetKind::ThumbnailPng: return QStringLiteral(".thumb.png");
        case cover::CoverAssetKind::BackgroundImage: return QStringLiteral(".bg.png");
        }
        return {};
    }
    // Pure string work that touches no disk. With root /r, cover c1 and work w, a thumbnail gives
    // /r/covers/w/c1.thumb.png as the full path and covers/w/c1.thumb.png as the relative one.
    cover::CoverAssetRef resolveRef(const QString& coverId, cover::CoverAssetKind kind,
                                    const QString& workId) override {
        const QString relative = QStringLiteral("covers/") + workId + u'/' + coverId + suffix(kind);
        return {root_ + u'/' + relative, relative};
    }
    cover::CoverStorageBundle saveCoverBundle(const QString& coverId, const QString& designJson,
                                              const QByteArray& imagePng, const QByteArray& thumbnailPng,
                                              const QString& workId) override {
        cover::CoverStorageBundle bundle{resolveRef(coverId, cover::CoverAssetKind::DesignJson, workId),
                                         resolveRef(coverId, cover::CoverAssetKind::ImagePng, workId),
                                         resolveRef(coverId, cover::CoverAssetKind::ThumbnailPng, workId)};
        files[bundle.design.relativePath] = designJson.toUtf8();
        files[bundle.image.relativePath] = imagePng;
        files[bundle.thumbnail.relativePath] = thumbnailPng;
        return bundle;
    }
    // Goes through readBinaryAsset, so reading a design raises the reads counter as well. The
    // bytes are decoded as UTF-8, matching how saveCoverBundle encoded them.
    std::optional<QString> readDesignJson(const QString& coverId, const QString& workId) override {
        const std::optional<QByteArray> bytes = readBinaryAsset(coverId, cover::CoverAssetKind::DesignJson, workId);
        return bytes ? std::optional<QString>(QString::fromUtf8(*bytes)) : std::nullopt;
    }
    std::optional<QByteArray> readBinaryAsset(const QString& coverId, cover::CoverAssetKind kind,
                                              const QString& workId) override {
        // Counted before the lookup, so a miss counts too. A missing key gives nullopt, whereas an
        // asset stored with no bytes gives a present but empty array.
        ++reads;
        const QString path = resolveRef(coverId, kind, workId).relativePath;
        return files.contains(path) ? std::optional<QByteArray>(files.value(path)) : std::nullopt;
    }
    cover::CoverAssetRef saveBinaryAsset(const QByteArray& bytes, const QString& coverId, cover::CoverAssetKind kind,
                                         const QString& workId) override {
        const cover::CoverAssetRef ref = resolveRef(coverId, kind, workId);
        files[ref.relativePath] = bytes;
        return ref;
    }
    void deleteCover(const QString& coverId, const QString& workId) override {
        // Records the call, not its effect: the id is listed even when no file existed under it.
        // Removing a key that the map lacks does nothing, so a cover without a background needs no
        // special case.
        deleted << coverId;
        for (const cover::CoverAssetKind kind :
             {cover::CoverAssetKind::DesignJson, cover::CoverAssetKind::ImagePng,
              cover::CoverAssetKind::ThumbnailPng, cover::CoverAssetKind::BackgroundImage}) {
            files.remove(resolveRef(coverId, kind, workId).relativePath);
        }
    }

    QMap<QString, QByteArray> files;
    QStringList deleted;
    int reads = 0;

private:
    QString root_;
};

// Members are initialised in the order they are declared, and later ones use earlier ones: root
// needs dir, db and store need the folder, covers reads root. Destruction runs backwards, so the
// temporary folder goes last. Several callbacks capture this, so a space must stay where it was
// built.
struct WorkspaceSpace {
    // A coverRoot moves the covers alone; chapter files stay under root. With withCovers false the
    // storage pointer is null.
    explicit WorkspaceSpace(bool withCovers = true, QString coverRoot = {})
        : covers(withCovers ? std::make_shared<MemoryCoverStorage>(coverRoot.isEmpty() ? root : coverRoot)
                            : nullptr) {}

    QTemporaryDir dir;
    QString root = dir.filePath(QStringLiteral("nouvra_workspace"));
    ManualClock clock;
    int idCount = 0;
    std::shared_ptr<database::AppDatabase> db =
        std::make_shared<database::AppDatabase>(dir.filePath(database::AppDatabase::fileName()));
    std::shared_ptr<FaultyFileOperations> files = std::make_shared<FaultyFileOperations>();
    std::shared_ptr<ChapterDocumentFileStore> store =
        std::make_shared<ChapterDocumentFileStore>([this] { return root; }, files);
    // The id counter is shared with the callback in open(), so numbers are not reused between the
    // two: id-1 may be followed by s-2, and the prefix tells which repository asked.
    std::shared_ptr<StoryRepository> story = std::make_shared<StoryRepository>(
        db, store, nullptr, clock, [this] { return QStringLiteral("id-%1").arg(++idCount); });
    std::shared_ptr<MemoryCoverStorage> covers;
    std::shared_ptr<platform::MemoryPreferenceStore> statsPreferences =
        std::make_shared<platform::MemoryPreferenceStore>();
    // This day must match the date suffix in bookedToday; changing one without the other makes
    // every booking invisible there.
    std::shared_ptr<stats::StatsRepository> statsRepository = std::make_shared<stats::StatsRepository>(
        statsPreferences, [] { return QDateTime(QDate(2025, 3, 7), QTime(12, 0)); });
    std::shared_ptr<stats::WritingStatProvider> stats = std::make_shared<stats::WritingStatProvider>(statsRepository);

    // "<scope> +<sum>" for every scope that booked the metric today, by scope.
    QStringList bookedToday(const char16_t* metric) const {
        const QString suffix = QStringLiteral(".2025-03-07");
        QStringList keys = statsPreferences->keys();
        keys.sort();
        QStringList booked;
        for (const QString& key : std::as_const(keys)) {
            if (!key.endsWith(suffix)) continue;
            // Cuts the scope out of the key: "stats.s-1.2025-03-07" loses its last 11 characters
            // and then its first 6, which leaves "s-1".
            const QString scope = key.chopped(suffix.size()).mid(QStringLiteral("stats.").size());
            const double sum = statsRepository->loadRecent(scope, 1).constLast().metric(QString::fromUtf16(metric));
            // A day's key exists as soon as some metric was booked, so a zero sum means that this
            // scope did not book the one asked for.
            if (sum != 0) booked << QStringLiteral("%1 +%2").arg(scope).arg(sum);
        }
        return booked;
    }

    std::unique_ptr<StoryWorkspaceRepository> open(DevSeedProfile profile = DevSeedProfile::None,
                                                   QLocale locale = QLocale(QLocale::English)) {
        StoryWorkspaceOptions options{.clock = &clock,
                                      .newId = [this] { return QStringLiteral("s-%1").arg(++idCount); },
                                      .devSeed = DevSeedConfig{.profile = profile},
                                      .platformLocale = locale};
        auto repository =
            std::make_unique<StoryWorkspaceRepository>(db, covers, story, store, stats, std::move(options));
        StoryWorkspaceRepository* opened = repository.get();
        // The prune runs asynchronously, so the event loop has to turn for it to finish. The wait
        // ends after 20 seconds with an exception, which stops the test before it works on a
        // half-pruned database.
        if (!QTest::qWaitFor([opened] { return !opened->startupPruneRunning(); }, 20000)) {
            throw StateError(QStringLiteral("start-up prune did not finish"));
        }
        return repository;
    }

    // A works row as the story tables hold it, without going through the repository.
    void insertWork(const QString& id, qint64 updatedAt, const QString& status = QStringLiteral("draft"),
                    const QString& sourceType = QStringLiteral("user"), const QString& genre = {}) {
        // One time serves as both created and updated, so a caller sets a work's age with a single
        // argument, as the trash expiry tests do.
        const database::StoryWorksCompanion row{.id = id,
                                                .title = QStringLiteral("Work ") + id,
                                                .status = status,
                                                .primaryGenre = genre,
                                                .sourceType = sourceType,
                                                .createdAt = updatedAt,
                                                .updatedAt = updatedAt};
        run(db->insert(row));
        if (sourceType == u"model_essay") {
            // The sample importer's last write: the shelf lists a sample only with it.
            run(db->insertOrReplace(database::AppSettingsEntriesCompanion{
                .key = ModelEssayImportSignature::settingsKey(id), .valueJson = QStringLiteral("\"imported\""), .updatedAt = updatedAt}));
        }
    }
    QString chaptersFolder(const QString& workId) const {
        return root + QStringLiteral("/works/") + workId + QStringLiteral("/chapters");
    }
    void sql(const QString& statement, database::SqlArgs args = {}) { run(db->execute(statement, std::move(args))); }
    qint64 count(const QString& statement, database::SqlArgs args = {}) {
        const database::SqlResult result = run(db->select(statement, std::move(args)));
        // The query must yield at least one row with an integer in its first column, as SELECT
        // COUNT(*) does. An empty result is not handled, and another column type makes std::get
        // throw.
        return std::get<qint64>(result.rows.front().front());
    }
};

// The current value of a stream once its first run is done.
template <class T>
std::vector<T> firstValue(database::LiveQuery<std::vector<T>>& stream) {
    // A run that has already completed will not signal again for this wait, so waiting then could
    // cost the full 20 seconds. A timeout is not reported: it gives an empty vector, just like a
    // query without rows.
    if (stream.completedRuns() == 0) {
        QSignalSpy updated(&stream, &database::LiveQueryBase::updated);
        updated.wait(20000);
    }
    return stream.value().value_or(std::vector<T>{});
}

}  // namespace quillory::story::test
