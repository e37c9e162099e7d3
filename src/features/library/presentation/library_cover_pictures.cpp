/*
 * Picks the source of a work's cover and produces the picture for it. libraryCoverSource chooses
 * between stored, network and fallback from the work's metadata and the services at hand. The two
 * coroutines then turn stored bytes or an address into an image, and report failure as a null
 * image so that callers have one case to test. The rest supplies the faces: a sample picture
 * cached for the process, the crop that fills a cover and the painted genre tile.
 */
#include "features/library/presentation/library_cover_pictures.h"

#include "core/thread_pool_future.h"
#include "features/library/presentation/library_labels.h"
#include "features/story/data/story_workspace_repository.h"
#include "features/story/domain/sample_novel_editions.h"
#include "shared/appearance/app_icon.h"
#include "shared/images/image_loader.h"

#include <QCoroFuture>
#include <QDir>
#include <QHash>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

namespace quillory::library {
namespace {

constexpr int kCoverFallbackIconSide = 28;

// Text made of blanks counts as no cover, since both values are trimmed before the test.
bool hasStoredCoverMetadata(const LibraryWorkCoverInputs& inputs) {
    return !inputs.coverUri.trimmed().isEmpty() || !libraryRemoteCover(inputs).isEmpty();
}

bool isSampleNovelWork(const std::optional<QString>& workId) {
    return workId && (*workId == story::ModelEssayBundledEdition::kChineseWorkId ||
                      *workId == story::ModelEssayBundledEdition::kEnglishWorkId);
}

}  // namespace

QString libraryRemoteCover(const LibraryWorkCoverInputs& inputs) {
    return inputs.remoteCoverUrl ? inputs.remoteCoverUrl->trimmed() : QString();
}

QString libraryStoredCoverSource(const LibraryWorkCoverInputs& inputs) {
    const QString remote = libraryRemoteCover(inputs);
    return remote.isEmpty() ? inputs.coverUri.trimmed() : remote;
}

QString libraryCoverRefreshKey(const LibraryWorkCoverInputs& inputs) {
    // The bars keep the two fields apart, so an address that moves from one to the other changes
    // the key: a remote "a" gives "|a|", a local "a" gives "||a".
    return u'|' + inputs.remoteCoverUrl.value_or(QString()) + u'|' + inputs.coverUri.trimmed();
}

LibraryCoverSource libraryCoverSource(const LibraryCoverServices& services, const LibraryWorkCoverInputs& inputs) {
    if (!hasStoredCoverMetadata(inputs)) return LibraryCoverSource::fallback;
    // Storage is used when there is a repository, a work id and cover storage. Failing that, an
    // address starting with "http", which takes in https, goes to the network, and a work with
    // just a local URI gets the fallback.
    if (services.repository && inputs.workId && services.repository->hasCoverStorage()) {
        return LibraryCoverSource::stored;
    }
    return libraryRemoteCover(inputs).startsWith(u"http") ? LibraryCoverSource::network : LibraryCoverSource::fallback;
}

// Decoded off the event loop, so a list of covers never stalls it.
QCoro::Task<QImage> readLibraryStoredCover(std::shared_ptr<story::StoryWorkspaceRepository> repository,
                                           QString workId) {
    QImage picture;
    try {
        QCoro::Task<std::optional<QByteArray>> reading = repository->readWorkCoverThumbnailBytes(workId);
        const std::optional<QByteArray> bytes = co_await reading;
        if (bytes && !bytes->isEmpty()) {
            // The lambda holds its own handle on the bytes, so they live as long as the decoding.
            // QImage may be built on a worker thread, which QPixmap may not.
            QFuture<QImage> decoding = runOnThreadPool<QImage>([bytes = *bytes] { return QImage::fromData(bytes); });
            picture = co_await decoding;
        }
    } catch (const std::exception&) {
        // An unreadable thumbnail shows the next source, as a missing one does.
        picture = QImage();
    }
    co_return picture;
}

QCoro::Task<QImage> loadLibraryNetworkCover(std::shared_ptr<images::ImageLoader> loader, QString url) {
    QImage picture;
    try {
        QCoro::Task<QImage> loading = loader->load(url);
        picture = co_await loading;
    } catch (const std::exception&) {
        picture = QImage();
    }
    co_return picture;
}

QImage librarySampleCover(const LibraryCoverServices& services, const std::optional<QString>& workId) {
    if (!isSampleNovelWork(workId)) return {};
    static QHash<QString, QImage> pictures;
    const QString path = QDir(services.assetFolder).filePath(QStringLiteral("model_essays/cover.png"));
    auto found = pictures.find(path);
    if (found == pictures.end()) {
        // A missing file is remembered as a null image too, so the disk is not tried again for
        // that path. The table has no lock, so calls belong on one thread.
        found = pictures.insert(path, services.assetFolder.isEmpty() ? QImage() : QImage(path));
    }
    return *found;
}

QPixmap libraryCoverCovering(const QImage& picture, const QSize& target) {
    // The scaled picture covers the target in both directions and one of them may stick out. A 100
    // by 200 picture for a 100 by 150 target stays as it is and loses 25 rows at the top and 25 at
    // the bottom.
    const QImage covering = picture.scaled(target, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    const QRect crop((covering.width() - target.width()) / 2, (covering.height() - target.height()) / 2,
                     target.width(), target.height());
    return QPixmap::fromImage(covering.copy(crop));
}

void paintLibraryGenreTile(QPainter& painter, const QRect& box, NouvraGenre genre) {
    const QColor colour = genreFallbackColour(genre);
    QColor faded = colour;
    faded.setAlphaF(0.6);
    QLinearGradient gradient(box.topLeft(), box.bottomRight());
    gradient.setColorAt(0, colour);
    gradient.setColorAt(1, faded);
    painter.fillRect(box, gradient);
    // A tenth of the width but at least 6: a 200 pixel box gets 20, a 40 pixel box gets 6.
    const int margin = std::max(6, box.width() / 10);
    const QIcon icon = appearance::AppIcon::icon(genreFallbackGlyph(genre), Qt::white, kCoverFallbackIconSide);
    // QRect::bottom() is one less than top plus height, so the 1 restores the true edge before the
    // margin and the icon are taken off.
    icon.paint(&painter, QRect(box.left() + margin, box.bottom() + 1 - margin - kCoverFallbackIconSide,
                               kCoverFallbackIconSide, kCoverFallbackIconSide));
}

}  // namespace quillory::library
