#pragma once
// What the node reader shows of a rhythm node, for the reader sheet and any
// plain reader: the path to it, its title, the level, range and planned
// length chips, and its summary (for the book, its overview).

#include "features/story/application/rhythm_tree_outline.h"

#include <QString>

#include <vector>

class QWidget;

namespace quillory::story {

// "Book", "Major rhythm", ... ; a preface or appendix node by its kind.
QString rhythmNodeLevelLabel(const RhythmTreeOutlineNode& node);

// The body, top to bottom; rangeEditor (when given) stands below the chips.
// Its text is selectable; the body takes rangeEditor as its child.
QWidget* buildRhythmNodeReaderBody(const RhythmTreeOutlineNode& node, const std::vector<RhythmTreeOutlineNode>& path,
                                   QWidget* rangeEditor = nullptr);

}  // namespace quillory::story
