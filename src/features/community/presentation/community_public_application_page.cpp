/*
 * Shows whether a community is public, how people join it and which requirements it meets, and
 * sends changes of the first two to the server. load() keeps the server's answer in data_,
 * buildContent() makes all content widgets anew from data_, joinMode_ and busy_, and showState()
 * picks the busy, error or content view. A change to those fields therefore shows only after
 * buildContent() has run. setPublic() and chooseJoinMode() set busy_ before they start a request,
 * and the request's coroutine clears it and rebuilds. The page may be destroyed during a request,
 * so each coroutine checks a QPointer to it after waiting.
 */
#include "features/community/presentation/community_public_application_page.h"

#include "core/uncaught_failure.h"
#include "features/social_core/domain/social_error_presenter.h"
#include "features/community/data/community_repository.h"
#include "l10n/app_localizations.h"
#include "shared/appearance/app_icon.h"
#include "shared/controls/app_busy_indicator.h"
#include "shared/controls/app_chips.h"
#include "shared/controls/pull_to_refresh_watcher.h"
#include "shared/controls/switch.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace quillory::community {
namespace {

using appearance::AppIconRole;

l10n::AppLocalizations applicationTexts() { return l10n::AppLocalizations::of(); }

// True only for a JSON boolean true. A missing member, the number 1 or the text "true" all read as
// false, so an odd answer never makes the page look public or eligible.
bool applicationFlag(const json::Json& object, const char* name) {
    const json::Json* member = json::presentMember(object, name);
    return member != nullptr && member->is_boolean() && member->get<bool>();
}

// Empty when the member is not present, so callers can compare or show the result without a check
// of their own.
QString applicationText(const json::Json& object, const char* name) {
    const json::Json* member = json::presentMember(object, name);
    return member == nullptr ? QString() : json::textForm(*member);
}

// Made without a parent; the layout it is added to gives it one, and it is then deleted with the
// rest of the content.
QFrame* applicationCard(const QString& objectName) {
    auto* card = new QFrame;
    card->setObjectName(objectName);
    card->setProperty("appRole", QStringLiteral("card"));
    return card;
}

// The icon, the title over its subtitle, and the trailing control.
QWidget* applicationRow(AppIconRole role, const QString& title, const QString& subtitle, QWidget* trailing) {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    line->addWidget(communityIconLabel(role), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(communityTextLabel(title, "titleMedium"));
    texts->addWidget(communityMuted(communityTextLabel(subtitle, "bodySmall", QStringLiteral("community-public-application-subtitle"))));
    line->addLayout(texts, 1);
    // The texts have the only stretch, so the trailing control keeps its own width at the right
    // edge. A null control leaves the row with icon and texts alone.
    if (trailing != nullptr) line->addWidget(trailing, 0, Qt::AlignVCenter);
    return row;
}

}  // namespace

CommunityPublicApplicationPage::CommunityPublicApplicationPage(CommunityPublicApplicationServices services,
                                                               QString communityId, QWidget* parent)
    : QWidget(parent), services_(std::move(services)), communityId_(std::move(communityId)) {
    setObjectName(QStringLiteral("community-public-application-page"));
    setProperty("appRole", QStringLiteral("page"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new CommunityAppBar(applicationTexts().communityPublicApplicationTitle(),
                                          services_.page.navigator));
    // The stack holds three views for the page's whole life; only the widget inside the scroll
    // area is replaced.
    stack_ = new QStackedWidget;
    busyView_ = new QWidget;
    (new QVBoxLayout(busyView_))->addWidget(new controls::AppBusyIndicator(36), 0, Qt::AlignCenter);
    stack_->addWidget(busyView_);
    errorView_ = new QWidget;
    errorView_->setObjectName(QStringLiteral("community-public-application-error"));
    auto* errorColumn = new QVBoxLayout(errorView_);
    errorColumn->setContentsMargins(24, 24, 24, 24);
    errorColumn->addStretch(1);
    // Starts empty; showState() fills it just before the error view comes up.
    errorText_ = communityTextLabel(QString(), "bodyMedium", QStringLiteral("community-public-application-error-text"));
    errorText_->setAlignment(Qt::AlignCenter);
    errorColumn->addWidget(errorText_);
    auto* retry = new QPushButton(applicationTexts().communityPublicApplicationRetry());
    retry->setObjectName(QStringLiteral("community-public-application-retry"));
    retry->setFlat(true);
    connect(retry, &QPushButton::clicked, this, &CommunityPublicApplicationPage::reload);
    errorColumn->addWidget(retry, 0, Qt::AlignHCenter);
    errorColumn->addStretch(1);
    stack_->addWidget(errorView_);
    content_ = new QScrollArea;
    content_->setObjectName(QStringLiteral("community-public-application-content"));
    // Lets the content follow the viewport's width. With no horizontal scroll bar, anything wider
    // would be out of reach.
    content_->setWidgetResizable(true);
    content_->setFrameShape(QFrame::NoFrame);
    content_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* pull = new controls::PullToRefreshWatcher(content_);
    // Pulling down and the retry button both take the path of the first load.
    connect(pull, &controls::PullToRefreshWatcher::pulled, this, &CommunityPublicApplicationPage::reload);
    stack_->addWidget(content_);
    column->addWidget(stack_, 1);
    showState();
    reload();
}

// False until a first answer has arrived. A failed reload leaves data_ alone, so the last good
// answer keeps counting.
bool CommunityPublicApplicationPage::isPublic() const { return data_ && applicationFlag(*data_, "isPublic"); }

bool CommunityPublicApplicationPage::isEligible() const { return data_ && applicationFlag(*data_, "eligible"); }

QString CommunityPublicApplicationPage::shownState() const {
    if (stack_->currentWidget() == errorView_) return QStringLiteral("error");
    if (stack_->currentWidget() == content_) return QStringLiteral("content");
    return QStringLiteral("loading");
}

// Known keys get a localized title. Any other key falls back to the label sent with the
// requirement, so a new kind of requirement still shows; without a label the title is empty.
QString CommunityPublicApplicationPage::requirementTitle(const json::Json& requirement) {
    const QString key = applicationText(requirement, "key");
    const l10n::AppLocalizations texts = applicationTexts();
    if (key == u"members") return texts.communityPublicApplicationRequirementMembers();
    if (key == u"works") return texts.communityPublicApplicationRequirementWorks();
    if (key == u"stewards") return texts.communityPublicApplicationRequirementStewards();
    if (key == u"age") return texts.communityPublicApplicationRequirementAge();
    return applicationText(requirement, "label");
}

void CommunityPublicApplicationPage::reload() {
    spawnReported(load(), QStringLiteral("community-public-application-load"));
}

// Sets loading_ and drops the old error first, so the busy view shows while the request runs.
QCoro::Task<void> CommunityPublicApplicationPage::load() {
    QPointer<CommunityPublicApplicationPage> self(this);
    loading_ = true;
    error_.reset();
    showState();
    // A copy of the shared pointer keeps the repository alive even if the page and its services_
    // are destroyed during the request.
    const std::shared_ptr<CommunityRepository> repository = services_.repository;
    try {
        QCoro::Task<json::Json> reading = repository->getPublicApplication(communityId_);
        const json::Json answer = co_await reading;
        // From here on members may be touched only if the page still exists; the same check opens
        // the catch block.
        if (!self) co_return;
        data_ = answer;
        // Only "review" selects review; a missing or unknown joinType becomes "open", so one of
        // the two chips is always checked. A reload also replaces a choice made on a private page
        // and not yet sent.
        joinMode_ = applicationText(answer, "joinType") == u"review" ? QStringLiteral("review") : QStringLiteral("open");
    } catch (...) {
        if (!self) co_return;
        error_ = social::SocialErrorPresenter::line(std::current_exception());
    }
    loading_ = false;
    // Built before showState() brings the content forward, so outdated widgets are not shown
    // first. After an error the old widgets stay, hidden behind the error view.
    if (!error_) buildContent();
    showState();
    Q_EMIT settled();
}

void CommunityPublicApplicationPage::setPublic(bool wanted) {
    // Eligibility is asked only for going public. A public community that no longer meets the
    // requirements can still be made private.
    if (busy_ || (wanted && !isEligible())) return;
    busy_ = true;
    // Rebuilding with busy_ set disables the switch, the chips and the apply button until the
    // request ends.
    buildContent();
    spawnReported(runSetPublic(wanted), QStringLiteral("community-public-application-set"));
}

QCoro::Task<void> CommunityPublicApplicationPage::runSetPublic(bool wanted) {
    QPointer<CommunityPublicApplicationPage> self(this);
    const std::shared_ptr<CommunityRepository> repository = services_.repository;
    // Going private sends no join mode. Going public sends the mode chosen on the page, read
    // before the wait.
    std::optional<QString> mode;
    if (wanted) mode = joinMode_;
    bool failed = false;
    try {
        QCoro::Task<json::Json> writing = repository->setPublicApplication(communityId_, wanted, mode);
        const json::Json answer = co_await writing;
        if (!self) co_return;
        // The answer replaces data_ as a whole, so the rebuild below shows what the server
        // reported and not merely what was asked for.
        data_ = answer;
        if (services_.page.snack) {
            const l10n::AppLocalizations texts = applicationTexts();
            services_.page.snack(wanted ? texts.communityPublicApplicationPublished()
                                        : texts.communityPublicApplicationUnpublished());
        }
    } catch (...) {
        if (!self) co_return;
        if (services_.page.snack) services_.page.snack(social::SocialErrorPresenter::line(std::current_exception()));
        // C++ does not allow co_await inside a catch block, so the failure is only noted here and
        // the reload follows below.
        failed = true;
    }
    if (failed) {
        // The server's actual state.
        QCoro::Task<void> loading = load();
        co_await loading;
        // The reload is a second wait, during which the page may go away as well, so it needs its
        // own check.
        if (!self) co_return;
    }
    busy_ = false;
    // Needed even after the reload: load() built its widgets while busy_ was still true, so they
    // are all disabled. If the reload failed too, showState() keeps its error in view.
    buildContent();
    showState();
    Q_EMIT settled();
}

void CommunityPublicApplicationPage::chooseJoinMode(const QString& mode) {
    // A click on the chip already chosen ends here, so it sends nothing.
    if (busy_ || mode.isEmpty() || mode == joinMode_) return;
    // Kept so that runJoinMode() can go back to it when the request fails.
    const QString previous = joinMode_;
    joinMode_ = mode;
    if (!isPublic()) {
        // Private: only the page's choice, sent with the application.
        buildContent();
        return;
    }
    busy_ = true;
    buildContent();
    spawnReported(runJoinMode(mode, previous), QStringLiteral("community-public-application-mode"));
}

// Both texts are taken by value because the coroutine outlives the call that starts it; references
// could dangle after the first wait.
QCoro::Task<void> CommunityPublicApplicationPage::runJoinMode(QString mode, QString previous) {
    QPointer<CommunityPublicApplicationPage> self(this);
    const std::shared_ptr<CommunityRepository> repository = services_.repository;
    const std::optional<QString> sent = mode;
    try {
        // Sends "public" once more with the new mode; chooseJoinMode() comes here only for a
        // community that is already public.
        QCoro::Task<json::Json> writing = repository->setPublicApplication(communityId_, true, sent);
        const json::Json answer = co_await writing;
        if (!self) co_return;
        data_ = answer;
        if (services_.page.snack) {
            const l10n::AppLocalizations texts = applicationTexts();
            services_.page.snack(mode == u"review" ? texts.communityPublicApplicationJoinReview()
                                                   : texts.communityPublicApplicationJoinOpen());
        }
    } catch (...) {
        if (!self) co_return;
        // Undoes the early change, and the rebuild below then checks the former chip again. On
        // success joinMode_ simply stays as chosen.
        joinMode_ = previous;
        if (services_.page.snack) services_.page.snack(social::SocialErrorPresenter::line(std::current_exception()));
    }
    busy_ = false;
    buildContent();
    Q_EMIT settled();
}

void CommunityPublicApplicationPage::showState() {
    // Loading goes before an error, and an error before the content, so exactly one view is shown
    // for any mix of the fields.
    if (loading_) {
        stack_->setCurrentWidget(busyView_);
    } else if (error_) {
        errorText_->setText(*error_);
        stack_->setCurrentWidget(errorView_);
    } else {
        stack_->setCurrentWidget(content_);
    }
}

QWidget* CommunityPublicApplicationPage::modeSelector() {
    auto* row = new controls::AppChipRow(8);
    row->setObjectName(QStringLiteral("community-public-application-modes"));
    // The group belongs to the row and is deleted with it at the next rebuild. Being exclusive, it
    // keeps one chip checked at a time.
    auto* group = new QButtonGroup(row);
    group->setExclusive(true);
    const l10n::AppLocalizations texts = applicationTexts();
    const std::pair<QString, QString> modes[] = {{QStringLiteral("open"), texts.communityPublicApplicationModeOpen()},
                                                 {QStringLiteral("review"), texts.communityPublicApplicationModeReview()}};
    for (const auto& [value, label] : modes) {
        auto* chip = new controls::AppChip(controls::AppChipKind::Choice, label);
        chip->setObjectName(QStringLiteral("community-public-application-mode-") + value);
        chip->setChecked(joinMode_ == value);
        chip->setEnabled(!busy_);
        group->addButton(chip);
        // Uses clicked, which setChecked() does not emit, so building the chips never counts as a
        // choice. The value is captured by copy because the array ends with this function.
        connect(chip, &QAbstractButton::clicked, this, [this, value] { chooseJoinMode(value); });
        row->addChip(chip);
    }
    return row;
}

void CommunityPublicApplicationPage::buildContent() {
    // Nothing to build before the first answer; the busy or error view is in front until then.
    if (!data_) return;
    const json::Json& data = *data_;
    const bool listed = isPublic();
    const bool eligible = isEligible();
    const l10n::AppLocalizations texts = applicationTexts();
    // Everything goes into a new holder, which replaces the old one only at the end, so no widget
    // has to be updated in place.
    auto* holder = new QWidget;
    holder->setProperty("appRole", QStringLiteral("page"));
    auto* list = new QVBoxLayout(holder);
    list->setContentsMargins(16, 16, 16, 24);
    list->setSpacing(12);

    QFrame* publicCard = applicationCard(QStringLiteral("community-public-application-public"));
    auto* publicColumn = new QVBoxLayout(publicCard);
    publicColumn->setContentsMargins(16, 12, 16, 12);
    auto* toggle = new controls::Switch;
    toggle->setObjectName(QStringLiteral("community-public-application-switch"));
    toggle->setChecked(listed);
    // Private and not eligible: disabled. Public and no longer eligible: enabled, so it can be
    // switched off. This matches the guard in setPublic().
    toggle->setEnabled(!busy_ && (listed || eligible));
    // Connected after setChecked() on purpose. The other way round, each rebuild for a public
    // community would emit toggled and call setPublic(true) without any click.
    connect(toggle, &QAbstractButton::toggled, this, [this](bool on) { setPublic(on); });
    publicColumn->addWidget(applicationRow(
        AppIconRole::globe, texts.communityPublicApplicationPublicTitle(),
        listed ? texts.communityPublicApplicationPublicListed() : texts.communityPublicApplicationPublicPrivate(),
        toggle));
    list->addWidget(publicCard);

    QFrame* joinCard = applicationCard(QStringLiteral("community-public-application-join"));
    auto* joinColumn = new QVBoxLayout(joinCard);
    joinColumn->setContentsMargins(16, 12, 16, 12);
    joinColumn->setSpacing(10);
    joinColumn->addWidget(applicationRow(
        AppIconRole::verifiedUser, texts.communityPublicApplicationJoinTitle(),
        listed ? texts.communityPublicApplicationJoinListed() : texts.communityPublicApplicationJoinPrivate(),
        nullptr));
    // The selector appears once either way: in this card for a public community, where a choice is
    // sent at once, or above the apply button for a private one, where it waits for the
    // application.
    if (listed) joinColumn->addWidget(modeSelector());
    list->addWidget(joinCard);

    list->addWidget(communityTextLabel(texts.communityPublicApplicationRequirements(), "titleMedium"));
    list->addWidget(communityMuted(communityTextLabel(texts.communityPublicApplicationRequirementsHint(), "bodySmall")));
    const json::Json* conditions = json::presentMember(data, "conditions");
    // A missing or differently shaped list leaves just the heading and hint, and entries that are
    // not objects are skipped one by one.
    if (conditions != nullptr && conditions->is_array()) {
        for (const json::Json& requirement : *conditions) {
            if (!requirement.is_object()) continue;
            QFrame* card = applicationCard(QStringLiteral("community-public-application-requirement"));
            auto* line = new QHBoxLayout(card);
            line->setContentsMargins(16, 10, 16, 10);
            line->setSpacing(10);
            auto* met = new QCheckBox;
            met->setObjectName(QStringLiteral("community-public-application-met"));
            met->setChecked(applicationFlag(requirement, "met"));
            // The box only displays the server's verdict; the viewer can't tick it.
            met->setEnabled(false);
            line->addWidget(met, 0, Qt::AlignTop);
            auto* lines = new QVBoxLayout;
            lines->setSpacing(2);
            lines->addWidget(communityTextLabel(requirementTitle(requirement), "bodyMedium",
                                                QStringLiteral("community-public-application-requirement-title")));
            lines->addWidget(communityMuted(communityTextLabel(
                texts.communityPublicApplicationProgress(applicationText(requirement, "current"),
                                                         applicationText(requirement, "required")),
                "bodySmall", QStringLiteral("community-public-application-progress"))));
            line->addLayout(lines, 1);
            list->addWidget(card);
        }
    }
    if (!listed) {
        list->addWidget(modeSelector());
        auto* apply = new QPushButton(appearance::AppIcon::icon(AppIconRole::globe),
                                      busy_ ? texts.communityPublicApplicationSubmitting()
                                            : texts.communityPublicApplicationApply());
        apply->setObjectName(QStringLiteral("community-public-application-apply"));
        apply->setProperty("appRole", QStringLiteral("filled"));
        // The same two conditions that setPublic(true) checks, so an enabled button always leads
        // to a request.
        apply->setEnabled(eligible && !busy_);
        connect(apply, &QPushButton::clicked, this, [this] { setPublic(true); });
        list->addWidget(apply);
        // Tells the viewer why the button above is disabled; while a request runs, the button's
        // own text does that.
        if (!eligible) {
            list->addWidget(communityMuted(communityTextLabel(
                texts.communityPublicApplicationUnmet(), "bodySmall",
                QStringLiteral("community-public-application-unmet"))));
        }
    }
    // Takes up spare height, so a short list stays at the top.
    list->addStretch(1);
    delete content_->takeWidget();
    content_->setWidget(holder);
}

}  // namespace quillory::community

#include "moc_community_public_application_page.cpp"
