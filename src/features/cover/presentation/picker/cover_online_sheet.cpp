/*
 * Searches an online photo service, shows the hits as tiles and sends the chosen photo through the
 * caller's uploader. All that is visible follows from one state record: the coroutines change it
 * and then call showBody, which picks the spinner, the text or the grid. Hits become tiles in
 * rebuildTiles, and each tile starts its own thumbnail load and, when tapped, a download. Any of
 * these can outlive the sheet, so they hold weak pointers and local copies of the services, and
 * test the pointer before touching a member after a wait. A finished upload is announced by the
 * chosen signal, on which the surrounding panel closes with the address.
 */
#include "features/cover/presentation/picker/cover_online_sheet.h"

#include "core/text.h"
#include "core/uncaught_failure.h"
#include "l10n/localized_text.h"
#include "shared/controls/app_busy_indicator.h"
#include "shared/image_picker/picker_grid.h"
#include "shared/image_picker/picker_image_cell.h"
#include "shared/images/image_loader.h"
#include "shell/app_sheet.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace quillory::cover {

namespace {

const QString kOnlineFailureTag = QStringLiteral("cover-online-sheet");
constexpr int kOnlineColumns = 2;
constexpr int kOnlineGap = 8;
// Height for a width of 1: a tile 200 pixels wide is 150 high.
constexpr double kOnlineTileHeightPerWidth = 3.0 / 4.0;
constexpr int kOnlineProviderButtonHeight = 48;

// Any name other than "pixabay" counts as Unsplash, so a new provider needs its own case here as
// well as a menu entry.
platform::PhotoProvider onlineProviderOf(const QString& name) {
    return name == u"pixabay" ? platform::PhotoProvider::Pixabay : platform::PhotoProvider::Unsplash;
}

QString onlineProviderLabel(const QString& name) { return platform::photoProviderName(onlineProviderOf(name)); }

}  // namespace

