#pragma once
// The contents tab of the writing screen's drawer: the work's chapters in
// order with their numbered titles and word counts, the open chapter marked
// and brought near the middle of the view. Tapping a row goes to its chapter,
// the open one included.

#include "features/story/domain/chapter_number_style.h"
#include "features/story/domain/nouvra_chapter.h"
#include "features/chapter_page/presentation/reader_editor_drawer_colors.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QScrollArea;
class QVBoxLayout;

namespace quillory::story {
class StoryWorkspaceRepository;
}

namespace quillory::chapter_page {

// The display number of the chapter at index among the listed chapters (in
// sort order); 0 outside the list and for prefaces and appendices.
int resolveDisplayChapterNumber(const std::vector<library::NouvraChapter>& chapters, int index);

struct ReaderEditorTocTabParams {
    std::shared_ptr<story::StoryWorkspaceRepository> repository;
    QString workId;
    QString chapterId;
    bool autoChapterNumbering = false;
    library::ChapterNumberStyle chapterNumberStyle = library::ChapterNumberStyle::ChapterArabic;
    ReaderEditorDrawerColors colors;
    // Empty means the application's current language.
    QString languageCode;
    std::function<void(QString chapterId)> selectChapter;
};

class ReaderEditorTocTab : public QWidget {
    Q_OBJECT

public:
    // Alignment counts every row as this tall; the rows are drawn so.
    static constexpr int kRowExtent = 88;

    explicit ReaderEditorTocTab(ReaderEditorTocTabParams params, QWidget* parent = nullptr);

    // Lists again; a new work or chapter also aligns again.
    void setParams(ReaderEditorTocTabParams params);
    // Lists the chapters again; the previous list stays shown until they arrive.
    void reload();

    const ReaderEditorTocTabParams& params() const { return params_; }
    const std::vector<library::NouvraChapter>& chapters() const { return chapters_; }
    bool isLoaded() const { return loaded_; }
    QScrollArea* scrollArea() const { return scroll_; }

Q_SIGNALS:
    // After each listing is shown, a failed one included.
    void loaded();

protected:
    void showEvent(QShowEvent* event) override;

private:
    static QCoro::Task<void> load(QPointer<ReaderEditorTocTab> tab, int generation);
    void showChapters(std::vector<library::NouvraChapter> chapters);
    void alignCurrentChapter();
    void scheduleAlignment();
    void jumpToAlignment();

    ReaderEditorTocTabParams params_;
    QScrollArea* scroll_;
    QVBoxLayout* rows_;
    std::vector<library::NouvraChapter> chapters_;
    int generation_ = 0;
    bool loaded_ = false;
    // What the list was last aligned for.
    std::optional<QString> alignedChapterId_;
    int alignedLength_ = -1;
    // The row index still to be brought into view, once the tab is shown.
    std::optional<int> pendingAlignment_;
};

}  // namespace quillory::chapter_page
