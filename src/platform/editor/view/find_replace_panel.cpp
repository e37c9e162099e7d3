/*
 * Feeds a search from two text fields and paints its matches over a text edit. Typing sets the
 * query; the search's changed signal then updates the counter and queues a highlight pass, and a
 * change of the text edit's document queues one too while the panel is visible. The highlights
 * share the text edit's list of extra selections with other owners, so a pass replaces only the
 * entries that carry the panel's own property. Opening raises the editor state's focus keep, and a
 * flag makes sure that dismissal or destruction lowers it just once.
 */
#include "platform/editor/view/find_replace_panel.h"

#include "platform/editor/editor_state.h"
#include "platform/editor/selection_queries.h"

#include <QBoxLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>

namespace quillory::editor {
namespace {

// Marks the extra selections that this panel owns, so others' stay.
constexpr int kFindReplaceHighlightProperty = QTextFormat::UserProperty + 0x4652;
constexpr int kFindReplaceEdgeMargin = 12;

QToolButton* findReplaceButton(const QString& objectName, const QString& text, const QString& tooltip,
                               QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setText(text);
    button->setToolTip(tooltip);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setAutoRaise(true);
    // Buttons take the focus by Tab only, so a click on one leaves the caret in the field where
    // the user was typing.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

}  // namespace

// Without a parent the text edit becomes one, so the panel lies on top of it and is placed by its
// width. The replace field is a child of the replace row and is shown or hidden along with it.
FindReplacePanel::FindReplacePanel(EditorState& state, QTextEdit* textEdit, FindReplaceStyle style, QWidget* parent)
    : QFrame(parent ? parent : textEdit),
      state_(state),
      textEdit_(textEdit),
      style_(std::move(style)),
      search_(state),
      findField_(new QLineEdit(this)),
      count_(new QLabel(this)),
      replaceRow_(new QWidget(this)),
      replaceField_(new QLineEdit(replaceRow_)) {
    setObjectName(QStringLiteral("editorFindReplacePanel"));
    setProperty("appRole", QStringLiteral("card"));
    setAutoFillBackground(true);
    setFrameShape(QFrame::StyledPanel);

    findField_->setObjectName(QStringLiteral("editorFindField"));
    findField_->setPlaceholderText(style_.texts.findHint);
    findField_->setClearButtonEnabled(true);
    count_->setObjectName(QStringLiteral("editorFindCount"));
    // Room for three digits on either side is reserved, so the find field does not change width as
    // the numbers grow.
    count_->setMinimumWidth(count_->fontMetrics().horizontalAdvance(QStringLiteral("000/000")));
    count_->setAlignment(Qt::AlignCenter);
    auto* previous = findReplaceButton(QStringLiteral("editorFindPrevious"), QStringLiteral("\u2191"),
                                       style_.texts.previousMatch, this);
    auto* next = findReplaceButton(QStringLiteral("editorFindNext"), QStringLiteral("\u2193"), style_.texts.nextMatch, this);
    auto* toggle = findReplaceButton(QStringLiteral("editorFindToggleReplace"), QStringLiteral("\u21c4"),
                                     style_.texts.showReplace, this);
    auto* close = findReplaceButton(QStringLiteral("editorFindClose"), QStringLiteral("\u2715"), style_.texts.close, this);

    replaceRow_->setObjectName(QStringLiteral("editorReplaceRow"));
    replaceField_->setObjectName(QStringLiteral("editorReplaceField"));
    replaceField_->setPlaceholderText(style_.texts.replaceHint);
    auto* replaceOne = findReplaceButton(QStringLiteral("editorReplaceOne"), style_.texts.replaceOne, style_.texts.replaceOneTip,
                                         replaceRow_);
    auto* replaceAll = findReplaceButton(QStringLiteral("editorReplaceAll"), style_.texts.replaceAll,
                                         style_.texts.replaceAllTip, replaceRow_);

    auto* findRow = new QHBoxLayout;
    findRow->setSpacing(4);
    findRow->addWidget(findField_, 1);
    findRow->addWidget(count_);
    findRow->addWidget(previous);
    findRow->addWidget(next);
    findRow->addWidget(toggle);
    findRow->addWidget(close);
    auto* replaceLayout = new QHBoxLayout(replaceRow_);
    replaceLayout->setContentsMargins(0, 0, 0, 0);
    replaceLayout->setSpacing(4);
    replaceLayout->addWidget(replaceField_, 1);
    replaceLayout->addWidget(replaceOne);
    replaceLayout->addWidget(replaceAll);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 8, 10, 8);
    column->setSpacing(6);
    column->addLayout(findRow);
    column->addWidget(replaceRow_);
    setMinimumWidth(360);

