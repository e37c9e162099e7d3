#pragma once
// A profile of the real product, prepared in a home folder before it starts:
// some works of one chapter each, written through the product's own
// repository, the introduction finished, and every work's tab saved with its
// chapter open and the first one in front, so the next start opens the
// first work's chapter editor. Paths follow the product's standard locations
// under that home (XDG_DATA_HOME and XDG_CONFIG_HOME inside it).
//
//     const WritingProductProfile profile(home.path(), 3);
//     ... start the product ..., then profile.storedMarkdown(0)

#include "task_runner.h"

#include "core/query_component.h"
#include "data/database/app_database.h"
#include "features/desktop/application/desktop_workspace_store.h"
#include "features/onboarding/data/onboarding_store.h"
#include "features/story/data/chapter_document_file_store.h"
#include "features/story/data/story_repository.h"
#include "platform/preferences/file_preference_store.h"

#include <QDir>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace quillory::test {

class WritingProductProfile {
public:
    struct Work {
        QString workId;
        QString chapterId;
    };

    // Every chapter's text begins with this.
    static QString openingWords() { return QStringLiteral("Opening line"); }

    WritingProductProfile(const QString& home, int works)
        : home_(home), support_(QDir(home).filePath(QStringLiteral(".local/share/Quillory"))) {
        QDir().mkpath(support_);
        withRepository([this, works](story::StoryRepository& repository) {
            for (int i = 0; i < works; ++i) {
                const QString title = QStringLiteral("Work %1").arg(i + 1);
                const database::StoryWork work = run(repository.createWork(
                    {.title = title, .author = QStringLiteral("A. Writer"), .primaryGenre = QStringLiteral("long-novel")}));
                const database::StoryChapter chapter =
                    run(repository.addChapter({.title = QStringLiteral("Chapter one")}, work.id));
                run(repository.saveChapterMarkdown(chapter.id, openingWords() + QStringLiteral(" of %1.").arg(title)));
                works_.push_back({work.id, chapter.id});
            }
        });
        platform::FilePreferenceStore preferences(preferencesPath());
        preferences.writeBool(onboarding::OnboardingStore::kCompletedKey, true);
        desktop::DesktopWorkspaceSnapshot snapshot;
        for (const Work& work : works_) {
            const QString location = QStringLiteral("/library/work/%1/chapter/%2")
                                         .arg(encodeUriComponent(work.workId), encodeUriComponent(work.chapterId));
            snapshot.tabs.push_back({.workId = work.workId, .title = QString(), .location = location});
        }
        if (!works_.empty()) snapshot.activeWorkId = works_.front().workId;
        preferences.writeString(desktop::DesktopWorkspaceStore::kSnapshotKey,
                                QString::fromStdString(snapshot.toJson().dump()));
    }

    const std::vector<Work>& works() const { return works_; }
    QString databasePath() const { return QDir(support_).filePath(database::AppDatabase::fileName()); }
    QString preferencesPath() const { return QDir(home_).filePath(QStringLiteral(".config/Quillory/preferences.json")); }

    // The chapter's text as its file holds it, read through the repository.
    std::optional<QString> storedMarkdown(int work) const {
        std::optional<QString> markdown;
        withRepository([&](story::StoryRepository& repository) {
            markdown = run(repository.readChapterMarkdown(works_.at(work).chapterId));
        });
        return markdown;
    }

private:
    template <class Use>
    void withRepository(Use use) const {
        auto db = std::make_shared<database::AppDatabase>(databasePath());
        const QString chapters = QDir(support_).filePath(QStringLiteral("nouvra_workspace"));
        story::StoryRepository repository(db, std::make_shared<story::ChapterDocumentFileStore>([chapters] { return chapters; }));
        use(repository);
        db->close();
    }

    QString home_;
    QString support_;
    std::vector<Work> works_;
};

}  // namespace quillory::test
