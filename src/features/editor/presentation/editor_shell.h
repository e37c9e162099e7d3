#pragma once
// The view in which a chapter body hosts the editing view. Beyond the view
// it focuses the editor on a click or tap anywhere in its area (the caret
// going to the nearest line end when the point hits no text), reports focus
// changes except those caused by the editor's own menus, watches committed
// text without changing it, and frames the editor with the floating
// selection toolbar and the right-click menu.

#include "features/editor/presentation/shell_committed_text_interceptor.h"
#include "platform/editor/shortcuts.h"
#include "platform/editor/view/editor_context_menu.h"
#include "platform/editor/view/editor_style.h"
#include "platform/editor/view/floating_toolbar.h"

#include <QPointF>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace quillory::editor {

class BlockComponent;
class EditorFocusRequest;
class EditorState;
class EditorView;
struct Position;

struct EditorShellOptions {
    EditorStyle style;
    // Components by node type; types without one use the default component.
    std::map<QString, std::shared_ptr<BlockComponent>> blockComponents;
    std::vector<CharacterShortcut> characterShortcuts;
    std::vector<CommandShortcut> commandShortcuts;
    std::vector<EditorContextMenuGroup> contextMenuGroups;
    std::vector<FloatingToolbarItem> toolbarItems;
    FloatingToolbarStyle toolbarStyle;
    // Focus reports: true when the editor took the focus.
    std::function<void(bool focused)> onEditorFocusChanged;
    ShellCommittedTextInterceptor::Callbacks typing;
};

class EditorShell : public QWidget {
    Q_OBJECT

public:
    // A touch or stylus tap that moved further than this is a drag or a scroll.
    static constexpr double kTapSlop = 18;

    // The state and focus request (when given) must outlive the shell.
    EditorShell(EditorState& state, EditorFocusRequest* focusRequest, EditorShellOptions options,
                QWidget* parent = nullptr);
    ~EditorShell() override;

    EditorView& view() const { return *view_; }
    FloatingToolbar& toolbar() const { return *toolbar_; }

    // Moves the request listener to another counter (or none).
    void setFocusRequest(EditorFocusRequest* focusRequest);
    // New typing callbacks; the interceptor follows after the next frame.
    void setTypingCallbacks(ShellCommittedTextInterceptor::Callbacks callbacks);
    // Whether the typing interceptor is registered with the state now.
    bool watchesTyping() const { return registered_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void handleFocusRequest();
    void handleFocusChange(bool focused);
    bool handleViewportEvent(QEvent* event);
    void beginTap(const QPointF& position);
    void moveTap(const QPointF& position);
    void endTap();

    void requestFocusAt(const QPointF& position, bool placeDirectHit);
    std::optional<Position> nearestEditableLineTail(const QPointF& position) const;
    void moveCaretTo(const Position& position, bool jumpToBottom);
    void moveCaretToDocumentTail();

    void scheduleInterceptorSync();
    void syncInterceptor();
    void updateToolbar();

    EditorState& state_;
    EditorShellOptions options_;
    EditorView* view_;
    FloatingToolbar* toolbar_;
    QPointer<EditorFocusRequest> focusRequest_;
    QMetaObject::Connection focusRequestConnection_;
    ShellCommittedTextInterceptor interceptor_;
    bool registered_ = false;
    bool interceptorSyncScheduled_ = false;
    std::optional<QPointF> pendingTap_;
};

}  // namespace quillory::editor
