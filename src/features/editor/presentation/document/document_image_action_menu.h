#pragma once
// The strip of actions shown over an image while the pointer is on it: copy
// source, the three alignments (the current one highlighted) and replace and
// delete. DocumentImageHoverController places it over an EditorView's
// viewport, 10 pixels from the image's top and right edges.

#include "features/editor/presentation/document/document_image_actions.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QToolButton;

namespace quillory::editor {

class DocumentImageBlockComponentBuilder;
class EditorState;
class EditorView;

class DocumentImageActionMenu : public QWidget {
    Q_OBJECT

public:
    static constexpr int kImageInset = 10;

    DocumentImageActionMenu(EditorState& state, DocumentImageActionServices services, QWidget* parent = nullptr);

    // The image block the strip acts on (by its node key); its alignment
    // is shown highlighted.
    void setImage(quint64 nodeKey);
    quint64 imageKey() const { return nodeKey_; }
    void refresh();

Q_SIGNALS:
    void actionFinished();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QToolButton* addButton(const QString& objectName, int glyph, const QString& tooltip);
    void runReplace();
    void runCopy();

    QPointer<EditorState> state_;
    DocumentImageActionServices services_;
    quint64 nodeKey_ = 0;
    QToolButton* alignLeft_ = nullptr;
    QToolButton* alignCenter_ = nullptr;
    QToolButton* alignRight_ = nullptr;
};

// Shows the strip over the image under the pointer in the view.
class DocumentImageHoverController : public QObject {
    Q_OBJECT

public:
    // The view and the component must outlive the controller's work; their
    // common owner may delete the view just before the controller.
    DocumentImageHoverController(EditorView& view, std::shared_ptr<DocumentImageBlockComponentBuilder> images,
                                 DocumentImageActionServices services, QObject* parent = nullptr);
    ~DocumentImageHoverController() override;

    DocumentImageActionMenu* menu() const { return menu_; }
    // Shows the strip for the image under a point of the viewport; hides it
    // when there is none.
    void hoverAt(const QPointF& viewportPoint);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::optional<Path> imageAt(const QPointF& viewportPoint, QRectF* picture) const;
    void follow();

    EditorView& view_;
    // Its owner may delete the view first: the viewport is then gone too.
    QPointer<QWidget> viewport_;
    std::shared_ptr<DocumentImageBlockComponentBuilder> images_;
    QPointer<DocumentImageActionMenu> menu_;
    std::optional<QPointF> pointer_;
};

}  // namespace quillory::editor
