/*
 * Lets an academy's operator pin, daily-pick, delist and relist its store works, shown in a listed
 * and a delisted section over one shared model. Reading the queue and sending a decision are
 * coroutines that leave the model alone and return an Outcome, a closure that applies the result.
 * Changes to the model reach the two sections through their filters, and the sections' signals
 * bring arrangeSections to update headers, visibility and heights. Covers load on their own path,
 * started by the model when a tile needs one.
 */
#include "features/online_store/presentation/store_operation_page.h"

#include "core/uncaught_failure.h"
#include "features/online_store/data/online_store_repository.h"
#include "features/online_store/presentation/store_operation_model.h"
#include "features/online_store/presentation/store_operation_view.h"
#include "features/social_core/domain/social_api_exception.h"
#include "l10n/app_localizations.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_theme.h"
#include "shared/controls/shared_page_app_bar.h"
#include "shared/images/image_loader.h"
#include "shell/app_navigator.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace quillory::online_store {
namespace {

// Used both as the size asked of the server and as the cap on what is kept from each of the two
// answers.
constexpr int kStorePageSize = 50;

QLabel* storeTextLabel(const QString& text, const QString& objectName) {
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setObjectName(objectName);
    return label;
}

QLabel* storeSectionHeader(const QString& objectName) {
    QLabel* header = storeTextLabel(QString(), objectName);
    header->setProperty("appText", QStringLiteral("titleSmall"));
    return header;
}

// The body size in the theme's muted colour.
QLabel* storeMutedLabel(const QString& text, const QString& objectName) {
    QLabel* label = storeTextLabel(text, objectName);
    if (const appearance::AppTheme* theme = appearance::AppTheme::current()) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, theme->scheme().onSurfaceVariant);
        label->setPalette(palette);
    }
    return label;
}

// Equal stretches above and below keep the content in the vertical middle at any height.
QWidget* storeCentred(QWidget* content) {
    auto* holder = new QWidget;
    holder->setProperty("appRole", QStringLiteral("page"));
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(24, 24, 24, 24);
    column->addStretch(1);
    column->addWidget(content, 0, Qt::AlignCenter);
    column->addStretch(1);
    return holder;
}

}  // namespace

// Turns a failure into the text for the user. Three codes have their own wording; another code is
// appended to the general one, so "rate_limited" gives the general text followed by "
// (rate_limited)". A null pointer, a different exception type or an exception without a code
// leaves the code empty and gives the general text alone.
QString storeOperationFailureText(const std::exception_ptr& failure) {
    QString code;
    try {
        if (failure) std::rethrow_exception(failure);
    } catch (const social::SocialApiException& error) {
        code = error.code().value_or(QString());
    } catch (...) {
    }
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    if (code == u"forbidden") return texts.communityOperationForbidden();
    if (code == u"store_item_not_found") return texts.communityOperationWorkMissing();
    if (code == u"reason_required") return texts.communityOperationReasonRequired();
    const QString failed = texts.communityOperationFailed();
    return code.isEmpty() ? failed : failed + QStringLiteral(" (") + code + QStringLiteral(")");
}