CoverOnlineSheet::CoverOnlineSheet(CoverUploader uploader, CoverOnlineServices services, QWidget* parent)
    : QWidget(parent), uploader_(std::move(uploader)), services_(std::move(services)) {
    setObjectName(QStringLiteral("cover-online-sheet"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 0, 20, 16);
    column->setSpacing(10);
    auto* title = new QLabel(l10n::textOf(QStringLiteral("communityHeaderBackgroundOnline")), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    column->addWidget(title);
    auto* hint = new QLabel(l10n::textOf(QStringLiteral("communityHeaderBackgroundOnlineHint")), this);
    hint->setWordWrap(true);
    column->addWidget(hint);

    auto* row = new QHBoxLayout;
    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("cover-online-search"));
    search_->setPlaceholderText(l10n::textOf(QStringLiteral("communityHeaderBackgroundSearchHint")));
    search_->setClearButtonEnabled(true);
    QAction* searchAction = search_->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                               QLineEdit::TrailingPosition);
    searchAction->setObjectName(QStringLiteral("cover-online-search-button"));
    // The text is read when the search is submitted, not when it is typed. An empty field still
    // searches, with an empty query.
    const auto submit = [this] { spawnReported(load(text::trimmed(search_->text())), kOnlineFailureTag); };
    connect(search_, &QLineEdit::returnPressed, this, submit);
    connect(searchAction, &QAction::triggered, this, submit);
    row->addWidget(search_, 1);
    providerButton_ = new QToolButton(this);
    providerButton_->setObjectName(QStringLiteral("cover-online-provider"));
    providerButton_->setToolTip(l10n::textOf(QStringLiteral("communityHeaderBackgroundOnline")));
    providerButton_->setFixedHeight(kOnlineProviderButtonHeight);
    providerButton_->setPopupMode(QToolButton::InstantPopup);
    providerButton_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto* menu = new QMenu(providerButton_);
    menu->setObjectName(QStringLiteral("cover-online-provider-menu"));
    for (const QString& name : {QStringLiteral("unsplash"), QStringLiteral("pixabay")}) {
        QAction* entry = menu->addAction(onlineProviderLabel(name));
        // The provider's name must stay at the end of the object name, because the check marks are
        // worked out from that ending.
        entry->setObjectName(QStringLiteral("cover-online-provider-") + name);
        entry->setCheckable(true);
        connect(entry, &QAction::triggered, this, [this, name] { selectProvider(name); });
    }
    // Triggering a checkable action flips its mark, even when the provider stays the same. Setting
    // all the marks from the state before each opening keeps just the current provider checked.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        for (QAction* entry : menu->actions()) {
            entry->setChecked(entry->objectName().endsWith(state_.provider));
        }
    });
    providerButton_->setMenu(menu);
    row->addWidget(providerButton_);
    column->addLayout(row);

    // The pages are added in the order spinner, text, grid; showBody reaches the grid by its index
    // 2, so a page put before it would break that.
    body_ = new QStackedWidget(this);
    spinnerPage_ = new QWidget(body_);
    auto* spinnerColumn = new QVBoxLayout(spinnerPage_);
    spinnerColumn->addWidget(new controls::AppBusyIndicator(28, spinnerPage_), 0, Qt::AlignCenter);
    body_->addWidget(spinnerPage_);
    bodyText_ = new QLabel(body_);
    bodyText_->setObjectName(QStringLiteral("cover-online-body-text"));
    bodyText_->setAlignment(Qt::AlignCenter);
    bodyText_->setWordWrap(true);
    body_->addWidget(bodyText_);
    auto* scroller = new QScrollArea(body_);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_ = new image_picker::PickerGrid(kOnlineColumns, kOnlineGap, kOnlineTileHeightPerWidth);
    grid_->setObjectName(QStringLiteral("cover-online-grid"));
    // The grid was made without a parent; the scroll area takes ownership of it here.
    scroller->setWidget(grid_);
    body_->addWidget(scroller);
    column->addWidget(body_, 1);
    showBody();
    // The first search runs with an empty query, so the sheet opens with pictures before anything
    // is typed.
    spawnReported(load(), kOnlineFailureTag);
}

QList<image_picker::PickerImageCell*> CoverOnlineSheet::tiles() const {
    QList<image_picker::PickerImageCell*> shown;
    // The cast holds because rebuildTiles is the one place that adds cells, and it adds only image
    // cells.
    for (QWidget* cell : grid_->cells()) shown << static_cast<image_picker::PickerImageCell*>(cell);
    return shown;
}

// Pictures come first: while there are some the grid stays, even during a search or after a failed
// one. With none, a running search shows the spinner, and otherwise the text page tells the error
// or that nothing was found.
void CoverOnlineSheet::showBody() {
    providerButton_->setText(onlineProviderLabel(state_.provider) + QStringLiteral(" ▾"));
    if (state_.pictures.empty()) {
        if (state_.loading) {
            body_->setCurrentWidget(spinnerPage_);
            return;
        }
        bodyText_->setText(state_.error ? *state_.error
                                        : l10n::textOf(QStringLiteral("communityHeaderBackgroundOnlineEmpty")));
        body_->setCurrentWidget(bodyText_);
        return;
    }
    body_->setCurrentIndex(2);
    const QList<image_picker::PickerImageCell*> cells = tiles();
    // Tiles and pictures are matched by position, so rebuildTiles has to run after each change of
    // the list and before this. The double bound keeps the index inside both.
    for (int i = 0; i < cells.size() && i < int(state_.pictures.size()); ++i) {
        // An empty optional equals no string, so with no download running every tile becomes idle.
        cells[i]->setBusy(state_.downloading == state_.pictures[std::size_t(i)].fullUrl);
    }
}

