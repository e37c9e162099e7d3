#pragma once
// The two small dialogs of a design graph's plain nodes: the title of a new
// node, and the inspector that edits a node's label and summary.

#include <QCoroTask>
#include <QString>

#include <optional>

class QWidget;

namespace quillory::library {

// The trimmed title is the caller's to check; none when cancelled.
QCoro::Task<std::optional<QString>> showGraphNodeAddDialog(QWidget* anchor);

struct GraphNodeInspectorFields {
    QString label;
    QString summary;
    QString nodeType;
    QString source;
    std::optional<QString> chapterId;
    bool hasBlock = false;
};

struct GraphNodeInspectorResult {
    QString label;
    QString summary;
};

// The badges' labels of a node type and of a payload source.
QString graphInspectorTypeLabel(const QString& nodeType);
QString graphInspectorSourceLabel(const QString& source);

// Save closes with the trimmed label and summary; a blank label keeps the
// dialog open. None when cancelled or dismissed.
QCoro::Task<std::optional<GraphNodeInspectorResult>> showGraphNodeInspectorDialog(QWidget* anchor,
                                                                                  GraphNodeInspectorFields fields);

}  // namespace quillory::library
