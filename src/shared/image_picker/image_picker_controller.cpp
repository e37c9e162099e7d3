/*
 * Runs paged photo searches against one of two services and turns a chosen photo into a stored
 * file for the owner's callback. search(), loadMore() and setFilter() lead to run(), which asks
 * the client for one page, appends the converted hits and moves page_ on. State changes are
 * announced with changed(), which carries no data, so a listener reads the getters again. run()
 * and pick() hold a QPointer to the controller and touch its members after a wait only through it,
 * because the controller may be deleted meanwhile.
 */
#include "shared/image_picker/image_picker_controller.h"

#include "l10n/localized_text.h"
#include "core/text.h"

#include <QPointer>

namespace quillory::image_picker {

using platform::PhotoProvider;
using platform::PhotoSearchError;

SharedOnlinePicture pictureFromHit(PhotoProvider provider, const platform::OnlinePhotoHit& hit) {
    SharedOnlinePicture picture;
    picture.imageUrl = hit.imageUrl;
    picture.thumbnailUrl = hit.thumbnailUrl;
    picture.pageLink = hit.pageLink;
    const QString user = hit.authorName.value_or(l10n::textOf(QStringLiteral("coverWorkUnknownAuthor")));
    if (provider == PhotoProvider::Unsplash) {
        picture.credit = hit.hasAuthorRecord
                             ? l10n::textOf(QStringLiteral("coverWorkUnsplashCredit"), {{QStringLiteral("user"), user}})
                             : l10n::textOf(QStringLiteral("coverWorkUnsplashName"));
    } else {
        picture.credit = l10n::textOf(QStringLiteral("coverWorkPixabayCredit"), {{QStringLiteral("user"), user}});
        // An absent link becomes an empty string here but stays absent for Unsplash, so a receiver
        // can meet both forms.
        picture.pageLink = hit.pageLink.value_or(QString());
    }
    return picture;
}

ImagePickerController::ImagePickerController(platform::OnlinePhotoSearchClient& client, PickedFn onPicked,
                                             PersistFn persist, QString initialSource, QObject* parent)
    : QObject(parent),
      client_(client),
      onPicked_(std::move(onPicked)),
      persist_(std::move(persist)),
      filter_(std::move(initialSource)) {}

PhotoProvider ImagePickerController::provider() const {
    // kPreset falls to Unsplash too, so setFilter() and loadMore() test for it before they run a
    // query.
    return filter_ == kPixabay ? PhotoProvider::Pixabay : PhotoProvider::Unsplash;
}

void ImagePickerController::setSearchText(QString text) { searchText_ = std::move(text); }

void ImagePickerController::setFilter(const QString& filter) {
    filter_ = filter;
    // Bumped here as well as in run(), because the preset tab starts no search and a reply still
    // under way must be dropped all the same.
    ++generation_;
    results_.clear();
    errorText_.reset();
    // The overtaken reply returns before it resets this flag, so it has to be cleared here.
    loading_ = false;
    hasMore_ = false;
    page_ = 1;
    Q_EMIT changed();
    if (filter_ != kPreset && !lastQuery_.isEmpty()) {
        run(lastQuery_, false);
    }
}

QCoro::Task<> ImagePickerController::search() {
    const QString query = text::trimmed(searchText_);
    // A blank field leaves the results and the last query as they were.
    if (query.isEmpty()) {
        co_return;
    }
    co_await run(query, false);
}

QCoro::Task<> ImagePickerController::loadMore() {
    if (!hasMore_ || loading_ || lastQuery_.isEmpty() || filter_ == kPreset) {
        co_return;
    }
    const QString query = lastQuery_;
    co_await run(query, true);
}

QCoro::Task<> ImagePickerController::run(QString query, bool more) {
    QPointer<ImagePickerController> self(this);
    if (!more) {
        ++generation_;
        page_ = 1;
        results_.clear();
        hasMore_ = false;
    }
    // Taken before the wait and compared after it. If a search runs as 1, a tab change makes it 2
    // and the search it starts 3, so the reply holding 1 is dropped.
    const quint64 generation = generation_;
    const PhotoProvider provider = this->provider();
    // Set before the configuration check, so a query refused for a missing key is still repeated
    // when the tab changes.
    lastQuery_ = query;
    errorText_.reset();
    if (!client_.isConfigured(provider)) {
        loading_ = false;
        errorText_ = l10n::textOf(QStringLiteral("coverWorkSearchKeyMissing"),
                                  {{QStringLiteral("provider"), platform::photoProviderName(provider)}});
        Q_EMIT changed();
        co_return;
    }
    loading_ = true;
    Q_EMIT changed();
    const int page = page_;
    platform::OnlinePhotoPage reply;
    std::optional<QString> failure;
    try {
        reply = co_await client_.search(provider, query, page);
    } catch (const PhotoSearchError& error) {
        const QString providerName = platform::photoProviderName(provider);
        failure = error.kind() == PhotoSearchError::Kind::ProviderRefused
                      ? l10n::textOf(QStringLiteral("coverWorkSearchProviderFailed"),
                                     {{QStringLiteral("provider"), providerName},
                                      {QStringLiteral("statusCode"), QString::number(error.statusCode())}})
                      : l10n::textOf(QStringLiteral("coverWorkSearchNetworkError"),
                                     {{QStringLiteral("error"), error.message()}});
    }
    // The null test must come first, as the generation can only be read from a living controller.
    if (!self || self->generation_ != generation) {
        co_return;
    }
    self->loading_ = false;
    if (failure) {
        self->errorText_ = failure;
        Q_EMIT self->changed();
        co_return;
    }
    // An empty page ends the paging whatever the total says.
    self->hasMore_ =
        !reply.hits.isEmpty() && self->results_.size() + reply.hits.size() < reply.total;
    // hasMore_ was worked out before these appends: 20 shown plus 20 new of 45 leaves more, 40
    // plus 5 does not.
    for (const platform::OnlinePhotoHit& hit : reply.hits) {
        self->results_ << pictureFromHit(provider, hit);
    }
    // Moves on only after a success, so a failed page is asked for again by the next loadMore().
    self->page_ = page + 1;
    Q_EMIT self->changed();
}

QCoro::Task<> ImagePickerController::pick(SharedOnlinePicture picture) {
    QPointer<ImagePickerController> self(this);
    // Stops a second tap on the same photo; a different photo may start while this one loads.
    if (downloadingUrl_ == picture.imageUrl) {
        co_return;
    }
    downloadingUrl_ = picture.imageUrl;
    Q_EMIT changed();
    std::optional<QString> path;
    bool failed = false;
    try {
        QByteArray bytes = co_await client_.downloadPicture(picture.imageUrl);
        if (self) {
            // A local copy keeps the callable and its captures alive while its task is suspended,
            // even if the controller goes away.
            PersistFn persist = self->persist_;
            QString mime = QStringLiteral("image/jpeg");
            path = co_await persist(std::move(bytes), std::move(mime));
        }
    } catch (const std::exception&) {
        failed = true;
    }
    if (!self) {
        co_return;
    }
    if (failed) {
        Q_EMIT self->snackBar(l10n::textOf(QStringLiteral("coverWorkDownloadImageFailed")));
    } else if (path) {
        self->lastCredit_ = picture.credit;
        self->onPicked_(*path, picture.credit, picture.pageLink);
    }
    // A later pick may have put its own address here, and that mark must stay until its own
    // download ends.
    if (self->downloadingUrl_ == picture.imageUrl) {
        self->downloadingUrl_.reset();
    }
    Q_EMIT self->changed();
}

void ImagePickerController::pickPreset(const QString& previewAssetPath) {
    onPicked_(previewAssetPath, std::nullopt, std::nullopt);
}

}  // namespace quillory::image_picker

#include "moc_image_picker_controller.cpp"
