/*
 * Ties each design graph kind to its stored text and its localised wording. A lookup goes from a
 * row's text to a catalogue entry, which can then be passed on for its title and subtitle.
 */
#include "features/story/domain/story_design_graph_catalog.h"

#include "l10n/app_localizations.h"

namespace quillory::story {

QString storyDesignGraphKindText(StoryDesignGraphKind kind) {
    switch (kind) {
        case StoryDesignGraphKind::rhythm:
            return QStringLiteral("rhythm_tree");
        case StoryDesignGraphKind::world:
            return QStringLiteral("world");
        case StoryDesignGraphKind::bond:
            return QStringLiteral("bond");
    }
    // A value outside the enum gives a null string.
    return {};
}

// The pointer leads into the constant catalogue, so it stays valid for the whole run and must not
// be deleted. The loop has to bind by reference, or the address would be that of a passing copy.
const StoryDesignGraphDescriptor* findStoryDesignGraphDescriptor(QStringView kind) {
    for (const StoryDesignGraphDescriptor& descriptor : storyDesignGraphCatalog) {
        if (kind == storyDesignGraphKindText(descriptor.kind)) {
            return &descriptor;
        }
    }
    return nullptr;
}

// Only the kind is used; icon and colour play no part.
QString localizedTitle(const StoryDesignGraphDescriptor& descriptor, const l10n::AppLocalizations& texts) {
    switch (descriptor.kind) {
        case StoryDesignGraphKind::rhythm:
            return texts.designGraphRhythmTitle();
        case StoryDesignGraphKind::world:
            return texts.designGraphWorldTitle();
        case StoryDesignGraphKind::bond:
            return texts.designGraphBondTitle();
    }
    return {};
}

QString localizedSubtitle(const StoryDesignGraphDescriptor& descriptor, const l10n::AppLocalizations& texts) {
    switch (descriptor.kind) {
        case StoryDesignGraphKind::rhythm:
            return texts.designGraphRhythmSubtitle();
        case StoryDesignGraphKind::world:
            return texts.designGraphWorldSubtitle();
        case StoryDesignGraphKind::bond:
            return texts.designGraphBondSubtitle();
    }
    return {};
}

}  // namespace quillory::story
