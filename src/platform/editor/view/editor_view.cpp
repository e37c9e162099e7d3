/*
 * Keeps a QTextEdit in step with an EditorState in both directions. Applied transactions patch the
 * mirror document and the cursor is then set from the model, while cursor moves made in the widget
 * are written back as the model's selection. syncingCursor_, applyingInput_ and the guard mark the
 * view's own changes so that the two directions do not feed each other. A left press is tried as a
 * hit area, a click range and a drag start before QTextEdit gets it. Painting lets QTextEdit draw
 * first and then adds decorations and placeholders.
 */
#include "platform/editor/view/editor_view.h"

#include "platform/editor/editing_commands.h"
#include "platform/editor/editor_state.h"
#include "platform/editor/text_boundaries.h"
#include "platform/editor/view/default_block_component.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>

namespace quillory::editor {
namespace {

// A block's rectangle for what decorations draw and take presses in. Qt
// reports an empty block right after a table at the table's right edge and
// one line too high (the mirror gives it that line more room below).
QRectF editorViewBlockRect(QTextDocument& document, const QTextBlock& block) {
    QRectF rect = document.documentLayout()->blockBoundingRect(block);
    // An empty block has length 1, its paragraph separator. A 20 pixel high block reported at top
    // 100 is moved to 120, and its left edge to the root frame's margin.
    if (block.length() == 1 && !QTextCursor(block).currentTable() && block.previous().isValid() &&
        QTextCursor(block.previous()).currentTable()) {
        rect.moveLeft(document.rootFrame()->frameFormat().leftMargin());
        rect.translate(0, rect.height());
    }
    return rect;
}

}  // namespace

// The members are built in the order the class declares them, and later ones hold references to
// earlier ones: the guard comes before the decorator, the mirror after both, and the two services
// after the mirror. Keep that order when adding members.
EditorView::EditorView(EditorState& state, QWidget* parent)
    : QTextEdit(parent),
      state_(state),
      decorator_(*document(), guard_),
      mirror_(*document(), decorator_, guard_),
      scroll_(*this, mirror_),
      geometry_(*this, mirror_, state_),
      autoScroller_(*this, [this](const QPoint& pointer) {
          // The selection's end follows the pointer as the view scrolls.
          QTextCursor cursor = textCursor();
          // KeepAnchor moves only the free end of the selection. setTextCursor then emits the
          // cursor signals, and syncSelectionFromView carries the new range to the model.
          cursor.setPosition(cursorForPosition(pointer).position(), QTextCursor::KeepAnchor);
          setTextCursor(cursor);
      }) {
    // The document is only a mirror, so a history of its own would undo mirror patches without the
    // model knowing. Undo reaches the view as a transaction like other edits.
    setUndoRedoEnabled(false);
    setAcceptRichText(false);
    setTabChangesFocus(true);
    setFrameShape(QFrame::NoFrame);
    setCommandShortcuts({});
    setCharacterShortcuts(standardCharacterShortcuts());

    // These connections follow the life of a transaction: a composition is settled before the
    // change, the mirror is patched, and the cursor is placed last, because its positions are
    // looked up in the patched mirror.
    connect(&state_, &EditorState::aboutToApply, this, &EditorView::onAboutToApply);
    connect(&state_, &EditorState::transactionApplied, this,
            [this](const AppliedTransaction& applied) { mirror_.apply(applied); });
    connect(&state_, &EditorState::transactionCompleted, this, &EditorView::syncCursorFromModel);
    connect(&state_, &EditorState::selectionChanged, this, &EditorView::onModelSelectionChanged);
    // One cursor move can emit both signals. The second call finds the model's selection already
    // equal and does nothing.
    connect(this, &QTextEdit::cursorPositionChanged, this, &EditorView::syncSelectionFromView);
    connect(this, &QTextEdit::selectionChanged, this, &EditorView::syncSelectionFromView);
    connect(&decorator_, &BlockDecorator::redecorationRequested, this,
            [this](quint64 key, const QString& type) { mirror_.redecorate(key, type); });
    state_.setScrollService(&scroll_);
    state_.setSelectionGeometryService(&geometry_);
    decorator_.defaultComponent().attachEditorState(&state_);

    setEditorStyle(EditorStyle());
}

EditorView::~EditorView() {
    // Disconnecting here matters because QObject would do it only after the mirror and the other
    // members are gone, and a signal in between would reach destroyed objects.
    disconnect(&state_, nullptr, this, nullptr);
    // The services are cleared only if they are still this view's, so a view that has registered
    // its own on the same state keeps them.
    if (state_.scrollService() == &scroll_) {
        state_.setScrollService(nullptr);
    }
    if (state_.selectionGeometryService() == &geometry_) {
        state_.setSelectionGeometryService(nullptr);
    }
}

void EditorView::setEditorStyle(const EditorStyle& style) {
    // The decorator holds the style that editorStyle() returns, so it must have the new one before
    // the colours, the rendering and the margins below read it.
    decorator_.setStyle(style);
    {
        // The scope marks the font and margin changes as the view's own, as they alter the guarded
        // document. It ends before render() is called.
        MirrorGuard::Scope scope(guard_);
        document()->setDefaultFont(style.font());
        document()->setDocumentMargin(0);
    }
    applyStyleColors();
    setCursorWidth(style.cursorWidth);
    mirror_.render(state_.document());
    updatePageMargins();
    if (state_.selection()) {
        syncCursorFromModel();
    } else {
        // Rendering leaves the cursor at the end; a document opens at its top.
        syncingCursor_ = true;
        // syncingCursor_ keeps this move from being written back, so opening a document does not
        // give the model a selection it did not have.
        setTextCursor(QTextCursor(document()));
        syncingCursor_ = false;
    }
}

void EditorView::applyStyleColors() {
    // The caret is drawn in the text colour; every run carries its own
    // colour, so the text colour is the caret's alone. The view's own style
    // sheet keeps an application style sheet's field look (border, padding,
    // selection colours) off the page.
    const EditorStyle& style = editorStyle();
    QPalette colors = palette();
    colors.setColor(QPalette::Text, style.cursorColor);
    colors.setColor(QPalette::Highlight, style.selectionColor);
    colors.setColor(QPalette::HighlightedText, style.textColor);
    // Setting a palette or a style sheet can send change events that come back through event() to
    // this method. Writing only on a difference ends that loop.
    if (colors != palette()) {
        setPalette(colors);
    }
    // HexArgb keeps the alpha part: the default selection colour becomes #402f6fd6. A plain name()
    // would drop the alpha and paint an opaque highlight.
    const QString sheet = QStringLiteral(
                              "QTextEdit { background: transparent; border: none; padding: 0; margin: 0; "
                              "border-radius: 0; min-height: 0; color: %1; selection-background-color: %2; "
                              "selection-color: %3; }")
                              .arg(style.cursorColor.name(QColor::HexArgb), style.selectionColor.name(QColor::HexArgb),
                                   style.textColor.name(QColor::HexArgb));
    if (styleSheet() != sheet) {
        setStyleSheet(sheet);
    }
}

bool EditorView::event(QEvent* event) {
    const bool handled = QTextEdit::event(event);
    // A style sheet polishes its own palette in; the editor style's colours win.
    if (event->type() == QEvent::Polish || event->type() == QEvent::StyleChange) {
        applyStyleColors();
    }
    return handled;
}

void EditorView::setBlockComponent(const QString& nodeType, std::shared_ptr<BlockComponent> component) {
    decorator_.setComponent(nodeType, std::move(component));
    mirror_.redecorate(0, nodeType);
}

void EditorView::setBlockOpacityCap(std::function<double(const Path& path)> cap, int fadeMs) {
    decorator_.setOpacityCap(std::move(cap), fadeMs);
    // An empty type with key 0 addresses every block, whereas setBlockComponent passes the one
    // node type whose drawing changed.
    mirror_.redecorate(0, QString());
}

void EditorView::setCommandShortcuts(std::vector<CommandShortcut> hostShortcuts) {
    hostShortcuts_ = std::move(hostShortcuts);
    // The host's shortcuts go in front because the earlier ones are checked first. The list is
    // rebuilt whole on each call, so passing an empty list leaves just the standard ones.
    std::vector<CommandShortcut> all = hostShortcuts_;
    all.insert(all.end(), standardCommandShortcuts().begin(), standardCommandShortcuts().end());
    commands_.setShortcuts(std::move(all));
}

void EditorView::setCharacterShortcuts(std::vector<CharacterShortcut> shortcuts) {
    characterShortcuts_ = std::move(shortcuts);
}

void EditorView::setReadOnlyMode(bool readOnly) {
    // The composition is committed while the view still accepts edits.
    if (readOnly) {
        commitComposition();
    }
    // setReadOnly chooses interaction flags of its own, so the flags below have to be set after
    // it.
    setReadOnly(readOnly);
    // The caret and keyboard selection stay in read-only mode.
    setTextInteractionFlags(readOnly ? Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard
                                     : Qt::TextEditorInteraction);
}

void EditorView::setContextMenuProvider(std::function<void(QMenu&)> provider) {
    menuProvider_ = std::move(provider);
}

// Model and view in step ----------------------------------------------------

void EditorView::onAboutToApply(const Transaction& transaction) {
    // applyingInput_ is set while the view itself inserts composed text; without this test that
    // insertion would try to settle the composition again.
    if (!isComposing() || applyingInput_) {
        return;
    }
    // Another change comes while composing: the composed text goes in first,
    // except before undo and redo, whose steps must find the document as it was.
    if (transaction.origin == TransactionOrigin::Undo || transaction.origin == TransactionOrigin::Redo) {
        cancelComposition();
    } else {
        commitComposition();
    }
}

void EditorView::onModelSelectionChanged(const SelectionChange& change) {
    if (isComposing() && !applyingInput_ && change.previous && change.selection) {
        // The selection moved away under a composition: the composed text
        // goes in where it was composed, and the selection follows it.
        const QString text = std::exchange(preedit_, QString());
        clearShownPreedit();
        QGuiApplication::inputMethod()->reset();
        const Position at = change.previous->normalized().start;
        auto shifted = [&](Position position) {
            if (position.path == at.path && position.offset >= at.offset) {
                position.offset += static_cast<int>(text.size());
            }
            return position;
        };
        // The composed text lands at the old selection's start, so later positions in that block
        // move. With two characters inserted at offset 5, a target at offset 8 becomes 10, while
        // one at 3, or in another block, stays.
        const Selection target{shifted(change.selection->start), shifted(change.selection->end)};
        applyingInput_ = true;
        state_.setSelection(Selection::collapsed(at), SelectionReason::Programmatic);
        insertText(state_, text);
        applyingInput_ = false;
        // The original reason and extra data go along, so the nested change handling sees the
        // toolbar flag. That handling also syncs the cursor and caret path, hence the return.
        state_.setSelection(target, change.reason, change.extra);
        return;
    }
    syncCursorFromModel();
    const std::optional<Selection>& selection = change.selection;
    // Only a collapsed selection has a caret block; a range or no selection clears the caret path.
    mirror_.setCaretPath(selection && selection->isCollapsed() ? std::optional<Path>(selection->start.path)
                                                               : std::nullopt);
    updateToolbarAllowed(change.extra.isTrue(selection_extra::disableFloatingToolbar));
}

void EditorView::updateToolbarAllowed(bool flagged) {
    toolbarFlagged_ = flagged;
    const std::optional<Selection>& selection = state_.selection();
    // A caret without a range, the flag or a running composition each keep the toolbar away. The
    // signal is emitted only when the answer flips, not on every selection change.
    const bool allowed = selection && !selection->isCollapsed() && !flagged && !isComposing();
    if (allowed != toolbarAllowed_) {
        toolbarAllowed_ = allowed;
        Q_EMIT floatingToolbarAllowedChanged(allowed);
    }
}

void EditorView::syncCursorFromModel() {
    const std::optional<Selection>& selection = state_.selection();
    QTextCursor cursor = textCursor();
    if (selection) {
        const int anchor = mirror_.documentPosition(selection->start);
        const int position = mirror_.documentPosition(selection->end);
        // A negative position means the mirror has no place for that end, so the cursor stays
        // where it is.
        if (anchor < 0 || position < 0) {
            return;
        }
        if (cursor.anchor() == anchor && cursor.position() == position) {
            return;
        }
        // Setting the anchor first keeps the direction: a selection made from offset 9 back to 4
        // leaves the caret at 4.
        cursor.setPosition(anchor);
        cursor.setPosition(position, QTextCursor::KeepAnchor);
    } else if (cursor.hasSelection()) {
        cursor.clearSelection();
    } else {
        return;
    }
    // setTextCursor emits its signals at once, so the flag has to surround the call; otherwise the
    // model's own selection would come back as a UiEvent.
    syncingCursor_ = true;
    setTextCursor(cursor);
    syncingCursor_ = false;
}

void EditorView::syncSelectionFromView() {
    // While the mirror is being patched the cursor shifts with the text, and those positions are
    // not the user's choice. During a composition the model's selection must also stay at the
    // place where the text will go.
    if (syncingCursor_ || guard_.allowed() || isComposing()) {
        return;
    }
    const QTextCursor cursor = textCursor();
    const std::optional<Position> start = mirror_.positionAt(cursor.anchor());
    const std::optional<Position> end = mirror_.positionAt(cursor.position());
    if (!start || !end) {
        return;
    }
    const Selection selection{*start, *end};
    // The comparison stops the echo. The ends are passed as anchor and position, not sorted, so a
    // backward selection stays backward in the model.
    if (state_.selection() != selection) {
        state_.setSelection(selection, SelectionReason::UiEvent);
    }
}

// Mouse, menus, drag and drop ----------------------------------------------

const ClickRange* EditorView::clickRangeAt(const QPointF& point) const {
    const std::optional<Position> hit = geometry_.hitTest(point);
    if (!hit) {
        return nullptr;
    }
    const BlockDecoration* decoration = BlockDecorator::installed(mirror_.blockAt(hit->path));
    if (!decoration) {
        return nullptr;
    }
    for (const ClickRange& range : decoration->clickRanges) {
        // The end is exclusive: a range from 3 to 7 takes offsets 3 to 6. The returned pointer
        // lies inside the block's decoration and must not be kept across a redecoration.
        if (hit->offset >= range.from && hit->offset < range.to) {
            return &range;
        }
    }
    return nullptr;
}

const BlockHitArea* EditorView::hitAreaAt(const QPointF& point) const {
    // Hit areas change the document (a check box); read-only they are text.
    if (isReadOnly()) {
        return nullptr;
    }
    QAbstractTextDocumentLayout* layout = document()->documentLayout();
    const QPointF scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
    // The layout works in document coordinates, so the scroll offset is added to the viewport
    // point. The fuzzy hit finds the nearest text, which lets areas beside the text be reached
    // too.
    const int position = layout->hitTest(point + scroll, Qt::FuzzyHit);
    if (position < 0) {
        return nullptr;
    }
    const QTextBlock block = document()->findBlock(position);
    const BlockDecoration* decoration = BlockDecorator::installed(block);
    if (!decoration || decoration->hitAreas.empty()) {
        return nullptr;
    }
    // Area rectangles are relative to the block's corner. A press at y 30 with the view scrolled
    // by 200, in a block at 210, is tested at y 20.
    const QPointF inBlock = point + scroll - editorViewBlockRect(*document(), block).topLeft();
    for (const BlockHitArea& area : decoration->hitAreas) {
        if (area.rect.contains(inBlock)) {
            return &area;
        }
    }
    return nullptr;
}

bool EditorView::pointInSelection(const QPointF& point) const {
    const std::optional<Selection>& selection = state_.selection();
    const std::optional<Position> hit = geometry_.hitTest(point);
    if (!selection || selection->isCollapsed() || !hit) {
        return false;
    }
    const Selection normalized = selection->normalized();
    // The end is exclusive here as well: with 2 to 5 selected, a hit at 5 is outside, so that
    // press goes on to QTextEdit.
    return !(*hit < normalized.start) && *hit < normalized.end;
}

void EditorView::mousePressEvent(QMouseEvent* event) {
    // Committing comes before the hit tests because the inserted text can shift the offsets and
    // rectangles they compare with.
    commitComposition();
    if (event->button() == Qt::LeftButton) {
        if (const BlockHitArea* area = hitAreaAt(event->position())) {
            const std::function<void()> action = area->action;
            // The flag is set before the action runs and holds until the release. QTextEdit never
            // sees this press, so the moves and the release that belong to it must be kept from it
            // too.
            clickConsumed_ = true;
            event->accept();
            if (action) {
                action();
            }
            return;
        }
        if (const ClickRange* range = clickRangeAt(event->position())) {
            // The action may redecorate the block, so it runs on a copy.
            const std::function<void()> action = range->action;
            clickConsumed_ = true;
            event->accept();
            if (action) {
                action();
            }
            return;
        }
        if (pointInSelection(event->position())) {
            // Our own drag start: QTextEdit's would cut the text it moves.
            dragStart_ = event->position().toPoint();
            event->accept();
            return;
        }
        mouseSelecting_ = true;
    }
    QTextEdit::mousePressEvent(event);
}

void EditorView::mouseMoveEvent(QMouseEvent* event) {
    if (clickConsumed_) {
        event->accept();
        return;
    }
    if (dragStart_) {
        // A small jitter is still a click: with a start distance of 10, a move from (100, 100) to
        // (104, 105) counts 9 and starts nothing.
        if ((event->position().toPoint() - *dragStart_).manhattanLength() >= QApplication::startDragDistance()) {
            // Reset first, because the drag runs its own event loop and the button's release may
            // not arrive here afterwards.
            dragStart_.reset();
            startTextDrag();
        }
        event->accept();
        return;
    }
    QTextEdit::mouseMoveEvent(event);
    // Tracking follows QTextEdit's own handling, which has already extended the selection to this
    // point. Only a press that was passed on as a selection sets mouseSelecting_.
    if (mouseSelecting_ && (event->buttons() & Qt::LeftButton)) {
        autoScroller_.track(event->position().toPoint());
    }
}

void EditorView::mouseReleaseEvent(QMouseEvent* event) {
    // This comes before the early returns so that each release ends the scrolling.
    autoScroller_.stop();
    mouseSelecting_ = false;
    if (clickConsumed_) {
        clickConsumed_ = false;
        event->accept();
        return;
    }
    if (dragStart_) {
        // A click inside the selection without a drag places the caret.
        dragStart_.reset();
        if (const std::optional<Position> position = geometry_.positionAt(event->position())) {
            state_.setSelection(Selection::collapsed(*position), SelectionReason::UiEvent);
        }
        event->accept();
        return;
    }
    QTextEdit::mouseReleaseEvent(event);
}

void EditorView::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt sends the second press of a double click here instead of to mousePressEvent. Taking it
    // keeps QTextEdit from selecting a word over a check box or a click range.
    if (event->button() == Qt::LeftButton && (hitAreaAt(event->position()) || clickRangeAt(event->position()))) {
        event->accept();
        return;
    }
    QTextEdit::mouseDoubleClickEvent(event);
}

