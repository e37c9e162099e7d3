#pragma once
// What the character library shows of a work: its characters ordered by
// tier, mentions and name and grouped by tier, and one titled section card
// per tier that has characters, holding them as one grid or one list.

#include "features/story/data/story_character_profile.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace quillory::library {

enum class LibraryCharacterLibraryViewMode { grid, list };

// "grid" or "list"; any other stored text, or none, reads as the grid.
QString libraryCharacterLibraryViewModeName(LibraryCharacterLibraryViewMode mode);
LibraryCharacterLibraryViewMode libraryCharacterLibraryViewModeFrom(const std::optional<QString>& name);

// One load: whether the work exists and its characters as the store gives them.
struct LibraryCharacterLibrarySnapshot {
    bool workExists = false;
    std::vector<story::StoryCharacterProfile> profiles;
};

// Lead, secondary lead, supporting, temporary; then more mentions first; then
// the name in code-unit order.
std::vector<story::StoryCharacterProfile> sortLibraryCharacterProfiles(std::vector<story::StoryCharacterProfile> profiles);

struct LibraryCharacterTierGroup {
    story::StoryCharacterRoleTier tier;
    std::vector<story::StoryCharacterProfile> profiles;
};
// The three formal tiers in order, each keeping the order it is given; a
// tier without characters is left out, temporary characters are dropped.
std::vector<LibraryCharacterTierGroup> groupLibraryCharacterProfiles(
    const std::vector<story::StoryCharacterProfile>& sorted);

struct LibraryCharacterSectionActions {
    std::function<void(const story::StoryCharacterProfile&)> preview;
    std::function<void(const story::StoryCharacterProfile&)> edit;
    std::function<void(const story::StoryCharacterProfile&)> remove;
};

// The tier's card ("character-library-section-<tier>"): its title, the
// badge of title and count, and the characters as tiles or rows.
QWidget* buildLibraryCharacterSection(const LibraryCharacterTierGroup& group, LibraryCharacterLibraryViewMode mode,
                                      const LibraryCharacterSectionActions& actions, QWidget* parent = nullptr);

}  // namespace quillory::library
