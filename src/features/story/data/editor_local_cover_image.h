#pragma once
// Stores picked or downloaded image bytes as a file of the workspace:
// "<workspace>/editor_covers/cover_<microseconds>.png". A file is always
// created new (a name taken in the same microsecond moves to the next one),
// so an image a chapter already points to is never overwritten. The name
// keeps ".png" whatever the format, as stored paths rely on it.

#include <QByteArray>
#include <QString>

#include <optional>

namespace quillory {
class Clock;
}

namespace quillory::editor {

inline constexpr qint64 kEditorLocalImageMaxBytes = 25LL * 1024 * 1024;

// The absolute path of the new file; none for empty bytes, bytes over 25 MB,
// bytes that do not decode as an image, or a failed write.
std::optional<QString> saveEditorLocalCoverImagePlatform(const QByteArray& bytes, const QString& workspaceFolder,
                                                         const Clock& clock);

// The writer's text for a picked file it does not take: a symbolic link (the
// picture is its target's, outside what the author chose), bytes over the
// cap, or bytes that are no image. None when it would take them.
std::optional<QString> editorLocalImageRefusal(const QString& path, const QByteArray& bytes);

}  // namespace quillory::editor
