/*
 * Turns a list of profiles into one card per role tier. The profiles are first sorted by tier,
 * mentions and name, then split into groups, and each group becomes a card in the chosen view
 * mode. Grouping keeps the order it receives, so sorting has to come first. The view mode is also
 * converted to and from the text that preferences store.
 */
#include "features/library/presentation/library_character_library_sections.h"

#include "features/library/presentation/library_work_badge.h"
#include "features/story_bible/presentation/character_detailed_row.h"
#include "features/story_bible/presentation/character_grid_list.h"
#include "features/story_bible/presentation/story_character_library_strings.h"
#include "shared/panels/shared_feature_section_card.h"

#include <algorithm>

namespace quillory::library {
namespace {

constexpr int kGridAvatarSize = 56;
constexpr int kListAvatarSize = 64;

// Gives the sort position of a tier, lower first, so the order does not depend on how the
// enumerators are declared.
int tierRank(story::StoryCharacterRoleTier tier) {
    switch (tier) {
    case story::StoryCharacterRoleTier::lead:
        return 0;
    case story::StoryCharacterRoleTier::secondaryLead:
        return 1;
    case story::StoryCharacterRoleTier::supporting:
        return 2;
    case story::StoryCharacterRoleTier::temporary:
        return 3;
    }
    // Reached only by a value outside the enumerators, which ranks last together with temporary.
    return 3;
}

QString tierTitle(story::StoryCharacterRoleTier tier) {
    const story_bible::StoryCharacterLibraryStrings strings = story_bible::StoryCharacterLibraryStrings::of();
    switch (tier) {
    case story::StoryCharacterRoleTier::lead:
        return strings.leadLabel();
    case story::StoryCharacterRoleTier::secondaryLead:
        return strings.secondaryLeadLabel();
    // Temporary would also get this label, but groupLibraryCharacterProfiles() makes no group for
    // it.
    default:
        return strings.supportingLabel();
    }
}

}  // namespace

// These words are what preferences keep, so changing one makes
// libraryCharacterLibraryViewModeFrom() misread stored choices.
QString libraryCharacterLibraryViewModeName(LibraryCharacterLibraryViewMode mode) {
    return mode == LibraryCharacterLibraryViewMode::list ? QStringLiteral("list") : QStringLiteral("grid");
}

LibraryCharacterLibraryViewMode libraryCharacterLibraryViewModeFrom(const std::optional<QString>& name) {
    // Only the exact text "list" selects the list; no value, "List" or an unknown word gives the
    // grid.
    return name && *name == u"list" ? LibraryCharacterLibraryViewMode::list : LibraryCharacterLibraryViewMode::grid;
}

std::vector<story::StoryCharacterProfile> sortLibraryCharacterProfiles(std::vector<story::StoryCharacterProfile> profiles) {
    // Tier comes before mentions: a lead with 2 mentions precedes a supporting character with 40,
    // while of two leads with 5 and 9 the one with 9 is first. Profiles equal in all three keys
    // keep their incoming order.
    std::stable_sort(profiles.begin(), profiles.end(),
                     [](const story::StoryCharacterProfile& a, const story::StoryCharacterProfile& b) {
                         const int rankA = tierRank(a.roleTier);
                         const int rankB = tierRank(b.roleTier);
                         if (rankA != rankB) return rankA < rankB;
                         if (a.mentionCount != b.mentionCount) return a.mentionCount > b.mentionCount;
                         // QString orders by UTF-16 code units.
                         return a.name < b.name;
                     });
    return profiles;
}

std::vector<LibraryCharacterTierGroup> groupLibraryCharacterProfiles(
    const std::vector<story::StoryCharacterProfile>& sorted) {
    // The order here is the order of the sections on the page. A temporary profile matches none of
    // these groups and is left out.
    std::vector<LibraryCharacterTierGroup> groups{{story::StoryCharacterRoleTier::lead, {}},
                                                  {story::StoryCharacterRoleTier::secondaryLead, {}},
                                                  {story::StoryCharacterRoleTier::supporting, {}}};
    for (const story::StoryCharacterProfile& profile : sorted) {
        for (LibraryCharacterTierGroup& group : groups) {
            if (group.tier == profile.roleTier) group.profiles.push_back(profile);
        }
    }
    // Tiers without characters get no card: two leads and one supporting character leave two
    // groups, lead and supporting.
    std::erase_if(groups, [](const LibraryCharacterTierGroup& group) { return group.profiles.empty(); });
    return groups;
}

QWidget* buildLibraryCharacterSection(const LibraryCharacterTierGroup& group, LibraryCharacterLibraryViewMode mode,
                                      const LibraryCharacterSectionActions& actions, QWidget* parent) {
    // Object names end in the storage value rather than the title, so they do not change with the
    // language.
    const QString tier = story::storyCharacterRoleTierStorageValue(group.tier);
    const QString title = tierTitle(group.tier);
    QWidget* characters = nullptr;
    if (mode == LibraryCharacterLibraryViewMode::grid) {
        // The edit and delete actions are set while the concrete type is known; after the branches
        // both views are handled as a plain QWidget.
        auto* grid = new story_bible::CharacterGridList(group.profiles, kGridAvatarSize, actions.preview);
        grid->setEditAction(actions.edit);
        grid->setDeleteAction(actions.remove);
        characters = grid;
    } else {
        auto* list = new story_bible::CharacterDetailedListView(group.profiles, kListAvatarSize, actions.preview);
        list->setEditAction(actions.edit);
        list->setDeleteAction(actions.remove);
        characters = list;
    }
    characters->setObjectName(QStringLiteral("character-library-characters-") + tier);
    auto* badge = new LibraryWorkBadge(
        story_bible::StoryCharacterLibraryStrings::sectionCount(title, qint64(group.profiles.size())), false);
    badge->setObjectName(QStringLiteral("character-library-badge-") + tier);
    auto* card = new panels::SharedFeatureSectionCard(title, badge, {characters}, parent);
    card->setObjectName(QStringLiteral("character-library-section-") + tier);
    return card;
}

}  // namespace quillory::library
