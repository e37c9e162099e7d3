#pragma once
// The slash command menu: typing "/" in a text block opens a list of
// commands under the caret, filtered by the text typed after the "/".
// Arrow keys move, Enter chooses and Escape closes while the keyboard focus
// stays in the editor. Choosing removes the typed "/..." in one transaction
// and then runs the entry.

#include "platform/editor/selection.h"
#include "platform/editor/shortcuts.h"

#include <QFrame>
#include <QIcon>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <vector>

class QListWidget;

namespace quillory::editor {

struct SlashCommandEntry {
    QString name;
    // Further words the filter matches.
    QStringList keywords;
    QIcon icon;
    std::function<void(EditorState&)> handler;
    // The block types the entry is offered in; empty: every text block.
    QStringList nodeTypes;
};

class SlashCommandMenu : public QFrame {
    Q_OBJECT

public:
    // The editor widget keeps the focus; the menu reads its keys while open.
    // Without a parent the menu floats in the editor widget.
    SlashCommandMenu(EditorState& state, QWidget* editor, std::vector<SlashCommandEntry> entries,
                     QWidget* parent = nullptr);

    // Opens for the "/" at slash, under the anchor rectangle (in the menu
    // parent's coordinates); false when no entry is offered in that block.
    bool open(const Position& slash, const QRect& anchor);
    void dismiss();

    // The text typed after the "/".
    QString filterText() const;
    // The entries shown, in order.
    QStringList visibleNames() const;
    int currentRow() const;
    // Chooses a shown entry.
    void choose(int row);

    // The "/" shortcut: at a caret in a text block where some entry is
    // offered, types the "/" and opens the menu at anchor() (parent
    // coordinates, asked after the "/" is typed).
    CharacterShortcut characterShortcut(std::function<QRect()> anchor);

Q_SIGNALS:
    void dismissed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool offeredIn(const SlashCommandEntry& entry, const QString& nodeType) const;
    void refilter();
    std::optional<int> typedEnd() const;

    EditorState& state_;
    QPointer<QWidget> editor_;
    std::vector<SlashCommandEntry> entries_;
    QListWidget* list_;
    std::vector<int> visible_;
    Position slash_;
    QString nodeType_;
};

}  // namespace quillory::editor
