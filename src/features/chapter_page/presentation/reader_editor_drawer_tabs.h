#pragma once
// The bookmarks and annotations tabs of the writing screen's drawer. Both
// list the whole work from the store the reader shares; rows of the open
// chapter are shown selected and reveal their place, others open their
// chapter.

#include "features/reader/domain/reader_state_records.h"
#include "shared/panels/shared_drawer_colors.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QVBoxLayout;

namespace quillory::reader {
class ReaderLocalStateRepository;
}

namespace quillory::chapter_page {

struct ReaderEditorBookmarksTabParams {
    std::shared_ptr<reader::ReaderLocalStateRepository> store;
    QString workId;
    QString chapterId;
    panels::SharedDrawerColors colors;
    std::function<void(reader::ReaderBookmarkSnapshot)> revealBookmark;
    std::function<void(reader::ReaderBookmarkSnapshot)> openBookmarkChapter;
    std::function<void()> closeDrawerIfNeeded;
};

struct ReaderEditorAnnotationsTabParams {
    std::shared_ptr<reader::ReaderLocalStateRepository> store;
    QString workId;
    QString chapterId;
    panels::SharedDrawerColors colors;
    // Asks for the new type and text and stores them (or deletes); completes when done.
    std::function<QCoro::Task<void>(reader::ReaderAnnotationSnapshot)> editAnnotation;
    std::function<void(reader::ReaderAnnotationSnapshot)> revealAnnotation;
    std::function<void(reader::ReaderAnnotationSnapshot)> openAnnotationChapter;
    std::function<void()> closeDrawerIfNeeded;
};

// "yyyy-MM-dd" in local time.
QString readerEditorRecordDate(qint64 millisecondsSinceEpoch);

class ReaderEditorBookmarksTab : public QWidget {
    Q_OBJECT

public:
    explicit ReaderEditorBookmarksTab(ReaderEditorBookmarksTabParams params, QWidget* parent = nullptr);

    // Reads the store again; the list shows what arrived last.
    void reload();
    const std::vector<reader::ReaderBookmarkSnapshot>& bookmarks() const { return bookmarks_; }
    bool isLoaded() const { return loaded_; }

Q_SIGNALS:
    void loaded();

private:
    static QCoro::Task<void> load(QPointer<ReaderEditorBookmarksTab> tab, int generation);
    void showBookmarks(std::vector<reader::ReaderBookmarkSnapshot> bookmarks);
    void open(const reader::ReaderBookmarkSnapshot& bookmark);

    ReaderEditorBookmarksTabParams params_;
    QVBoxLayout* rows_;
    std::vector<reader::ReaderBookmarkSnapshot> bookmarks_;
    int generation_ = 0;
    bool loaded_ = false;
};

class ReaderEditorAnnotationsTab : public QWidget {
    Q_OBJECT

public:
    explicit ReaderEditorAnnotationsTab(ReaderEditorAnnotationsTabParams params, QWidget* parent = nullptr);

    // A new work, chapter or store loads the list again.
    void setParams(ReaderEditorAnnotationsTabParams params);
    void reload();
    const std::vector<reader::ReaderAnnotationSnapshot>& annotations() const { return annotations_; }
    bool isLoading() const { return loading_; }
    // The long press of a row: edit, then list again.
    QCoro::Task<void> editAnnotation(reader::ReaderAnnotationSnapshot annotation);

Q_SIGNALS:
    void loaded();

private:
    static QCoro::Task<void> load(QPointer<ReaderEditorAnnotationsTab> tab, int generation);
    void showAnnotations(std::vector<reader::ReaderAnnotationSnapshot> annotations);
    void showLoading();
    void reveal(const reader::ReaderAnnotationSnapshot& annotation);

    ReaderEditorAnnotationsTabParams params_;
    QVBoxLayout* rows_;
    std::vector<reader::ReaderAnnotationSnapshot> annotations_;
    int generation_ = 0;
    bool loading_ = false;
};

}  // namespace quillory::chapter_page