void EditorView::startTextDrag() {
    QMimeData* data = createMimeDataFromSelection();
    if (!data || data->text().isEmpty()) {
        // The data belongs to this method until setMimeData hands it to the drag, so the early
        // return has to delete it.
        delete data;
        return;
    }
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    // Only copies: a move out of the view would delete text behind the model's back.
    drag->exec(Qt::CopyAction, Qt::CopyAction);
    drag->deleteLater();
}

bool EditorView::selectionHoldsOnlyText() const {
    const std::optional<Selection>& selection = state_.selection();
    if (!selection) {
        return false;
    }
    const Document& document = state_.document();
    const std::vector<Path> paths = document.pathsInSelection(*selection);
    return !paths.empty() &&
           std::all_of(paths.begin(), paths.end(), [&](const Path& path) { return document.nodeAt(path).hasDelta(); });
}

void EditorView::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
    // Never QTextEdit's own menu: its actions edit the document directly.
    if (!menuProvider_ || !selectionHoldsOnlyText()) {
        return;
    }
    QMenu menu(this);
    menuProvider_(menu);
    if (menu.isEmpty()) {
        return;
    }
    // A menu takes the keyboard focus while it is open. exec() blocks until it closes, so the
    // raise and the lower stay paired, and nothing is raised for a menu that never shows.
    state_.raiseKeepFocus();
    menu.exec(event->globalPos());
    state_.lowerKeepFocus();
}

