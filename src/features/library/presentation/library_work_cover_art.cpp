/*
 * Reads and paints covers for a list that draws its cards without a widget for each cover.
 * loadPicture() tries the card's source, then the server address of a stored cover, then the
 * sample picture. paint() scales the picture it is given, or draws the genre tile, and keeps that
 * face in faces_ before the frame is painted around it. Both get a card's inputs from inputsOf_,
 * while settings_ holds the frame's settings until reloadSettings() finds others.
 */
#include "features/library/presentation/library_work_cover_art.h"

#include "features/cover/presentation/cover_display.h"
#include "features/library/presentation/library_cover_pictures.h"
#include "features/story/domain/nouvra_work.h"
#include "platform/preferences/preference_store.h"
#include "shared/images/image_loader.h"

#include <QPaintEngine>
#include <QPainter>

#include <cmath>

namespace quillory::library {
namespace {

// A long list scrolled end to end draws many faces; keep the last few hundred.
constexpr qsizetype kKeptFaces = 400;

cover::CoverDisplaySettings settingsOf(const LibraryCoverServices& services) {
    return services.coverPreferences != nullptr ? cover::CoverDisplaySettings::load(*services.coverPreferences)
                                                : cover::CoverDisplaySettings{};
}

}  // namespace

LibraryWorkCoverArt::LibraryWorkCoverArt(LibraryCoverServices services, InputsOf inputsOf)
    : services_(std::move(services)), inputsOf_(std::move(inputsOf)), settings_(settingsOf(services_)) {}

LibraryWorkCoverArt::InputsOf LibraryWorkCoverArt::ofWorks(std::function<const NouvraWork*(const QString& workId)> workOf) {
    return [workOf = std::move(workOf)](const cards::WorkCardData& card) {
        const NouvraWork* work = workOf ? workOf(card.id) : nullptr;
        // An unknown work keeps the default genre and has no cover address. The work pointer is
        // used only during this call.
        if (work == nullptr) return LibraryWorkCoverInputs{.workId = card.id};
        return LibraryWorkCoverInputs::of(*work, nouvraGenreFromStorage(work->genre));
    };
}

bool LibraryWorkCoverArt::reloadSettings() {
    const cover::CoverDisplaySettings settings = settingsOf(services_);
    if (settings == settings_) return false;
    // faces_ can stay as it is, since its pixmaps are kept without the frame.
    settings_ = settings;
    return true;
}

QString LibraryWorkCoverArt::pictureKey(const cards::WorkCardData& card) const {
    // The id in front tells works apart whose refresh keys are equal.
    return card.id + libraryCoverRefreshKey(inputsOf_(card));
}

QCoro::Task<std::optional<QImage>> LibraryWorkCoverArt::loadPicture(cards::WorkCardData card) {
    // Everything read of the list is taken before the first wait.
    const LibraryWorkCoverInputs inputs = inputsOf_(card);
    // The copy shares ownership of the repository and the loader across the waits, and no line
    // after it touches a member.
    const LibraryCoverServices services = services_;
    const LibraryCoverSource source = libraryCoverSource(services, inputs);
    QImage picture;
    if (source == LibraryCoverSource::stored) {
        QCoro::Task<QImage> reading = readLibraryStoredCover(services.repository, *inputs.workId);
        picture = co_await reading;
    }
    // A stored cover without its thumbnail falls back to its picture on the server.
    QString address;
    if (source == LibraryCoverSource::network) {
        address = libraryRemoteCover(inputs);
    } else if (source == LibraryCoverSource::stored && picture.isNull()) {
        address = libraryStoredCoverSource(inputs);
    }
    // With the fallback source the address is still empty, so this step is passed over.
    if (picture.isNull() && address.startsWith(u"http") && services.imageLoader) {
        if (const std::optional<QImage> cached = services.imageLoader->cached(address)) {
            picture = *cached;
        } else {
            QCoro::Task<QImage> loading = loadLibraryNetworkCover(services.imageLoader, address);
            picture = co_await loading;
        }
    }
    if (picture.isNull()) picture = librarySampleCover(services, inputs.workId);
    // paint() draws the genre tile for a card that has no picture and is not loading.
    if (picture.isNull()) co_return std::nullopt;
    co_return picture;
}

void LibraryWorkCoverArt::paint(QPainter& painter, const QRect& box, const cards::WorkCardData& card,
                                const QImage* picture, bool loading) {
    // The engine's device: a grab at twice the density paints a widget redirected into its pixmap.
    const qreal ratio = painter.paintEngine()->paintDevice()->devicePixelRatioF();
    const QSize pixels(int(std::ceil(box.width() * ratio)), int(std::ceil(box.height() * ratio)));
    // While its picture is read a cover shows nothing under its frame.
    const LibraryWorkCoverInputs inputs = inputsOf_(card);
    // The cache key changes with the image's data, so a new picture never finds an old face. Genre
    // tiles carry no card id and are shared by all cards of the same genre, size and density.
    const QString face = picture != nullptr ? QStringLiteral("picture %1").arg(picture->cacheKey())
                         : loading          ? QStringLiteral("nothing")
                                            : QStringLiteral("genre %1").arg(int(inputs.genre));
    const QString key = QStringLiteral("%1 %2x%3@%4").arg(face).arg(pixels.width()).arg(pixels.height()).arg(ratio);
    auto found = faces_.constFind(key);
    if (found == faces_.cend()) {
        QPixmap drawn = picture != nullptr ? libraryCoverCovering(*picture, pixels) : QPixmap(pixels);
        drawn.setDevicePixelRatio(ratio);
        if (picture == nullptr) {
            drawn.fill(Qt::transparent);
            if (!loading) {
                QPainter tile(&drawn);
                // Drawn in logical units, which works because the pixmap got its ratio before the
                // painter was opened.
                paintLibraryGenreTile(tile, QRect(QPoint(), box.size()), inputs.genre);
            }
        }
        // Everything is dropped at once, and before the insert, so that found points to an entry
        // that is still there.
        if (faces_.size() >= kKeptFaces) faces_.clear();
        found = faces_.insert(key, drawn);
    }
    cover::CoverDisplay::paintFramed(painter, QRectF(box), settings_, *found, QPointF(), ratio);
}

}  // namespace quillory::library
