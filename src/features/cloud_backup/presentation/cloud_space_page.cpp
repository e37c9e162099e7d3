/*
 * Shows the signed-in account's backed-up works, their total size and the cellular setting, or
 * else a loading, sign-in or error view. The constructor builds the widgets once; after that
 * render() derives what they show from loading_, loadError_, busy_, allowCellular_, the session
 * and the model's rows. reload() is a coroutine that fetches a listing, drops it when the page or
 * the session has changed meanwhile, and otherwise stores it, renders and emits loaded(). The
 * refresh and retry buttons and session changes all go through startReload().
 */
#include "features/cloud_backup/presentation/cloud_space_page.h"

#include "core/spawn_logged.h"
#include "features/cloud_backup/application/cloud_space_listing.h"
#include "features/cloud_backup/presentation/cloud_space_texts.h"
#include "features/cloud_backup/presentation/cloud_space_work_delegate.h"
#include "features/cloud_backup/presentation/cloud_space_work_model.h"
#include "features/user/application/user_session_controller.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/controls/app_busy_indicator.h"
#include "shared/controls/app_glass_surface.h"
#include "shared/controls/shared_app_bar_back_button.h"
#include "shared/controls/switch.h"
#include "shared/panels/shared_feature_action_tile.h"
#include "shared/panels/shared_feature_page_body.h"
#include "shared/panels/shared_feature_section_card.h"
#include "shell/app_navigator.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtDebug>

