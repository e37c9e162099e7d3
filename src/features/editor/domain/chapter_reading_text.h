#pragma once
// The reading text of a chapter document: each block's text with the
// scene-tag and mention markers reduced to their names, non-blank lines
// joined with "\n". The plain-text export shows it.

#include <QString>

namespace quillory::editor {

class Document;
class Node;

QString readingLine(const Node& node);
QString collectPreviewText(const Document& document);

}  // namespace quillory::editor