// The base is initialised before the members, so services.snack is copied while services is still
// whole; only afterwards is services moved into services_.
StoreOperationPage::StoreOperationPage(StoreOperationServices services, QString communityId, QWidget* parent)
    : DecisionQueuePage({.name = QStringLiteral("store-operation"),
                         .pullToRefresh = true,
                         .oneDecisionAtATime = true,
                         .snack = services.snack},
                        parent),
      services_(std::move(services)),
      communityId_(std::move(communityId)) {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    model_ = new StoreOperationModel(this);
    // The model asks from inside data(), that is, during painting. The timer has the page as its
    // context, so a request still waiting when the page is destroyed is dropped.
    model_->setCoverRequest([this](const QString& address) {
        if (!services_.imageLoader) return;
        // After the paint that asked.
        QTimer::singleShot(0, this, [this, address] {
            spawnReported(loadCover(address), QStringLiteral("store-operation-cover"));
        });
    });
    listed_ = new StoreOperationSection(true, this);
    listed_->setSourceModel(model_);
    delisted_ = new StoreOperationSection(false, this);
    delisted_->setSourceModel(model_);

    auto* failedColumn = new QWidget;
    auto* failedLayout = new QVBoxLayout(failedColumn);
    failedLayout->addWidget(
        storeMutedLabel(texts.communityRetryTitle(), QStringLiteral("store-operation-failed")), 0,
        Qt::AlignHCenter);
    auto* retry = new QPushButton(texts.communityRetryAction());
    retry->setObjectName(QStringLiteral("store-operation-retry"));
    retry->setFlat(true);
    connect(retry, &QPushButton::clicked, this, &StoreOperationPage::reload);
    failedLayout->addWidget(retry, 0, Qt::AlignHCenter);
    QWidget* empty =
        storeCentred(storeMutedLabel(texts.communityStoreOpsEmpty(), QStringLiteral("store-operation-empty")));
    auto* list = new QScrollArea;
    list->setObjectName(QStringLiteral("store-operation-list"));
    list->setWidgetResizable(true);
    list->setFrameShape(QFrame::NoFrame);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* sections = new QWidget;
    sections->setProperty("appRole", QStringLiteral("page"));
    auto* sectionColumn = new QVBoxLayout(sections);
    sectionColumn->setContentsMargins(16, 8, 16, 24);
    sectionColumn->setSpacing(4);
    listedHeader_ = storeSectionHeader(QStringLiteral("store-operation-listed-header"));
    listedView_ = new StoreOperationView;
    listedView_->setObjectName(QStringLiteral("store-operation-listed"));
    listedView_->setModel(listed_);
    delistedHeader_ = storeSectionHeader(QStringLiteral("store-operation-delisted-header"));
    delistedView_ = new StoreOperationView;
    delistedView_->setObjectName(QStringLiteral("store-operation-delisted"));
    delistedView_->setModel(delisted_);
    sectionColumn->addWidget(listedHeader_);
    sectionColumn->addWidget(listedView_);
    sectionColumn->addSpacing(16);
    sectionColumn->addWidget(delistedHeader_);
    sectionColumn->addWidget(delistedView_);
    sectionColumn->addStretch(1);
    list->setWidget(sections);
    for (StoreOperationView* view : {listedView_, delistedView_}) {
        // Both views report a work id, not a row, because a row in a section differs from the row
        // of the same work in the model.
        connect(view, &StoreOperationView::operated, this, &StoreOperationPage::operate);
        connect(view, &StoreOperationView::opened, this, &StoreOperationPage::openWork);
    }
    // The sections are recomputed from the works: a work changing status moves over.
    for (StoreOperationSection* section : {listed_, delisted_}) {
        connect(section, &QAbstractItemModel::rowsInserted, this, &StoreOperationPage::arrangeSections);
        connect(section, &QAbstractItemModel::rowsRemoved, this, &StoreOperationPage::arrangeSections);
        connect(section, &QAbstractItemModel::modelReset, this, &StoreOperationPage::arrangeSections);
        // A pin or daily-pick change keeps the row in its section and alters no count, but it
        // still has to reach fitRows.
        connect(section, &QAbstractItemModel::dataChanged, this, &StoreOperationPage::arrangeSections);
    }
    setParts({.bar = new controls::SharedPageAppBar(
                  QStringLiteral("store-operation"), texts.communityConsoleStoreOps(),
                  [navigator = services_.navigator] { return app::popActionOf(navigator); }),
              .failedView = storeCentred(failedColumn),
              .emptyView = empty,
              .list = list,
              .cards = model_});
    // Comes last, so that the model, the sections, their signals and the page parts are all in
    // place before the first works arrive.
    reload();
}

StoreOperationPage::~StoreOperationPage() = default;

// The model holds the only busy flag; showDeciding sets it, so the page and the row buttons cannot
// disagree.
bool StoreOperationPage::isBusy() const { return model_->isBusy(); }

// Fetches listed works, then delisted ones, one request after the other. With 60 listed and 10
// delisted works returned, the list gets 50 + 10 = 60. What the requests need is copied to locals
// before the first wait, so nothing is read through the page afterwards. The Outcome holds a plain
// model pointer and must run only while the page lives.
QCoro::Task<StoreOperationPage::Outcome> StoreOperationPage::readQueue() {
    const std::shared_ptr<OnlineStoreRepository> store = services_.store;
    const QString communityId = communityId_;
    StoreOperationModel* model = model_;
    // Either request failing drops what the first fetched.
    QCoro::Task<OnlineStoreWorkPage> listing = store->listCommunityWorks(communityId, kStorePageSize);
    const OnlineStoreWorkPage listed = co_await listing;
    QCoro::Task<OnlineStoreWorkPage> delisting =
        store->listCommunityWorks(communityId, kStorePageSize, false, QStringLiteral("delisted"));
    const OnlineStoreWorkPage delisted = co_await delisting;
    // A server that ignores the size still shows a page of it.
    QList<OnlineStoreWorkItem> works = listed.items.mid(0, kStorePageSize) + delisted.items.mid(0, kStorePageSize);
    // The closure is mutable because it moves its list into the model, so it delivers the works
    // once; a second call would not have them any more.
    Outcome show = [model, works = std::move(works)]() mutable { model->setWorks(std::move(works)); };
    co_return show;
}

