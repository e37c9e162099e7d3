#pragma once
// The four actions on an image block, shared by the hover strip on the image
// and the touch toolbar's image menu: align, replace with a local image, copy
// the source and delete. A block is named by its node key, so an action that
// waits (a file dialog, the clipboard) finds the block again afterwards and
// does nothing when it is gone.

#include "platform/editor/node.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace quillory {
class Clock;
}

namespace quillory::app {
class AppClipboardService;
class AppFilePicker;
class AppToastService;
}  // namespace quillory::app

namespace quillory::editor {

class EditorState;

struct DocumentImageActionServices {
    const app::AppFilePicker* filePicker = nullptr;
    app::AppClipboardService* clipboard = nullptr;
    // Shows the "copied" notice; none: no notice.
    const app::AppToastService* toasts = nullptr;
    const Clock* clock = nullptr;
    // "<app support>/nouvra_workspace"; new images go to its "editor_covers".
    QString workspaceFolder;
};

inline const QString kDocumentImageAlignLeft = QStringLiteral("left");
inline const QString kDocumentImageAlignCenter = QStringLiteral("center");
inline const QString kDocumentImageAlignRight = QStringLiteral("right");

// The block's "align"; "center" when it has none (or an unknown value).
QString documentImageAlignment(const Node& image);

// The path of the node with this key; none when it is no longer there.
std::optional<Path> documentImagePath(const EditorState& state, quint64 nodeKey);

// One transaction setting "align"; the other attributes stay.
void updateDocumentImageAlign(EditorState& state, quint64 nodeKey, const QString& align);
// One transaction deleting the block; the image file stays on disk.
void deleteDocumentImage(EditorState& state, quint64 nodeKey);
// Picks one image file, stores it in the workspace and points "url" at the
// new file. False when nothing changed (cancelled, refused bytes, the block
// gone); a failing dialog reaches the caller.
QCoro::Task<bool> replaceDocumentImageWithLocal(EditorState* state, quint64 nodeKey,
                                                DocumentImageActionServices services);
// Puts the block's "url" on the clipboard; false (nothing copied) when it is
// absent or blank. A failing clipboard reaches the caller.
QCoro::Task<bool> copyDocumentImageSource(const EditorState* state, quint64 nodeKey,
                                          DocumentImageActionServices services);

}  // namespace quillory::editor
