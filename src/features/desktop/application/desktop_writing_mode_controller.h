#pragma once
// The desktop workspace's writing modes as the chapter editor sees them: the
// focus-mode and typewriter-mode flags, and the editor's focus, caret and
// typing streak that automatic immersion counts on.

#include <QObject>

namespace quillory::desktop {

class DesktopWritingModeController : public QObject {
    Q_OBJECT

public:
    // One insertion of this many characters or more is a paste, not typing.
    static constexpr int kPasteThreshold = 25;

    using QObject::QObject;

    // The workspace offers its controller to every page below scope (a
    // widget); a page finds the nearest one through its parents. None
    // takes the offer back.
    static void provide(QObject* scope, DesktopWritingModeController* controller);
    static DesktopWritingModeController* maybeOf(const QObject* object);

    bool focusMode() const { return focusMode_; }
    bool typewriterMode() const { return typewriterMode_; }
    void setFocusMode(bool on);
    void setTypewriterMode(bool on);

    bool editorFocused() const { return editorFocused_; }
    bool selectionCollapsed() const { return selectionCollapsed_; }
    // Characters typed in the current streak.
    int typingStreak() const { return typingStreak_; }

    void onSelectionChanged(bool collapsed);
    void onEditorFocusChanged(bool focused);
    void recordTypingActivity(int characters);
    void resetTypingSession();

Q_SIGNALS:
    void changed();

private:
    bool focusMode_ = false;
    bool typewriterMode_ = false;
    bool editorFocused_ = false;
    bool selectionCollapsed_ = true;
    int typingStreak_ = 0;
};

}  // namespace quillory::desktop
