#pragma once
// The body of a work page: the work's hero card and, below it, the live
// chapter list (writing or reading) or the design section. It loads the
// work itself and again whenever the host asks; the chapter actions of the
// tiles (edit title and summary, delete) and the hero's continue-writing,
// read and publish actions are its own.

#include "features/story/domain/chapter_number_style.h"
#include "features/story/domain/nouvra_chapter.h"
#include "features/story/domain/nouvra_work.h"
#include "features/library/presentation/library_work_cover.h"
#include "features/library/presentation/library_work_section.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QVBoxLayout;

namespace quillory::app {
class AppClipboardService;
}

namespace quillory::chapter_page {
class WritingSessionStore;
}

namespace quillory::library {

class LibraryWorkChapterList;
class LibraryWorkDesignSection;

using LibraryWorkRouteQuery = QList<std::pair<QString, QString>>;

struct LibraryWorkDetailInputs {
    // covers.repository is the workspace repository.
    LibraryCoverServices covers;
    QString workId;
    LibraryWorkSection section = LibraryWorkSection::write;
    bool preferDescendingSort = false;
    std::function<void(bool descending)> onSortOrderChanged;
    std::function<void(const QString& chapterId)> onOpenChapter;
    std::function<void()> onOpenCover;
    // Left out while the work is read-only.
    std::function<void()> onAddChapter;
    std::function<void()> onImportDraft;
    std::function<void(LibraryWorkSection)> onSectionChanged;
    // The design section's tools.
    std::function<void(const QString& graphId)> onOpenGraph;
    std::function<void()> onOpenCharacterLibrary;
    std::function<void()> onOpenForeshadowingBoard;
    bool autoChapterNumbering = false;
    ChapterNumberStyle chapterNumberStyle = ChapterNumberStyle::ChapterArabic;
    bool readOnly = false;
    // Builds the cloud-backup badge each time the hero is built; may give null.
    std::function<QWidget*()> cloudBackupBadge;
    // Without it a work counts as having no writing session.
    std::shared_ptr<chapter_page::WritingSessionStore> writingSessions;
    std::shared_ptr<app::AppClipboardService> clipboard;
    // Opens a route by name above the page.
    std::function<void(const QString& name, const QHash<QString, QString>& pathParameters,
                       const LibraryWorkRouteQuery& query)>
        pushRoute;
    // A short message at the bottom of the window.
    std::function<void(const QString& message)> showMessage;
};

class LibraryWorkDetailContent : public QWidget {
    Q_OBJECT

public:
    explicit LibraryWorkDetailContent(LibraryWorkDetailInputs inputs, QWidget* parent = nullptr);
    ~LibraryWorkDetailContent() override;

    // Loads the work again and builds the hero and the section anew.
    void reload();
    // The host's section, numbering and read-only flag; the shown part is
    // built anew only when what it shows changes.
    void setSection(LibraryWorkSection section);
    void setFlags(bool autoChapterNumbering, ChapterNumberStyle style, bool readOnly);

    LibraryWorkSection section() const { return inputs_.section; }
    const std::optional<NouvraWork>& work() const { return work_; }
    bool isLoading() const { return loading_; }
    // Null outside the chapter sections and before the work loaded.
    LibraryWorkChapterList* chapterList() const { return chapterList_; }
    // Null outside the plot and characters sections and before the work loaded.
    LibraryWorkDesignSection* designSection() const { return designSection_; }

    // The editor of the chapter where the author last wrote, or the last one.
    QCoro::Task<void> continueWriting();
    // The reader at the saved position of the first chapter.
    QCoro::Task<void> openReaderFromWork();
    void openReaderForChapter(const QString& chapterId, bool restoreProgress = false);
    void openSubmitWorkPage();
    QCoro::Task<void> deleteChapter(NouvraChapter chapter);
    QCoro::Task<void> editChapterMeta(NouvraChapter chapter);

Q_SIGNALS:
    // After a load of the work was shown, found or not.
    void workShown();

private:
    QCoro::Task<void> loadWork();
    void showWork();
    void rebuildSection();
    QWidget* buildHero(const NouvraWork& work);
    QWidget* buildChapterList(const NouvraWork& work);
    void replaceSlot(QWidget*& slot, QWidget* replacement);
    void push(const QString& name, const QHash<QString, QString>& pathParameters,
              const LibraryWorkRouteQuery& query = {});

    LibraryWorkDetailInputs inputs_;
    std::optional<NouvraWork> work_;
    bool loading_ = true;
    quint64 loadGeneration_ = 0;
    bool descending_ = false;
    QVBoxLayout* column_ = nullptr;
    QWidget* hero_ = nullptr;
    QWidget* body_ = nullptr;
    LibraryWorkChapterList* chapterList_ = nullptr;
    LibraryWorkDesignSection* designSection_ = nullptr;
    // What the shown section was built for.
    std::optional<LibraryWorkSection> builtSection_;
    bool builtMultiChapter_ = false;
};

}  // namespace quillory::library
