#pragma once
// Paths, positions and selections. A path lists child indexes from the root
// (the empty path is the root); paths compare in document order (pre-order:
// a node before its children). A selection keeps its start and end as set:
// a backward selection has its end before its start; normalized() orders it.

#include "platform/editor/attributes.h"
#include "platform/editor/node.h"

#include <QList>
#include <QString>

#include <optional>

namespace quillory::editor {

namespace paths {
// The parent path; the root has none (an empty path is returned).
Path parent(const Path& path);
// The next sibling's path (last index plus one).
Path next(const Path& path);
Path previous(const Path& path);
Path child(const Path& path, int index);
// Whether ancestor is a proper prefix of path.
bool isAncestor(const Path& ancestor, const Path& path);
// A path as "[0,2,1]" for messages and tests.
QString toText(const Path& path);
}  // namespace paths

struct Position {
    Path path;
    int offset = 0;

    friend bool operator==(const Position&, const Position&) = default;
    // Document order: path first, then offset.
    friend bool operator<(const Position& a, const Position& b) {
        return a.path != b.path ? a.path < b.path : a.offset < b.offset;
    }
};

struct Selection {
    Position start;
    Position end;

    static Selection collapsed(const Position& position) { return {position, position}; }
    static Selection collapsed(const Path& path, int offset) { return collapsed(Position{path, offset}); }
    static Selection single(const Path& path, int from, int to) { return {{path, from}, {path, to}}; }

    bool isCollapsed() const { return start == end; }
    bool isBackward() const { return end < start; }
    bool isSingleNode() const { return start.path == end.path; }
    // Start before end.
    Selection normalized() const { return isBackward() ? Selection{end, start} : *this; }
    // The first position in document order.
    const Position& first() const { return isBackward() ? end : start; }
    const Position& last() const { return isBackward() ? start : end; }

    friend bool operator==(const Selection&, const Selection&) = default;
};

// Why the selection changed. The view reacts differently: a search highlight
// shows no toolbar, a transaction's selection follows an edit.
enum class SelectionReason {
    UiEvent,          // the user moved the caret or dragged a selection
    Transaction,      // the selection that a transaction carried
    SearchHighlight,  // a revealed search hit
    Programmatic,     // code placed it (restore, reveal)
};

// Keys of the extra flags carried with a selection change.
namespace selection_extra {
// The view does not re-attach the platform text input after this change.
inline const QString doNotAttachTextService = QStringLiteral("selectionExtraInfoDoNotAttachTextService");
// The floating selection toolbar stays hidden for this change.
inline const QString disableFloatingToolbar = QStringLiteral("selectionExtraInfoDisableFloatingToolbar");
// A touch toolbar stays hidden for this change.
inline const QString disableMobileToolbar = QStringLiteral("selectionExtraInfoDisableMobileToolbar");
}  // namespace selection_extra

struct SelectionChange {
    std::optional<Selection> selection;
    std::optional<Selection> previous;
    SelectionReason reason = SelectionReason::UiEvent;
    Attributes extra;
};

}  // namespace quillory::editor
