/*
 * Reads and changes image blocks that are named by node key. Each action first walks the document
 * for the key's current path, then either applies one transaction to the state or copies the
 * block's address. The two coroutines report by their result whether they did their work.
 */
#include "features/editor/presentation/document/document_image_actions.h"

#include "core/text.h"
#include "features/cover/application/pick_cover_image.h"
#include "features/story/data/editor_local_cover_image.h"
#include "platform/editor/editor_state.h"
#include "platform/editor/node_types.h"
#include "shell/app_clipboard_service.h"

#include <QPointer>

namespace quillory::editor {

QString documentImageAlignment(const Node& image) {
    // Goes through the known values, so callers get one of the three constants and can compare
    // against them directly.
    const QString align = image.attributes().text(names::align);
    if (align == kDocumentImageAlignLeft || align == kDocumentImageAlignRight) return align;
    return kDocumentImageAlignCenter;
}

// Walks node by node until the key matches: true from the callback goes on, false stops. A path
// can stop fitting once the document changes, so look it up right before use and do not store it.
std::optional<Path> documentImagePath(const EditorState& state, quint64 nodeKey) {
    std::optional<Path> found;
    state.document().walk([&](const Node& node, const Path& path) {
        if (node.key() != nodeKey) return true;
        found = path;
        return false;
    });
    return found;
}

void updateDocumentImageAlign(EditorState& state, quint64 nodeKey, const QString& align) {
    const std::optional<Path> path = documentImagePath(state, nodeKey);
    if (!path) return;
    Transaction transaction;
    transaction.updateAttributes(*path, Attributes{{names::align, align.toStdString()}});
    state.apply(transaction);
}

void deleteDocumentImage(EditorState& state, quint64 nodeKey) {
    const std::optional<Path> path = documentImagePath(state, nodeKey);
    if (!path) return;
    Transaction transaction;
    transaction.deleteNode(*path);
    state.apply(transaction);
}

QCoro::Task<bool> replaceDocumentImageWithLocal(EditorState* state, quint64 nodeKey,
                                                DocumentImageActionServices services) {
    if (state == nullptr || services.filePicker == nullptr || services.clock == nullptr) co_return false;
    // The editor may close while the dialog is open. The guard turns null when the state is
    // destroyed, so after the await only the guard may be used, not the raw pointer.
    const QPointer<EditorState> guard(state);
    QCoro::Task<std::optional<cover::CoverPickedImage>> picking = cover::pickCoverImage(*services.filePicker);
    const std::optional<cover::CoverPickedImage> picked = co_await picking;
    if (!picked || !guard) co_return false;
    const std::optional<QString> stored =
        saveEditorLocalCoverImagePlatform(picked->bytes, services.workspaceFolder, *services.clock);
    // A blank result counts as a failure, so the old "url" is not overwritten with nothing.
    if (!stored || text::isBlank(*stored)) co_return false;
    // Looked up only now, because blocks may have moved or gone during the wait.
    const std::optional<Path> path = documentImagePath(*guard, nodeKey);
    if (!path) co_return false;
    Transaction transaction;
    transaction.updateAttributes(*path, Attributes{{names::url, stored->toStdString()}});
    guard->apply(transaction);
    co_return true;
}

QCoro::Task<bool> copyDocumentImageSource(const EditorState* state, quint64 nodeKey,
                                          DocumentImageActionServices services) {
    if (state == nullptr || services.clipboard == nullptr) co_return false;
    const std::optional<Path> path = documentImagePath(*state, nodeKey);
    if (!path) co_return false;
    // The address is read before the await and the state is not touched after it, which is why no
    // guard is needed here.
    const QString url = text::trimmed(state->document().nodeAt(*path).attributes().text(names::url));
    if (url.isEmpty()) co_return false;
    QCoro::Task<void> copying = services.clipboard->copyText(url);
    co_await copying;
    co_return true;
}

}  // namespace quillory::editor