    // textChanged also fires when the text is set from code, so the selection that open() puts
    // into the field becomes the query by this same route.
    connect(findField_, &QLineEdit::textChanged, this, [this](const QString& text) { search_.setQuery(text); });
    connect(findField_, &QLineEdit::returnPressed, this, [this] {
        // returnPressed carries no key event, so Shift is read from the application. Shift with
        // Return goes backwards.
        if (QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier)) {
            search_.previous();
        } else {
            search_.next();
        }
    });
    connect(replaceField_, &QLineEdit::returnPressed, this, [this] { search_.replaceCurrent(replaceField_->text()); });
    connect(previous, &QToolButton::clicked, this, [this] { search_.previous(); });
    connect(next, &QToolButton::clicked, this, [this] { search_.next(); });
    connect(toggle, &QToolButton::clicked, this, [this] { setReplaceShown(!isReplaceShown()); });
    connect(close, &QToolButton::clicked, this, &FindReplacePanel::dismiss);
    connect(replaceOne, &QToolButton::clicked, this, [this] { search_.replaceCurrent(replaceField_->text()); });
    connect(replaceAll, &QToolButton::clicked, this, [this] { search_.replaceAll(replaceField_->text()); });
    connect(&search_, &FindReplaceSearch::changed, this, [this] {
        updateCount();
        scheduleHighlights();
    });
    if (textEdit_) {
        // The text edit may mirror a change after the search saw it.
        connect(textEdit_->document(), &QTextDocument::contentsChanged, this, [this] {
            if (isVisible()) {
                scheduleHighlights();
            }
        });
    }

    replaceRow_->setVisible(false);
    updateCount();
    hide();
}

// A panel destroyed while still open has to give back the focus keep it raised. After dismiss()
// the flag is false, so it is not lowered twice.
FindReplacePanel::~FindReplacePanel() {
    if (holdsFocus_) {
        state_.lowerKeepFocus();
    }
}

void FindReplacePanel::setPositionMapper(PositionMapper mapper) {
    mapper_ = std::move(mapper);
    scheduleHighlights();
}

// isHidden() tells the row's own setting. isVisible() would be false whenever the whole panel is
// hidden, which is the case when open() sets up the row before it shows the panel.
bool FindReplacePanel::isReplaceShown() const { return !replaceRow_->isHidden(); }

void FindReplacePanel::setReplaceShown(bool shown) {
    replaceRow_->setVisible(shown);
    adjustSize();
    placeOverEditor();
}

void FindReplacePanel::open(bool showReplace) {
    // A caret, or a selection over several nodes, leaves the previous query in the field.
    if (state_.selection() && !state_.selection()->isCollapsed() && state_.selection()->isSingleNode()) {
        findField_->setText(selectedPlainText(state_.document(), *state_.selection()));
    }
    setReplaceShown(showReplace);
    // open() may be called again on an open panel, for instance to show the replace row. The flag
    // keeps each raise matched by one lower.
    if (!holdsFocus_) {
        // The editor keeps its selection while the panel holds the focus.
        state_.raiseKeepFocus();
        holdsFocus_ = true;
    }
    show();
    raise();
    placeOverEditor();
    // Setting a field to the text it already holds emits no signal, so the query is passed on
    // directly. Reopening with the same words therefore still reaches the search.
    search_.setQuery(findField_->text());
    findField_->setFocus(Qt::OtherFocusReason);
    findField_->selectAll();
}

void FindReplacePanel::dismiss() {
    // A second call does nothing, so dismissed() is emitted once for each time the panel is
    // closed.
    if (isHidden()) {
        return;
    }
    hide();
    // This has to follow hide(): applyHighlights() adds matches only while the panel is visible,
    // so this pass just removes them. The direct call clears them at once instead of waiting for
    // the event loop.
    applyHighlights();
    if (holdsFocus_) {
        state_.lowerKeepFocus();
        holdsFocus_ = false;
    }
    if (textEdit_) {
        textEdit_->setFocus(Qt::OtherFocusReason);
    }
    Q_EMIT dismissed();
}

