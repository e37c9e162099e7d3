#pragma once
// Checks for paths built from outside input (ids, archive entries, imported
// names): a single segment must stay a single segment, and a joined path must
// stay inside its folder.

#include <QString>
#include <QStringView>

namespace quillory::files {

// Not empty, not "." or "..", and without "/", "\" or NUL.
bool isSafePathSegment(QStringView segment);

// The absolute, cleaned form ("." and ".." resolved lexically, "/" separators).
QString normalizedPath(const QString& path);

// Whether path lies strictly inside folder, both compared in normalised form.
// Lexical: symbolic links inside the folder are not followed.
bool isInsideFolder(const QString& path, const QString& folder);
// The same for a folder already in normalizedPath's form, as a check of many
// paths against one folder has it.
bool isInsideNormalizedFolder(const QString& path, const QString& normalizedFolder);

}  // namespace quillory::files
