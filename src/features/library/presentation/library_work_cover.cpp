/*
 * Shows one work's cover and wraps it in a widget with hover, cursor, badge and tap.
 * LibraryWorkCover turns its inputs into a source, apply() starts that source, and the outcome
 * goes through showPicture() to the canvas, which draws it inside the frame of display_. Reads are
 * coroutines, and generation_ is raised at each new start so that a late result is dropped. A
 * stored read without a picture goes on to the server if it has an http address, otherwise to the
 * fallback. CoverWithHoverEdit adds the pointer handling on top and makes its badge when first
 * needed.
 */
#include "features/library/presentation/library_work_cover.h"

#include "core/spawn_logged.h"
#include "features/cover/presentation/cover_display.h"
#include "features/library/presentation/library_cover_pictures.h"
#include "features/story/domain/nouvra_work.h"
#include "shared/appearance/app_icon.h"
#include "shared/images/image_loader.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <cmath>

namespace quillory::library {

// Draws what the cover shows: a picture scaled to cover the area, the genre
// tile or nothing.
class LibraryCoverCanvas final : public QWidget {
public:
    explicit LibraryCoverCanvas(QWidget* parent) : QWidget(parent) {
        // The canvas paints nothing in the nothing view, so Qt must not assume that it fills its
        // own area.
        setAttribute(Qt::WA_OpaquePaintEvent, false);
    }

    // LibraryWorkCover reads these directly but changes them through show(); a picture set alone
    // would leave the old scaled pixmap in use.
    LibraryCoverView view = LibraryCoverView::nothing;
    QImage picture;
    NouvraGenre genre = NouvraGenre::LongNovel;

    // Hides QWidget::show() for calls made through this type.
    void show(LibraryCoverView shown, QImage image, NouvraGenre tileGenre) {
        view = shown;
        picture = std::move(image);
        genre = tileGenre;
        // The size check in drawCovering() cannot notice a new picture of the same size, so the
        // scaled copy is dropped here.
        scaled_ = QPixmap();
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (view == LibraryCoverView::nothing) return;
        QPainter painter(this);
        // The picture decides, not the view: stored, network and sample pictures are drawn alike,
        // and the tile needs a null picture.
        if (!picture.isNull()) {
            drawCovering(painter);
            return;
        }
        paintLibraryGenreTile(painter, rect(), genre);
    }

private:
    // Scaled once per size, so a list of covers repaints cheaply.
    void drawCovering(QPainter& painter) {
        const qreal ratio = devicePixelRatioF();
        // Counted in device pixels and rounded up so that no edge stays bare: 85 wide at a ratio
        // of 1.25 is 106.25, so 107.
        const QSize target(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio)));
        if (scaled_.isNull() || scaled_.size() != target) scaled_ = libraryCoverCovering(picture, target);
        // Lets the painter draw the pixmap at its logical size; 168 pixels at a ratio of 2 take up
        // 84.
        scaled_.setDevicePixelRatio(ratio);
        painter.drawPixmap(0, 0, scaled_);
    }

    QPixmap scaled_;
};

LibraryWorkCoverInputs LibraryWorkCoverInputs::of(const NouvraWork& work, NouvraGenre genre) {
    return {genre, work.id, work.coverUri, work.remoteCoverUrl};
}

// Members are initialised in the header's order, so services_ and canvas_ must stay declared
// before display_, which is built from both.
LibraryWorkCover::LibraryWorkCover(LibraryCoverServices services, LibraryWorkCoverInputs inputs, QWidget* parent)
    : QWidget(parent), services_(std::move(services)), inputs_(std::move(inputs)),
      canvas_(new LibraryCoverCanvas(nullptr)),
      display_(new cover::CoverDisplay(canvas_, services_.coverPreferences, this)) {
    source_ = sourceFor(inputs_);
    refreshKey_ = libraryCoverRefreshKey(inputs_);
    // A viewChanged() emitted in here reaches nobody, as nothing can be connected yet; an owner
    // asks view() for the first state.
    apply();
}

LibraryWorkCover::~LibraryWorkCover() = default;

QSize LibraryWorkCover::sizeHint() const { return display_->sizeHint(); }

void LibraryWorkCover::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    display_->setGeometry(rect());
}

LibraryCoverSource LibraryWorkCover::sourceFor(const LibraryWorkCoverInputs& inputs) const {
    return libraryCoverSource(services_, inputs);
}

