/*
 * Maps alignments to their stored words and back, with the readers comparing against the writer's
 * own words so that each is spelled once.
 */
#include "features/story/domain/faction_alignment.h"

namespace quillory::story {

QString factionAlignmentStorageValue(FactionAlignment alignment) {
    switch (alignment) {
        case FactionAlignment::righteous:
            return QStringLiteral("righteous");
        case FactionAlignment::neutral:
            return QStringLiteral("neutral");
        case FactionAlignment::evil:
            return QStringLiteral("evil");
    }
    return QStringLiteral("neutral");
}

std::optional<FactionAlignment> factionAlignmentFromStorage(QStringView value) {
    // The list is kept by hand: an enumerator missing here could be written but would read back as
    // nothing, and as neutral through readFactionAlignment.
    for (const FactionAlignment alignment :
         {FactionAlignment::righteous, FactionAlignment::neutral, FactionAlignment::evil}) {
        if (value == factionAlignmentStorageValue(alignment)) {
            return alignment;
        }
    }
    return std::nullopt;
}

FactionAlignment readFactionAlignment(QStringView value) {
    return factionAlignmentFromStorage(value).value_or(FactionAlignment::neutral);
}

}  // namespace quillory::story
