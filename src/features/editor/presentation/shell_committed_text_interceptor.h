#pragma once
// Watches what the text input commits, for typing statistics and key
// sounds, and never consumes a change. Counts are in code points, so a
// character outside the basic plane counts once.

#include "platform/editor/editor_services.h"

#include <functional>

namespace quillory::editor {

class ShellCommittedTextInterceptor final : public TextInputInterceptor {
public:
    struct Callbacks {
        // Committed characters and whether an input method composition is open.
        std::function<void(int count, bool composing)> onTextCommitted;
        // A deletion, or an update of the composing range.
        std::function<void()> onTypingReset;
        // Any insertion, replacement or deletion.
        std::function<void()> onKeystroke;

        bool any() const { return onTextCommitted || onTypingReset || onKeystroke; }
    };

    // Asks for the current callbacks on each change, so a host may swap them.
    explicit ShellCommittedTextInterceptor(std::function<const Callbacks&()> callbacks);

    bool interceptInsert(const TextInputDelta& delta) override;
    bool interceptReplace(const TextInputDelta& delta) override;
    bool interceptDelete(const TextInputDelta& delta) override;
    bool interceptNonTextUpdate(const TextInputDelta& delta) override;

private:
    void keystroke() const;
    void committed(int count, bool composing) const;
    void typingReset() const;

    std::function<const Callbacks&()> callbacks_;
};

}  // namespace quillory::editor
