/*
 * Copies both asset files of each bundled edition, then opens the workspace and builds the
 * importer over the copies. The helpers either change a copied asset or read back the work, the
 * stored signature and the row counts from the database.
 */
#pragma once
// A sample-novel importer over a real database, workspace repository and a
// copy of the shipped sample assets in one temporary folder, so tests may
// change the assets.

#include "test_locations.h"
#include "../workspace/workspace_fixture.h"

#include "features/story/application/sample_novel_importer.h"
#include "features/story/domain/sample_novel_editions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace quillory::story::test {

struct SampleImportSpace : WorkspaceSpace {
    explicit SampleImportSpace(const QLocale& locale) {
        // assetFolder can be used here because default member initialisers run before the
        // constructor body.
        for (const ModelEssayBundledEdition& edition : ModelEssayBundledEdition::all()) {
            copyAsset(edition.assetPath);
            copyAsset(edition.analysisSeedAssetPath);
        }
        workspace = open();
        importer = std::make_unique<ModelEssayImporter>(
            db, story, workspace, ModelEssayAssetReader(assetFolder), locale, &clock);
    }

    void copyAsset(const QString& bundleKey) {
        const QString source = ModelEssayAssetReader(quillory::test::sourceAssetFolder()).filePath(bundleKey);
        const QString target = ModelEssayAssetReader(assetFolder).filePath(bundleKey);
        // QFile::copy neither creates folders nor replaces an existing target, so the folder has
        // to be made first.
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::copy(source, target);
    }
    QString assetFile(const QString& bundleKey) const {
        return ModelEssayAssetReader(assetFolder).filePath(bundleKey);
    }
    void appendToAsset(const QString& bundleKey, const QByteArray& bytes) const {
        // The file closes when this object goes out of scope, which flushes the bytes, so a read
        // after the call sees them.
        QFile file(assetFile(bundleKey));
        file.open(QIODevice::Append);
        file.write(bytes);
    }

    std::optional<database::StoryWork> work(const QString& id) {
        return run(
            db->selectFirst<database::StoryWork>(QStringLiteral("WHERE id = ?"), database::sqlArgs(id)));
    }
    std::optional<QString> signature(const QString& workId) {
        // The key is a fixed prefix plus the work id, as in
        // model_essay.import_signature.essay-shushan; no such row gives nullopt.
        const std::optional<database::AppSettingsEntry> entry =
            run(db->selectFirst<database::AppSettingsEntry>(
                QStringLiteral("WHERE key = ?"),
                database::sqlArgs(QStringLiteral("model_essay.import_signature.") + workId)));
        return entry ? std::optional<QString>(entry->valueJson) : std::nullopt;
    }
    // Row counts of every story table an import writes, in one line.
    QString storyCounts() {
        QStringList counts;
        // Table names are joined into the SQL because a placeholder cannot stand for an
        // identifier. The result reads like "story_works=1 story_chapters=8 ...", so equal strings
        // mean equal counts, not unchanged contents.
        for (const char* table : {"story_works", "story_chapters", "story_blocks", "story_graphs",
                                  "story_graph_nodes", "story_graph_edges", "app_settings_entries"}) {
            counts << QStringLiteral("%1=%2")
                          .arg(QLatin1String(table))
                          .arg(count(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table)));
        }
        return counts.join(u' ');
    }

    QString assetFolder = dir.filePath(QStringLiteral("assets"));
    std::shared_ptr<StoryWorkspaceRepository> workspace;
    // Declared last, so it is destroyed before the workspace it was given.
    std::unique_ptr<ModelEssayImporter> importer;
};

}  // namespace quillory::story::test
