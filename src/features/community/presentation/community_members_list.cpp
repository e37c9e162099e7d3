/*
 * Builds the members tab and carries data down to the grid and user actions back up. Members go
 * from setInput into the list model, through the filter model and on to the grid; a new tab or new
 * input ends in showContent, which picks the empty text or the grid. Grid signals call the page's
 * handlers, with follow and the actions sheet run as coroutines handed to spawnReported. Those
 * coroutines may outlive the widget, so they check a QPointer after waiting. Follows in flight are
 * recorded only in the grid's cell state, which setInput therefore has to carry over.
 */
#include "features/community/presentation/community_members_list.h"

#include "core/text.h"
#include "core/uncaught_failure.h"
#include "features/community/application/community_list_models.h"
#include "features/community/application/community_member_filter_model.h"
#include "features/community/presentation/community_detail_frame.h"
#include "features/community/presentation/community_member_actions_sheet.h"
#include "features/community/presentation/community_members_grid.h"
#include "l10n/app_localizations.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_icon_role.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/images/avatar_picture_cache.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace quillory::community {
namespace {

constexpr int kMembersColumns = 3;
// Added to the cell height in layoutGrid; the cell width has no such term.
constexpr int kMembersSpacing = 12;

}  // namespace

// The clamp bounds the growth: 0.8 gives 204, 1.3 gives 223.2, and 2.0 counts as 1.6 and gives
// 242.4.
double communityMemberCellExtent(double textScale) {
    return 204 + (std::clamp(textScale, 1.0, 1.6) - 1) * 64;
}

CommunityMembersList::CommunityMembersList(std::function<void(const QString&)> openProfile,
                                           images::ImageLoader* imageLoader, QWidget* parent)
    : QWidget(parent), openProfile_(std::move(openProfile)) {
    setObjectName(QStringLiteral("community-members-list"));
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 8, 16, 0);
    column->setSpacing(10);
    // The order of these labels matters: the currentChanged handler casts the tab's index straight
    // to CommunityMemberFilter, so a reordered label would select another filter.
    tabs_ = new CommunitySegmentTabBar(
        {texts.communityAllAction(), texts.communityPeopleActive(), texts.communityPeopleNew()});
    tabs_->setObjectName(QStringLiteral("community-members-filters"));
    tabs_->setFixedHeight(44);
    column->addWidget(tabs_);
    hint_ = new QWidget;
    hint_->setObjectName(QStringLiteral("community-members-read-only"));
    hint_->setProperty("appRole", QStringLiteral("panel"));
    auto* hintRow = new QHBoxLayout(hint_);
    hintRow->setContentsMargins(12, 10, 12, 10);
    auto* info = new QLabel;
    info->setPixmap(appearance::AppIcon::pixmap(appearance::AppIconRole::info, 18,
                                                cards::cardTheme().scheme().onSurfaceVariant,
                                                devicePixelRatioF()));
    hintRow->addWidget(info, 0, Qt::AlignTop);
    auto* hintText = new QLabel(texts.communityMembersManageReadOnlyHint());
    hintText->setWordWrap(true);
    hintText->setTextFormat(Qt::PlainText);
    hintText->setProperty("appText", QStringLiteral("bodySmall"));
    hintRow->addWidget(hintText, 1);
    column->addWidget(hint_);
    content_ = new QStackedWidget;
    empty_ = new QLabel;
    empty_->setObjectName(QStringLiteral("community-members-empty"));
    empty_->setAlignment(Qt::AlignCenter);
    empty_->setProperty("appText", QStringLiteral("bodyMedium"));
    content_->addWidget(empty_);
    model_ = new CommunityMemberListModel(this);
    filtered_ = new CommunityMemberFilterModel(this);
    // The grid shows this proxy and not the model itself, so rows and indexes used with the grid
    // must come from filtered_. A row number of model_ may name another member once a filter hides
    // rows.
    filtered_->setSourceModel(model_);
    grid_ = new CommunityMembersGrid(new images::AvatarPictureCache(imageLoader, this));
    grid_->setObjectName(QStringLiteral("community-members-grid"));
    grid_->setModel(filtered_);
    // The viewport narrows when its scroll bar appears; the three columns follow it.
    grid_->viewport()->installEventFilter(this);
    content_->addWidget(grid_);
    column->addWidget(content_, 1);
    connect(tabs_, &CommunitySegmentTabBar::currentChanged, this, [this](int index) {
        filtered_->setFilter(CommunityMemberFilter(index));
        // The new filter can leave no rows or bring rows back, so the shown page is chosen again.
        showContent();
    });
    connect(grid_, &CommunityMembersGrid::profileRequested, this, [this](const CommunityMemberItem& member) {
        const QString userId = text::trimmed(member.userId);
        // A member whose id is blank after trimming opens nothing, and so does a missing callback.
        if (!userId.isEmpty() && openProfile_) openProfile_(userId);
    });
    connect(grid_, &CommunityMembersGrid::followRequested, this, [this](const CommunityMemberItem& member) {
        // The signal passes a reference, but handleFollow takes its member by value, so the
        // coroutine keeps its own copy while it waits.
        spawnReported(handleFollow(member), QStringLiteral("community-members-follow"));
    });
    connect(grid_, &CommunityMembersGrid::messageRequested, this, [this](const CommunityMemberItem& member) {
        if (handlers_.openConversation) handlers_.openConversation(member);
    });
    connect(grid_, &CommunityMembersGrid::actionsRequested, this, [this](const CommunityMemberItem& member) {
        spawnReported(showMemberActions(member), QStringLiteral("community-members-actions"));
    });
    // input_ still has its defaults here, so the read-only hint shows until setInput brings
    // managementEnabled as true.
    hint_->setVisible(!input_.managementEnabled);
    showContent();
}

