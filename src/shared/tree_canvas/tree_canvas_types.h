#pragma once
// The growth direction and edge style of a tree canvas, and the axis its edges
// run along. Both choices are stored by their exact value name.

#include <QString>
#include <QStringView>

#include <optional>

namespace quillory::tree_canvas {

enum class TreeOrientation { TopBottom, LeftRight, RightDown };
enum class TreeEdgeStyle { Curve, Orthogonal, Dashed };

// Vertical: edges leave a parent's bottom and siblings stand side by side.
// Horizontal: edges leave a parent's right side and siblings are stacked.
enum class TreeEdgeAxis { Vertical, Horizontal };

TreeEdgeAxis edgeAxisOf(TreeOrientation orientation);

// "topBottom", "leftRight", "rightDown".
QString storageValue(TreeOrientation orientation);
// "curve", "orthogonal", "dashed".
QString storageValue(TreeEdgeStyle style);
// What a map's layout depends on, as "rightDown:curve:false" ("null" for an
// unset orientation): a new one lays the map out afresh.
QString treeLayoutSignature(const std::optional<TreeOrientation>& orientation, TreeEdgeStyle style, bool showSummary);

// The value whose name equals text exactly (case-sensitive), else none.
template <typename Enum>
std::optional<Enum> fromStorageValue(QStringView text);
template <>
std::optional<TreeOrientation> fromStorageValue<TreeOrientation>(QStringView text);
template <>
std::optional<TreeEdgeStyle> fromStorageValue<TreeEdgeStyle>(QStringView text);

}  // namespace quillory::tree_canvas
