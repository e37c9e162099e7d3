#pragma once
// The writing screen's drawer: the work's contents, bookmarks, annotations
// and search in one tabbed panel, in the page's reading colours. It is
// modal beside the page, docked on a wide page, or embedded in the desktop
// workspace's chapter info panel, where the workspace's own chapter tree
// stands in for the contents tab.

#include "features/chapter_page/application/chapter_work_search.h"
#include "features/story/domain/chapter_number_style.h"
#include "features/chapter_page/presentation/reader_editor_drawer_colors.h"
#include "features/reader/domain/reader_state_records.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace quillory {
class RestartableTimerFactory;
}

namespace quillory::reader {
class ReaderLocalStateRepository;
}

namespace quillory::story {
class StoryWorkspaceRepository;
}

namespace quillory::panels {
class SharedDrawerTabScaffold;
}

namespace quillory::chapter_page {

enum ReaderEditorDrawerTab { kDrawerContentsTab = 0, kDrawerBookmarksTab = 1, kDrawerAnnotationsTab = 2, kDrawerSearchTab = 3 };

struct ReaderEditorDrawerPanelParams {
    std::shared_ptr<story::StoryWorkspaceRepository> repository;
    std::shared_ptr<reader::ReaderLocalStateRepository> readerState;
    ReaderEditorDrawerColors colors;
    QString workId;
    QString chapterId;
    bool autoChapterNumbering = false;
    library::ChapterNumberStyle chapterNumberStyle = library::ChapterNumberStyle::ChapterArabic;
    std::function<std::optional<QString>()> liveSourceText;
    int initialTab = kDrawerContentsTab;
    // Docked or inside the desktop workspace, rather than a modal drawer.
    bool embedded = false;
    bool showContentsTab = true;
    std::function<void()> closeDrawerIfNeeded;
    std::function<QCoro::Task<void>(reader::ReaderAnnotationSnapshot)> editAnnotation;
    std::function<void(reader::ReaderAnnotationSnapshot)> revealAnnotation;
    std::function<void(reader::ReaderAnnotationSnapshot)> openAnnotationChapter;
    std::function<void(reader::ReaderBookmarkSnapshot)> revealBookmark;
    std::function<void(reader::ReaderBookmarkSnapshot)> openBookmarkChapter;
    std::function<QCoro::Task<void>(ChapterWorkSearchHit)> revealSearchResult;
    std::function<void(ChapterWorkSearchHit)> openSearchResultChapter;
    std::function<void(QString chapterId)> selectChapter;
    RestartableTimerFactory* timers = nullptr;
};

class ReaderEditorDrawerPanel : public QWidget {
    Q_OBJECT

public:
    // The tab's place among the tabs shown: one less without contents, not below 0.
    static int effectiveTabIndex(int tab, bool showContentsTab);
    // "reader-editor-drawer-<embedded>-<tab>": a new tab makes a new panel.
    static QString identity(bool embedded, int tab);

    explicit ReaderEditorDrawerPanel(ReaderEditorDrawerPanelParams params, QWidget* parent = nullptr);

    const ReaderEditorDrawerPanelParams& params() const { return params_; }
    panels::SharedDrawerTabScaffold* scaffold() const { return scaffold_; }
    // The tab shown, as the full set counts it (0 contents .. 3 search).
    int currentTab() const;

private:
    ReaderEditorDrawerPanelParams params_;
    panels::SharedDrawerTabScaffold* scaffold_;
};

}  // namespace quillory::chapter_page
