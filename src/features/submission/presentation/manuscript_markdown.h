#pragma once
// Another author's Markdown written into a text document for reading only.
// The text is built block by block with a cursor, never from HTML: raw HTML
// of the source is shown as text, an image shows its alternative text and
// nothing is fetched, and a link is styled text with no target to follow.

#include <QColor>
#include <QString>

class QTextCursor;

namespace quillory::submission {

struct ManuscriptInk {
    QColor text;
    QColor muted;
    QColor link;
};

// Appends the Markdown's blocks after the cursor's block; the first block
// reuses the cursor's block when it is empty.
void appendManuscriptMarkdown(QTextCursor& cursor, const QString& markdown, const ManuscriptInk& ink);

}  // namespace quillory::submission
