#pragma once
// A document chapter (e-books and articles) as one scrolling, selectable
// text in the reader's typography, rendered from its Markdown: headings,
// quotes, code, tables, links and images. It reports its position as a
// source offset derived from the scroll position.

#include "features/reader/application/reader_body_typography.h"
#include "features/reader/presentation/reader_colors.h"

#include <QHash>
#include <QImage>
#include <QMarginsF>
#include <QString>
#include <QTextBrowser>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

namespace quillory::images {
class ImageLoader;
}
namespace quillory::assets {
class FolderAppAssetStore;
}

namespace quillory::reader {

// The body text one size below the page's, at least 12.
ReaderBodyTextStyle buildReaderDocumentBodyStyle(const ReaderColors& colors, const ReaderStyleState& style);
// Heading level 1..6: size and line height as the document shows it.
struct ReaderDocumentHeadingStyle {
    double fontSize = 0.0;
    double lineHeight = 0.0;
};
ReaderDocumentHeadingStyle readerDocumentHeadingStyle(int level, const ReaderStyleState& style);
// The address without a leading "resource:".
QString resolveReaderMarkdownImagePath(const QString& address);
// The alternative text trimmed, or "Image".
QString readerMarkdownImageFallbackText(const QString& alternativeText);
// The placeholder for an image that cannot be shown, width wide.
QImage buildReaderMarkdownImageFallback(const ReaderBodyTextStyle& body, const QString& alternativeText,
                                        const ReaderColors& colors, int width);
// The margins plus the header and footer bands, which stay free.
QMarginsF readerDocumentInsets(const ReaderStyleState& style);
// The scroll position that shows the offset: its fraction of the source
// text times the extent; the top without an offset, extent or text.
double readerDocumentRestorePosition(double extent, qint64 sourceLength, std::optional<qint64> offset);
// The source offset at the scroll position; 0 without extent or text.
qint64 readerDocumentAnchor(double position, double extent, qint64 sourceLength);

struct ReaderDocumentContent {
    QString chapterId;
    QString markdown;
    QString sourceText;
    ReaderColors colors;
    ReaderStyleState style;
    std::optional<qint64> startOffset;
    int chapterGeneration = 0;
};

class ReaderDocumentBrowser;

class ReaderDocumentMarkdownView : public QWidget {
    Q_OBJECT

public:
    // Both may be null: images then show their placeholder.
    ReaderDocumentMarkdownView(images::ImageLoader* imageLoader, const assets::FolderAppAssetStore* assets,
                               QWidget* parent = nullptr);
    ~ReaderDocumentMarkdownView() override;

    void setContent(ReaderDocumentContent content);
    QTextBrowser& browser();

Q_SIGNALS:
    void pageChanged(int pageIndex, int pageCount, qint64 anchorSourceOffset);
    void linkActivated(const QString& target);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void render();
    void restoreInitialAnchor();
    void notifyCurrentAnchor();

    ReaderDocumentContent content_;
    ReaderDocumentBrowser* browser_;
    bool restorePending_ = true;
    bool restoring_ = false;
};

}  // namespace quillory::reader