// Does as little as the change allows. A work whose cover is stored before and after is read again
// only for a new refresh key; another work or source starts over through apply().
void LibraryWorkCover::setInputs(LibraryWorkCoverInputs inputs) {
    if (inputs == inputs_) return;
    const LibraryCoverSource next = sourceFor(inputs);
    const QString nextKey = libraryCoverRefreshKey(inputs);
    // These comparisons need the old inputs, so they come before inputs_ is replaced.
    const bool sameWork = inputs.workId == inputs_.workId;
    const bool genreChanged = inputs.genre != inputs_.genre;
    const bool keyChanged = nextKey != refreshKey_;
    const bool stayedStored = next == LibraryCoverSource::stored && source_ == LibraryCoverSource::stored;
    inputs_ = std::move(inputs);
    refreshKey_ = nextKey;
    if (stayedStored && sameWork) {
        if (keyChanged) {
            // Not apply(), which would clear lastStored_ and blank the cover during the read.
            readThumbnail();
        } else if (genreChanged && canvas_->view == LibraryCoverView::fallbackTile) {
            // The genre shows only on the tile. A read still under way needs nothing here, as its
            // fallback takes the genre from inputs_.
            showFallback();
        }
        return;
    }
    source_ = next;
    apply();
}

void LibraryWorkCover::setRepository(std::shared_ptr<story::StoryWorkspaceRepository> repository) {
    if (repository == services_.repository) return;
    services_.repository = std::move(repository);
    // The source depends on the services as well as the inputs; the refresh key comes from the
    // inputs alone and stays.
    source_ = sourceFor(inputs_);
    apply();
}

void LibraryWorkCover::apply() {
    // Cleared first, because readThumbnail() shows lastStored_ at once.
    lastStored_ = QImage();
    switch (source_) {
        case LibraryCoverSource::fallback:
            // No read starts here, so the count is raised by hand; otherwise an earlier read could
            // still replace the fallback. The other two branches raise it themselves.
            ++generation_;
            showFallback();
            return;
        case LibraryCoverSource::stored:
            readThumbnail();
            return;
        case LibraryCoverSource::network:
            loadNetwork(libraryRemoteCover(inputs_));
            return;
    }
}

LibraryCoverView LibraryWorkCover::view() const { return canvas_->view; }

QImage LibraryWorkCover::shownPicture() const { return canvas_->picture; }

void LibraryWorkCover::showFallback() {
    const QImage sample = librarySampleCover(services_, inputs_.workId);
    if (!sample.isNull()) {
        showPicture(LibraryCoverView::samplePicture, sample);
        return;
    }
    showPicture(LibraryCoverView::fallbackTile, QImage());
}

void LibraryWorkCover::showPicture(LibraryCoverView view, const QImage& picture) {
    canvas_->show(view, picture, inputs_.genre);
    // Sent after the canvas is set, so a slot that asks view() or shownPicture() gets the new
    // state.
    Q_EMIT viewChanged();
}

namespace {

QCoro::Task<void> readLibraryCoverThumbnail(QPointer<LibraryWorkCover> cover,
                                            std::shared_ptr<story::StoryWorkspaceRepository> repository,
                                            QString workId, std::function<void(QImage)> done) {
    QCoro::Task<QImage> reading = readLibraryStoredCover(std::move(repository), std::move(workId));
    QImage picture = co_await reading;
    // done holds a bare pointer to the cover, so it may run only while the cover exists.
    if (cover) done(std::move(picture));
}

QCoro::Task<void> loadLibraryCoverPicture(QPointer<LibraryWorkCover> cover,
                                          std::shared_ptr<images::ImageLoader> loader, QString url,
                                          std::function<void(QImage)> done) {
    QCoro::Task<QImage> loading = loadLibraryNetworkCover(std::move(loader), std::move(url));
    QImage picture = co_await loading;
    if (cover) done(std::move(picture));
}

}  // namespace

void LibraryWorkCover::readThumbnail() {
    // The first read gets 1 and a second one 2; when the first ends, 1 is not 2 and its picture is
    // ignored.
    const quint64 generation = ++generation_;
    const QString source = libraryStoredCoverSource(inputs_);
    // While it is read: the last thumbnail of this work, or nothing.
    showPicture(lastStored_.isNull() ? LibraryCoverView::nothing : LibraryCoverView::storedPicture, lastStored_);
    const QPointer<LibraryWorkCover> self(this);
    auto done = [this, generation, source](QImage picture) {
        if (generation != generation_) return;
        if (!picture.isNull()) {
            lastStored_ = picture;
            showPicture(LibraryCoverView::storedPicture, picture);
        } else if (source.startsWith(u"http")) {
            // Also matches https. The address was captured with this read, and loadNetwork()
            // raises the generation again.
            loadNetwork(source);
        } else {
            showFallback();
        }
    };
    // Dereferencing workId relies on libraryCoverSource() giving stored only for inputs that have
    // an id.
    spawnLogged(readLibraryCoverThumbnail(self, services_.repository, *inputs_.workId, std::move(done)),
                QStringLiteral("[LibraryWorkCover] thumbnail read failed: "));
}