namespace quillory::cloud_backup {
namespace {

// Page indexes in body_. They must match the order in which the constructor adds the loading page
// and the scroll area.
enum CloudSpaceBody { BodyLoading = 0, BodyContent = 1 };

QLabel* pageLabel(const QString& text, const char* style, const QString& name = {}) {
    auto* label = new QLabel(text);
    // Plain text keeps a "<" in a text as a character; the label's default would guess at rich
    // text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setProperty("appText", QString::fromLatin1(style));
    if (!name.isEmpty()) label->setObjectName(name);
    return label;
}

// The role is a pointer to a member of the colour scheme, so a caller names a colour and the
// current theme supplies it. With no current theme, each role falls back to the palette's window
// text colour.
QColor pageColour(QColor appearance::AppColorScheme::*role, const QPalette& palette) {
    if (const appearance::AppTheme* theme = appearance::AppTheme::current()) return theme->scheme().*role;
    return palette.color(QPalette::WindowText);
}

// The colour is fixed in the pixmap when the label is made; a later change of theme does not
// recolour it by itself.
QLabel* iconLabel(appearance::AppIconRole role, const QColor& colour, int side) {
    auto* label = new QLabel;
    label->setFixedSize(side, side);
    label->setPixmap(appearance::AppIcon::icon(role, colour, side).pixmap(side, side));
    return label;
}

}  // namespace

CloudSpacePage::CloudSpacePage(CloudSpacePageServices services, std::optional<QString> focusWorkId, QWidget* parent)
    : QWidget(parent), services_(std::move(services)), focusWorkId_(std::move(focusWorkId)) {
    setObjectName(QStringLiteral("cloud-space-page"));
    setProperty("appRole", QStringLiteral("page"));
    // Made before the sections, because buildWorksSection() hands it to the list view.
    model_ = new CloudSpaceWorkModel(this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // This call also sets refresh_, which render() uses without a null test.
    column->addWidget(buildAppBar());

    body_ = new QStackedWidget;
    auto* loading = new QWidget;
    loading->setObjectName(QStringLiteral("cloud-space-loading"));
    auto* loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addWidget(new controls::AppBusyIndicator(32), 0, Qt::AlignCenter);
    body_->addWidget(loading);

    auto* content = new QWidget;
    auto* sections = new QVBoxLayout(content);
    sections->setContentsMargins(16, 16, 16, 24);
    sections->setSpacing(16);
    signIn_ = buildSignInPrompt();
    error_ = buildErrorPrompt();
    works_ = buildWorksSection();
    usage_ = buildUsageSection();
    policy_ = buildPolicySection();
    // This is the order on screen. render() shows the sign-in prompt, the error prompt or the
    // three sections, so the prompts never share the page with the sections.
    for (QWidget* section : {signIn_, works_, usage_, policy_, error_}) sections->addWidget(section);
    sections->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("cloud-space-scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The content takes the viewport's width and can grow in height, which goes with the
    // horizontal bar being off.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    centred_ = new panels::SharedFeaturePageBody(content);
    centred_->setProperty("appRole", QStringLiteral("page"));
    scroll->setWidget(centred_);
    scroll_ = scroll;
    body_->addWidget(scroll);
    column->addWidget(body_, 1);

    // A page without a session is allowed and counts as signed out. With `this` as context, the
    // connection ends when the page is destroyed.
    if (services_.session) {
        connect(services_.session.get(), &user::UserSessionController::changed, this, [this] { sessionChanged(); });
    }
    // render() needs each widget pointer set above, so it comes after all the build calls. A QCoro
    // task starts at once, so reload() runs up to its first wait before the constructor returns.
    render();
    startReload();
}

CloudSpacePage::~CloudSpacePage() = default;

const std::vector<CloudSpaceWorkRow>& CloudSpacePage::rows() const { return model_->rows(); }

QWidget* CloudSpacePage::buildAppBar() {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("cloud-space-app-bar-row"));
    row->setFixedHeight(56);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(4, 0, 8, 0);
    layout->setSpacing(8);
    // The back button exists only when a navigator getter was given. The getter is asked again at
    // each press and may then return null, in which case the press does nothing.
    if (services_.navigator) {
        auto* back = new controls::SharedAppBarBackButton([this] {
            if (app::AppNavigator* navigator = services_.navigator(); navigator != nullptr) navigator->maybePop();
        });
        back->setObjectName(QStringLiteral("cloud-space-back"));
        layout->addWidget(back, 0, Qt::AlignVCenter);
    } else {
        // With the left margin of 4 this starts the title 16 pixels in, the same as the content's
        // own side margin.
        layout->addSpacing(12);
    }
    auto* title = pageLabel(l10n::textOf(QStringLiteral("cloudSpaceTitle")), "titleMedium",
                            QStringLiteral("cloud-space-title"));
    // pageLabel() turns wrapping on; the bar has a fixed height of 56, so the title has to stay on
    // one line.
    title->setWordWrap(false);
    layout->addWidget(title, 1, Qt::AlignVCenter);
    refresh_ = new QToolButton;
    refresh_->setObjectName(QStringLiteral("cloud-space-refresh"));
    refresh_->setAutoRaise(true);
    refresh_->setIconSize(QSize(22, 22));
    refresh_->setIcon(appearance::AppIcon::icon(appearance::AppIconRole::refresh));
    refresh_->setToolTip(l10n::textOf(QStringLiteral("cloudSpaceRefresh")));
    // The button shows only an icon, so assistive tools need the tooltip's text as its name.
    refresh_->setAccessibleName(refresh_->toolTip());
    connect(refresh_, &QToolButton::clicked, this, [this] { startReload(); });
    layout->addWidget(refresh_, 0, Qt::AlignVCenter);
    auto* bar = new controls::AppGlassAppBar(row);
    bar->setObjectName(QStringLiteral("cloud-space-app-bar"));
    return bar;
}

QWidget* CloudSpacePage::buildWorksSection() {
    workCount_ = pageLabel(QString(), "bodySmall", QStringLiteral("cloud-space-work-count"));
    workCount_->setWordWrap(false);
    busyBar_ = new QProgressBar;
    busyBar_->setObjectName(QStringLiteral("cloud-space-busy"));
    // An empty range makes the bar show running activity instead of a percentage.
    busyBar_->setRange(0, 0);
    busyBar_->setTextVisible(false);
    busyBar_->setFixedHeight(3);
    empty_ = pageLabel(l10n::textOf(QStringLiteral("cloudSpaceEmpty")), "bodySmall", QStringLiteral("cloud-space-empty"));
    list_ = new controls::HitAreaListView(model_, new CloudSpaceWorkDelegate);
    list_->setObjectName(QStringLiteral("cloud-space-work-list"));
    list_->fitRows(0);
    // The pressed area's name is turned into an action for that row's work, and a name that gives
    // none is ignored. The action is started with the work's id and not the row number, since a
    // reload can reorder the rows.
    connect(list_, &controls::HitAreaListView::areaPressed, this, [this](int row, const QString& name) {
        const CloudSpaceWorkRow& work = model_->rowAt(row);
        const std::optional<CloudSpaceAction> action = CloudSpaceWorkDelegate::actionNamed(work, name);
        if (!action) return;
        spawnLogged(runRowAction(work.workId, *action), QStringLiteral("[CloudSpacePage] action failed: "));
    });
    auto* card = new panels::SharedFeatureSectionCard(l10n::textOf(QStringLiteral("cloudSpaceWorks")), workCount_,
                                                      {busyBar_, empty_, list_});
    card->setObjectName(QStringLiteral("cloud-space-works"));
    return card;
}

// The tile starts at 0 bytes because no rows are loaded yet. render() rewrites its subtitle with
// the sum over the model's rows, using the same text key, so a change of key has to be made in
// both places.
QWidget* CloudSpacePage::buildUsageSection() {
    auto* unavailable = pageLabel(l10n::textOf(QStringLiteral("cloudSpaceQuotaUnavailable")), "bodySmall",
                                  QStringLiteral("cloud-space-quota-unavailable"));
    // The account's used and quota bytes come in no reply the server gives,
    // so the section keeps to what the backups' own records tell.
    backupBytes_ = new panels::SharedFeatureActionTile(
        {.leading = iconLabel(appearance::AppIconRole::backup, pageColour(&appearance::AppColorScheme::primary, palette()), 24),
         .title = l10n::textOf(QStringLiteral("cloudSpaceBackupCategoryTitle")),
         .subtitle = l10n::textOfPositional(QStringLiteral("cloudSpaceBackupCategory"), {cloudSpaceBytes(0)})});
    backupBytes_->setObjectName(QStringLiteral("cloud-space-backup-bytes"));
    auto* card = new panels::SharedFeatureSectionCard(l10n::textOf(QStringLiteral("cloudSpaceUsageTitle")), nullptr,
                                                      {unavailable, backupBytes_});
    card->setObjectName(QStringLiteral("cloud-space-usage"));
    return card;
}

QWidget* CloudSpacePage::buildPolicySection() {
    cellular_ = new controls::Switch;
    cellular_->setObjectName(QStringLiteral("cloud-space-cellular"));
    cellular_->setAccessibleName(l10n::textOf(QStringLiteral("cloudSpaceCellular")));
    // The click does not change allowCellular_ itself. With a stored value of false, a click gives
    // checked = true: the switch is set back to off and true goes to setCellular().
    connect(cellular_, &controls::Switch::clicked, this, [this](bool checked) {
        // The switch shows the stored value again after the reload.
        cellular_->setChecked(allowCellular_);
        spawnLogged(setCellular(checked), QStringLiteral("[CloudSpacePage] cellular switch failed: "));
    });
    auto* tile = new panels::SharedFeatureActionTile({.title = l10n::textOf(QStringLiteral("cloudSpaceCellular")),
                                                      .subtitle = l10n::textOf(QStringLiteral("cloudSpaceCellularHint")),
                                                      .trailing = cellular_});
    auto* hint = pageLabel(l10n::textOf(QStringLiteral("cloudSpaceForegroundHint")), "bodySmall",
                           QStringLiteral("cloud-space-foreground-hint"));
    auto* card = new panels::SharedFeatureSectionCard(l10n::textOf(QStringLiteral("cloudSpacePolicyTitle")), nullptr,
                                                      {tile, hint});
    card->setObjectName(QStringLiteral("cloud-space-policy"));
    return card;
}

QWidget* CloudSpacePage::buildSignInPrompt() {
    auto* text = pageLabel(l10n::textOf(QStringLiteral("cloudSpaceSignIn")), "bodySmall");
    // Drawn on the filled button's accent, in its text colour.
    auto* button = new QPushButton(
        appearance::AppIcon::icon(appearance::AppIconRole::login,
                                  pageColour(&appearance::AppColorScheme::onPrimary, palette()), 18),
        l10n::textOf(QStringLiteral("cloudSpaceSignIn")));
    button->setObjectName(QStringLiteral("cloud-space-sign-in"));
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // openRoute is optional; without it the press does nothing. The "from" argument names this
    // page's route.
    connect(button, &QPushButton::clicked, this, [this] {
        if (services_.openRoute) {
            services_.openRoute(QStringLiteral("user-login"), {{QStringLiteral("from"), QStringLiteral("/cloud-space")}});
        }
    });
    auto* card = new panels::SharedFeatureSectionCard(l10n::textOf(QStringLiteral("cloudSpaceTitle")), nullptr,
                                                      {text, button});
    card->setObjectName(QStringLiteral("cloud-space-sign-in-prompt"));
    return card;
}

// The text starts empty. render() fills it from loadError_ and shows the card only to a signed-in
// user whose load failed.
QWidget* CloudSpacePage::buildErrorPrompt() {
    errorText_ = pageLabel(QString(), "bodyMedium", QStringLiteral("cloud-space-load-error"));
    auto* retry = new QPushButton(
        appearance::AppIcon::icon(appearance::AppIconRole::refresh,
                                  pageColour(&appearance::AppColorScheme::primary, palette()), 18),
        l10n::textOf(QStringLiteral("cloudSpaceRetry")));
    retry->setObjectName(QStringLiteral("cloud-space-retry"));
    retry->setProperty("appButton", QStringLiteral("outlined"));
    retry->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(retry, &QPushButton::clicked, this, [this] { startReload(); });
    auto* card = new panels::SharedFeatureSectionCard(l10n::textOf(QStringLiteral("cloudSpaceTitle")), nullptr,
                                                      {errorText_, retry});
    card->setObjectName(QStringLiteral("cloud-space-error-prompt"));
    return card;
}

// Call this after changing any state it reads; nothing else brings the widgets in line. It starts
// no load and changes none of that state, so it can be repeated freely.
void CloudSpacePage::render() {
    const bool signedIn = services_.session && services_.session->isAuthenticated();
    body_->setCurrentIndex(loading_ ? BodyLoading : BodyContent);
    // While loading, all five cards are hidden. Afterwards a signed-out user gets the sign-in
    // prompt alone, a signed-in user with loadError_ set gets the error prompt alone, and a
    // signed-in user without one gets the three sections.
    const bool sections = !loading_ && signedIn && !loadError_;
    signIn_->setVisible(!loading_ && !signedIn);
    works_->setVisible(sections);
    usage_->setVisible(sections);
    policy_->setVisible(sections);
    error_->setVisible(!loading_ && signedIn && loadError_.has_value());
    errorText_->setText(loadError_.value_or(QString()));

    refresh_->setEnabled(!busy_);
    const int count = model_->rowCount();
    // A count of 0 leaves the header blank, as the empty text below already says it.
    workCount_->setText(count > 0 ? QString::number(count) : QString());
    busyBar_->setVisible(busy_);
    empty_->setVisible(count == 0);
    list_->setVisible(count > 0);
    list_->setBusy(busy_);
    // The tile may have no subtitle label, so the pointer is tested before use.
    if (QLabel* subtitle = backupBytes_->subtitleLabel()) {
        subtitle->setText(l10n::textOfPositional(QStringLiteral("cloudSpaceBackupCategory"),
                                                 {cloudSpaceBytes(cloudSpaceBackupBytes(model_->rows()))}));
    }
    cellular_->setChecked(allowCellular_);
    cellular_->setEnabled(!busy_);
    // The body holds its content outside a layout, so the scroll area hears
    // of a taller list only when told.
    centred_->updateGeometry();
    // postEvent() takes ownership of the event and delivers it from the event loop, after the
    // visibility and text changes above are done.
    QCoreApplication::postEvent(scroll_, new QEvent(QEvent::LayoutRequest));
}

// Needs both an authenticated state and an identity; if either is lacking, reload() has no account
// to load for.
std::optional<QString> CloudSpacePage::accountId() const {
    if (!services_.session) return std::nullopt;
    const user::UserSessionState& state = services_.session->state();
    if (!state.isAuthenticated() || !state.identity) return std::nullopt;
    return state.identity->id;
}

// Tells whether the session is still the one a load began with. The token counts as well as the
// id, so the same account with a renewed token is another session. It does not test
// isAuthenticated(), which reload() does separately.
bool CloudSpacePage::sessionIs(const QString& accountId, const QString& token) const {
    if (!services_.session) return false;
    const user::UserSessionState& state = services_.session->state();
    return state.identity && state.identity->id == accountId && state.jwt == token;
}

// The values are given by position, so their order must stay that of CloudSpaceSources.
CloudSpaceSources CloudSpacePage::sources() const {
    return {services_.db, services_.remote, services_.states, services_.preferences};
}

// Returns a copy, so the result stays usable after setRows() has replaced the model's rows.
std::optional<CloudSpaceWorkRow> CloudSpacePage::rowOf(const QString& workId) const {
    for (const CloudSpaceWorkRow& row : model_->rows()) {
        if (row.workId == workId) return row;
    }
    return std::nullopt;
}

void CloudSpacePage::startReload() { spawnLogged(reload(), QStringLiteral("[CloudSpacePage] load failed: ")); }

// Runs on each change the session reports. The rows are cleared and the loading view is rendered
// before the new load starts, so one account's works are not left on screen for the next.
void CloudSpacePage::sessionChanged() {
    model_->setRows({});
    loading_ = true;
    render();
    startReload();
}

QCoro::Task<void> CloudSpacePage::reload() {
    // The coroutine can outlive the page. The guarded pointer turns null when the page is
    // destroyed, and it has to be tested after the wait before any member is touched.
    const QPointer<CloudSpacePage> self(this);
    const std::optional<QString> account = accountId();
    const std::optional<QString> token = services_.session ? services_.session->state().jwt : std::nullopt;
    // Nothing can be fetched without an account and a token. An old error is cleared and loaded()
    // is still emitted, so a listener hears of the end in this case too.
    if (!account || !token || token->isEmpty()) {
        loading_ = false;
        loadError_.reset();
        render();
        Q_EMIT loaded();
        co_return;
    }
    loading_ = true;
    loadError_.reset();
    render();
    // These copies live in the coroutine's frame, so they still hold the starting id and token if
    // the session changes during the wait.
    const QString accountId = *account;
    const QString accessToken = *token;
    const std::optional<QString> focus = focusWorkId_;
    CloudSpaceListing listing;
    bool failed = false;
    QString failure;
    try {
        QCoro::Task<CloudSpaceListing> loading = loadCloudSpaceListing(sources(), accountId);
        listing = co_await std::move(loading);
    } catch (const std::exception& error) {
        // Only locals are written in the catch blocks, because the page may already be gone here.
        failure = QString::fromUtf8(error.what());
        failed = true;
    } catch (...) {
        // An exception outside std::exception carries no readable text, so failure stays empty;
        // the page shows the same message either way.
        failed = true;
    }
    // The null test must come first, as sessionIs() reads members. A load begun with token t1 that
    // ends under t2 stops here without touching the page, success or failure alike; the session's
    // change signal starts a load of its own.
    if (!self || !self->sessionIs(accountId, accessToken)) co_return;
    if (failed) {
        // The error's own text goes to the log only; the user sees a fixed localized message.
        qWarning().noquote() << "[CloudSpacePage] load failed:" << failure;
        loading_ = false;
        loadError_ = l10n::textOf(QStringLiteral("cloudSpaceLoadFailed"));
        render();
        Q_EMIT loaded();
        co_return;
    }
    // The id and token can still match when the session no longer counts as authenticated. The
    // session pointer is known to be set, since sessionIs() returned true.
    if (!services_.session->isAuthenticated()) co_return;
    // Sorting comes first because the rows are then moved into the model, and listing.rows must
    // not be read after that.
    sortCloudSpaceRows(listing.rows, focus);
    model_->setRows(std::move(listing.rows));
    allowCellular_ = listing.allowsCellular;
    // Cleared before render(), which would otherwise keep the loading view up. loaded() comes
    // last, so a listener that calls rows() finds the new rows and the page already updated.
    loading_ = false;
    render();
    Q_EMIT loaded();
}

}  // namespace quillory::cloud_backup

#include "moc_cloud_space_page.cpp"
