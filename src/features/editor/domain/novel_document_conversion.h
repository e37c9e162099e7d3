#pragma once
// The novel profile's reading of stored text: blank-line separated blocks
// become paragraphs verbatim, and paragraphs whose text is a scene or
// dialogue line get that kind.

#include "features/editor/domain/editor_profile.h"

#include <QStringView>

namespace quillory::editor {

class Document;
class Node;

Document novelPlainTextToDocument(QStringView text);
// Replaces, at any depth below node, paragraphs that match the scene test
// (tried first) or the dialogue test by a node of that kind.
Node convertMatchedParagraphNodes(const Node& node);
// Blank document for an empty root; otherwise the paragraph conversion.
Document normalizeNovelEditorDocument(const Document& document);
// The editor state's normalisation: novel converts; document fills an empty root
// and takes the code style off line breaks, which Markdown cannot keep in code.
Document normalizeEditorDocument(const Document& document, EditorProfile profile);

}  // namespace quillory::editor
