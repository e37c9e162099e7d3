/*
 * Shows the academy master centre: standing and application for a dean, plus academies, promotion
 * figures and earnings for a master. A reload fetches the status first and, for a master, four
 * further answers, then stores them together, builds the content from them and picks one of four
 * stacked pages. Applying asks for confirmation, checks the status again, submits and reloads. The
 * work runs in coroutines that may outlive the page, so they hold the repository themselves and
 * check a QPointer before touching members after a wait. The running_ and applying_ flags keep a
 * second reload or application from starting.
 */
#include "features/community/presentation/academy_master_page.h"

#include "core/uncaught_failure.h"
#include "features/social_core/domain/social_error_presenter.h"
#include "features/community/data/academy_master_repository.h"
#include "features/community/domain/community_money_format.h"
#include "l10n/money_format.h"
#include "features/community/domain/community_type_error.h"
#include "l10n/app_localizations.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/controls/app_busy_indicator.h"
#include "shared/controls/app_chips.h"
#include "shared/panels/shared_feature_action_tile.h"
#include "shared/panels/shared_feature_page_body.h"
#include "shared/panels/shared_feature_section_card.h"
#include "shell/app_confirm_dialog.h"
#include "shell/app_sheet.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace quillory::community {
namespace {

using appearance::AppIconRole;

l10n::AppLocalizations masterTexts() { return l10n::AppLocalizations::of(); }

// A nested object of an answer; absent reads as empty, anything but an object fails.
json::Json masterObjectAt(const json::Json& parent, const char* name) {
    const json::Json* member = json::presentMember(parent, name);
    if (member == nullptr) return json::Json::object();
    if (!member->is_object()) throw CommunityTypeError(QString::fromLatin1(name) + QStringLiteral(" is not an object."));
    return *member;
}

// Shown as the server sent it; "0" when absent.
QString masterAsSent(const json::Json& object, const char* name) {
    const json::Json* member = json::presentMember(object, name);
    return member == nullptr ? QStringLiteral("0") : json::textForm(*member);
}

// Gives 0 when the member is missing or cannot be read as an integer, so a bad amount shows as
// zero money and does not stop the card from being built.
qint64 masterInteger(const json::Json& object, const char* name) {
    const json::Json* member = json::presentMember(object, name);
    qint64 value = 0;
    if (member != nullptr && json::integerOf(*member, value) == json::IntegerReading::read) return value;
    return 0;
}

bool masterTrue(const json::Json& object, const char* name) {
    const json::Json* member = json::presentMember(object, name);
    return member != nullptr && member->is_boolean() && member->get<bool>();
}


QString masterStatusLabel(const QString& status) {
    if (status == u"pending") return masterTexts().academyMasterApplicationStatusPending();
    if (status == u"approved") return masterTexts().academyMasterApplicationStatusApproved();
    if (status == u"rejected") return masterTexts().academyMasterApplicationStatusRejected();
    // Any other text, including an empty one, gets the unknown label, so a status the server adds
    // later still shows something.
    return masterTexts().academyMasterApplicationStatusUnknown();
}

// The server's canApply is not enough alone: a pending or approved application also blocks. With
// canApply true, no application or a "rejected" one allows applying. The button and the check just
// before submitting both use this rule, so they cannot drift apart.
bool masterMayApply(const AcademyMasterStatus& status) {
    const QString application = status.application ? status.application->status : QString();
    return status.canApply && application != u"pending" && application != u"approved";
}

QLabel* masterLine(const QString& text, const QString& objectName = QString(), const char* role = "bodyMedium") {
    return communityTextLabel(text, role, objectName);
}

QLabel* masterHeading(const QString& text) {
    QLabel* label = communityTextLabel(text, "titleMedium");
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

// The default for services_.confirmApply. The confirmation is a local of the coroutine, so it
// stays alive until the question is answered.
QCoro::Task<bool> askMasterApplication(QWidget* anchor) {
    app::AppConfirmation confirmation;
    confirmation.contentKey = QStringLiteral("academy-master-apply");
    confirmation.title = masterTexts().academyMasterApplyCta();
    confirmation.body = masterTexts().academyMasterApplyConfirmMessage();
    confirmation.cancelText = masterTexts().academyMasterApplyCancelAction();
    confirmation.confirmText = masterTexts().academyMasterApplySubmitAction();
    confirmation.cancelName = QStringLiteral("academy-master-apply-cancel");
    confirmation.confirmName = QStringLiteral("academy-master-apply-confirm");
    QCoro::Task<bool> asking = app::confirmAppAction(anchor, confirmation);
    const bool yes = co_await asking;
    co_return yes;
}

}  // namespace

AcademyMasterPage::AcademyMasterPage(AcademyMasterServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
    setObjectName(QStringLiteral("academy-master-page"));
    setProperty("appRole", QStringLiteral("page"));
    // Filled in only when the caller gave none, so a caller can put its own question in place of
    // the dialog. runApply calls it without testing it, so it must be set by then.
    if (!services_.confirmApply) services_.confirmApply = askMasterApplication;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new CommunityAppBar(masterTexts().academyMasterCenterTitle(), services_.page.navigator);
    refresh_ = new QToolButton;
    refresh_->setObjectName(QStringLiteral("academy-master-refresh"));
    refresh_->setAutoRaise(true);
    refresh_->setIcon(appearance::AppIcon::icon(AppIconRole::refresh));
    connect(refresh_, &QToolButton::clicked, this, &AcademyMasterPage::reload);
    bar->addAction(refresh_);
    column->addWidget(bar);
    stack_ = new QStackedWidget;
    busy_ = new QWidget;
    (new QVBoxLayout(busy_))->addWidget(new controls::AppBusyIndicator(36), 0, Qt::AlignCenter);
    stack_->addWidget(busy_);
    message_ = new QWidget;
    message_->setObjectName(QStringLiteral("academy-master-message"));
    auto* messageColumn = new QVBoxLayout(message_);
    messageColumn->setContentsMargins(24, 24, 24, 24);
    messageText_ = masterLine(QString(), QStringLiteral("academy-master-message-text"), "bodyMedium");
    messageText_->setAlignment(Qt::AlignCenter);
    messageColumn->addWidget(messageText_, 0, Qt::AlignCenter);
    stack_->addWidget(message_);
    failure_ = new CommunityStatePanel(QStringLiteral("academy-master-failure"));
    stack_->addWidget(failure_);
    content_ = new QScrollArea;
    content_->setObjectName(QStringLiteral("academy-master-content"));
    content_->setWidgetResizable(true);
    content_->setFrameShape(QFrame::NoFrame);
    // No horizontal bar is offered, so wide rows have to wrap to stay readable.
    content_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    stack_->addWidget(content_);
    column->addWidget(stack_, 1);
    // Needs every page of the stack and the refresh button in place, since showState uses them by
    // pointer. The same holds for reload, which calls showState again as it starts.
    showState();
    reload();
}

// Derived from the page now on top and not from the flags, so it tells what the user sees. The
// busy page is what remains when none of the three matches.
QString AcademyMasterPage::shownState() const {
    if (stack_->currentWidget() == content_) return QStringLiteral("content");
    if (stack_->currentWidget() == failure_) return QStringLiteral("error");
    if (stack_->currentWidget() == message_) return QStringLiteral("restricted");
    return QStringLiteral("loading");
}

void AcademyMasterPage::reload() {
    // A call during a running reload is dropped, not queued. runReload clears the flag on both its
    // failed and its finished path; a new early exit that leaves the page alive must clear it too,
    // or later reloads do nothing.
    if (running_) return;
    running_ = true;
    spawnReported(runReload(), QStringLiteral("academy-master-reload"));
}

void AcademyMasterPage::selectWindow(int days) {
    // Changing the window during a reload would leave window_ out of step with the promotion
    // figures being fetched, so the choice is ignored until the run ends.
    if (days == window_ || running_) return;
    window_ = days;
    reload();
}

QCoro::Task<void> AcademyMasterPage::runReload() {
    // The page can be destroyed during any wait below. Every later use of a member therefore comes
    // after a check of self.
    QPointer<AcademyMasterPage> self(this);
    loading_ = true;
    error_ = nullptr;
    showState();
    // Copied into the coroutine so that the repository outlives the page if need be, and so that
    // all requests of this run use the same repository and window.
    const std::shared_ptr<AcademyMasterRepository> repository = services_.repository;
    const int days = window_;
    AcademyMasterStatus status;
    try {
        QCoro::Task<AcademyMasterStatus> reading = repository->fetchStatus();
        status = co_await reading;
    } catch (...) {
        if (!self) co_return;
        // Only a failed status ends the run as an error. The previous status and sections stay
        // stored, but showState puts the failure page ahead of them.
        error_ = std::current_exception();
        loading_ = false;
        running_ = false;
        showState();
        // Sent after the flags are cleared, so a listener may call reload straight away.
        Q_EMIT settled();
        co_return;
    }
    if (!self) co_return;
    // Collected in locals and stored together at the end, so the members never hold a mix of two
    // loads. A value left empty marks a section that failed or was not asked for.
    std::optional<json::Json> direct, earnings, debt, promotion;
    std::optional<QString> notice;
    // A user who is not a master skips the four requests, and the stored sections are then emptied
    // by the assignments below.
    if (status.isMaster) {
        // One after another; a later failure's notice replaces an earlier one.
        try {
            QCoro::Task<json::Json> reading = repository->fetchDirectAcademies();
            direct = co_await reading;
        } catch (...) {
            // The handlers here touch only locals and the shared texts, so one check of self after
            // each block covers success and failure alike. The load goes on: if only this request
            // fails, the other three sections still fill.
            notice = masterTexts().academyMasterDirectAcademiesLoadFailed(social::SocialErrorPresenter::line(std::current_exception()));
        }
        if (!self) co_return;
        try {
            QCoro::Task<json::Json> reading = repository->fetchEarningsSummary();
            earnings = co_await reading;
        } catch (...) {
            notice = masterTexts().academyMasterEarningsLoadFailed(social::SocialErrorPresenter::line(std::current_exception()));
        }
        if (!self) co_return;
        try {
            QCoro::Task<json::Json> reading = repository->fetchRefundDebt();
            debt = co_await reading;
        } catch (...) {
            notice = masterTexts().academyMasterRefundDebtLoadFailed(social::SocialErrorPresenter::line(std::current_exception()));
        }
        if (!self) co_return;
        try {
            QCoro::Task<json::Json> reading = repository->fetchPromotionSummary(days);
            promotion = co_await reading;
        } catch (...) {
            notice = masterTexts().academyMasterPromotionLoadFailed(social::SocialErrorPresenter::line(std::current_exception()));
        }
        if (!self) co_return;
    }
    // From here to the end there is no further wait, so the one check of self above covers it all.
    status_ = status;
    directAcademies_ = direct;
    earnings_ = earnings;
    refundDebt_ = debt;
    promotion_ = promotion;
    notice_ = notice;
    loading_ = false;
    running_ = false;
    // Has to follow the assignment of status_, which buildContent dereferences, and come before
    // showState, which may bring the content page to the front. The condition matches the one
    // showState uses for access.
    if (status.isDean || status.isMaster) buildContent();
    showState();
    Q_EMIT settled();
}

// The order of the tests sets what wins: loading over a failure, a failure over access. After a
// good load followed by a failed one, status_ is still set, yet the failure page shows.
void AcademyMasterPage::showState() {
    refresh_->setEnabled(!loading_);
    if (loading_) {
        stack_->setCurrentWidget(busy_);
    } else if (error_) {
        failure_->showFailure(error_, [this] { reload(); }, services_.page.openLogin);
        stack_->setCurrentWidget(failure_);
    } else if (!status_ || (!status_->isDean && !status_->isMaster)) {
        messageText_->setText(masterTexts().academyMasterAccessRestricted());
        stack_->setCurrentWidget(message_);
    } else {
        stack_->setCurrentWidget(content_);
    }
}

// Needs status_ to be set. A master sees academy counts and whether earning is possible; anyone
// else sees progress toward the title, the last application and perhaps the button to apply.
QWidget* AcademyMasterPage::statusCard() {
    const AcademyMasterStatus& status = *status_;
    QList<QWidget*> rows;
    if (status.isMaster) {
        rows.append(masterLine(masterTexts().academyMasterDirectAcademiesCount(QString::number(status.directAcademies))));
        rows.append(masterLine(masterTexts().academyMasterActiveAcademies(QString::number(status.activeAcademies),
                                                              QString::number(status.requiredActiveAcademies))));
        rows.append(masterLine(status.canEarn ? masterTexts().academyMasterEarningsEligible()
                                        : masterTexts().academyMasterEarningsNotEligible(),
                         QStringLiteral("academy-master-eligibility")));
    } else {
        rows.append(masterLine(masterTexts().academyMasterAttributedDeans(QString::number(status.attributedDeans),
                                                              QString::number(status.requiredDeans))));
        auto* progress = new QProgressBar;
        progress->setObjectName(QStringLiteral("academy-master-progress"));
        progress->setTextVisible(false);
        progress->setRange(0, 1000);
        // Scaled to thousandths for the bar: 2 of 3 deans gives 0.667 and a value of 667, and 5 of
        // 3 is held at 1000. A requirement of zero or less would make the division meaningless, so
        // it shows an empty bar.
        const double ratio = status.requiredDeans <= 0
                                 ? 0.0
                                 : std::clamp(double(status.attributedDeans) / double(status.requiredDeans), 0.0, 1.0);
        progress->setValue(int(std::lround(ratio * 1000)));
        progress->setFixedHeight(8);
        rows.append(progress);
        if (status.application) {
            rows.append(masterLine(masterTexts().academyMasterApplicationStatusLabel(masterStatusLabel(status.application->status)),
                             QStringLiteral("academy-master-application")));
            const QString reason = status.application->reason.value_or(QString());
            // A missing reason and an empty one are treated alike: no line.
            if (!reason.isEmpty()) {
                rows.append(masterLine(masterTexts().academyMasterApplicationReason(reason),
                                 QStringLiteral("academy-master-application-reason")));
            }
        }
        if (masterMayApply(status)) {
            // Caption and enabled state are fixed when the card is built, so a change of applying_
            // shows only after buildContent runs again.
            auto* button = new QPushButton(applying_ ? masterTexts().academyMasterApplySubmitting()
                                                     : masterTexts().academyMasterApplyCta());
            button->setObjectName(QStringLiteral("academy-master-apply"));
            button->setProperty("appRole", QStringLiteral("filled"));
            button->setEnabled(!applying_);
            connect(button, &QPushButton::clicked, this, &AcademyMasterPage::apply);
            rows.append(button);
        }
    }
    auto* card = new panels::SharedFeatureSectionCard(
        status.isMaster ? masterTexts().academyMasterCertifiedTitle() : masterTexts().academyMasterPromotionHeadline(), nullptr, rows);
    card->setObjectName(QStringLiteral("academy-master-status"));
    return card;
}

// Works with or without figures: an empty promotion_ means the request failed, and the card then
// holds a note and the disclaimer.
QWidget* AcademyMasterPage::promotionCard() {
    const json::Json* days = promotion_ ? json::presentMember(*promotion_, "days") : nullptr;
    QList<QWidget*> rows;
    if (!promotion_) {
        rows.append(masterLine(masterTexts().academyMasterPromotionUnavailable(), QStringLiteral("academy-master-promotion-unavailable")));
    } else {
        // A group that is missing or no object reads as empty, so its counts show "0" and its
        // amounts zero. Throwing here would break off the build of the whole page.
        const auto group = [this](const char* name) {
            const json::Json* member = json::presentMember(*promotion_, name);
            return member != nullptr && member->is_object() ? *member : json::Json::object();
        };
        const json::Json traffic = group("traffic");
        const json::Json conversion = group("conversion");
        const json::Json revenue = group("revenue");
        // Counts are shown in the form the server sent, while the revenue amounts must be integers
        // for the money format.
        rows.append(masterLine(masterTexts().academyMasterTrafficSummary(masterAsSent(traffic, "pageViews"), masterAsSent(traffic, "inviteClicks")),
                         QStringLiteral("academy-master-traffic")));
        rows.append(masterLine(masterTexts().academyMasterConversionOrdersSummary(masterAsSent(conversion, "joins"),
                                                                      masterAsSent(conversion, "paidOrders"))));
        rows.append(masterLine(masterTexts().academyMasterPendingRevenue(l10n::formatMoneyFen(masterInteger(revenue, "pendingRevenueFen")))));
        rows.append(masterLine(masterTexts().academyMasterSettledRevenue(l10n::formatMoneyFen(masterInteger(revenue, "settledRevenueFen")))));
    }
    QLabel* disclaimer = masterLine(masterTexts().academyMasterPromotionDisclaimer(), QString(), "bodySmall");
    rows.append(disclaimer);
    auto* card = new panels::SharedFeatureSectionCard(
        masterTexts().academyMasterPromotionWindowTitle(days != nullptr ? json::textForm(*days) : QString::number(window_)),
        nullptr, rows);
    card->setObjectName(QStringLiteral("academy-master-promotion"));
    return card;
}

// Draws on two separate requests: earnings_ decides whether there are figures at all, and
// refundDebt_ fills one line among them.
QWidget* AcademyMasterPage::earningsCard() {
    QList<QWidget*> rows;
    if (!earnings_) {
        rows.append(masterLine(masterTexts().academyMasterEarningsUnavailable(), QStringLiteral("academy-master-earnings-unavailable")));
    } else {
        const json::Json* totalsMember = json::presentMember(*earnings_, "totals");
        const json::Json totals = totalsMember != nullptr && totalsMember->is_object() ? *totalsMember : json::Json::object();
        rows.append(masterLine(masterTexts().academyMasterCreditedGross(l10n::formatMoneyFen(masterInteger(totals, "creditedGrossFen"))),
                         QStringLiteral("academy-master-credited")));
        rows.append(masterLine(masterTexts().academyMasterSettlementOffset(l10n::formatMoneyFen(masterInteger(totals, "settlementOffsetFen"))),
                         QStringLiteral("academy-master-offset")));
        rows.append(masterLine(masterTexts().academyMasterSettledRefundImpact(l10n::formatMoneyFen(masterInteger(totals, "settledRefundFen"))),
                         QStringLiteral("academy-master-refund-impact")));
        // The debt can fail to load while the earnings succeed. It is then reported as not
        // verifiable and not as zero, which would read as "nothing owed". Both lines carry the
        // same object name.
        if (refundDebt_) {
            rows.append(masterLine(masterTexts().academyMasterOutstandingRefundDebt(
                                 l10n::formatMoneyFen(masterInteger(*refundDebt_, "outstandingFen"))),
                             QStringLiteral("academy-master-debt")));
        } else {
            rows.append(masterLine(masterTexts().academyMasterRefundDebtUnverifiable(), QStringLiteral("academy-master-debt")));
        }
        // Taken from the reply's "netFen" and not computed from the lines above, so it need not
        // match a sum that leaves out missing amounts.
        rows.append(masterLine(masterTexts().academyMasterNetEarningsSnapshot(l10n::formatMoneyFen(masterInteger(totals, "netFen"))),
                         QStringLiteral("academy-master-net")));
        const json::Json* complete = json::presentMember(*earnings_, "complete");
        // Only an explicit false warns; a reply without "complete", or with another type there,
        // says nothing about gaps.
        if (complete != nullptr && complete->is_boolean() && !complete->get<bool>()) {
            rows.append(masterLine(masterTexts().academyMasterPartialOrderData(), QStringLiteral("academy-master-partial")));
        }
    }
    auto* card = new panels::SharedFeatureSectionCard(masterTexts().academyMasterEarningsHistoryTitle(), nullptr, rows);
    card->setObjectName(QStringLiteral("academy-master-earnings"));
    return card;
}

// Builds the whole tree anew from the stored members and swaps it in, so no pointer to a widget of
// the old content may be kept across a call. status_ must be set. Users who are not masters get
// the notice, if there is one, and the status card.
void AcademyMasterPage::buildContent() {
    auto* column = new QWidget;
    column->setProperty("appRole", QStringLiteral("page"));
    auto* list = new QVBoxLayout(column);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(14);
    if (notice_) {
        auto* notice = new panels::SharedFeatureSectionCard(QString(), nullptr,
                                                            {masterLine(*notice_, QStringLiteral("academy-master-notice"))});
        notice->setObjectName(QStringLiteral("academy-master-notice-card"));
        list->addWidget(notice);
    }
    list->addWidget(statusCard());
    if (status_->isMaster) {
        list->addWidget(masterHeading(masterTexts().academyMasterDirectAcademiesTitle()));
        // An empty optional means the request failed, which is told apart from a reply that lists
        // no academies.
        if (!directAcademies_) {
            list->addWidget(masterLine(masterTexts().academyMasterDirectAcademiesUnavailable(),
                                 QStringLiteral("academy-master-direct-unavailable")));
        } else {
            const json::Json* items = json::presentMember(*directAcademies_, "items");
            int shown = 0;
            if (items != nullptr && items->is_array()) {
                for (const json::Json& item : *items) {
                    // Entries that are no objects are skipped without failing the rest of the
                    // list.
                    if (!item.is_object()) continue;
                    const json::Json* name = json::presentMember(item, "name");
                    const json::Json* id = json::presentMember(item, "academyId");
                    const QString idText = id != nullptr ? json::textForm(*id) : QString();
                    QString title = name != nullptr ? json::textForm(*name) : QString();
                    // The title falls from the name to the id and then to a fixed text, so a tile
                    // is never blank.
                    if (title.isEmpty()) title = idText;
                    if (title.isEmpty()) title = masterTexts().academyMasterAcademyFallbackName();
                    // Stays empty for an academy without an id, since the performance request
                    // needs one. The "tappable" property below records which case it was. The id
                    // is captured by value because the loop's own copy is gone when the tile is
                    // tapped.
                    std::function<void()> open;
                    if (!idText.isEmpty()) open = [this, idText] { showAcademyPerformance(idText); };
                    auto* tile = new panels::SharedFeatureActionTile(
                        {.leading = communityIconLabel(AppIconRole::academy),
                         .title = title,
                         .subtitle = masterTrue(item, "active") ? masterTexts().academyMasterAcademyActive()
                                                            : masterTexts().academyMasterAcademyInactive(),
                         .trailing = communityIconLabel(AppIconRole::chevronRight),
                         .onTap = open});
                    // Long titles wrap rather than widen the page.
                    tile->titleLabel()->setWordWrap(true);
                    tile->setObjectName(QStringLiteral("academy-master-academy"));
                    tile->setProperty("tappable", bool(open));
                    tile->setProperty("academyId", idText);
                    list->addWidget(tile);
                    ++shown;
                }
            }
            // A reply without a usable "items" list reads the same as an empty one.
            if (shown == 0 && (items == nullptr || !items->is_array() || items->empty())) {
                list->addWidget(masterLine(masterTexts().academyMasterDirectAcademiesEmpty(), QStringLiteral("academy-master-direct-empty")));
            }
        }
        auto* segments = new controls::AppChipRow(8);
        auto* group = new QButtonGroup(segments);
        group->setExclusive(true);
        const std::pair<int, QString> windows[] = {{7, masterTexts().academyMasterRange7Days()},
                                                   {30, masterTexts().academyMasterRange30Days()},
                                                   {90, masterTexts().academyMasterRange90Days()}};
        for (const auto& [days, label] : windows) {
            auto* segment = new controls::AppChip(controls::AppChipKind::Choice, label);
            segment->setObjectName(QStringLiteral("academy-master-window-%1").arg(days));
            // The chips are made anew on each build, so the selection lives in window_ and is
            // restored from there.
            segment->setChecked(days == window_);
            group->addButton(segment);
            const int chosen = days;
            // The lambda holds its own copy of the day count. Clicking the window already chosen
            // does nothing, because selectWindow compares it first.
            connect(segment, &QAbstractButton::clicked, this, [this, chosen] { selectWindow(chosen); });
            segments->addChip(segment);
        }
        list->addWidget(segments);
        list->addWidget(promotionCard());
        list->addWidget(masterHeading(masterTexts().academyMasterEarningsOverviewTitle()));
        const json::Json* complete = earnings_ ? json::presentMember(*earnings_, "complete") : nullptr;
        // The same test as in earningsCard, so this warning above the card and the line inside it
        // appear together.
        if (complete != nullptr && complete->is_boolean() && !complete->get<bool>()) {
            list->addWidget(masterLine(masterTexts().academyMasterIncompleteStatsWarning(), QStringLiteral("academy-master-incomplete")));
        }
        list->addWidget(earningsCard());
        list->addWidget(masterLine(masterTexts().academyMasterWalletDisclaimer(), QString(), "bodySmall"));
    }
    // Takes up spare height, so short content stays at the top.
    list->addStretch(1);
    auto* holder = new QWidget;
    holder->setProperty("appRole", QStringLiteral("page"));
    auto* margins = new QVBoxLayout(holder);
    margins->setContentsMargins(16, 16, 16, 24);
    margins->addWidget(new panels::SharedFeaturePageBody(column));
    delete content_->takeWidget();
    content_->setWidget(holder);
}

void AcademyMasterPage::apply() {
    // The flag is set before the question appears, so a second call is dropped while the dialog is
    // open as well as during sending. runApply clears it again.
    if (applying_) return;
    applying_ = true;
    buildContent();
    spawnReported(runApply(), QStringLiteral("academy-master-apply"));
}

QCoro::Task<void> AcademyMasterPage::runApply() {
    // Watches the page across the waits, as in runReload.
    QPointer<AcademyMasterPage> self(this);
    QCoro::Task<bool> asking = services_.confirmApply(this);
    const bool yes = co_await asking;
    if (!self) co_return;
    if (yes) {
        const std::shared_ptr<AcademyMasterRepository> repository = services_.repository;
        try {
            // The status on the page may have aged while it was open, so the right to apply is
            // judged on a fresh one. Whoever has become a master or gained a pending application
            // meanwhile gets the stale notice, and nothing is sent.
            QCoro::Task<AcademyMasterStatus> reading = repository->fetchStatus();
            const AcademyMasterStatus fresh = co_await reading;
            // The page is not checked before sending: once confirmed, the application goes out
            // even if the page has closed, as the repository is held here. Messages and the reload
            // do need the page.
            if (!fresh.isMaster && masterMayApply(fresh)) {
                QCoro::Task<json::Json> sending = repository->submitApplication();
                co_await sending;
            } else if (self && services_.page.snack) {
                services_.page.snack(masterTexts().academyMasterApplyStatusStale());
            }
            if (self) {
                // Cleared before the reload, so the content it builds does not show the submitting
                // state. This runs after a submission and after a stale status alike, as both mean
                // the page is out of date.
                applying_ = false;
                reload();
            }
        } catch (...) {
            if (self && services_.page.snack) {
                services_.page.snack(masterTexts().academyMasterApplyFailed(social::SocialErrorPresenter::line(std::current_exception())));
            }
        }
    }
    if (!self) co_return;
    // Still set only when the user declined or a request failed, as the other path cleared it
    // above. The content is then rebuilt to bring the button back, unless a load is running, which
    // builds it at its end.
    if (applying_) {
        applying_ = false;
        if (status_ && !loading_) buildContent();
    }
    // Marks the end of this run; a reload started above sends its own signal when it finishes.
    Q_EMIT settled();
}

void AcademyMasterPage::showAcademyPerformance(const QString& academyId) {
    if (academyId.isEmpty()) return;
    spawnReported(runPerformance(academyId), QStringLiteral("academy-master-performance"));
}

// The id is taken by value because the coroutine goes on after its caller has returned, when a
// reference could point to a string that is gone.
QCoro::Task<void> AcademyMasterPage::runPerformance(QString academyId) {
    QPointer<AcademyMasterPage> self(this);
    const std::shared_ptr<AcademyMasterRepository> repository = services_.repository;
    json::Json traffic, conversion;
    try {
        // Uses the window chosen on the page, so the sheet covers the same number of days as the
        // promotion request.
        QCoro::Task<json::Json> reading = repository->fetchAcademyPromotion(academyId, window_);
        const json::Json answer = co_await reading;
        if (!self) co_return;
        // Read inside the try block so that a malformed reply, such as a "traffic" of 5, ends in
        // the same message as a failed request. A missing object reads as empty and shows "0"
        // counts.
        const json::Json performance = masterObjectAt(answer, "performance");
        traffic = masterObjectAt(performance, "traffic");
        conversion = masterObjectAt(performance, "conversion");
    } catch (...) {
        if (self && services_.page.snack) {
            services_.page.snack(
                masterTexts().academyMasterAcademyPerformanceLoadFailed(social::SocialErrorPresenter::line(std::current_exception())));
        }
        co_return;
    }
    // Sent once the figures are in and before the sheet opens; after the wait below it would come
    // only when the sheet is closed.
    Q_EMIT settled();
    app::AppSheetConfig config;
    config.maxWidth = 640;
    config.showDragHandle = true;
    config.showHeader = false;
    config.isDismissible = true;
    config.enableDrag = true;
    const QString trafficText = masterTexts().academyMasterTrafficSummary(masterAsSent(traffic, "pageViews"), masterAsSent(traffic, "inviteClicks"));
    const QString conversionText =
        masterTexts().academyMasterConversionSummary(masterAsSent(conversion, "joins"), masterAsSent(conversion, "paidOrders"));
    // Captures the two finished texts by value and not the page, so the sheet's content does not
    // depend on members that a reload may change.
    const app::AppPanelContent content = [trafficText, conversionText](app::AppPanel&) -> QWidget* {
        auto* sheet = new QWidget;
        sheet->setObjectName(QStringLiteral("academy-master-performance-sheet"));
        auto* column = new QVBoxLayout(sheet);
        column->setContentsMargins(0, 0, 0, 8);
        column->setSpacing(10);
        column->addWidget(masterHeading(masterTexts().academyMasterAcademyPerformanceTitle()));
        column->addWidget(masterLine(trafficText, QStringLiteral("academy-master-performance-traffic")));
        column->addWidget(masterLine(conversionText, QStringLiteral("academy-master-performance-conversion")));
        column->addWidget(masterLine(masterTexts().academyMasterAcademyPerformanceReadOnly(), QString(), "bodySmall"));
        return sheet;
    };
    // The sheet offers nothing to choose, so its result is dropped. Waiting for it keeps config
    // and content alive in the coroutine until it closes, and no member is used after that.
    QCoro::Task<std::optional<QVariant>> showing = app::AppSheet::show(app::AppSurfaceContext::of(this), config, content);
    co_await showing;
}

}  // namespace quillory::community

#include "moc_academy_master_page.cpp"