void EditorView::focusOutEvent(QFocusEvent* event) {
    // Composed text that exists only in the pre-edit area goes into the model before the focus
    // leaves.
    commitComposition();
    QTextEdit::focusOutEvent(event);
}

void EditorView::dragEnterEvent(QDragEnterEvent* event) {
    if (!isReadOnly() && event->mimeData()->hasText()) {
        // A source that proposes a move would delete its text after the drop. accept() keeps the
        // copy action set here, whereas acceptProposedAction() would bring the proposed one back.
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void EditorView::dragMoveEvent(QDragMoveEvent* event) {
    if (!isReadOnly() && event->mimeData()->hasText()) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void EditorView::dropEvent(QDropEvent* event) {
    if (isReadOnly() || !event->mimeData()->hasText()) {
        event->ignore();
        return;
    }
    if (const std::optional<Position> position = geometry_.positionAt(event->position())) {
        // pastePlainText gets no position, so the caret is first put at the drop point. Without a
        // position there, nothing is inserted.
        state_.setSelection(Selection::collapsed(*position), SelectionReason::UiEvent);
        pastePlainText(state_, event->mimeData()->text());
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

bool EditorView::canInsertFromMimeData(const QMimeData* source) const {
    return !isReadOnly() && source && source->hasText();
}

// QTextEdit's paste ends up here. Going through pastePlainText makes it a change of the model
// instead of an edit of the mirror document.
void EditorView::insertFromMimeData(const QMimeData* source) {
    if (canInsertFromMimeData(source)) {
        pastePlainText(state_, source->text());
    }
}

QMimeData* EditorView::createMimeDataFromSelection() const {
    auto* data = new QMimeData;
    // The text comes from the model's selection rather than the widget's document. The caller owns
    // the returned object.
    data->setText(copySelection(state_).plainText);
    return data;
}

// Painting and size -----------------------------------------------------------

void EditorView::paintEvent(QPaintEvent* event) {
    QTextEdit::paintEvent(event);
    paintBlockExtras();
}

void EditorView::paintBlockExtras() {
    QAbstractTextDocumentLayout* layout = document()->documentLayout();
    const QPointF scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const double bottom = scroll.y() + viewport()->height();
    // The walk starts at the block at the viewport's top and ends at the first one below its
    // bottom, so long documents cost no more to paint. A miss gives -1, which is raised to 0.
    const int first = layout->hitTest(QPointF(0, scroll.y()), Qt::FuzzyHit);
    QPainter painter(viewport());
    for (QTextBlock block = document()->findBlock(std::max(0, first)); block.isValid(); block = block.next()) {
        const QRectF rect = editorViewBlockRect(*document(), block);
        if (rect.top() > bottom) {
            break;
        }
        const BlockDecoration* decoration = BlockDecorator::installed(block);
        if (decoration && decoration->paint) {
            painter.save();
            // Save and restore keep the opacity, and whatever the decoration sets on the painter,
            // from leaking into the next block.
            painter.setOpacity(BlockDecorator::shownOpacity(block));
            decoration->paint(painter, rect.translated(-scroll));
            painter.restore();
        }
        // A placeholder needs an empty block that is already laid out, since its line gives the
        // height and position of the text.
        if (block.length() > 1 || !decoration || decoration->placeholder.isEmpty() || block.layout()->lineCount() == 0) {
            continue;
        }
        const QTextLine line = block.layout()->lineAt(0);
        const QTextBlockFormat format = block.blockFormat();
        // The area follows the block's own margins: a rectangle at left 48 with a left margin of
        // 24 and no indent or scrolling starts the text at 72.
        const QRectF area(rect.left() + format.leftMargin() + format.textIndent() - scroll.x(),
                          rect.top() + format.topMargin() + line.y() - scroll.y(),
                          rect.width() - format.leftMargin() - format.rightMargin(), line.height());
        QColor color = editorStyle().placeholderColor;
        // The block's opacity multiplies the colour's alpha, so a placeholder dims together with
        // its block: opacity 0.5 halves it.
        color.setAlphaF(static_cast<float>(color.alphaF() * BlockDecorator::shownOpacity(block)));
        painter.setPen(color);
        painter.setFont(document()->defaultFont());
        painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter, decoration->placeholder);
    }
}

void EditorView::resizeEvent(QResizeEvent* event) {
    QTextEdit::resizeEvent(event);
    updatePageMargins();
}

void EditorView::updatePageMargins() {
    const EditorStyle& style = editorStyle();
    QMarginsF margins = style.pageInsets;
    if (style.maxBodyWidth) {
        // In a viewport of 1000 with a body of 700 each side gets 150, more than the default inset
        // of 48. At 760 the side is 30 and the inset wins, as it does when a narrow view makes the
        // side negative.
        const double side = (viewport()->width() - *style.maxBodyWidth) / 2.0;
        margins.setLeft(std::max(margins.left(), side));
        margins.setRight(std::max(margins.right(), side));
    }
    mirror_.setPageMargins(margins);
}

}  // namespace quillory::editor

#include "moc_editor_view.cpp"