void FindReplacePanel::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        dismiss();
        event->accept();
        return;
    }
    QFrame::keyPressEvent(event);
}

void FindReplacePanel::placeOverEditor() {
    if (!parentWidget()) {
        return;
    }
    const QSize size = sizeHint().expandedTo(minimumSize());
    resize(size);
    // The panel sits at the top right, inside the margin. In a parent 800 wide a panel of 360
    // lands at x 428; in a parent too narrow for it, x stops at 0 so the find field's side stays
    // in view.
    move(std::max(0, parentWidget()->width() - size.width() - kFindReplaceEdgeMargin), kFindReplaceEdgeMargin);
}

void FindReplacePanel::updateCount() {
    const int total = static_cast<int>(search_.matches().size());
    // The index counts from 0 and the display from 1, so index 2 of 7 matches reads "3/7". Without
    // matches both numbers are 0.
    const int current = search_.currentIndex() + 1;
    count_->setText(QStringLiteral("%1/%2").arg(total == 0 ? 0 : current).arg(total));
}

void FindReplacePanel::scheduleHighlights() {
    // Several changes before the event loop runs again lead to one pass. The flag is cleared
    // before that pass starts, so a change made during it can queue the next.
    if (highlightPending_) {
        return;
    }
    highlightPending_ = true;
    QMetaObject::invokeMethod(this, [this] {
        highlightPending_ = false;
        applyHighlights();
    }, Qt::QueuedConnection);
}

int FindReplacePanel::defaultMappedPosition(const Position& position) const {
    int index = -1;
    int visited = 0;
    // The number of nodes visited before the wanted path is taken as the block number, so the
    // third node visited maps to block 2. Returning false ends the walk as soon as it is found.
    state_.document().walk([&](const Node&, const Path& path) {
        if (path == position.path) {
            index = visited;
            return false;
        }
        ++visited;
        return true;
    });
    const QTextBlock block = index < 0 ? QTextBlock() : textEdit_->document()->findBlockByNumber(index);
    if (!block.isValid()) {
        return -1;
    }
    // A block's length includes its separator, so length minus 1 is the end of its text. For "abc"
    // at position 10 the length is 4, and an offset of 9 is capped to give 13.
    return block.position() + std::min(position.offset, block.length() - 1);
}

void FindReplacePanel::applyHighlights() {
    if (!textEdit_) {
        return;
    }
    QList<QTextEdit::ExtraSelection> selections;
    // setExtraSelections() replaces the whole list, so the entries of other owners are carried
    // over and only the panel's earlier ones are left out.
    for (const QTextEdit::ExtraSelection& other : textEdit_->extraSelections()) {
        if (!other.format.hasProperty(kFindReplaceHighlightProperty)) {
            selections.append(other);
        }
    }
    if (isVisible()) {
        const auto mapped = [this](const Position& position) {
            return mapper_ ? mapper_(position) : defaultMappedPosition(position);
        };
        const auto& matches = search_.matches();
        for (std::size_t i = 0; i < matches.size(); ++i) {
            const SearchMatch& match = matches[i];
            const int from = mapped({match.path, match.offset});
            const int to = mapped({match.path, match.offset + match.length});
            // A match is skipped when either end is not shown in the text edit: an unmapped end is
            // -1, and for the second end that is below any valid start.
            if (from < 0 || to < from) {
                continue;
            }
            QTextEdit::ExtraSelection highlight;
            highlight.cursor = QTextCursor(textEdit_->document());
            highlight.cursor.setPosition(from);
            highlight.cursor.setPosition(to, QTextCursor::KeepAnchor);
            const bool current = static_cast<int>(i) == search_.currentIndex();
            highlight.format.setBackground(current ? style_.currentMatchBackground : style_.matchBackground);
            // A style without a foreground colour for the current match leaves the text in its own
            // colour.
            if (current && style_.currentMatchForeground.isValid()) {
                highlight.format.setForeground(style_.currentMatchForeground);
            }
            highlight.format.setProperty(kFindReplaceHighlightProperty, current ? 2 : 1);
            selections.append(highlight);
        }
    }
    textEdit_->setExtraSelections(selections);
}

}  // namespace quillory::editor

#include "moc_find_replace_panel.cpp"
