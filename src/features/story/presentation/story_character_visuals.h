#pragma once
// How a character looks wherever it is shown: the letters of its fallback
// card, the accent colour of its role tier, its power stage and the few tags
// compact cards have room for.

#include "features/story/data/story_character_profile.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <optional>

namespace quillory::appearance {
struct AppColorScheme;
}

namespace quillory::story_bible {

// The first visible character of a name and the one after it (empty when
// the name has only one).
struct StoryCharacterAvatarFallback {
    QString initial;
    QString second;

    friend bool operator==(const StoryCharacterAvatarFallback&, const StoryCharacterAvatarFallback&) = default;
};

namespace StoryCharacterVisuals {

inline constexpr int kCompactLabelCount = 4;

// Visible characters are grapheme clusters that are not blank; a name
// without any gives "?".
StoryCharacterAvatarFallback buildFallback(const QString& name);
// Lead: primary; secondary lead: tertiary; supporting: secondary;
// temporary: outline. A scheme without a role falls back as themes do.
QColor tierColor(const appearance::AppColorScheme& scheme, story::StoryCharacterRoleTier tier);
// For the theme in force (the light default before any is applied).
QColor tierColor(story::StoryCharacterRoleTier tier);
// The trimmed stage name, none when absent or blank.
std::optional<QString> powerStageName(const story::StoryCharacterProfile& profile);
// The first four tags, in order.
QStringList compactLabels(const story::StoryCharacterProfile& profile);

}  // namespace StoryCharacterVisuals

// The box of a compact character card on a graph canvas.
struct StoryCharacterCardDecoration {
    QColor fill;
    QColor border;
    double borderWidth = 1;
    double radius = 14;
};

namespace StoryCharacterGraphTokens {
// The tier colour at 8 % as fill, a 1-pixel border in it, radius 14.
StoryCharacterCardDecoration compactDecoration(const appearance::AppColorScheme& scheme,
                                               story::StoryCharacterRoleTier tier);
}  // namespace StoryCharacterGraphTokens

}  // namespace quillory::story_bible
