#pragma once
// The desktop workspace's writing modes as the chapter editor sees them: the
// focus-mode and typewriter-mode flags, and the editor's focus, caret and
// typing streak that automatic immersion counts on. The open chapter also
// lends the workspace its tools here: the chapter info panel and the
// more-actions menu of the workspace's right rail.

#include <QObject>
#include <QPointer>
#include <QRect>

#include <functional>
#include <optional>

class QWidget;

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

    // What the open chapter page lends the workspace.
    struct ChapterTools {
        // Builds the chapter info panel under parent; null for none.
        std::function<QWidget*(QWidget* parent)> buildInfoPanel;
        std::function<void()> openAnnotations;
        // The point, in screen coordinates, where the author pressed the
        // rail's control; none when no point is known.
        std::function<void(std::optional<QRect> anchor)> requestMoreActions;
        std::function<void()> openSearch;
        std::function<void()> openSummary;
        std::function<void()> openBrightness;
        std::function<void()> openTypeset;
    };
    // Replaces any earlier registration; only the panel builder and the
    // more-actions request are kept, for the owner.
    void registerChapterTools(ChapterTools tools, QObject* owner);
    // Forgets the tools when owner registered them; otherwise nothing.
    void unregisterChapterTools(const QObject* owner);
    QObject* chapterToolsOwner() const { return toolsOwner_; }
    QWidget* buildChapterInfoPanel(QWidget* parent) const;
    void requestChapterMoreActions(std::optional<QRect> anchor) const;

Q_SIGNALS:
    void changed();
    // A page registered or took back its chapter tools.
    void chapterToolsChanged();

private:
    bool focusMode_ = false;
    bool typewriterMode_ = false;
    bool editorFocused_ = false;
    bool selectionCollapsed_ = true;
    int typingStreak_ = 0;
    QPointer<QObject> toolsOwner_;
    std::function<QWidget*(QWidget*)> buildInfoPanel_;
    std::function<void(std::optional<QRect>)> requestMoreActions_;
};

}  // namespace quillory::desktop
