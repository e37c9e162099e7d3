#include "shared/controls/composer_sent_text.h"

#include <QTextCursor>
#include <QTextDocument>

namespace quillory::controls {

bool removeSentComposerText(QTextDocument& document, const QString& sent) {
    if (sent.isEmpty() || !document.toPlainText().startsWith(sent)) return false;
    // Plain text and cursor positions agree: one position per UTF-16 unit and per block break.
    QTextCursor cursor(&document);
    cursor.setPosition(0);
    cursor.setPosition(int(sent.size()), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    return true;
}

}  // namespace quillory::controls
