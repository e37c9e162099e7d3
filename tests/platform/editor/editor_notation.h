#pragma once
// A compact text form of documents and selections for test tables.
//
// One line per block: indentation (two spaces per level) gives nesting, then
// the type, optional attributes as a JSON object, and ": text" for a block
// with text ("paragraph:" is an empty one; "divider" has none). Inside text,
// "|" is a caret, "[" the selection's start and "]" its end (so "]...[" is a
// backward selection), and "<text>{json}" a run with inline attributes.

#include "platform/editor/document.h"

#include <QString>

#include <optional>

namespace quillory::editor::test {

struct Sample {
    Document document;
    std::optional<Selection> selection;
};

Sample parseSample(const QString& notation);
QString renderSample(const Document& document, const std::optional<Selection>& selection);

}  // namespace quillory::editor::test
