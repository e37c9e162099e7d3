#pragma once
// The desktop "@" and "#" triggers of the chapter body. Typing either marker
// at a caret records where it went in; once the edit is applied and the
// marker is still there, the candidate dialog opens after the next frame,
// and the pick is written right after the marker with the blanks it needs
// ("#" also turns a line that became a scene line into a scene paragraph).
// Whatever changes while the dialog is open (the marker deleted, the editor
// replaced, the body closed) drops the pick.

#include "platform/editor/selection.h"
#include "platform/editor/shortcuts.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace quillory::editor {
class EditorState;
struct AppliedTransaction;
}  // namespace quillory::editor

namespace quillory::chapter_page {

class ChapterEditorContentState;
class ChapterEditorSurface;

struct DesktopTypingTrigger {
    QString marker;
    editor::Position position;
};

class ChapterDesktopTypingTriggers : public QObject {
    Q_OBJECT

public:
    struct Hooks {
        // Whether the host still wants the triggers (desktop novel editing, editable).
        std::function<bool()> enabled;
        // The block is on screen and laid out.
        std::function<bool(const editor::Path&)> isBlockLaidOut;
        std::function<void()> resetTypingSession;
        // Gives the editor the keyboard again, at its caret.
        std::function<void()> focusEditor;
    };

    // The dialog opens over anchor; state and surface outlive this object.
    ChapterDesktopTypingTriggers(ChapterEditorContentState& state, ChapterEditorSurface& surface, QWidget* anchor,
                                 Hooks hooks, QObject* parent = nullptr);

    // "desktop writing @" and "desktop writing #": they record the trigger and never consume the character.
    std::vector<editor::CharacterShortcut> shortcuts();
    // Follows the applied transactions of this editor (null detaches); a pending trigger is dropped.
    void attach(editor::EditorState* editorState);
    void setLanguageCode(const QString& code) { languageCode_ = code; }

    const std::optional<DesktopTypingTrigger>& pendingTrigger() const { return pending_; }
    bool isMenuOpen() const { return menuOpen_; }

private:
    bool record(editor::EditorState& editorState, const QString& marker);
    void handleCommittedTrigger(const editor::AppliedTransaction& applied);
    bool stillCurrent(const QPointer<editor::EditorState>& editorState) const;
    QCoro::Task<void> showMenu(DesktopTypingTrigger trigger);
    QCoro::Task<std::optional<QString>> gatherAndPick(DesktopTypingTrigger trigger, bool english);
    void insertPick(editor::EditorState& editorState, const DesktopTypingTrigger& trigger, const QString& pick);

    ChapterEditorContentState& state_;
    ChapterEditorSurface& surface_;
    QPointer<QWidget> anchor_;
    Hooks hooks_;
    QPointer<editor::EditorState> editorState_;
    QMetaObject::Connection appliedConnection_;
    std::optional<DesktopTypingTrigger> pending_;
    QString languageCode_ = QStringLiteral("zh");
    bool menuOpen_ = false;
};

}  // namespace quillory::chapter_page
