#pragma once
// A profile of the real product, prepared in a home folder before it starts:
// some works of one chapter each (the first may have many), written through
// the product's own repository, the introduction finished, and the tabs of
// the first works saved with a chapter open and the first one in front, so
// the next start opens the first work's chapter editor. Paths follow the
// product's standard locations under that home (XDG_DATA_HOME and
// XDG_CONFIG_HOME inside it).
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

#include <algorithm>
#include <memory>
#include <optional>
#include <span>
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

    struct Shape {
        int works = 1;
        // The first work's chapters; its middle one is open in its tab.
        int chaptersOfFirst = 1;
        // Tabs of the first works; every work's when negative.
        int tabs = -1;
    };

    WritingProductProfile(const QString& home, int works) : WritingProductProfile(home, Shape{.works = works}) {}

    WritingProductProfile(const QString& home, const Shape& shape)
        : home_(home), support_(QDir(home).filePath(QStringLiteral(".local/share/Quillory"))) {
        QDir().mkpath(support_);
        withRepository([this, shape](story::StoryRepository& repository) {
            for (int i = 0; i < shape.works; ++i) {
                const QString title = QStringLiteral("Work %1").arg(i + 1);
                const database::StoryWork work = run(repository.createWork(
                    {.title = title, .author = QStringLiteral("A. Writer"), .primaryGenre = QStringLiteral("long-novel")}));
                const int count = i == 0 ? std::max(shape.chaptersOfFirst, 1) : 1;
                std::vector<story::StoryChapterWithText> chapters;
                for (int c = 0; c < count; ++c) {
                    chapters.push_back({.title = QStringLiteral("Chapter %1").arg(c + 1),
                                        .markdown = chapterText(title, c)});
                }
                const std::vector<database::StoryChapter> stored =
                    run(repository.addChaptersWithText(work.id, std::move(chapters)));
                works_.push_back({work.id, stored.at(stored.size() / 2).id});
            }
        });
        platform::FilePreferenceStore preferences(preferencesPath());
        preferences.writeBool(onboarding::OnboardingStore::kCompletedKey, true);
        desktop::DesktopWorkspaceSnapshot snapshot;
        const std::size_t tabs = shape.tabs < 0 ? works_.size() : std::min<std::size_t>(shape.tabs, works_.size());
        for (const Work& work : std::span(works_).first(tabs)) {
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
    // The opening words, then paragraphs of prose up to about 2,500 characters.
    static QString chapterText(const QString& workTitle, int chapter) {
        QString text = openingWords() + QStringLiteral(" of %1.").arg(workTitle);
        if (chapter == 0) return text;
        const QString prose = QStringLiteral("他推开门，看见院子里的雪已经积了很厚一层，远处传来几声狗叫。");
        while (text.size() < 2500) text += QStringLiteral("\n\n") + prose + prose + prose;
        return text;
    }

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
