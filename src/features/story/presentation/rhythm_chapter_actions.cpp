/*
 * Runs two chapter dialogs as coroutines, one confirming a deletion and one editing summary and
 * title, and returns true only when the repository call went through and the context widget still
 * exists. The widget is held in a QPointer and looked at again after each wait, as it may be
 * destroyed meanwhile. A deletion turns a standard exception into a message, while a failed edit
 * lets it leave the coroutine.
 */
#include "features/story/presentation/rhythm_chapter_actions.h"

#include "features/story/data/story_repository.h"
#include "features/story/presentation/chapter_meta_editor_sheet.h"
#include "l10n/localized_text.h"
#include "l10n/text_args.h"
#include "shell/app_confirm_dialog.h"

#include <QPointer>
#include <QWidget>

namespace quillory::story {

// False covers a cancelled dialog, a failed delete and a vanished widget alike, so it does not
// prove that the chapter is still there.
QCoro::Task<bool> deleteRhythmChapter(QWidget* context, std::shared_ptr<StoryRepository> repository,
                                      QString chapterId, std::function<void(const QString&)> showMessage) {
    const QPointer<QWidget> owner(context);
    if (owner.isNull()) co_return false;
    app::AppConfirmation question;
    question.contentKey = QStringLiteral("rhythm-delete-chapter-dialog");
    question.title = l10n::textOr(QStringLiteral("rhythmTree.toolbar.deleteChapterTitle"),
                                  {QStringLiteral("Delete this chapter?"), QStringLiteral("删除这一章？")});
    question.body = l10n::textOr(QStringLiteral("rhythmTree.toolbar.deleteChapterBody"),
                                 {QStringLiteral("The prose and chapter record are removed. Chapter numbers are not reclaimed."),
                                  QStringLiteral("正文与章条目都会被删除，章号不会回收。")});
    question.cancelText = l10n::textOf(QStringLiteral("cancel"));
    question.confirmText = l10n::textOr(QStringLiteral("rhythmTree.toolbar.deleteChapter"),
                                        {QStringLiteral("Delete chapter"), QStringLiteral("删除章")});
    question.cancelName = QStringLiteral("rhythm-delete-chapter-cancel");
    question.confirmName = QStringLiteral("rhythm-delete-chapter-confirm");
    question.destructive = true;
    QCoro::Task<bool> asking = app::confirmAppAction(owner.data(), std::move(question));
    const bool confirmed = co_await asking;
    // Once the widget is gone, even a confirmed deletion is not started.
    if (!confirmed || owner.isNull()) co_return false;
    // The text is kept until after the catch block so that the widget is checked first;
    // showMessage is not called once it is gone.
    std::optional<QString> failure;
    try {
        QCoro::Task<void> deleting = repository->deleteChapter(chapterId);
        co_await deleting;
    } catch (const std::exception& error) {
        failure = l10n::ErrorText(error).text();
    }
    if (owner.isNull()) co_return false;
    if (failure) {
        if (showMessage) showMessage(*failure);
        co_return false;
    }
    co_return true;
}

QCoro::Task<bool> editRhythmChapterMeta(QWidget* context, std::shared_ptr<StoryRepository> repository,
                                        database::StoryChapter chapter) {
    const QPointer<QWidget> owner(context);
    if (owner.isNull()) co_return false;
    QCoro::Task<std::optional<ChapterMetaEdit>> editing =
        showChapterMetaEditorSheet(owner.data(), chapter.summary, chapter.title);
    const std::optional<ChapterMetaEdit> edit = co_await editing;
    // No value means there is nothing to store.
    if (!edit || owner.isNull()) co_return false;
    // A failing update is left to the global error handling; nothing is reloaded.
    QCoro::Task<database::StoryChapter> storing = repository->updateChapterOutline(chapter.id, edit->summary, edit->title);
    co_await storing;
    // The update is already stored here; false says only that the widget went away during it.
    co_return !owner.isNull();
}

}  // namespace quillory::story
