#pragma once
// The path to a tree node as a node reader shows it: the titles from the
// root down in a wrapping row, split by small chevrons, the earlier ones in
// the primary colour and the node's own muted, all in the small label style.

#include <QString>
#include <QStringList>

class QWidget;

namespace quillory::tree_canvas {

QWidget* treeReaderBreadcrumb(const QStringList& titles, const QString& objectName, QWidget* parent = nullptr);

}  // namespace quillory::tree_canvas