void LibraryWorkCover::loadNetwork(const QString& url) {
    // Raised before the early returns too, so an older read cannot overwrite a cached picture or
    // the fallback.
    const quint64 generation = ++generation_;
    if (!services_.imageLoader) {
        showFallback();
        return;
    }
    // A cached picture is shown at once, without the empty state in between.
    if (const std::optional<QImage> cached = services_.imageLoader->cached(url)) {
        showPicture(LibraryCoverView::networkPicture, *cached);
        return;
    }
    showPicture(LibraryCoverView::nothing, QImage());
    const QPointer<LibraryWorkCover> self(this);
    auto done = [this, generation](QImage picture) {
        if (generation != generation_) return;
        if (picture.isNull()) {
            showFallback();
        } else {
            showPicture(LibraryCoverView::networkPicture, picture);
        }
    };
    spawnLogged(loadLibraryCoverPicture(self, services_.imageLoader, url, std::move(done)),
                QStringLiteral("[LibraryWorkCover] picture load failed: "));
}

// ---- the cover with hover and badge

namespace {

// A round dark disc with the lock or the pencil.
class LibraryCoverEditBadge final : public QWidget {
public:
    LibraryCoverEditBadge(bool locked, QWidget* parent) : QWidget(parent), locked_(locked) {
        setObjectName(QStringLiteral("library-cover-edit-badge"));
        // Lets clicks and hovering pass through the badge to the cover.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 140));
        painter.drawEllipse(rect());
        // Five ninths of the disc: 33 gives 18. The lower bound of 12 acts only on discs under 22
        // pixels.
        const int side = std::max(12, width() * 5 / 9);
        const QIcon icon = appearance::AppIcon::icon(
            locked_ ? appearance::AppIconRole::lock : appearance::AppIconRole::pencil, Qt::white, side);
        icon.paint(&painter, QRect((width() - side) / 2, (height() - side) / 2, side, side));
    }

private:
    bool locked_;
};

}  // namespace

CoverWithHoverEdit::CoverWithHoverEdit(LibraryCoverServices services, LibraryWorkCoverInputs inputs,
                                       Options options, QWidget* parent)
    : QWidget(parent), options_(std::move(options)),
      cover_(new LibraryWorkCover(std::move(services), std::move(inputs), this)) {
    setFixedSize(sizeHint());
    cover_->setGeometry(rect());
    // With both an action and a lock the hand wins, though the badge still shows the lock.
    if (options_.onTap) {
        setCursor(Qt::PointingHandCursor);
    } else if (options_.coverLocked) {
        setCursor(Qt::ForbiddenCursor);
    } else {
        setCursor(Qt::ArrowCursor);
    }
    updateBadge();
}

QSize CoverWithHoverEdit::sizeHint() const {
    // A width of 84 gives a height of 112, and 100 gives 133.
    return {options_.coverWidth, int(std::lround(options_.coverWidth * 4.0 / 3.0))};
}

// Asks for the badge's own state; isVisible() would also be false while a parent is not shown.
bool CoverWithHoverEdit::badgeShown() const { return badge_ != nullptr && !badge_->isHidden(); }

void CoverWithHoverEdit::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    setHovered(true);
}

void CoverWithHoverEdit::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    setHovered(false);
}

void CoverWithHoverEdit::mousePressEvent(QMouseEvent* event) {
    // Taken only with an action; otherwise the card under the cover gets the click.
    event->setAccepted(options_.onTap && event->button() == Qt::LeftButton);
}

// A release outside the cover cancels the tap. The accepted press makes Qt send the release here
// even then.
void CoverWithHoverEdit::mouseReleaseEvent(QMouseEvent* event) {
    if (!options_.onTap || event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) {
        event->ignore();
        return;
    }
    event->accept();
    options_.onTap();
}

void CoverWithHoverEdit::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    cover_->setGeometry(rect());
    updateBadge();
}

void CoverWithHoverEdit::setHovered(bool hovered) {
    if (hovered_ == hovered) return;
    hovered_ = hovered;
    updateBadge();
    update();
}

void CoverWithHoverEdit::updateBadge() {
    const bool shown =
        (options_.alwaysShowEditBadge || hovered_) && (static_cast<bool>(options_.onTap) || options_.coverLocked);
    // Made when first shown: most covers of a list are never hovered.
    if (badge_ == nullptr) {
        if (!shown) return;
        badge_ = new LibraryCoverEditBadge(options_.coverLocked, this);
    }
    // Two fifths of the width, kept between 28 and 40: 84 gives 33, 60 gives 28 and 120 gives 40.
    const int side = std::clamp(width() * 2 / 5, 28, 40);
    badge_->setGeometry((width() - side) / 2, (height() - side) / 2, side, side);
    // A child made after its parent was shown stays hidden until it is shown itself.
    badge_->setVisible(shown);
    badge_->raise();
}

}  // namespace quillory::library

#include "moc_library_work_cover.cpp"
