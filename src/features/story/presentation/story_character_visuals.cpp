/*
 * Derives display values from a character's name, tier, stage and tags without keeping any state.
 * Colours flow from a scheme through tierColor, which the graph card decoration also uses, so a
 * tier looks the same in both places. An invalid QColor in a scheme means the role is missing, and
 * a substitute takes over for the roles that have one.
 */
#include "features/story/presentation/story_character_visuals.h"

#include "core/text.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_theme.h"
#include "shared/appearance/app_appearance_state.h"

#include <QTextBoundaryFinder>

namespace quillory::story_bible::StoryCharacterVisuals {
namespace {

// Walks the text by grapheme cluster, so a letter with combining marks or a joined emoji stays
// whole. For "李 明" and two wanted, the clusters are "李", " " and "明"; the blank one is skipped and
// "李", "明" returned. Fewer come back when the text runs out.
QStringList visibleCharacters(const QString& text, int wanted) {
    QStringList characters;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (characters.size() < wanted) {
        const qsizetype end = finder.toNextBoundary();
        if (end < 0) break;
        const QString cluster = text.mid(start, end - start);
        // Has to advance for blank clusters too, or the next cluster would begin with the skipped
        // space.
        start = end;
        if (!text::isBlank(cluster)) characters << cluster;
    }
    return characters;
}

QColor schemeColourOr(const QColor& colour, const QColor& fallback) { return colour.isValid() ? colour : fallback; }

}  // namespace

StoryCharacterAvatarFallback buildFallback(const QString& name) {
    const QStringList characters = visibleCharacters(text::trimmed(name), 2);
    if (characters.isEmpty()) return {QStringLiteral("?"), QString()};
    return {characters.at(0), characters.size() > 1 ? characters.at(1) : QString()};
}

QColor tierColor(const appearance::AppColorScheme& scheme, story::StoryCharacterRoleTier tier) {
    switch (tier) {
        case story::StoryCharacterRoleTier::lead:
            return scheme.primary;
        case story::StoryCharacterRoleTier::secondaryLead:
            return schemeColourOr(scheme.tertiary, scheme.secondary);
        case story::StoryCharacterRoleTier::supporting:
            return scheme.secondary;
        case story::StoryCharacterRoleTier::temporary:
            return schemeColourOr(scheme.outline, scheme.onBackground);
    }
    // Reached only by a value outside the enumerators.
    return scheme.outline;
}

QColor tierColor(story::StoryCharacterRoleTier tier) {
    if (const appearance::AppTheme* theme = appearance::AppTheme::current()) {
        return tierColor(theme->scheme(), tier);
    }
    // The temporary theme lives until the end of this statement, and the colour is returned by
    // value, so nothing refers to it afterwards.
    return tierColor(appearance::AppTheme::fromAppearance({}).scheme(), tier);
}

std::optional<QString> powerStageName(const story::StoryCharacterProfile& profile) {
    const QString name = profile.powerStageName ? text::trimmed(*profile.powerStageName) : QString();
    if (name.isEmpty()) return std::nullopt;
    return name;
}

QStringList compactLabels(const story::StoryCharacterProfile& profile) {
    // mid() stops at the end of the list, so two tags give two labels and no tags give an empty
    // list.
    return profile.tags.mid(0, kCompactLabelCount);
}

}  // namespace quillory::story_bible::StoryCharacterVisuals

namespace quillory::story_bible::StoryCharacterGraphTokens {

StoryCharacterCardDecoration compactDecoration(const appearance::AppColorScheme& scheme,
                                               story::StoryCharacterRoleTier tier) {
    const QColor accent = StoryCharacterVisuals::tierColor(scheme, tier);
    // Filled by position: fill, border, border width, radius. Reordering the struct's fields would
    // change the meaning here.
    return {appearance::withAlpha(accent, 0.08), accent, 1, 14};
}

}  // namespace quillory::story_bible::StoryCharacterGraphTokens
