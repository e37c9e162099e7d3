#pragma once
// The renderer of a cover page: the current page of a design drawn at the
// design's own size (300 x 400 without one) and scaled to fit the view, and
// the same drawing captured as PNG without any widget on screen. Draws the
// background colour, free layers and the banner, title, subtitle, author and
// section slots; text layers with their effect, shape and layout.

#include "core/app_error.h"
#include "features/cover/domain/cover_design_draft.h"

#include <QByteArray>
#include <QColor>
#include <QSizeF>
#include <QWidget>

#include <optional>

class QPainter;

namespace quillory::cover {

class CoverCaptureError : public AppError {
public:
    explicit CoverCaptureError(QString message) : AppError(QStringLiteral("cover_capture_failed"), std::move(message)) {}
};

class CoverStaticPreview : public QWidget {
    Q_OBJECT

public:
    static inline const QString kBoundaryNotReady = QStringLiteral("Cover preview boundary is not ready.");
    static inline const QString kPngExportFailed = QStringLiteral("Failed to export cover preview as PNG.");

    explicit CoverStaticPreview(CoverDesignDraft draft, QWidget* parent = nullptr);

    const CoverDesignDraft& draft() const { return draft_; }
    void setDraft(CoverDesignDraft draft);

    // W x H: the document's design size, else the page's, else 300 x 400;
    // empty when the document has no page.
    static QSizeF designSizeOf(const CoverDesignDraft& draft);
    // The page at its design size, its top-left corner at the painter's origin.
    static void paintPage(QPainter& painter, const CoverDesignDraft& draft);
    // PNG bytes of the page at W x H times the ratio. Throws CoverCaptureError.
    static QByteArray capturePngBytes(const CoverDesignDraft& draft, double pixelRatio = 1.0);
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

    CoverDesignDraft draft_;
};

}  // namespace quillory::cover