void CoverOnlineSheet::rebuildTiles() {
    grid_->clear();
    QPointer<CoverOnlineSheet> self(this);
    for (std::size_t i = 0; i < state_.pictures.size(); ++i) {
        // The tile's callback keeps a copy, since the list can be replaced by another search while
        // the tile still exists.
        const platform::CoverPhotoHit picture = state_.pictures[i];
        auto* cell = new image_picker::PickerImageCell([self, picture] {
            if (self) spawnReported(self->downloadAndApply(picture), kOnlineFailureTag);
        });
        cell->setObjectName(QStringLiteral("cover-online-tile-%1").arg(i));
        auto* credit = new QLabel(picture.credit, cell);
        credit->setObjectName(QStringLiteral("cover-online-credit"));
        QPalette white = credit->palette();
        white.setColor(QPalette::WindowText, Qt::white);
        credit->setPalette(white);
        QFont small = credit->font();
        small.setPointSizeF(small.pointSizeF() * 0.8);
        credit->setFont(small);
        auto* cellColumn = new QVBoxLayout(cell);
        cellColumn->setContentsMargins(8, 4, 8, 4);
        cellColumn->addStretch(1);
        cellColumn->addWidget(credit);
        grid_->addCell(cell);
        // The thumbnails load side by side; a slow or broken one does not hold up the others.
        spawnReported(loadThumbnail(cell, picture.thumbUrl), kOnlineFailureTag);
    }
}

// After the wait only the cell is touched, and only if it still exists, so a thumbnail that
// arrives for a destroyed cell is dropped. A missing loader, an empty address and a failed load
// all end in the broken mark.
QCoro::Task<void> CoverOnlineSheet::loadThumbnail(QPointer<image_picker::PickerImageCell> cell, QString address) {
    // A local share keeps the loader alive even if the sheet goes during the load.
    const std::shared_ptr<images::ImageLoader> loader = services_.thumbnails;
    if (!loader || address.isEmpty()) {
        if (cell) cell->setBroken(true);
        co_return;
    }
    try {
        QCoro::Task<QImage> loading = loader->load(address);
        const QImage image = co_await loading;
        if (cell) cell->setImage(image);
    } catch (const std::exception&) {
        if (cell) cell->setBroken(true);
    }
}

QCoro::Task<void> CoverOnlineSheet::load(QString query) {
    QPointer<CoverOnlineSheet> self(this);
    state_.loading = true;
    state_.error.reset();
    showBody();
    const std::shared_ptr<platform::OnlinePhotoSearchClient> photos = services_.photos;
    // Stays empty when the search failed, whereas a search without hits gives an empty list; the
    // first leads to the error text, the second to the "nothing found" text.
    std::optional<QList<platform::CoverPhotoHit>> hits;
    try {
        // Thrown here so that a missing client ends in the same handler as a failed search.
        if (!photos) throw platform::PhotoSearchError(platform::PhotoSearchError::Kind::NotConfigured, {});
        QCoro::Task<QList<platform::CoverPhotoHit>> searching =
            photos->searchCoverPhotos(onlineProviderOf(state_.provider), query);
        hits = co_await searching;
    } catch (const std::exception& failure) {
        qDebug().noquote() << "CoverOnlineSheet: search failed:" << failure.what();
    }
    // The sheet may have been destroyed during the wait; no member may be touched before this
    // test.
    if (self.isNull()) co_return;
    // Loads are not cancelled: each one that ends replaces the list.
    state_.loading = false;
    if (hits) {
        state_.pictures.assign(hits->begin(), hits->end());
        rebuildTiles();
    } else {
        state_.error = l10n::textOf(QStringLiteral("communityHeaderBackgroundOnlineFailed"));
    }
    showBody();
}

void CoverOnlineSheet::selectProvider(const QString& provider) {
    // Choosing the current provider again neither clears the pictures nor searches.
    if (provider == state_.provider) return;
    state_.provider = provider;
    // The list must be empty before load runs, or the old provider's pictures would stay on show
    // in place of the spinner.
    state_.pictures.clear();
    rebuildTiles();
    spawnReported(load(), kOnlineFailureTag);
}