// A failed read also clears works shown earlier, so no stale row can be operated on or opened.
void StoreOperationPage::showReadFailure(const std::exception_ptr&) { model_->setWorks({}); }

// Recounts both sections from the filters, so the numbers are the works on the page, not a total
// from the server. With 3 listed and 0 delisted works, the first header ends in " (3)" and the
// second header and its view are hidden. A work that moves makes both sections signal, and the
// last run sees both counts settled.
void StoreOperationPage::arrangeSections() {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    const int listedCount = listed_->rowCount();
    const int delistedCount = delisted_->rowCount();
    listedHeader_->setText(texts.communityStoreOpsListedSection() + QStringLiteral(" (") +
                           QString::number(listedCount) + QStringLiteral(")"));
    delistedHeader_->setText(texts.communityStoreOpsDelistedSection() + QStringLiteral(" (") +
                             QString::number(delistedCount) + QStringLiteral(")"));
    listedHeader_->setVisible(listedCount > 0);
    listedView_->setVisible(listedCount > 0);
    delistedHeader_->setVisible(delistedCount > 0);
    delistedView_->setVisible(delistedCount > 0);
    listedView_->fitRows();
    delistedView_->fitRows();
}

void StoreOperationPage::operate(const QString& workId, const QString& action) {
    if (model_->find(workId) != nullptr) decide(workId, action);
}

// The id is ignored on purpose of the model's single flag: one running decision turns off the
// buttons of every row.
void StoreOperationPage::showDeciding(const QString&, bool deciding) { model_->setBusy(deciding); }

QString StoreOperationPage::decisionFailureText(const std::exception_ptr& failure) const {
    return storeOperationFailureText(failure);
}

// Builds one change from the action name and sends it. Exactly one of pinned, recommended and
// status gets a value; the other two stay empty.
QCoro::Task<StoreOperationPage::Outcome> StoreOperationPage::sendDecision(QString workId, QString action) {
    const OnlineStoreWorkItem* found = model_->find(workId);
    // Only a work of the list is operated on (operate() checks); another id changes nothing.
    if (found == nullptr) {
        Outcome nothing = [] {};
        co_return nothing;
    }
    // A copy, because found points into the model's list, which a reload or a replaced work can
    // change while the request is waiting.
    const OnlineStoreWorkItem work = *found;
    const std::shared_ptr<OnlineStoreRepository> store = services_.store;
    StoreOperationModel* model = model_;
    std::optional<bool> pinned;
    std::optional<bool> recommended;
    std::optional<QString> status;
    QString reason = kOperationReason;
    // Pin and daily-pick are toggles, computed from the work as the list holds it now: a pinned
    // work sends pinned = false.
    if (action == u"daily-pick") {
        recommended = !work.isDailyPick;
    } else if (action == u"pin") {
        pinned = !work.isPinned;
    } else {
        // Any action other than "daily-pick", "pin" and "relist" ends up here as a delisting, so a
        // new action needs its own branch above.
        status = action == u"relist" ? QStringLiteral("listed") : QStringLiteral("delisted");
        reason = action == u"relist" ? kRelistReason : kDelistReason;
    }
    QCoro::Task<OnlineStoreWorkItem> sending =
        store->updateCommunityWorkOperation(work, reason, pinned, recommended, status);
    const OnlineStoreWorkItem updated = co_await sending;
    // The row takes the work the server returned, not the requested values. It is matched by id,
    // so if a reload has removed the work meanwhile, nothing changes.
    Outcome replace = [model, updated] { model->replace(updated); };
    co_return replace;
}

QCoro::Task<void> StoreOperationPage::loadCover(QString address) {
    // The page can close while the picture loads. The guarded pointer detects that, and the local
    // loader copy keeps the loader alive until the load ends.
    QPointer<StoreOperationPage> self(this);
    const std::shared_ptr<images::ImageLoader> loader = services_.imageLoader;
    QImage picture;
    try {
        QCoro::Task<QImage> loading = loader->load(address);
        picture = co_await loading;
    } catch (...) {
        // The text cover stays.
        co_return;
    }
    // A null picture is not stored, so the text cover stays for it too. The address goes back
    // exactly as the model gave it, since it is the key for finding the rows.
    if (self && !picture.isNull()) self->model_->setCover(address, picture);
}

void StoreOperationPage::openWork(const QString& workId) {
    const OnlineStoreWorkItem* work = model_->find(workId);
    // Delisted works do not open, and neither does an id that a reload has removed from the list.
    if (work == nullptr || work->status != u"listed" || !services_.openRoute) return;
    services_.openRoute(QStringLiteral("online-work-detail"),
                        {{QStringLiteral("storeItemId"), storeIdentity(*work)}});
}

}  // namespace quillory::online_store

#include "moc_store_operation_page.cpp"
