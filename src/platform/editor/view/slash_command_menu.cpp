/*
 * Runs a popup list that is open exactly while the widget is not hidden: refilter, dismiss and the
 * key filter all test that instead of a flag. open() stores where the "/" stands and its block
 * type, then filters; later transactions and selection changes drive refilter, which reads the
 * typed text from the document again instead of keeping a copy. visible_ maps list rows to indexes
 * in entries_, and choose() goes through it to find the entry, delete the command and run the
 * handler.
 */
#include "platform/editor/view/slash_command_menu.h"

#include "platform/editor/editing_commands.h"
#include "platform/editor/editor_state.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QListWidget>

namespace quillory::editor {
namespace {

constexpr int kSlashMenuWidth = 260;
constexpr int kSlashMenuGap = 4;
const QChar kSlashCharacter = QLatin1Char('/');

}  // namespace

SlashCommandMenu::SlashCommandMenu(EditorState& state, QWidget* editor, std::vector<SlashCommandEntry> entries,
                                   QWidget* parent)
    : QFrame(parent ? parent : editor),
      state_(state),
      editor_(editor),
      entries_(std::move(entries)),
      list_(new QListWidget(this)) {
    setObjectName(QStringLiteral("editorSlashCommandMenu"));
    setProperty("appRole", QStringLiteral("card"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::NoFocus);
    list_->setObjectName(QStringLiteral("editorSlashCommandList"));
    list_->setFocusPolicy(Qt::NoFocus);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setIconSize(QSize(18, 18));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(6, 6, 6, 6);
    column->addWidget(list_);
    setFixedWidth(kSlashMenuWidth);
    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { choose(list_->row(item)); });
    // Both signals are needed: an edit can change the filter or remove the "/", and a caret move
    // alone can leave the command.
    connect(&state_, &EditorState::transactionApplied, this, [this] { refilter(); });
    connect(&state_, &EditorState::selectionChanged, this, [this] { refilter(); });
    if (editor_) {
        editor_->installEventFilter(this);
    }
    // A child widget that was not hidden explicitly would appear together with its parent.
    hide();
}

bool SlashCommandMenu::offeredIn(const SlashCommandEntry& entry, const QString& nodeType) const {
    return entry.nodeTypes.isEmpty() || entry.nodeTypes.contains(nodeType);
}

bool SlashCommandMenu::open(const Position& slash, const QRect& anchor) {
    const Node node = state_.document().nodeAt(slash.path);
    if (!node.hasDelta() ||
        std::none_of(entries_.begin(), entries_.end(),
                     [&](const SlashCommandEntry& entry) { return offeredIn(entry, node.type()); })) {
        return false;
    }
    slash_ = slash;
    nodeType_ = node.type();
    // Shown before filtering because refilter() returns at once while the menu is hidden. The
    // position is worked out last, since refilter() also sets the height.
    show();
    raise();
    refilter();
    // refilter() closes the menu again when the caret is not behind the "/" or no entry matches.
    if (isHidden()) {
        return false;
    }
    const int parentHeight = parentWidget() ? parentWidget()->height() : height();
    int y = anchor.bottom() + 1 + kSlashMenuGap;
    // Moves above the anchor only when below overflows and above has room. With a parent 600 high,
    // an anchor from 560 to 579 and a menu 200 high, y is 584, which would end at 784, so it
    // becomes 356. When neither side fits, the menu stays below.
    if (y + height() > parentHeight && anchor.top() - kSlashMenuGap - height() >= 0) {
        y = anchor.top() - kSlashMenuGap - height();
    }
    move(anchor.left(), y);
    return true;
}

void SlashCommandMenu::dismiss() {
    if (isHidden()) {
        return;
    }
    hide();
    Q_EMIT dismissed();
}

// The document offset where the typed command ends, which is the caret. Empty when the selection
// is missing, is a range, is in another block or is not behind the "/".
std::optional<int> SlashCommandMenu::typedEnd() const {
    const auto& selection = state_.selection();
    if (!selection || !selection->isCollapsed() || selection->start.path != slash_.path ||
        selection->start.offset <= slash_.offset) {
        return std::nullopt;
    }
    const QString text = state_.document().nodeAt(slash_.path).plainText();
    // The stored offset can go stale after an edit, so the character there is checked again before
    // anything is filtered or deleted.
    if (slash_.offset >= text.size() || text.at(slash_.offset) != kSlashCharacter) {
        return std::nullopt;
    }
    return selection->start.offset;
}

QString SlashCommandMenu::filterText() const {
    const std::optional<int> end = typedEnd();
    if (!end) {
        return {};
    }
    // For "a/he" with the "/" at 1 and the caret at 4, this takes 2 characters from offset 2,
    // "he".
    return state_.document().nodeAt(slash_.path).plainText().mid(slash_.offset + 1, *end - slash_.offset - 1);
}

void SlashCommandMenu::refilter() {
    if (isHidden()) {
        return;
    }
    // The caret left the typed command, or the "/" is gone.
    if (!typedEnd()) {
        dismiss();
        return;
    }
    const QString filter = filterText();
    visible_.clear();
    list_->clear();
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const SlashCommandEntry& entry = entries_[i];
        // An empty filter is contained in every name, so right after the "/" all entries offered
        // in this block are listed.
        const bool matches = entry.name.contains(filter, Qt::CaseInsensitive) ||
                             std::any_of(entry.keywords.begin(), entry.keywords.end(), [&](const QString& word) {
                                 return word.contains(filter, Qt::CaseInsensitive);
                             });
        if (matches && offeredIn(entry, nodeType_)) {
            // Pushed together with the list item, so row n of the list is always visible_[n].
            visible_.push_back(static_cast<int>(i));
            list_->addItem(new QListWidgetItem(entry.icon, entry.name));
        }
    }
    if (visible_.empty()) {
        dismiss();
        return;
    }
    // Each refilter puts the highlight back on the first match.
    list_->setCurrentRow(0);
    const int rowHeight = std::max(28, list_->sizeHintForRow(0));
    // Three rows of 30 give a height of 94; beyond eight rows the height stops growing and the
    // list scrolls.
    list_->setFixedHeight(rowHeight * std::min<int>(static_cast<int>(visible_.size()), 8) + 4);
    adjustSize();
}

