#pragma once
// How a picture gets into a document chapter on the desktop, where no touch
// toolbar is shown: an image button on the selection toolbar and an image
// entry in the slash menu. Both pick one image file, store it through the
// workspace image writer and insert it as an image block.

#include "features/editor/presentation/document/document_image_actions.h"
#include "platform/editor/view/floating_toolbar.h"
#include "platform/editor/view/slash_command_menu.h"

#include <QCoroTask>
#include <QPointer>

#include <functional>
#include <optional>

namespace quillory::editor {

inline const QString kDocumentImageInsertItemId = QStringLiteral("document.insert_image");

// Picks one image file and inserts it at the caret; a range first collapses
// to its end, so the picture follows the selected text's block. Answers the
// writer's text when it refuses the file; none when the picture was inserted
// or the dialog cancelled. A failing dialog reaches the caller.
QCoro::Task<std::optional<QString>> insertPickedDocumentImage(QPointer<EditorState> state,
                                                              DocumentImageActionServices services);

// The selection toolbar's image button, in a group of its own; insert runs on a click.
FloatingToolbarItem documentImageToolbarItem(int group, std::function<void(EditorState&)> insert);
// The slash menu's image entry, offered in paragraphs, headings and quotes.
SlashCommandEntry documentImageSlashEntry(std::function<void(EditorState&)> insert);

}  // namespace quillory::editor
