/*
 * Converts orientations and edge styles to and from their stored names, and derives the edge axis
 * and a layout signature from them. One table per enum serves both directions through two shared
 * templates, so writing and reading cannot drift apart.
 */
#include "shared/tree_canvas/tree_canvas_types.h"

#include <array>
#include <utility>

namespace quillory::tree_canvas {

namespace {

// These strings are the storage format: renaming one makes values saved under the old name
// unreadable.
constexpr std::array kOrientationNames = {
    std::pair{TreeOrientation::TopBottom, "topBottom"},
    std::pair{TreeOrientation::LeftRight, "leftRight"},
    std::pair{TreeOrientation::RightDown, "rightDown"},
};

constexpr std::array kEdgeStyleNames = {
    std::pair{TreeEdgeStyle::Curve, "curve"},
    std::pair{TreeEdgeStyle::Orthogonal, "orthogonal"},
    std::pair{TreeEdgeStyle::Dashed, "dashed"},
};

// A value absent from the table gives a null string.
template <typename Enum, std::size_t N>
QString treeValueName(const std::array<std::pair<Enum, const char*>, N>& names, Enum value) {
    for (const auto& [candidate, name] : names) {
        if (candidate == value) {
            return QString::fromLatin1(name);
        }
    }
    return {};
}

// The match is exact and case-sensitive: "leftRight" is found, while "leftright" gives nullopt,
// leaving the default to the caller.
template <typename Enum, std::size_t N>
std::optional<Enum> treeValueNamed(const std::array<std::pair<Enum, const char*>, N>& names, QStringView text) {
    for (const auto& [value, name] : names) {
        if (text == QLatin1String(name)) {
            return value;
        }
    }
    return std::nullopt;
}

}  // namespace

// RightDown shares the horizontal axis with LeftRight, since its depth also runs in columns.
TreeEdgeAxis edgeAxisOf(TreeOrientation orientation) {
    return orientation == TreeOrientation::TopBottom ? TreeEdgeAxis::Vertical : TreeEdgeAxis::Horizontal;
}

QString storageValue(TreeOrientation orientation) { return treeValueName(kOrientationNames, orientation); }

QString storageValue(TreeEdgeStyle style) { return treeValueName(kEdgeStyleNames, style); }

// Equal settings give equal text. No orientation with curved edges and the summary shown gives
// "null:curve:true"; "null" is not a table name, so it cannot be confused with a real orientation.
QString treeLayoutSignature(const std::optional<TreeOrientation>& orientation, TreeEdgeStyle style, bool showSummary) {
    return (orientation ? storageValue(*orientation) : QStringLiteral("null")) + u':' + storageValue(style) + u':' +
           (showSummary ? QStringLiteral("true") : QStringLiteral("false"));
}

template <>
std::optional<TreeOrientation> fromStorageValue<TreeOrientation>(QStringView text) {
    return treeValueNamed(kOrientationNames, text);
}

template <>
std::optional<TreeEdgeStyle> fromStorageValue<TreeEdgeStyle>(QStringView text) {
    return treeValueNamed(kEdgeStyleNames, text);
}

}  // namespace quillory::tree_canvas
