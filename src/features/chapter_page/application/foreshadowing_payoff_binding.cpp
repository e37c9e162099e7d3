/*
 * Resolves the editor's selection to a passage, loads the work's threads, lets the author pick a
 * planted one and saves it as paid off at that passage. The steps run in one coroutine, and the
 * chapter body may close during any wait, so each successful wait is followed by a check that it
 * is still shown. Unreadable threads end the binding with a log line, while a failed save also
 * reaches the author. The page is told to reload its marks after a successful save.
 */
#include "features/chapter_page/application/foreshadowing_payoff_binding.h"

#include "core/app_error.h"
#include "core/json.h"
#include "features/editor/domain/reader_text_mapping.h"
#include "features/story/data/story_json_column.h"
#include "features/story/data/story_record_mapping.h"
#include "features/story/data/story_repository.h"
#include "features/story/data/story_repository_errors.h"
#include "l10n/app_localizations.h"
#include "l10n/localized_text.h"

#include <QDebug>

#include <exception>
#include <utility>

namespace quillory::chapter_page {

namespace {

const QString kPayoffBindingLogTag = QStringLiteral("[ForeshadowingPayoff] ");

// A missing isShown hook counts as shown, so a caller without one never has its binding cut short.
bool payoffBodyShown(const ForeshadowingPayoffHooks& hooks) { return !hooks.isShown || hooks.isShown(); }

// The work's threads, newest first; nothing when they cannot be read.
QCoro::Task<std::optional<std::vector<story::ForeshadowingEntry>>> loadPayoffThreads(
    std::shared_ptr<story::StoryRepository> story, QString workId) {
    std::vector<story::ForeshadowingEntry> entries;
    try {
        // story is held by value in this coroutine, so the repository outlives the wait even if
        // the caller lets go of it.
        QCoro::Task<std::vector<database::StoryBlock>> listing =
            story->foreshadowings().listForeshadowingBlocks(std::move(workId));
        const std::vector<database::StoryBlock> blocks = co_await listing;
        entries.reserve(blocks.size());
        // Limits the log to the first malformed thread: with three bad blocks out of ten, seven
        // entries are returned and one line is written.
        bool reported = false;
        for (const database::StoryBlock& block : blocks) {
            try {
                entries.push_back(story::ForeshadowingEntry::fromBlock(story::toRecord(block),
                                                                       decodeForeshadowingPayload(block.payloadJson)));
            } catch (const std::exception&) {
                // One malformed thread must not hide the others from the binding.
                if (!std::exchange(reported, true)) {
                    qDebug().noquote().nospace() << kPayoffBindingLogTag << "thread skipped id=" << block.id << ": "
                                                 << describeException(std::current_exception()).text;
                }
            }
        }
    } catch (const std::exception&) {
        // The author asked for nothing that failed to appear: no message, only the console.
        qDebug().noquote().nospace() << kPayoffBindingLogTag << "threads not loaded: "
                                     << describeException(std::current_exception()).text;
        // Distinct from an empty list: nullopt ends the binding, whereas a work without threads
        // still reaches the picker with nothing to offer.
        co_return std::nullopt;
    }
    co_return entries;
}

}  // namespace

json::Json decodeForeshadowingPayload(const QString& text) {
    try {
        // Only the format error becomes an empty object. Any other exception passes to the caller,
        // where the thread loader skips that block.
        return story::decodeStoredObject(text);
    } catch (const story::StoryJsonFormatError&) {
        return json::Json::object();
    }
}

// The arguments are taken by value because the coroutine outlives the call; document and selection
// stay as they were when the author asked, even if editing goes on while the picker is open.
QCoro::Task<void> bindForeshadowingPayoff(std::shared_ptr<story::StoryRepository> story, QString chapterId,
                                          QString workId, editor::Document document,
                                          std::optional<editor::Selection> selection, ForeshadowingPayoffHooks hooks) {
    if (!story || !payoffBodyShown(hooks)) co_return;
    // Resolved before anything is loaded, so an unusable selection is answered at once, without a
    // repository read or a picker.
    const std::optional<editor::ResolvedReaderAnnotationSelection> resolved =
        editor::resolveReaderAnnotationSelection(document, selection, chapterId);
    if (!resolved) {
        if (hooks.showSnackBar) hooks.showSnackBar(l10n::AppLocalizations::of().editorSelectionSingleParagraphOnly());
        co_return;
    }

    QCoro::Task<std::optional<std::vector<story::ForeshadowingEntry>>> loading =
        loadPayoffThreads(story, std::move(workId));
    const std::optional<std::vector<story::ForeshadowingEntry>> threads = co_await loading;
    // Without a pick hook there is no way to choose a thread, so the binding ends here silently.
    if (!threads || !payoffBodyShown(hooks) || !hooks.pick) co_return;
    // Filtering keeps the loaded order. The list may end up empty and is still handed to the
    // picker.
    std::vector<story::ForeshadowingEntry> planted;
    for (const story::ForeshadowingEntry& entry : *threads) {
        if (entry.status == story::ForeshadowingStatus::Planted) planted.push_back(entry);
    }

    QCoro::Task<std::optional<story::ForeshadowingEntry>> picking = hooks.pick(std::move(planted));
    const std::optional<story::ForeshadowingEntry> chosen = co_await picking;
    // No choice means the author cancelled; nothing has been written up to this point.
    if (!chosen || !payoffBodyShown(hooks)) co_return;

    // Offsets keep the selection's own bounds; only the excerpt is trimmed.
    const reader::ReaderAnchor& anchor = resolved->anchor;
    const story::ForeshadowingAnchor payoff{.chapterId = chapterId,
                                            .paragraphIndex = anchor.paragraphIndex,
                                            .startOffset = anchor.selectionStart,
                                            .endOffset = anchor.selectionEnd,
                                            .excerpt = resolved->selectedText};
    // The change is made on a copy, so a failed save leaves the chosen entry itself untouched.
    const story::ForeshadowingEntry paid = chosen->copyWith(story::ForeshadowingStatus::PaidOff, payoff);
    try {
        QCoro::Task<void> saving = story->foreshadowings().saveForeshadowingEntry(paid);
        co_await saving;
    } catch (const std::exception&) {
        // Taken once for both the log and the author. This path does not ask isShown, so a failure
        // is reported even when the body closed during the save.
        const QString reason = describeException(std::current_exception()).text;
        qWarning().noquote().nospace() << kPayoffBindingLogTag << "payoff not saved: " << reason;
        if (hooks.showError) hooks.showError(reason);
        co_return;
    }
    // The payoff is already stored here; a closed body skips just the message and the reload.
    if (!payoffBodyShown(hooks)) co_return;
    if (hooks.showSnackBar) {
        hooks.showSnackBar(l10n::textOf(QStringLiteral("foreshadowingBoundPayoff"), {{QStringLiteral("title"), paid.title}}));
    }
    if (hooks.onAnnotationsChanged) hooks.onAnnotationsChanged();
}

}  // namespace quillory::chapter_page
