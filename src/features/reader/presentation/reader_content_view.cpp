/*
 * Keeps two views of the current chapter in one stack and brings forward the one that suits it, a
 * scrolling document or cut pages. New inputs are stored whole and apply() hands them to the
 * chosen view, so a settled resize can apply the same inputs again. The document view gets content
 * again just when something it shows has changed; the pages come from the cache at the widget's
 * current size. What the reader does in either view leaves as this widget's own signals.
 */
#include "features/reader/presentation/reader_content_view.h"

#include "features/reader/presentation/reader_document_view.h"
#include "features/reader/presentation/reader_paged_chapter_view.h"

#include <QResizeEvent>

namespace quillory::reader {

ReaderContentView::ReaderContentView(images::ImageLoader* imageLoader, const assets::FolderAppAssetStore* assets,
                                     QWidget* parent)
    : QWidget(parent),
      stack_(new QStackedLayout(this)),
      paged_(new ReaderPagedChapterView(this)),
      document_(new ReaderDocumentMarkdownView(imageLoader, assets, this)) {
    setObjectName(QStringLiteral("reader-content"));
    stack_->setContentsMargins(0, 0, 0, 0);
    stack_->addWidget(paged_);
    stack_->addWidget(document_);
    resizeSettle_.setSingleShot(true);
    resizeSettle_.setInterval(kResizeSettleMs);
    connect(&resizeSettle_, &QTimer::timeout, this, &ReaderContentView::apply);
    connect(paged_, &ReaderPagedChapterView::pageChanged, this, &ReaderContentView::pageChanged);
    connect(paged_, &ReaderPagedChapterView::previousChapterRequested, this,
            &ReaderContentView::previousChapterRequested);
    connect(paged_, &ReaderPagedChapterView::nextChapterRequested, this, &ReaderContentView::nextChapterRequested);
    connect(paged_, &ReaderPagedChapterView::annotationTapped, this, &ReaderContentView::annotationTapped);
    connect(paged_, &ReaderPagedChapterView::selectionFinished, this, &ReaderContentView::selectionFinished);
    connect(paged_, &ReaderPagedChapterView::selectionCleared, this, &ReaderContentView::selectionCleared);
    connect(document_, &ReaderDocumentMarkdownView::pageChanged, this,
            [this](int pageIndex, int pageCount, qint64 anchor) {
                // Kept so that a change of colours or style can reopen the document where the
                // reader stands instead of at the opening offset.
                documentAnchor_ = anchor;
                Q_EMIT pageChanged(pageIndex, pageCount, anchor);
            });
    connect(document_, &ReaderDocumentMarkdownView::linkActivated, this, &ReaderContentView::linkActivated);
}

// A document chapter whose resolved content has no blocks falls back to the paged view.
bool ReaderContentView::showsDocument() const {
    return inputs_.profile == ReaderProfile::document && !inputs_.resolved.blocks.isEmpty();
}

void ReaderContentView::setInputs(ReaderContentInputs inputs) {
    inputs_ = std::move(inputs);
    hasInputs_ = true;
    // apply() paginates at the current size anyway, so a waiting resize would just repeat it.
    resizeSettle_.stop();
    apply();
}

void ReaderContentView::setClipboard(std::shared_ptr<app::AppClipboardService> clipboard) {
    paged_->setClipboard(std::move(clipboard));
}

void ReaderContentView::turn(int direction) {
    if (!showsDocument()) paged_->turn(direction);
}

void ReaderContentView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Starting a running timer restarts it: with resizes at 0, 40 and 80 ms the pages are cut
    // once, at 180 ms. The document needs no timer, as its browser wraps the text again by itself.
    if (hasInputs_ && !showsDocument()) resizeSettle_.start();
}

void ReaderContentView::apply() {
    if (!hasInputs_) return;
    if (showsDocument()) {
        stack_->setCurrentWidget(document_);
        // The offset is compared with the one asked for, not the one last passed on. Opened at 500
        // and restyled while at 1200, the view is given 1200 but documentOpenedAt_ stays 500, so
        // inputs still saying 500 count as the same chapter.
        const bool sameChapter = documentShown_ && documentShown_->chapterId == inputs_.chapterId &&
                                 documentShown_->chapterGeneration == inputs_.chapterGeneration &&
                                 documentOpenedAt_ == inputs_.startOffset;
        // Equal content would be parsed and laid out again for nothing. The view is raised before
        // this return because the pages may have been in front since.
        if (sameChapter && documentShown_->markdown == inputs_.content && documentShown_->colors == inputs_.colors &&
            documentShown_->style == inputs_.style) {
            return;
        }
        ReaderDocumentContent content;
        content.chapterId = inputs_.chapterId;
        content.markdown = inputs_.content;
        content.sourceText = inputs_.resolved.sourceText;
        content.colors = inputs_.colors;
        content.style = inputs_.style;
        // A new look of the same chapter stays where the reader is.
        content.startOffset = sameChapter ? std::optional<qint64>(documentAnchor_) : inputs_.startOffset;
        content.chapterGeneration = inputs_.chapterGeneration;
        documentOpenedAt_ = inputs_.startOffset;
        // Copied before the move below; the next call compares its inputs with this.
        documentShown_ = content;
        document_->setContent(std::move(content));
        return;
    }
    ReaderPagedChapterInputs paged;
    paged.chapterId = inputs_.chapterId;
    paged.chapterTitle = inputs_.chapterTitle;
    paged.pages = cache_.resolve(inputs_.chapterId, inputs_.resolved.sourceText, inputs_.resolved.paragraphs,
                                 inputs_.colors.text, inputs_.style, QSizeF(size()));
    paged.colors = inputs_.colors;
    paged.style = inputs_.style;
    paged.battery = inputs_.battery;
    paged.annotations = inputs_.annotations;
    paged.annotationSignature = inputs_.annotationSignature;
    paged.annotationsTappable = inputs_.annotationsTappable;
    paged.searchHighlight = inputs_.searchHighlight;
    paged.ttsStart = inputs_.ttsStart;
    paged.ttsEnd = inputs_.ttsEnd;
    paged.startOffset = inputs_.startOffset;
    paged.chapterGeneration = inputs_.chapterGeneration;
    paged.hasPrevious = inputs_.hasPrevious;
    paged.hasNext = inputs_.hasNext;
    paged_->setInputs(std::move(paged));
    // Raised after its inputs are set, so it comes to the front already holding this chapter.
    stack_->setCurrentWidget(paged_);
}

}  // namespace quillory::reader

#include "moc_reader_content_view.cpp"
