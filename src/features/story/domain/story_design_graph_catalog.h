#pragma once
// The design graph kinds that have a presentation of their own: icon and
// accent colour, looked up by the kind text a graph row stores. "faction" and
// "power" graphs exist too but have no entry here.

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <array>

namespace quillory::l10n {
class AppLocalizations;
}

namespace quillory::story {

// In catalogue order.
enum class StoryDesignGraphKind { rhythm, world, bond };

// Names of the rounded Material icons; the views map them to their pictures.
enum class StoryDesignGraphIcon { timelineRounded, publicRounded, hubRounded };

struct StoryDesignGraphDescriptor {
    StoryDesignGraphKind kind;
    StoryDesignGraphIcon icon;
    quint32 color;  // opaque ARGB
};

inline constexpr std::array<StoryDesignGraphDescriptor, 3> storyDesignGraphCatalog{{
    {StoryDesignGraphKind::rhythm, StoryDesignGraphIcon::timelineRounded, 0xFF5A67D8},
    {StoryDesignGraphKind::world, StoryDesignGraphIcon::publicRounded, 0xFF3B82F6},
    {StoryDesignGraphKind::bond, StoryDesignGraphIcon::hubRounded, 0xFFEC4899},
}};

// "rhythm_tree", "world" or "bond".
QString storyDesignGraphKindText(StoryDesignGraphKind kind);

// The entry whose kind text equals kind exactly; null for any other text.
const StoryDesignGraphDescriptor* findStoryDesignGraphDescriptor(QStringView kind);

// The catalogue's title and subtitle of the descriptor's kind.
QString localizedTitle(const StoryDesignGraphDescriptor& descriptor, const l10n::AppLocalizations& texts);
QString localizedSubtitle(const StoryDesignGraphDescriptor& descriptor, const l10n::AppLocalizations& texts);

}  // namespace quillory::story
