#pragma once
// The editing view's ScrollService: the top-level blocks on screen, jumps,
// an eased scroll and the offset signal, over the QTextEdit's scroll bar and
// document layout.

#include "platform/editor/editor_services.h"

#include <QObject>
#include <QRectF>
#include <QVariantAnimation>

class QTextEdit;

namespace quillory::editor {

class DocumentMirror;

class ViewScrollService : public QObject, public ScrollService {
    Q_OBJECT

public:
    ViewScrollService(QTextEdit& view, const DocumentMirror& mirror);

    std::optional<std::pair<int, int>> visibleRange() const override;
    double offset() const override;
    void scrollTo(double offset) override;
    void jumpToBlock(int index, double alignment = 0) override;
    void jumpToBottom() override;
    std::vector<VisibleItem> visibleItems() const override;
    void animateTo(double offset, int durationMs) override;
    bool bringIntoView(const Path& path, double alignment) override;
    QMetaObject::Connection onOffsetChanged(QObject* context, std::function<void(double)> listener) override;

Q_SIGNALS:
    void offsetChanged(double offset);

private:
    // A top-level block with its descendants, in document coordinates.
    QRectF topLevelRect(int index) const;
    double viewportHeight() const;

    QTextEdit& view_;
    const DocumentMirror& mirror_;
    QVariantAnimation animation_;
};

}  // namespace quillory::editor