// The signal lambdas read handlers_ when they run, so handlers may be set or replaced after
// construction without connecting again.
void CommunityMembersList::setHandlers(CommunityMemberHandlers handlers) { handlers_ = std::move(handlers); }

void CommunityMembersList::setInput(CommunityMembersInput input) {
    input_ = std::move(input);
    // Starts from the grid's present state and overwrites only the viewer's fields. A fresh state
    // would lose the set of follows in flight, and handleFollow would then let a second request
    // through for the same member.
    CommunityMemberCellState state = grid_->cellState();
    state.primaryOwnerId = input_.primaryOwnerId;
    state.currentUserId = input_.currentUserId;
    state.canManageMembers = input_.canManageMembers;
    grid_->setCellState(std::move(state));
    filtered_->setPrimaryOwnerId(input_.primaryOwnerId);
    // The cell state and the filter's owner id are already current at this point, so the rows that
    // appear are filtered and painted for the new viewer and owner.
    model_->reset(input_.members);
    hint_->setVisible(!input_.managementEnabled);
    showContent();
}

void CommunityMembersList::setFollowed(const QString& userId, bool followed) {
    model_->setFollowed(userId, followed);
}

// Marks the member as in flight, waits for the handler, and clears the mark on success and on
// failure. It doesn't mark the member as followed; that comes in through setFollowed or a new
// setInput. Without a setFollow handler the mark is set and cleared with no wait between.
QCoro::Task<void> CommunityMembersList::handleFollow(CommunityMemberItem member) {
    QPointer<CommunityMembersList> self(this);
    const QString userId = member.userId;
    // The set doubles as the lock: a second press for the same id ends here, while other members
    // can still be followed.
    if (grid_->cellState().following.contains(userId)) co_return;
    grid_->setFollowing(userId, true);
    try {
        if (handlers_.setFollow) {
            QCoro::Task<void> following = handlers_.setFollow(member, true);
            co_await following;
        }
    } catch (...) {
        // The mark must go before the failure travels on, or the member could not be followed
        // again. The rethrow leaves the reporting to the caller.
        if (self) self->grid_->setFollowing(userId, false);
        throw;
    }
    if (!self) co_return;
    grid_->setFollowing(userId, false);
}

// Works on its own copy of the member, so a model reset while the sheet is open doesn't change
// whom the choice applies to. The actions come from the input held when the sheet is asked for.
QCoro::Task<void> CommunityMembersList::showMemberActions(CommunityMemberItem member) {
    QPointer<CommunityMembersList> self(this);
    const CommunityMemberAccess access =
        communityMemberAccess(member, input_.primaryOwnerId, input_.currentUserId, input_.canManageMembers);
    std::vector<CommunityMemberMenuAction> actions = communityMemberMenuActions(member, access);
    if (actions.empty()) co_return;
    std::optional<CommunityMemberMenuAction> chosen;
    if (handlers_.chooseAction) {
        QCoro::Task<std::optional<CommunityMemberMenuAction>> choosing =
            handlers_.chooseAction(this, member.nickname, std::move(actions));
        chosen = co_await choosing;
    } else {
        QCoro::Task<std::optional<CommunityMemberMenuAction>> choosing =
            showCommunityMemberActionsSheet(this, member.nickname, std::move(actions));
        chosen = co_await choosing;
    }
    // A choice made after the tab went is dropped.
    if (!self || !chosen) co_return;
    QCoro::Task<void> dispatching = dispatchMemberAction(*chosen, member);
    co_await dispatching;
}

