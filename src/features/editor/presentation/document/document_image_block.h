#pragma once
// The document profile's image block. The picture sits in the space its
// block format reserves above the (empty) line, scaled to the body width or
// to the block's "width", and set left, centre or right by "align" (centre
// when absent). Web pictures and files of the application's folders load
// through the image loader, which refuses everything else; until a picture is
// there, or when it cannot be had, a placeholder frame stands in.

#include "platform/editor/view/block_component.h"

#include <QCache>
#include <QCoroTask>
#include <QHash>
#include <QPixmap>
#include <QSet>
#include <QSizeF>

#include <map>
#include <memory>

namespace quillory::images {
class ImageLoader;
}

namespace quillory::editor {

class DocumentImageBlockComponentBuilder : public BlockComponent {
    Q_OBJECT

public:
    // Without loaded pictures a block reserves this height.
    static constexpr double kPlaceholderHeight = 180;

    // loader must outlive the component.
    explicit DocumentImageBlockComponentBuilder(images::ImageLoader& loader, QObject* parent = nullptr);
    ~DocumentImageBlockComponentBuilder() override;

    QTextCharFormat characterFormat(const Attributes& attributes, const EditorStyle& style) const override;
    BlockDecoration decorate(const BlockContext& context) const override;

    // The picture's rectangle for a block rectangle of the view (the one the
    // decoration paints over); it lies in the margin above that rectangle.
    QRectF pictureRect(const Node& node, const EditorStyle& style, const QRectF& blockRect) const;

private:
    QSizeF pictureSize(const Node& node, double availableWidth) const;
    void paintPicture(QPainter& painter, const Node& node, const EditorStyle& style, const QRectF& blockRect) const;
    // Starts loading the block's picture once; the block is decorated again
    // when it arrives or fails.
    void requestPicture(const QString& address, quint64 nodeKey) const;
    QCoro::Task<void> loadPicture(QString address);
    void followWidth(double availableWidth) const;

    images::ImageLoader& loader_;
    // What the layout was computed for; the paint corrects it when the view is wider or narrower.
    mutable double layoutWidth_ = 0;
    // Addresses loading or failed; a failed one is not asked again.
    mutable QSet<QString> requested_;
    mutable QHash<QString, QSet<quint64>> waiting_;
    mutable QCache<QString, QPixmap> scaled_;
};

// The document profile's components by block type: the image block. Every
// other type keeps the view's standard component.
std::map<QString, std::shared_ptr<BlockComponent>> buildDocumentBlockComponentBuilders(images::ImageLoader& loader);

}  // namespace quillory::editor
