#pragma once
// What a send took from a composer: the composer's text at the press. Once
// the send succeeded only that text goes, as one undoable edit, so whatever
// was typed while it ran stays with its undo history (clearing would take
// both).
//
//     const QString sent = composer->toPlainText();   // at the press
//     ... co_await sending;
//     removeSentComposerText(*composer->document(), sent);

#include <QString>

class QTextDocument;

namespace quillory::controls {

// Removes the sent text when the document still begins with it and says so;
// a document changed inside the sent text is left as it is.
bool removeSentComposerText(QTextDocument& document, const QString& sent);

}  // namespace quillory::controls
