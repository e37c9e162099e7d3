#pragma once
// The editing view of the block editor: a QTextEdit over an EditorState.
// The state is the only source of truth; the view's QTextDocument is a
// render mirror (DocumentMirror) that only applied transactions change.
//
// Input goes to the model: command shortcuts first (the host's, then the
// standard ones), then typed text through the text-input interceptors and
// the character shortcuts to insertText; navigation keys move QTextEdit's
// cursor and the move is synced back as the model's selection. Paste and
// drop go to pastePlainText, copy and cut through the system clipboard as
// plain text. An input method's commit becomes one transaction; its pre-edit
// is shown only in QTextEdit's pre-edit area. Chapter code talks to the
// state and to the ScrollService and SelectionGeometryService the view
// registers on it, never to the view itself, so the view can be swapped.

#include "platform/editor/shortcuts.h"
#include "platform/editor/view/block_decorator.h"
#include "platform/editor/view/command_key_map.h"
#include "platform/editor/view/document_mirror.h"
#include "platform/editor/view/drag_auto_scroller.h"
#include "platform/editor/view/mirror_guard.h"
#include "platform/editor/view/view_scroll_service.h"
#include "platform/editor/view/view_selection_geometry.h"

#include <QTextEdit>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QMenu;

namespace quillory::editor {

class DefaultBlockComponent;
class EditorState;
class Transaction;
struct SelectionChange;
struct TextInputDelta;
struct BlockHitArea;

class EditorView : public QTextEdit {
    Q_OBJECT

public:
    explicit EditorView(EditorState& state, QWidget* parent = nullptr);
    ~EditorView() override;

    EditorState& state() const { return state_; }

    // Rebuilds the mirror in the new look.
    void setEditorStyle(const EditorStyle& style);
    const EditorStyle& editorStyle() const { return decorator_.style(); }
    // The component that draws blocks of a node type (null: the default one).
    void setBlockComponent(const QString& nodeType, std::shared_ptr<BlockComponent> component);
    DefaultBlockComponent& defaultBlockComponent() const { return decorator_.defaultComponent(); }

    // Caps each block's opacity by its path (focus dimming); a change of a
    // block's cap fades over fadeMs. Redecorates every block; afterwards the
    // host redecorates the blocks whose cap changed. An empty cap removes it.
    void setBlockOpacityCap(std::function<double(const Path& path)> cap, int fadeMs);
    void redecorateBlock(const Path& path) { mirror_.redecorateAt(path); }

    // The host's command shortcuts; they are checked before the standard ones.
    void setCommandShortcuts(std::vector<CommandShortcut> hostShortcuts);
    // The character shortcuts typed text passes (standard ones by default).
    void setCharacterShortcuts(std::vector<CharacterShortcut> shortcuts);

    // Read-only: caret, selection, copy and the shortcuts that work read-only
    // stay; keys, input methods, paste, cut and drop change nothing.
    void setReadOnlyMode(bool readOnly);

    // The clipboard commands, for hosts' menus.
    void copyToClipboard();
    void cutToClipboard();
    void pasteFromClipboard();

    // Fills the context menu; shown only when every selected block holds text.
    void setContextMenuProvider(std::function<void(QMenu&)> provider);

    // Whether a floating toolbar may show for the current selection: a range,
    // not composing, and its change did not carry the flag that hides it.
    bool floatingToolbarAllowed() const { return toolbarAllowed_; }

    bool isComposing() const { return !preedit_.isEmpty(); }
    const QString& preeditText() const { return preedit_; }

    ScrollService& scrollService() { return scroll_; }
    SelectionGeometryService& selectionGeometry() { return geometry_; }
    const DocumentMirror& mirror() const { return mirror_; }
    // Changes of the QTextDocument made outside a mirror patch (zero when all is well).
    int mirrorViolationCount() const { return guard_.violations(); }

Q_SIGNALS:
    void floatingToolbarAllowedChanged(bool allowed);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    QMimeData* createMimeDataFromSelection() const override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void runCommand(const CommandShortcut& command);
    void typeText(const QString& text);
    // Applies a commit of the input method (or of the pre-edit on its own)
    // replacing [from, to) of the caret's block: one transaction.
    void applyCommit(const QString& text, int from, int to);
    void commitComposition();
    void cancelComposition();
    // Clears the pre-edit shown in QTextEdit's pre-edit area.
    void clearShownPreedit();
    bool intercepted(const TextInputDelta& delta) const;
    std::optional<TextInputDelta> deletionDelta(const QString& commandName) const;
    TextInputDelta insertionDelta(const QString& text) const;

    void onAboutToApply(const Transaction& transaction);
    void onModelSelectionChanged(const SelectionChange& change);
    void syncCursorFromModel();
    void syncSelectionFromView();
    void updateToolbarAllowed(bool flagged);
    void updatePageMargins();
    void applyStyleColors();
    // Placeholders of empty blocks and what decorations draw themselves.
    void paintBlockExtras();
    const BlockHitArea* hitAreaAt(const QPointF& point) const;
    const ClickRange* clickRangeAt(const QPointF& point) const;
    bool selectionHoldsOnlyText() const;
    bool pointInSelection(const QPointF& point) const;
    void startTextDrag();

    EditorState& state_;
    MirrorGuard guard_;
    BlockDecorator decorator_;
    DocumentMirror mirror_;
    ViewScrollService scroll_;
    ViewSelectionGeometry geometry_;
    DragAutoScroller autoScroller_;
    std::vector<CommandShortcut> hostShortcuts_;
    CommandKeyMap commands_;
    std::vector<CharacterShortcut> characterShortcuts_;
    std::function<void(QMenu&)> menuProvider_;
    QString preedit_;
    // The block whose layout shows the pre-edit.
    QTextBlock preeditBlock_;
    bool syncingCursor_ = false;
    bool applyingInput_ = false;
    bool toolbarAllowed_ = false;
    bool toolbarFlagged_ = false;
    bool clickConsumed_ = false;
    bool mouseSelecting_ = false;
    std::optional<QPoint> dragStart_;
};

}  // namespace quillory::editor