QCoro::Task<void> CoverOnlineSheet::downloadAndApply(platform::CoverPhotoHit picture) {
    // One photo at a time: taps on any tile are ignored until the running download and upload have
    // ended and the field is reset.
    if (state_.downloading) co_return;
    QPointer<CoverOnlineSheet> self(this);
    state_.downloading = picture.fullUrl;
    showBody();
    // The client, the message callback and the file name are settled before the first wait, since
    // the sheet's own fields may be gone afterwards.
    const std::shared_ptr<platform::OnlinePhotoSearchClient> photos = services_.photos;
    const std::function<void(const QString&)> tell = services_.showMessage;
    const QString fileName = state_.provider == u"pixabay" ? QStringLiteral("online_pixabay.jpg")
                                                           : QStringLiteral("online_unsplash.jpg");
    // Three endings are told apart below: an exception from the download or the uploader gives the
    // online failure message, a missing or blank address gives the save failure message, and a
    // real address is announced.
    std::optional<QString> answer;
    bool failed = false;
    try {
        if (!photos || QUrl(picture.fullUrl).scheme() != u"https") {
            throw platform::PhotoSearchError(platform::PhotoSearchError::Kind::Download, QStringLiteral("not https"));
        }
        QCoro::Task<platform::OnlinePhotoSearchClient::TypedPicture> downloading =
            photos->downloadTypedPicture(picture.fullUrl);
        const platform::OnlinePhotoSearchClient::TypedPicture bytes = co_await downloading;
        // A sheet dismissed during the download uploads nothing.
        if (self.isNull()) co_return;
        QCoro::Task<std::optional<QString>> uploading = uploader_(bytes.bytes, fileName, bytes.mediaType);
        answer = co_await uploading;
    } catch (const std::exception& failure) {
        qDebug().noquote() << "CoverOnlineSheet: download or upload failed:" << failure.what();
        failed = true;
    }
    if (failed) {
        if (tell) tell(l10n::textOf(QStringLiteral("communityHeaderBackgroundOnlineFailed")));
    } else if (!answer || text::isBlank(*answer)) {
        if (tell) tell(l10n::textOf(QStringLiteral("communityHeaderBackgroundSaveFailed")));
    } else if (!self.isNull()) {
        // Cleared before the signal, because the receiver closes the panel and the sheet may not
        // outlive that; for the same reason nothing follows the signal but the return.
        state_.downloading.reset();
        Q_EMIT chosen(*answer);
        co_return;
    }
    // Reached after a failure, and also when the upload succeeded but the sheet went meanwhile;
    // then no signal is sent.
    if (self.isNull()) co_return;
    state_.downloading.reset();
    showBody();
}

QCoro::Task<std::optional<QString>> showCoverOnlineSheet(QWidget* context, CoverUploader uploader,
                                                         CoverOnlineServices services) {
    app::AppSheetConfig config;
    config.showHeader = false;
    config.maxHeightFraction = 0.72;
    // Equal limits fix the height at 72 percent, so the sheet does not jump as the spinner, text
    // and grid take turns.
    config.minHeightFraction = 0.72;
    config.contentTopPadding = 16;
    config.contentKey = QStringLiteral("cover-online");
    const app::AppPanelContent content = [uploader, services](app::AppPanel& panel) -> QWidget* {
        auto* sheet = new CoverOnlineSheet(uploader, services);
        app::AppPanel* handle = &panel;
        QObject::connect(sheet, &CoverOnlineSheet::chosen, sheet,
                         [handle](const QString& address) { handle->close(QVariant(address)); });
        return sheet;
    };
    QCoro::Task<std::optional<QVariant>> showing =
        app::AppSheet::show(app::AppSurfaceContext::of(context), std::move(config), content);
    const std::optional<QVariant> answer = co_await showing;
    // Only a text answer counts as an address; a dismissal and a closing with any other value give
    // none.
    if (!answer || answer->typeId() != QMetaType::QString) co_return std::nullopt;
    co_return answer->toString();
}

}  // namespace quillory::cover

#include "moc_cover_online_sheet.cpp"
