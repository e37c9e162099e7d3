/*
 * Turns each text input change into reports to optional callbacks and answers false every time, so
 * the change carries on to the editor. Insertions, replacements and deletions report a keystroke
 * first, then either a commit count or a typing reset. The three private helpers look the
 * callbacks up afresh per report and skip those that are unset.
 */
#include "features/editor/presentation/shell_committed_text_interceptor.h"

#include "core/text.h"

#include <algorithm>

namespace quillory::editor {

ShellCommittedTextInterceptor::ShellCommittedTextInterceptor(std::function<const Callbacks&()> callbacks)
    : callbacks_(std::move(callbacks)) {}

bool ShellCommittedTextInterceptor::interceptInsert(const TextInputDelta& delta) {
    keystroke();
    committed(text::codePointCount(delta.text), delta.isComposing());
    return false;
}

// Counts net growth only: going from 5 code points to 7 reports 2, while a shrinking replacement
// reports a commit of 0, not a reset.
bool ShellCommittedTextInterceptor::interceptReplace(const TextInputDelta& delta) {
    keystroke();
    // The old text is the whole input value before the change, as reported.
    committed(std::max(0, text::codePointCount(delta.text) - text::codePointCount(delta.oldText)), delta.isComposing());
    return false;
}

bool ShellCommittedTextInterceptor::interceptDelete(const TextInputDelta&) {
    keystroke();
    typingReset();
    return false;
}

bool ShellCommittedTextInterceptor::interceptNonTextUpdate(const TextInputDelta& delta) {
    if (delta.isComposing()) {
        typingReset();
    }
    return false;
}

void ShellCommittedTextInterceptor::keystroke() const {
    if (const auto& callback = callbacks_().onKeystroke) {
        callback();
    }
}

void ShellCommittedTextInterceptor::committed(int count, bool composing) const {
    if (const auto& callback = callbacks_().onTextCommitted) {
        callback(count, composing);
    }
}

void ShellCommittedTextInterceptor::typingReset() const {
    if (const auto& callback = callbacks_().onTypingReset) {
        callback();
    }
}

}  // namespace quillory::editor