QStringList SlashCommandMenu::visibleNames() const {
    QStringList names;
    for (const int index : visible_) {
        names.append(entries_[index].name);
    }
    return names;
}

int SlashCommandMenu::currentRow() const { return list_->currentRow(); }

void SlashCommandMenu::choose(int row) {
    const std::optional<int> end = typedEnd();
    if (row < 0 || row >= static_cast<int>(visible_.size()) || !end) {
        return;
    }
    const SlashCommandEntry entry = entries_[visible_[row]];
    // Closed before the edit, so a refilter set off by the transaction returns at once.
    dismiss();
    Transaction transaction;
    // A "/" at 3 with the caret at 6 deletes 3 characters, the "/" included, and leaves the caret
    // at 3, where the handler then starts.
    transaction.deleteText(slash_.path, slash_.offset, *end - slash_.offset);
    transaction.selectionAfter = Selection::collapsed(slash_);
    state_.apply(transaction);
    if (entry.handler) {
        entry.handler(state_);
    }
}

CharacterShortcut SlashCommandMenu::characterShortcut(std::function<QRect()> anchor) {
    // The returned shortcut can outlive the menu; the guarded pointer turns null then and the
    // handler declines.
    QPointer<SlashCommandMenu> menu(this);
    return {QStringLiteral("show the slash menu"), kSlashCharacter,
            [menu, anchor = std::move(anchor)](EditorState& state) {
                if (!menu || !state.selection() || !state.selection()->isCollapsed()) {
                    return false;
                }
                // Taken before the insertion: the caret's old offset is where the "/" will stand.
                const Position caret = state.selection()->start;
                const Node node = state.document().nodeAt(caret.path);
                // The same test as in open(), made first so that a block without entries returns
                // false before the document is touched.
                if (!node.hasDelta() || std::none_of(menu->entries_.begin(), menu->entries_.end(),
                                                     [&](const SlashCommandEntry& entry) {
                                                         return menu->offeredIn(entry, node.type());
                                                     })) {
                    return false;
                }
                insertText(state, QString(kSlashCharacter));
                menu->open(caret, anchor ? anchor() : QRect());
                return true;
            }};
}

bool SlashCommandMenu::eventFilter(QObject* watched, QEvent* event) {
    if (watched != editor_ || event->type() != QEvent::KeyPress || isHidden()) {
        return QFrame::eventFilter(watched, event);
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    const int rows = static_cast<int>(visible_.size());
    switch (key->key()) {
    case Qt::Key_Escape:
        dismiss();
        return true;
    case Qt::Key_Up:
        // Adding rows - 1 steps back without going negative: with 5 rows, row 0 goes to 4.
        // refilter() dismisses an empty list, which keeps the divisor above zero.
        list_->setCurrentRow((currentRow() + rows - 1) % rows);
        return true;
    case Qt::Key_Down:
        list_->setCurrentRow((currentRow() + 1) % rows);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
        // The key is consumed even when choose() does nothing, so no line break or tab reaches the
        // text while the menu is open.
        choose(currentRow());
        return true;
    default:
        return QFrame::eventFilter(watched, event);
    }
}

}  // namespace quillory::editor

#include "moc_slash_command_menu.cpp"