QCoro::Task<void> CommunityMembersList::dispatchMemberAction(CommunityMemberMenuAction action,
                                                             CommunityMemberItem member) {
    // A copy held by the coroutine: the called function objects stay alive through the wait even
    // if setHandlers replaces them or the widget is destroyed. Nothing below reads a field of this
    // object.
    const CommunityMemberHandlers handlers = handlers_;
    using enum CommunityMemberMenuAction;
    switch (action) {
        case message:
            if (handlers.openConversation) handlers.openConversation(member);
            co_return;
        case makeEditor:
        case makeMember:
            if (handlers.changeRole) {
                const QString role =
                    action == makeEditor ? QStringLiteral("editor") : QStringLiteral("member");
                QCoro::Task<void> changing = handlers.changeRole(member, role);
                co_await changing;
            }
            co_return;
        case transferPrimaryOwner:
            if (handlers.transferPrimaryOwner) {
                QCoro::Task<void> transferring = handlers.transferPrimaryOwner(member);
                co_await transferring;
            }
            co_return;
        case mute:
        case unmute:
            if (handlers.toggleMute) {
                // Both cases share one handler, and the flag tells them apart: true for mute,
                // false for unmute.
                QCoro::Task<void> muting = handlers.toggleMute(member, action == mute);
                co_await muting;
            }
            co_return;
        case remove:
            if (handlers.remove) {
                QCoro::Task<void> removing = handlers.remove(member);
                co_await removing;
            }
            co_return;
    }
}

// Goes through the tab bar, so the selected segment and the filter stay in step; the filter itself
// is set in the currentChanged handler.
void CommunityMembersList::setFilterIndex(int index) { tabs_->setCurrentIndex(index); }

QStringList CommunityMembersList::shownUserIds() const {
    QStringList ids;
    for (int row = 0; row < filtered_->rowCount(); ++row) {
        ids.append(filtered_->index(row, 0).data(Qt::UserRole).value<CommunityMemberItem>().userId);
    }
    return ids;
}

QString CommunityMembersList::emptyText() const {
    return content_->currentWidget() == empty_ ? empty_->text() : QString();
}

QRect CommunityMembersList::cellRect(const QString& userId) const {
    for (int row = 0; row < filtered_->rowCount(); ++row) {
        const QModelIndex index = filtered_->index(row, 0);
        // Ids are compared exactly, without trimming. A member hidden by the filter has no row
        // here and gets the empty rectangle.
        if (index.data(Qt::UserRole).value<CommunityMemberItem>().userId == userId)
            return grid_->visualRect(index);
    }
    return {};
}

void CommunityMembersList::showContent() {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    if (filtered_->rowCount() == 0) {
        // Without a filter there are no members at all; with one, there may be members whom it
        // hides, so the text differs.
        empty_->setText(filtered_->filter() == CommunityMemberFilter::all
                            ? texts.communityPeopleEmpty()
                            : texts.communityMembersFilterEmpty());
        content_->setCurrentWidget(empty_);
        return;
    }
    content_->setCurrentWidget(grid_);
    layoutGrid();
}

// Sets the grid size so that three columns fit whether or not the scroll bar shows. With a bar 14
// wide, a viewport of 362 without it gives (362 - 14 - 2) / 3 = 115, and once the bar narrows it
// to 348, (348 - 2) / 3 is 115 again. The equal result keeps the columns from jumping when the bar
// appears.
void CommunityMembersList::layoutGrid() {
    const int width = grid_->viewport()->width();
    // QFontInfo reports pixels even for a font set in points. 14 pixels is scale 1 and a grid
    // height of 204 + 12 = 216; 21 pixels is 1.5 and gives 236 + 12 = 248.
    const double scale = QFontInfo(font()).pixelSize() / 14.0;
    // The view lays out as if its scroll bar were shown, so its room comes off while it is hidden.
    const int reserved = grid_->verticalScrollBar()->isVisible()
                             ? 0
                             : grid_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid_);
    // Held at 1 or more because a viewport that is still very narrow would make the width zero or
    // negative.
    const int cell = std::max(1, (width - reserved - 2) / kMembersColumns);
    grid_->setGridSize(QSize(cell, int(communityMemberCellExtent(scale)) + kMembersSpacing));
}

bool CommunityMembersList::eventFilter(QObject* watched, QEvent* event) {
    // Only watches: the event goes on to the base class and still reaches the viewport.
    if (watched == grid_->viewport() && event->type() == QEvent::Resize) layoutGrid();
    return QWidget::eventFilter(watched, event);
}

void CommunityMembersList::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutGrid();
}

}  // namespace quillory::community

#include "moc_community_members_list.cpp"
