/*
 * Shows the viewer's own academies, read once from the repository when the page is built. The
 * constructor stacks a busy, an error and a content page and starts load, which records its
 * outcome in loading_, error_ and the list's model. showState turns those into the visible page,
 * so it has to run after each change to them. Pressing an academy calls the page's route callback
 * with its id.
 */
#include "features/community/presentation/community_mine_page.h"

#include "core/uncaught_failure.h"
#include "features/community/application/community_list_models.h"
#include "features/community/data/community_repository.h"
#include "features/community/presentation/community_academy_card_list.h"
#include "l10n/app_localizations.h"
#include "shared/appearance/app_icon_role.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/controls/app_busy_indicator.h"
#include "shell/shell_chrome_scope.h"

#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace quillory::community {

// The parameter is moved into services_ first, so the body must read services_ and not services.
// The order of the states_->addWidget calls fixes the indexes showState uses: 0 busy, 1 error, 2
// content.
CommunityMinePage::CommunityMinePage(CommunityMineServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)), states_(new QStackedWidget(this)) {
    setObjectName(QStringLiteral("community-mine-page"));
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new CommunityAppBar(texts.communityMineTitle(), services_.page.navigator, this));
    column->addWidget(states_, 1);

    auto* busy = new QWidget;
    auto* busyColumn = new QVBoxLayout(busy);
    busyColumn->addWidget(new controls::AppBusyIndicator(32), 0, Qt::AlignCenter);
    states_->addWidget(busy);

    errorLabel_ = communityTextLabel(QString(), "body", QStringLiteral("community-mine-error"));
    errorLabel_->setAlignment(Qt::AlignCenter);
    states_->addWidget(errorLabel_);

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("community-mine-scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget;
    auto* bodyColumn = new QVBoxLayout(body);
    // Read once, during construction: an overlap of 56 would give a bottom margin of 72.
    const int bottom = 16 + int(app::ShellChromeScope::bottomOverlapOf(this));
    bodyColumn->setContentsMargins(16, 12, 16, bottom);
    bodyColumn->setSpacing(10);
    empty_ = new QWidget;
    empty_->setObjectName(QStringLiteral("community-mine-empty"));
    auto* emptyColumn = new QVBoxLayout(empty_);
    emptyColumn->setContentsMargins(0, 48, 0, 0);
    emptyColumn->addWidget(
        communityIconLabel(appearance::AppIconRole::groups, cards::cardTheme().scheme().onSurfaceVariant, 56),
        0, Qt::AlignHCenter);
    auto* emptyText = communityMuted(communityTextLabel(texts.communityAllianceEmptyTitle(), "body",
                                                        QStringLiteral("community-mine-empty-text")));
    emptyText->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(emptyText);
    bodyColumn->addWidget(empty_);
    // Copied so that the lambda holds the callback itself and needs no pointer to the page. An
    // empty callback makes a press do nothing.
    const std::function<void(const QString&, const QHash<QString, QString>&,
                             const QList<std::pair<QString, QString>>&)>
        openRoute = services_.page.openRoute;
    list_ = new CommunityAcademyCardList(
        services_.pictures,
        [openRoute](const CommunityListItem& academy) {
            if (openRoute)
                openRoute(QStringLiteral("community-detail"), {{QStringLiteral("id"), academy.id}}, {});
        },
        body);
    list_->setObjectName(QStringLiteral("community-mine-list"));
    bodyColumn->addWidget(list_);
    bodyColumn->addStretch(1);
    scroll->setWidget(body);
    states_->addWidget(scroll);

    showState();
    // A QCoro task starts at once, so load runs inside the constructor up to its first real wait.
    // The widgets that showState touches must therefore exist before this call.
    spawnReported(load(), QStringLiteral("community-mine-load"));
}

QCoro::Task<void> CommunityMinePage::load() {
    QPointer<CommunityMinePage> self(this);
    // Held by the coroutine, so the repository outlives the pending read even if the page and its
    // services are gone.
    const std::shared_ptr<CommunityRepository> repository = services_.repository;
    loading_ = true;
    error_.clear();
    showState();
    try {
        QCoro::Task<social::SocialPagedResponse<CommunityListItem>> reading =
            repository->listMineCommunities(kPageSize);
        const social::SocialPagedResponse<CommunityListItem> page = co_await reading;
        if (!self) co_return;
        // Keeps at most kPageSize items should the answer hold more; a shorter answer is taken
        // whole.
        list_->academies()->reset(page.items.mid(0, kPageSize));
    } catch (...) {
        if (!self) co_return;
        // A failed read ends here and isn't rethrown. error_ is both the flag and the text:
        // showState picks the error page because it is not empty.
        error_ = l10n::AppLocalizations::of().communityRetryTitle();
    }
    loading_ = false;
    showState();
    // Emitted after success and failure alike, once the final state shows, but not when the page
    // died during the read.
    Q_EMIT settled();
}

void CommunityMinePage::showState() {
    // Loading wins over an error, and an error over the list, so rows from an earlier read never
    // show beside either.
    if (loading_) {
        states_->setCurrentIndex(0);
    } else if (!error_.isEmpty()) {
        errorLabel_->setText(error_);
        states_->setCurrentIndex(1);
    } else {
        // The empty notice and the list share the content page, and exactly one of them is made
        // visible.
        const bool none = list_->academies()->rowCount() == 0;
        empty_->setVisible(none);
        list_->setVisible(!none);
        states_->setCurrentIndex(2);
    }
}

}  // namespace quillory::community

#include "moc_community_mine_page.cpp"
