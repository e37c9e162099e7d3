#pragma once
// The current chapter on screen: a document chapter as one scrolling text,
// any other as a row of pages over the cached pagination. A window being
// resized is paginated again once its size has held for 100 ms; meanwhile
// the last pages stay, clipped.

#include "features/reader/application/reader_line_pagination.h"
#include "features/reader/domain/reader_annotation_index.h"
#include "features/reader/domain/reader_book.h"
#include "features/reader/presentation/reader_colors.h"
#include "features/reader/presentation/reader_document_view.h"
#include "features/reader/presentation/reader_page_decor.h"
#include "features/reader/presentation/reader_page_selection.h"

#include <QStackedLayout>
#include <QTimer>
#include <QWidget>

#include <optional>

namespace quillory::images {
class ImageLoader;
}
namespace quillory::assets {
class FolderAppAssetStore;
}

namespace quillory::app {
class AppClipboardService;
}

namespace quillory::reader {

class ReaderPagedChapterView;

struct ReaderContentInputs {
    ReaderProfile profile = ReaderProfile::novel;
    QString chapterId;
    QString chapterTitle;
    // The chapter's text as its source gave it (Markdown for documents).
    QString content;
    ReaderResolvedChapterContent resolved;
    ReaderColors colors;
    ReaderStyleState style;
    std::optional<ReaderBatterySnapshot> battery;
    ReaderAnnotationMap annotations;
    std::size_t annotationSignature = 0;
    bool annotationsTappable = false;
    std::optional<ReaderTextLocator> searchHighlight;
    std::optional<qint64> ttsStart;
    std::optional<qint64> ttsEnd;
    std::optional<qint64> startOffset;
    int chapterGeneration = 0;
    bool hasPrevious = false;
    bool hasNext = false;
};

class ReaderContentView : public QWidget {
    Q_OBJECT

public:
    static constexpr int kResizeSettleMs = 100;

    ReaderContentView(images::ImageLoader* imageLoader, const assets::FolderAppAssetStore* assets,
                      QWidget* parent = nullptr);

    void setInputs(ReaderContentInputs inputs);
    // Turns one page of the paged view; a scrolled document ignores it.
    void turn(int direction);
    bool showsDocument() const;
    // Copies of a page's selection go through it.
    void setClipboard(std::shared_ptr<app::AppClipboardService> clipboard);
    ReaderPagedChapterView& pagedView() { return *paged_; }
    ReaderDocumentMarkdownView& documentView() { return *document_; }
    const ReaderPaginationCache& paginationCache() const { return cache_; }
    // False while a new size waits to hold before the pages are cut again.
    bool paginationSettled() const { return !resizeSettle_.isActive(); }

Q_SIGNALS:
    void pageChanged(int pageIndex, int pageCount, qint64 anchorSourceOffset);
    void previousChapterRequested();
    void nextChapterRequested();
    void annotationTapped(const quillory::reader::ReaderAnnotationSnapshot& annotation);
    void selectionFinished(const quillory::reader::ReaderPageSelection& selection);
    void selectionCleared();
    void linkActivated(const QString& target);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void apply();

    ReaderContentInputs inputs_;
    bool hasInputs_ = false;
    ReaderPaginationCache cache_;
    QStackedLayout* stack_;
    ReaderPagedChapterView* paged_;
    ReaderDocumentMarkdownView* document_;
    QTimer resizeSettle_;
    // What the document view was last given, and where it is.
    std::optional<ReaderDocumentContent> documentShown_;
    std::optional<qint64> documentOpenedAt_;
    qint64 documentAnchor_ = 0;
};

}  // namespace quillory::reader
