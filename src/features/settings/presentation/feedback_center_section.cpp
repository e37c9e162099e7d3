#include "features/settings/presentation/feedback_center_section.h"

#include "features/settings/data/settings_feedback_service.h"
#include "features/settings/domain/settings_feedback_errors.h"
#include "features/settings/presentation/about_page_blocks.h"
#include "features/settings/presentation/feedback_composer_card.h"
#include "features/settings/presentation/settings_page_layout.h"
#include "l10n/app_localizations.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/controls/app_busy_indicator.h"
#include "shared/controls/ledger_timestamp.h"
#include "shared/panels/panel_box.h"
#include "shared/panels/panel_text.h"
#include "shell/app_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QTabBar>
#include <QVBoxLayout>

namespace quillory::settings {

namespace {

constexpr int kListBottomSpace = 88;

struct FeedbackStatusLook {
    QString label;
    QColor colour;
};

FeedbackStatusLook feedbackStatusLook(const QString& status) {
    if (status == u"resolved") {
        return {l10n::textOf(QStringLiteral("settingsFeedbackStatusResolved")), QColor(0x2E, 0x7D, 0x32)};
    }
    if (status == u"closed") {
        return {l10n::textOf(QStringLiteral("settingsFeedbackStatusClosed")), QColor(0x60, 0x7D, 0x8B)};
    }
    return {l10n::textOf(QStringLiteral("settingsFeedbackStatusOpen")), QColor(0xEF, 0x6C, 0x00)};
}

QWidget* feedbackStatusPill(const QString& status) {
    const FeedbackStatusLook look = feedbackStatusLook(status);
    const QColor tint = appearance::withAlpha(look.colour, 0.14);
    auto* pill = new panels::PanelBox(12, tint, tint);
    pill->setObjectName(QStringLiteral("feedback-status-pill"));
    pill->setProperty("feedbackStatus", status);
    auto* row = new QHBoxLayout(pill);
    row->setContentsMargins(10, 3, 10, 3);
    QLabel* label = panels::panelLabel(look.label, 12, 600, look.colour, nullptr);
    label->setObjectName(QStringLiteral("feedback-status-label"));
    row->addWidget(label);
    pill->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return pill;
}

QLabel* feedbackPlainText(const QString& text, const QString& objectName) {
    auto* label = new QLabel(text);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setProperty("appText", QStringLiteral("bodyMedium"));
    return label;
}

QWidget* feedbackTicketCard(const SettingsFeedbackTicket& ticket) {
    const controls::SharedPanelColors colours = buildPanelColors();
    auto* statusRow = new QWidget;
    auto* row = new QHBoxLayout(statusRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(feedbackStatusPill(ticket.status));
    QLabel* time = panels::panelLabel(l10n::textOf(QStringLiteral("settingsFeedbackSubmittedAt")) + u' ' +
                                          controls::formatLedgerTimestamp(ticket.createdAt),
                                      12, 400, colours.mutedText, nullptr);
    time->setObjectName(QStringLiteral("feedback-ticket-time"));
    row->addWidget(time, 1);
    QList<QWidget*> children{statusRow};
    if (!ticket.body.isEmpty()) children.append(feedbackPlainText(ticket.body, QStringLiteral("feedback-ticket-body")));
    if (ticket.reply) {
        auto* box = new panels::PanelBox(12, colours.outline, colours.outline);
        box->setObjectName(QStringLiteral("feedback-ticket-reply"));
        auto* column = new QVBoxLayout(box);
        column->setContentsMargins(12, 10, 12, 10);
        column->setSpacing(4);
        column->addWidget(panels::panelLabel(l10n::textOf(QStringLiteral("settingsFeedbackReplyLabel")), 12, 600,
                                             colours.mutedText, nullptr));
        column->addWidget(feedbackPlainText(*ticket.reply, QStringLiteral("feedback-ticket-reply-text")));
        children.append(box);
    }
    auto* card = new InfoSectionCard(ticket.title, children);
    card->setObjectName(QStringLiteral("feedback-ticket-card"));
    // Ticket titles come from people; never read them as markup.
    if (QLabel* heading = card->titleLabel()) heading->setTextFormat(Qt::PlainText);
    return card;
}

QWidget* feedbackNotice(const QString& text) {
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(16, 48, 16, 48);
    QLabel* notice = panels::panelLabel(text, 14, 400, buildPanelColors().mutedText, nullptr);
    notice->setObjectName(QStringLiteral("feedback-list-notice"));
    notice->setAlignment(Qt::AlignCenter);
    notice->setWordWrap(true);
    column->addWidget(notice);
    return holder;
}

}  // namespace

FeedbackCenterSection::FeedbackCenterSection(SettingsFeedbackServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
    setObjectName(QStringLiteral("feedback-center"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    tabs_ = new QTabBar;
    tabs_->setObjectName(QStringLiteral("feedback-tabs"));
    tabs_->addTab(l10n::textOf(QStringLiteral("settingsFeedbackTabAll")));
    tabs_->addTab(l10n::textOf(QStringLiteral("settingsFeedbackTabMine")));
    tabs_->setExpanding(true);
    tabs_->setDrawBase(false);
    column->addWidget(tabs_);
    listHolder_ = new QVBoxLayout;
    listHolder_->setContentsMargins(0, 0, 0, 0);
    column->addLayout(listHolder_);
    connect(tabs_, &QTabBar::currentChanged, this, [this](int tab) { selectTab(tab); });
    startResolved();
    showSelected();
}

FeedbackCenterSection::~FeedbackCenterSection() = default;

bool FeedbackCenterSection::isLoading(int tab) const {
    if (tab == AllTab) return resolved_.loading;
    return !mine_ || mine_->loading;
}

void FeedbackCenterSection::selectTab(int tab) {
    selectedTab_ = tab == MineTab ? MineTab : AllTab;
    if (tabs_->currentIndex() != selectedTab_) {
        const QSignalBlocker quiet(tabs_);
        tabs_->setCurrentIndex(selectedTab_);
    }
    if (selectedTab_ == MineTab && !mine_) startMine();
    showSelected();
}

void FeedbackCenterSection::startResolved() {
    resolved_ = TicketLoad{};
    if (!services_.feedback) {
        resolved_.loading = false;
        return;
    }
    load(false, 0);
}

void FeedbackCenterSection::startMine() {
    mine_ = TicketLoad{};
    if (!services_.feedback) {
        mine_->loading = false;
        return;
    }
    load(true, mineGeneration_);
}

QCoro::Task<void> FeedbackCenterSection::load(bool mine, int generation) {
    const QPointer<FeedbackCenterSection> self(this);
    const std::shared_ptr<SettingsFeedbackService> feedback = services_.feedback;
    TicketLoad outcome;
    outcome.loading = false;
    try {
        QCoro::Task<QList<SettingsFeedbackTicket>> fetching = mine ? feedback->fetchMine() : feedback->fetchResolved();
        outcome.tickets = co_await fetching;
    } catch (const SettingsFeedbackException& failure) {
        outcome.failureNotice = l10n::textOf(failure.kind() == SettingsFeedbackFailureKind::unauthorized
                                                 ? QStringLiteral("settingsFeedbackMineLoginRequired")
                                                 : QStringLiteral("settingsFeedbackListFailed"));
    } catch (...) {
        outcome.failureNotice = l10n::textOf(QStringLiteral("settingsFeedbackListFailed"));
    }
    if (self.isNull()) co_return;
    if (mine) {
        if (generation != mineGeneration_ || !mine_) co_return;
        mine_ = std::move(outcome);
    } else {
        resolved_ = std::move(outcome);
    }
    showSelected();
}

void FeedbackCenterSection::showSelected() {
    delete list_;
    const TicketLoad* shown = selectedTab_ == AllTab ? &resolved_ : (mine_ ? &*mine_ : nullptr);
    if (shown == nullptr || shown->loading) {
        auto* holder = new QWidget;
        auto* centre = new QHBoxLayout(holder);
        centre->setContentsMargins(0, 48, 0, 48);
        auto* spinner = new controls::AppBusyIndicator(28);
        spinner->setObjectName(QStringLiteral("feedback-list-progress"));
        centre->addWidget(spinner, 0, Qt::AlignCenter);
        list_ = holder;
    } else if (shown->failureNotice) {
        list_ = feedbackNotice(*shown->failureNotice);
    } else if (shown->tickets.isEmpty()) {
        list_ = feedbackNotice(l10n::textOf(selectedTab_ == MineTab ? QStringLiteral("settingsFeedbackMineEmpty")
                                                                    : QStringLiteral("settingsFeedbackListEmpty")));
    } else {
        auto* cards = new QWidget;
        auto* column = new QVBoxLayout(cards);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(12);
        for (const SettingsFeedbackTicket& ticket : shown->tickets) column->addWidget(feedbackTicketCard(ticket));
        column->addSpacing(kListBottomSpace);
        list_ = cards;
    }
    list_->setObjectName(QStringLiteral("feedback-list"));
    listHolder_->addWidget(list_);
}

QCoro::Task<void> FeedbackCenterSection::openComposer() {
    if (!isVisible()) co_return;
    const QPointer<FeedbackCenterSection> self(this);
    app::AppSheetConfig config;
    config.title = l10n::AppLocalizations::of().settingsReportIssue();
    config.maxWidth = 640;
    config.maxHeightFraction = 0.7;
    config.minHeightFraction = 0.7;
    config.contentKey = QStringLiteral("feedback-composer-sheet");
    const SettingsFeedbackServices services = services_;
    const app::AppPanelContent content = [services](app::AppPanel&) -> QWidget* {
        return settingsScroll(QStringLiteral("feedback-composer-scroll"), new FeedbackComposerCard(services));
    };
    const app::AppSurfaceContext surface = app::AppSurfaceContext::of(this);
    app::AppPanelOptions options = app::AppSheet::optionsFor(surface, config);
    // The form scrolls inside the whole height of the sheet.
    options.contentFillsCard = true;
    QCoro::Task<std::optional<QVariant>> showing = app::AppPanel::open(this, std::move(options), content);
    co_await showing;
    if (self.isNull()) co_return;
    ++mineGeneration_;
    mine_.reset();
    if (selectedTab_ == MineTab) startMine();
    showSelected();
}

}  // namespace quillory::settings

#include "moc_feedback_center_section.cpp"
