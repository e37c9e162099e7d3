#pragma once
// One node of the relationship outline to read: where it sits, the character
// behind it, its level and counts as chips, and its texts in titled
// sections. It shows the outline it was given and follows no later change.

#include "features/story/application/bond_relationship_outline.h"
#include "features/story/data/story_character_profile.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace quillory::story {

// One titled text of the reader.
struct BondReaderSection {
    QString body;
    bool emphasize = false;
    QString title;
};

// The sections the node shows, in order; only texts that are not blank.
std::vector<BondReaderSection> bondReaderSections(const BondOutlineNode& node, const BondRelationshipOutline& outline,
                                                  const std::optional<StoryCharacterProfile>& profile);

// The scrollable content ("bond-reader-content").
QWidget* buildBondNodeReaderBody(const std::optional<StoryCharacterProfile>& profile, const BondOutlineNode& node,
                                 const BondRelationshipOutline& outline);

// Opens the reader ("bond-node-reader-sheet") over context at 0.7 of the
// height; completes when it closes.
QCoro::Task<void> showBondNodeReaderSheet(QWidget* context, std::optional<StoryCharacterProfile> profile,
                                          BondOutlineNode node, std::shared_ptr<const BondRelationshipOutline> outline);

}  // namespace quillory::story
