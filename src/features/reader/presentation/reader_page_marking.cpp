// The reader page's side of marking the book: the selection toolbar over a
// selection in one paragraph, and the reader's own annotation composer.

#include "features/reader/presentation/reader_page.h"

#include "core/spawn_logged.h"
#include "core/text.h"
#include "features/reader/domain/reader_positions.h"
#include "features/reader/presentation/reader_annotation_composer_sheet.h"
#include "features/reader/presentation/reader_colors.h"
#include "features/reader/presentation/reader_content_view.h"
#include "features/reader/presentation/reader_paged_chapter_view.h"
#include "features/reader/presentation/reader_selection_toolbar.h"
#include "shared/appearance/app_theme.h"

#include <algorithm>

namespace quillory::reader {
namespace {

// Turns a finished drag selection into a toolbar whose callbacks keep the selection by value and
// the page by guarded pointer, since either may outlast the moment it was made. Highlighting and
// annotating both end in runSelectionAction, which converts chapter offsets to paragraph offsets
// and passes the request to marks_. The composer is a panel sheet whose closing value becomes the
// draft its caller awaits.
const QString kMarkingTag = QStringLiteral("[ReaderPage] ");

// Works on a copy of the theme, falling back to a default appearance when none is current.
controls::SharedPanelColors composerColors(ReaderThemePreset preset) {
    const appearance::AppTheme* current = appearance::AppTheme::current();
    const appearance::AppTheme theme =
        current ? *current : appearance::AppTheme::fromAppearance(appearance::AppAppearanceState{});
    return ReaderColors::fromReaderTheme(preset, theme.scheme()).panel();
}

}  // namespace

ReaderSelectionToolbar* ReaderPage::selectionToolbar() const { return toolbar_.data(); }

// Deferred deletion keeps the toolbar alive until control returns to the event loop, so one of its
// own callbacks may lead here. Clearing the pointer makes selectionToolbar() report none at once.
void ReaderPage::hideSelectionToolbar() {
    if (toolbar_) toolbar_->deleteLater();
    toolbar_.clear();
}

void ReaderPage::showSelectionToolbar(const ReaderPageSelection& selection) {
    // Done before the checks below, so a selection that earns no toolbar still removes the
    // previous one.
    hideSelectionToolbar();
    const std::optional<ReaderBookSnapshot>& book = controller_->book();
    // Only a book opened for authoring can be annotated; comments are decided separately, so the
    // toolbar may appear for either reason.
    const bool annotationsEnabled = book && book->accessMode == ReaderAccessMode::authoring;
    const bool withComments = commentsAvailable();
    // Without annotations or comments the page offers only the standard menu;
    // a selection of spaces or one over several paragraphs only copies.
    if ((!annotationsEnabled && !withComments) || !selection.singleParagraph ||
        text::trimmed(selection.text).isEmpty()) {
        return;
    }
    ReaderSelectionToolbarActions actions;
    actions.annotationsEnabled = annotationsEnabled;
    QPointer<ReaderPage> self(this);
    if (withComments) {
        actions.comment = [self, selection] {
            // The chapter is looked up when the button is pressed, while the paragraph index comes
            // from the stored selection.
            const ReaderChapterSnapshot* chapter = self ? self->controller_->currentChapter() : nullptr;
            if (chapter) {
                spawnLogged(self->showRemoteComments(chapter->id, selection.paragraphIndex),
                            QStringLiteral("[ReaderPage] "));
            }
        };
    }
    actions.copy = [self] {
        if (self) self->content_->pagedView().currentPageView().copySelectionToClipboard();
    };
    actions.highlight = [self, selection] {
        if (self) self->runSelectionAction(selection, QStringLiteral("highlight"));
    };
    actions.annotate = [self, selection](ReaderAnnotationType type) {
        if (!self) return;
        // Underline is sent as "foreshadow" and thought under its own name; any other type becomes
        // "annotate". These strings are what handleSelection receives, next to "highlight" from
        // the callback above.
        const QString action = type == ReaderAnnotationType::thought     ? QStringLiteral("thought")
                               : type == ReaderAnnotationType::underline ? QStringLiteral("foreshadow")
                                                                         : QStringLiteral("annotate");
        self->runSelectionAction(selection, action);
    };
    toolbar_ = new ReaderSelectionToolbar(std::move(actions), *this);
    // The anchor is in global coordinates and the toolbar is placed within the page, so the point
    // is mapped first.
    toolbar_->showAt(mapFromGlobal(selection.anchor));
}

void ReaderPage::runSelectionAction(const ReaderPageSelection& selection, const QString& action) {
    const ReaderResolvedChapterContent* resolved = controller_->resolvedContent(controller_->chapterIndex());
    if (!resolved) return;
    const std::vector<qint64> starts = resolveReaderParagraphSourceStarts(resolved->paragraphs);
    // The chapter's paragraphs may not match the ones the selection was made on, so an index
    // outside them ends the action quietly.
    if (selection.paragraphIndex < 0 || selection.paragraphIndex >= qint64(starts.size())) return;
    const qint64 paragraphStart = starts[std::size_t(selection.paragraphIndex)];
    const qint64 paragraphLength = text::trimmed(resolved->paragraphs[qsizetype(selection.paragraphIndex)]).size();
    ReaderSelectionAction request;
    request.action = action;
    request.paragraphIndex = selection.paragraphIndex;
    request.sourceStart = paragraphStart;
    request.selectedText = selection.text;
    // Offsets in the paragraph, as the chapter editor stores them too.
    request.selectionStart = std::clamp<qint64>(selection.sourceStart - paragraphStart, 0, paragraphLength);
    request.selectionEnd = std::clamp<qint64>(selection.sourceEnd - paragraphStart, 0, paragraphLength);
    // The request already holds its own text and offsets, so clearing the selection on screen
    // cannot change what is marked.
    content_->pagedView().currentPageView().clearSelection();
    spawnLogged(marks_->handleSelection(std::move(request)), kMarkingTag + QStringLiteral("marking failed: "));
}

// The request is taken by value because the coroutine goes on after its caller's statement has
// ended. The sheet gets copies of the colours and input for the same reason.
QCoro::Task<std::optional<ReaderAnnotationDraft>> ReaderPage::openAnnotationComposer(
    ReaderAnnotationComposerRequest request) {
    const controls::SharedPanelColors colors = composerColors(controller_->styleState().themePreset);
    ReaderAnnotationComposerInput input;
    input.selectedText = request.selectedText;
    input.initialBody = request.initialBody;
    input.initialType = request.initialType;
    input.allowDelete = request.allowDelete;
    input.fixedLabels = true;
    QCoro::Task<std::optional<QVariant>> showing = openPanelSheet(
        [colors, input](app::AppPanel& panel) -> QWidget* { return new ReaderAnnotationComposerSheet(colors, input, panel); },
        QStringLiteral("reader-annotation-composer-frame"), false);
    const std::optional<QVariant> closed = co_await showing;
    const std::optional<ReaderAnnotationComposerResult> result = readerAnnotationComposerResultOf(closed);
    // An empty result means the composer was left without a decision. Deleting is a decision, and
    // comes back as a draft with its remove flag set.
    if (!result) co_return std::nullopt;
    co_return ReaderAnnotationDraft{result->remove, result->type, result->body};
}

}  // namespace quillory::reader
