#include "features/editor/presentation/shell_committed_text_interceptor.h"

#include <algorithm>

namespace quillory::editor {

namespace {

int codePointCount(const QString& text) {
    int count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
        }
        ++count;
    }
    return count;
}

}  // namespace

ShellCommittedTextInterceptor::ShellCommittedTextInterceptor(std::function<const Callbacks&()> callbacks)
    : callbacks_(std::move(callbacks)) {}

bool ShellCommittedTextInterceptor::interceptInsert(const TextInputDelta& delta) {
    keystroke();
    committed(codePointCount(delta.text), delta.isComposing());
    return false;
}

bool ShellCommittedTextInterceptor::interceptReplace(const TextInputDelta& delta) {
    keystroke();
    // The old text is the whole input value before the change, as reported.
    committed(std::max(0, codePointCount(delta.text) - codePointCount(delta.oldText)), delta.isComposing());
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
