#pragma once
// The chapter list of a work page: it follows the work's chapter stream and
// shows, in one outlined card, pages of 200 tiles (newest first when
// descending) with a load-more tile, the count and the sort toggle above
// them for multi-chapter genres, and an empty state without chapters. The
// display numbers are built over the full list, once per delivered list.

#include "features/story/domain/chapter_number_style.h"
#include "features/story/domain/nouvra_chapter.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QVBoxLayout;

namespace quillory::story {
class StoryWorkspaceRepository;
}

namespace quillory::library {

struct LibraryWorkChapterListInputs {
    std::shared_ptr<story::StoryWorkspaceRepository> repository;
    QString workId;
    // Shows the count and the sort toggle.
    bool multiChapter = true;
    bool preferDescendingSort = false;
    bool autoChapterNumbering = false;
    ChapterNumberStyle chapterNumberStyle = ChapterNumberStyle::ChapterArabic;
    // Shown above the card while the list is not empty (the published
    // preview entry of the read section); taken over by the list; may be null.
    QWidget* aboveChapters = nullptr;
    // The order the user chose with the toggle.
    std::function<void(bool descending)> onSortOrderChanged;
    std::function<void(const NouvraChapter&)> onTapChapter;
    // Each absent action leaves its menu entry out; without both a tile has no menu.
    std::function<void(const NouvraChapter&)> onEditChapter;
    std::function<void(const NouvraChapter&)> onDeleteChapter;
    // The empty state's buttons; each absent action leaves its button out.
    std::function<void()> onAddChapter;
    std::function<void()> onImportDraft;
};

class LibraryWorkChapterList : public QWidget {
    Q_OBJECT

public:
    static constexpr int kPageSize = 200;

    explicit LibraryWorkChapterList(LibraryWorkChapterListInputs inputs, QWidget* parent = nullptr);
    ~LibraryWorkChapterList() override;

    // The last list the stream delivered, ascending; null before the first.
    const std::vector<NouvraChapter>* lastChapters() const;
    int visibleCount() const;
    bool descending() const;
    // How often the display numbering was built.
    int numberingBuilds() const;
    // The tiles' chapter ids top to bottom, as shown.
    QStringList shownChapterIds() const;
    // The display number a tile shows (0 for prefaces and appendices).
    int displayNumberOf(const QString& chapterId) const;

    void loadMore();
    void toggleSortOrder();

Q_SIGNALS:
    // After a delivered list was laid out.
    void chaptersShown();

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace quillory::library
