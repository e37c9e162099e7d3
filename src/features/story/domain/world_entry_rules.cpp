/*
 * Checks an entry's texts and builds a faction's region edge as plain values; storing the result
 * is left to the caller.
 */
#include "features/story/domain/world_entry_rules.h"

#include "features/story/domain/story_text_length.h"
#include "core/text.h"

namespace quillory::story {

std::optional<QString> validateWorldEntry(QStringView title, QStringView content) {
    const QStringView trimmedTitle = text::trimmedView(title);
    const QStringView trimmedContent = text::trimmedView(content);
    // Emptiness is tested before length, so an over-long title with blank content gets this
    // message, not the one about the title.
    if (trimmedTitle.isEmpty() || trimmedContent.isEmpty()) {
        return QStringLiteral("标题和内容不能为空");
    }
    // The limit is inclusive: 20 units pass, 21 fail.
    if (StoryTextLength::count(trimmedTitle) > kWorldEntryTitleMaxUnits) {
        return QStringLiteral("标题不能超过 20 字");
    }
    if (StoryTextLength::count(trimmedContent) > kWorldEntryContentMaxUnits) {
        return QStringLiteral("内容不能超过 200 字");
    }
    return std::nullopt;
}

std::optional<WorldFactionRegionEdge> worldFactionRegionEdge(const QString& factionNodeId,
                                                             const QString& graphId,
                                                             const std::optional<QString>& regionNodeId) {
    if (!regionNodeId || text::isBlank(*regionNodeId)) {
        return std::nullopt;
    }
    // The region is the container and so the start of the edge: region r and faction f give "r
    // contains f".
    return WorldFactionRegionEdge{.graphId = graphId,
                                  .fromNodeId = *regionNodeId,
                                  .toNodeId = factionNodeId,
                                  .edgeType = QStringLiteral("contains"),
                                  .label = QString()};
}

}  // namespace quillory::story
