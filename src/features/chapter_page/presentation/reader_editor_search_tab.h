#pragma once
// The search tab of the writing screen's drawer: a field that searches the
// whole work once typing pauses, a summary line and one row per hit. A hit
// of the open chapter is revealed in place; any other opens its chapter.
// Only the latest query's outcome is ever shown.

#include "features/chapter_page/application/chapter_work_search.h"
#include "features/story/domain/chapter_number_style.h"
#include "shared/panels/shared_drawer_colors.h"

#include <QColor>
#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace quillory {
class RestartableTimer;
class RestartableTimerFactory;
}

namespace quillory::story {
class StoryWorkspaceRepository;
}

namespace quillory::chapter_page {

struct ReaderEditorSearchTabParams {
    std::shared_ptr<story::StoryWorkspaceRepository> repository;
    QString workId;
    // The open chapter.
    QString chapterId;
    bool autoChapterNumbering = false;
    library::ChapterNumberStyle chapterNumberStyle = library::ChapterNumberStyle::ChapterArabic;
    panels::SharedDrawerColors colors;
    QColor fieldFill;
    // The open chapter's live reader text; nothing while no editor is mounted.
    std::function<std::optional<QString>()> liveSourceText;
    // Shows a hit of the open chapter in the body; completes when done.
    std::function<QCoro::Task<void>(ChapterWorkSearchHit)> revealResult;
    // Opens another chapter at the hit.
    std::function<void(ChapterWorkSearchHit)> openResultChapter;
    std::function<void()> closeDrawerIfNeeded;
    // Qt timers when null.
    RestartableTimerFactory* timers = nullptr;
};

class ReaderEditorSearchTab : public QWidget {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kDebounce{220};
    static constexpr int kSummaryIconSize = 14;

    explicit ReaderEditorSearchTab(ReaderEditorSearchTabParams params, QWidget* parent = nullptr);
    ~ReaderEditorSearchTab() override;

    QLineEdit* field() const { return field_; }
    // The trimmed text searched for last.
    const QString& query() const { return query_; }
    bool isSearching() const { return searching_; }
    bool isTruncated() const { return truncated_; }
    int openChapterHitCount() const { return openChapterHitCount_; }
    const std::vector<ChapterWorkSearchHit>& results() const { return results_; }
    // Rises with every change of the field.
    int generation() const { return generation_; }

    // In the open chapter: closes a modal drawer, then reveals; else opens
    // the hit's chapter. The tab may be gone once the drawer closed.
    QCoro::Task<void> openSearchResult(ChapterWorkSearchHit hit);

Q_SIGNALS:
    // As each run ends; applied is false when a newer change made it stale.
    void runFinished(bool applied);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void handleQueryChanged(const QString& text);
    void startRun();
    static QCoro::Task<void> runSearch(QPointer<ReaderEditorSearchTab> tab, QString query, int generation);
    void applyOutcome(ChapterWorkSearchOutcome outcome);
    void showSummary();
    void showResultArea();

    ReaderEditorSearchTabParams params_;
    std::unique_ptr<RestartableTimer> debounce_;
    QLineEdit* field_;
    QWidget* summary_;
    QWidget* summaryRing_;
    QLabel* summaryIcon_;
    QLabel* summaryText_;
    QLabel* summaryHits_;
    QWidget* summaryTruncated_;
    QVBoxLayout* rows_;
    std::vector<ChapterWorkSearchHit> results_;
    QString query_;
    QString pendingQuery_;
    int pendingGeneration_ = 0;
    bool searching_ = false;
    bool truncated_ = false;
    int openChapterHitCount_ = 0;
    int generation_ = 0;
    // What the result area shows, so equal states keep their rows.
    int shownArea_ = -1;
    int resultsSerial_ = 0;
    int shownSerial_ = -1;
    bool focusedOnce_ = false;
};

}  // namespace quillory::chapter_page
