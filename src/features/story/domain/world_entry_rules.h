#pragma once
// Rules of world entries shared by every path that writes one: the length
// limits of title and content, and the edge that puts a faction in a region.

#include <QString>
#include <QStringView>

#include <optional>

namespace quillory::story {

inline constexpr int kWorldEntryTitleMaxUnits = 20;
inline constexpr int kWorldEntryContentMaxUnits = 200;

// Nothing when both are acceptable, else the first failure's message; both
// are trimmed and counted in writing units.
std::optional<QString> validateWorldEntry(QStringView title, QStringView content);

// The one edge that ties a faction to its region: from the region's node to
// the faction's node, type "contains", empty label and payload.
struct WorldFactionRegionEdge {
    QString graphId;
    QString fromNodeId;
    QString toNodeId;
    QString edgeType;
    QString label;
};

// The edge to add after every edge of the graph ending at the faction was
// removed; nothing when the region id is absent or blank (the id is used as
// given, untrimmed).
std::optional<WorldFactionRegionEdge> worldFactionRegionEdge(const QString& factionNodeId,
                                                             const QString& graphId,
                                                             const std::optional<QString>& regionNodeId);

}  // namespace quillory::story
