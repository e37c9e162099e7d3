#pragma once
// The renderer of a cover page: the current page of a design drawn at the
// design's own size (300 x 400 without one) and scaled to fit the view, and
// the same drawing captured as PNG without any widget on screen. Draws the
// background colour, gradient and picture, free layers and the banner,
// title, subtitle, author and section slots: text layers with their effect,
// picture layers and shapes, each placed by its layout and cut at the page
// edge. Pictures are drawn from the cover image cache only, which
// waitForResourcesReady fills before a capture.

#include "core/app_error.h"
#include "features/cover/domain/cover_design_draft.h"

#include <QByteArray>
#include <QColor>
#include <QSizeF>
#include <QStringList>
#include <QCoroTask>
#include <QWidget>

#include <optional>

class QPainter;

namespace quillory::cover {

class CoverLayerImageCache;

class CoverCaptureError : public AppError {
public:
    explicit CoverCaptureError(QString message) : AppError(QStringLiteral("cover_capture_failed"), std::move(message)) {}
};

class CoverStaticPreview : public QWidget {
    Q_OBJECT

public:
    static inline const QString kBoundaryNotReady = QStringLiteral("Cover preview boundary is not ready.");
    static inline const QString kPngExportFailed = QStringLiteral("Failed to export cover preview as PNG.");
    static inline const QString kSizedExportFailed = QStringLiteral("Cover export failed.");
    static constexpr QRgb kSizedCanvasColour = 0xFF151515;

    explicit CoverStaticPreview(CoverDesignDraft draft, QWidget* parent = nullptr);

    const CoverDesignDraft& draft() const { return draft_; }
    void setDraft(CoverDesignDraft draft);

    // W x H: the document's design size, else the page's, else 300 x 400;
    // empty when the document has no page.
    static QSizeF designSizeOf(const CoverDesignDraft& draft);
    // The page at its design size, its top-left corner at the painter's origin.
    // Layers come from the shared layer images unless others are given.
    static void paintPage(QPainter& painter, const CoverDesignDraft& draft);
    static void paintPage(QPainter& painter, const CoverDesignDraft& draft, CoverLayerImageCache& layerImages);
    // PNG bytes of the page at W x H times the ratio. Throws CoverCaptureError.
    static QByteArray capturePngBytes(const CoverDesignDraft& draft, double pixelRatio = 1.0);
    // The same bytes, the page drawn here and encoded on Qt's thread pool, so
    // the event loop turns while the PNG is compressed.
    static QCoro::Task<QByteArray> capturePngBytesOffLoop(CoverDesignDraft draft, double pixelRatio = 1.0);
    // PNG bytes of exactly width x height: the page fitted and centred on
    // opaque #151515. Throws CoverCaptureError.
    static QByteArray captureSizedPng(const CoverDesignDraft& draft, int width, int height);
    // Loads the pictures of the page into the cover image cache; ends at once
    // when context (a screen, or whoever asked for the capture) is destroyed
    // meanwhile. A failing picture is skipped.
    static QCoro::Task<void> waitForResourcesReady(QObject* context, CoverDesignDraft draft);
    // A colour text: "#" (the first one) dropped, six hex digits opaque, eight AARRGGBB.
    static std::optional<QColor> parseColor(const json::Json& value);

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Starts loading the fonts the page names that are not loaded yet; the
    // page draws again when one arrives.
    void requestFonts();
    // Starts loading the pictures the page draws that are not cached yet.
    void requestImages();

    CoverDesignDraft draft_;
    QStringList imagePaths_;
};

}  // namespace quillory::cover
