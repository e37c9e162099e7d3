#pragma once
// Writes a reviewed AI result into the chapter through its plan and tells
// the author how it went; a result for the whole chapter is only shown in a
// dialog to copy from, never written.

#include "features/editor/domain/editor_ai_text_anchor.h"
#include "platform/editor/editor_state.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace quillory::editor {

// unsaved: written into the editor, but the chapter could not be stored.
enum class EditorAiWriteStatus { applied, conflict, skipped, wholeChapterDraft, unsaved };

// Shows a snack bar; no duration is the default time.
using EditorAiMessenger = std::function<void(const QString& text, std::optional<std::chrono::milliseconds> duration)>;

class EditorAiResultWriter {
public:
    // Messenger and overlay are optional; a state gone by the time of writing is a conflict.
    EditorAiResultWriter(EditorState* state, QString chapterId, EditorAiMessenger messenger, QPointer<QWidget> overlay);

    // Stores the chapter after a write and fails when it could not; without
    // one a write into the editor counts as done.
    void setSaver(std::function<QCoro::Task<void>()> saver) { saver_ = std::move(saver); }

    // The plan is the caller's: its applied flag records the write. "Applied"
    // is announced only once the saver stored it.
    QCoro::Task<EditorAiWriteStatus> write(QString actionLabel, std::shared_ptr<EditorAiApplyPlan> plan,
                                           QString result);
    QCoro::Task<void> showResultDialog(QString text, QString title);

private:
    QPointer<EditorState> state_;
    QString chapterId_;
    EditorAiMessenger messenger_;
    QPointer<QWidget> overlay_;
    std::function<QCoro::Task<void>()> saver_;
};

// Completes at once, showing nothing, without an overlay.
QCoro::Task<void> showEditorAiResultDialog(QString text, QPointer<QWidget> overlay, QString title,
                                           bool selectable = false);

}  // namespace quillory::editor
