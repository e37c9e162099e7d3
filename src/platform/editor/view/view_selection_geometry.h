#pragma once
// The editing view's SelectionGeometryService: positions under points (the
// nearest one, and an exact hit where empty space hits nothing), the
// rectangles of the model's selection and a node's rectangle, all in
// viewport coordinates.

#include "platform/editor/editor_services.h"

class QTextEdit;

namespace quillory::editor {

class DocumentMirror;
class EditorState;

class ViewSelectionGeometry : public SelectionGeometryService {
public:
    ViewSelectionGeometry(const QTextEdit& view, const DocumentMirror& mirror, const EditorState& state);

    std::optional<Position> positionAt(const QPointF& point) const override;
    std::optional<Position> hitTest(const QPointF& point) const override;
    QList<QRectF> selectionRects() const override;
    std::optional<QRectF> nodeRect(const Path& path) const override;

private:
    QPointF scrollOffset() const;

    const QTextEdit& view_;
    const DocumentMirror& mirror_;
    const EditorState& state_;
};

}  // namespace quillory::editor
