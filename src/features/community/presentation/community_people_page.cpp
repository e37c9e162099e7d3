/*
 * Shows an academy's members as a grid or a list, with three filters and a button for each person
 * to follow or to write to them. The repository fills the member model once, from the constructor;
 * a filter model sits between it and the view, so changing the filter asks the server for nothing.
 * Loading, failure and content are pages of one stack, and showState() picks among them after each
 * change. Presses come back from the view as callbacks, which change the model or push a route.
 * Both coroutines check that the page still exists before they touch it again.
 */
#include "features/community/presentation/community_people_page.h"

#include "core/text.h"
#include "core/uncaught_failure.h"
#include "features/community/application/community_list_models.h"
#include "features/community/application/community_people_filter_model.h"
#include "features/community/data/community_repository.h"
#include "features/community/presentation/community_page_parts.h"
#include "features/community/presentation/community_people_view.h"
#include "features/user/application/user_session_controller.h"
#include "l10n/app_localizations.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_icon_role.h"
#include "shared/cards/community_avatar.h"
#include "shared/controls/app_busy_indicator.h"
#include "shell/shell_chrome_scope.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillory::community {

// Falls back to "?" for a name that is blank or yields no initial.
QString communityPeopleInitial(const QString& name) {
    const QString first = cards::communityAvatarInitials(text::trimmed(name), 1);
    return first.isEmpty() ? QStringLiteral("?") : first;
}

// The grid of cards or the list of rows; the button and the card are told apart by where they are pressed.

CommunityPeoplePage::CommunityPeoplePage(CommunityPeopleServices services, QString communityId,
                                         std::optional<QString> communityName, bool gridView, QWidget* parent)
    : QWidget(parent),
      services_(std::move(services)),
      communityId_(std::move(communityId)),
      gridView_(gridView) {
    setObjectName(QStringLiteral("community-people-page"));
    setProperty("appRole", QStringLiteral("page"));
    // setFilterIndex() reads the clock without a check, and runs before this constructor ends.
    if (!services_.clock) services_.clock = std::make_shared<SystemClock>();
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    // A missing name and one of only spaces are treated alike: both give the general label.
    const QString name = text::trimmed(communityName.value_or(QString()));
    academyLabel_ = name.isEmpty() ? texts.communityForumPostAuthorRole() : name;

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new CommunityAppBar(texts.communityPeopleTitle(), services_.navigator);
    layoutButton_ = new QToolButton;
    layoutButton_->setObjectName(QStringLiteral("community-people-layout"));
    layoutButton_->setAutoRaise(true);
    layoutButton_->setIconSize(QSize(22, 22));
    connect(layoutButton_, &QToolButton::clicked, this, [this] { setGridView(!gridView_); });
    bar->addAction(layoutButton_);
    column->addWidget(bar);

    // The order of the pages matters: busy is 0, the error is 1 and the loaded content is 2, and
    // showState() selects the first and the last by number.
    body_ = new QStackedWidget;
    auto* busy = new QWidget;
    busy->setObjectName(QStringLiteral("community-people-loading"));
    (new QVBoxLayout(busy))->addWidget(new controls::AppBusyIndicator(36), 0, Qt::AlignCenter);
    body_->addWidget(busy);
    errorLabel_ = new QLabel;
    errorLabel_->setObjectName(QStringLiteral("community-people-error"));
    errorLabel_->setAlignment(Qt::AlignCenter);
    errorLabel_->setTextFormat(Qt::PlainText);
    errorLabel_->setProperty("appText", QStringLiteral("bodyMedium"));
    body_->addWidget(errorLabel_);

    auto* loaded = new QWidget;
    auto* loadedColumn = new QVBoxLayout(loaded);
    loadedColumn->setContentsMargins(12, 10, 12, 0);
    loadedColumn->setSpacing(10);
    auto* chipScroll = new QScrollArea;
    chipScroll->setFrameShape(QFrame::NoFrame);
    chipScroll->setWidgetResizable(true);
    chipScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    chipScroll->setFixedHeight(52);
    auto* chipRow = new QWidget;
    chipRow->setProperty("appRole", QStringLiteral("page"));
    auto* chips = new QHBoxLayout(chipRow);
    chips->setContentsMargins(4, 2, 4, 2);
    chips->setSpacing(8);
    auto* group = new QButtonGroup(this);
    // The order must match the values of CommunityPeopleFilter, since the chip's index becomes the
    // button id and is cast to the filter in setFilterIndex().
    const QString labels[] = {texts.communityPeopleActive(), texts.communityPeopleNew(),
                              texts.communityPeopleAuthors()};
    for (int index = 0; index < 3; ++index) {
        auto* chip = new QPushButton(labels[index]);
        chip->setObjectName(QStringLiteral("community-people-filter-") + QString::number(index));
        chip->setCheckable(true);
        chip->setMinimumHeight(38);
        group->addButton(chip, index);
        chips->addWidget(chip);
        chips_.append(chip);
    }
    chips->addStretch(1);
    chipScroll->setWidget(chipRow);
    loadedColumn->addWidget(chipScroll);
    // idClicked comes from clicks only, so setting the checked state inside setFilterIndex() does
    // not call it again.
    connect(group, &QButtonGroup::idClicked, this, &CommunityPeoplePage::setFilterIndex);

    content_ = new QStackedWidget;
    empty_ = new QLabel(texts.communityPeopleEmpty());
    empty_->setObjectName(QStringLiteral("community-people-empty"));
    empty_->setAlignment(Qt::AlignCenter);
    empty_->setProperty("appText", QStringLiteral("bodyMedium"));
    content_->addWidget(empty_);
    // Members go into model_, and the view sees them only through filtered_. Changes such as
    // setFollowed() are made on the source and reach the view through the filter.
    model_ = new CommunityMemberListModel(this);
    filtered_ = new CommunityPeopleFilterModel(this);
    filtered_->setSourceModel(model_);
    view_ = new CommunityPeopleView([this](const CommunityMemberItem& person) { onAction(person); },
                                    [this](const CommunityMemberItem& person) { openProfile(person); });
    view_->setModel(filtered_);
    view_->state().academyLabel = academyLabel_;
    content_->addWidget(view_);
    loadedColumn->addWidget(content_, 1);
    body_->addWidget(loaded);
    column->addWidget(body_, 1);

    if (services_.session) {
        // A change of session changes who the viewer is, not who the members are: the cells are
        // painted again and nothing is loaded.
        connect(services_.session.get(), &user::UserSessionController::changed, this, [this] {
            view_->state().viewerId = viewerId();
            view_->viewport()->update();
        });
    }
    view_->state().viewerId = viewerId();
    // These calls come last because they use the view, the chips, the filter model and both
    // stacks. load() runs at once up to its first suspension and calls showState() on the way, so
    // it too needs the finished page.
    setGridView(gridView_);
    setFilterIndex(0);
    spawnReported(load(), QStringLiteral("community-people-load"));
}

CommunityPeoplePage::~CommunityPeoplePage() = default;

// Empty when there is no session, when it is not signed in or when it has no identity. Trimmed, as
// onAction() compares it with a trimmed member id.
QString CommunityPeoplePage::viewerId() const {
    if (!services_.session || !services_.session->isAuthenticated() || !services_.session->state().identity)
        return {};
    return text::trimmed(services_.session->state().identity->id);
}

// Loading goes before an error, in the same order as in showState().
QString CommunityPeoplePage::shownState() const {
    if (loading_) return QStringLiteral("loading");
    return error_ ? QStringLiteral("failed") : QStringLiteral("loaded");
}

QString CommunityPeoplePage::academyLabel() const { return academyLabel_; }

QListView* CommunityPeoplePage::view() const { return view_; }

QString CommunityPeoplePage::errorText() const { return error_.value_or(QString()); }

void CommunityPeoplePage::setGridView(bool grid) {
    gridView_ = grid;
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    // The glyph of the other layout.
    layoutButton_->setIcon(appearance::AppIcon::icon(grid ? appearance::AppIconRole::listView
                                                          : appearance::AppIconRole::gridView));
    layoutButton_->setToolTip(grid ? texts.communityPeopleListView() : texts.communityPeopleGridView());
    view_->state().grid = grid;
    view_->applyLayout();
}

// Out of range numbers are clamped, -1 to 0 and 7 to 2, so the cast below gets one of the three
// chip numbers.
void CommunityPeoplePage::setFilterIndex(int index) {
    index = std::clamp(index, 0, 2);
    for (int chip = 0; chip < chips_.size(); ++chip) {
        chips_[chip]->setChecked(chip == index);
        chips_[chip]->setProperty("appButton",
                                  chip == index ? QStringLiteral("filled") : QStringLiteral("outlined"));
        // Qt does not apply style sheet rules again when a dynamic property changes; unpolishing
        // and polishing makes the new "appButton" value count.
        chips_[chip]->style()->unpolish(chips_[chip]);
        chips_[chip]->style()->polish(chips_[chip]);
        QFont font = chips_[chip]->font();
        font.setBold(chip == index);
        chips_[chip]->setFont(font);
    }
    // The filter's time is set only here. It stands at the moment of the last choice, also for
    // members that arrive later.
    filtered_->setNowMs(services_.clock->nowMs());
    filtered_->setFilter(CommunityPeopleFilter(index));
    // The new filter may leave no rows, or bring some back, so the choice between the empty text
    // and the view is made again.
    showState();
}

// Reads the filter model, so the ids are those that pass the current filter, in its row order.
QStringList CommunityPeoplePage::shownUserIds() const {
    QStringList ids;
    for (int row = 0; row < filtered_->rowCount(); ++row)
        ids.append(filtered_->index(row, 0).data(Qt::UserRole).value<CommunityMemberItem>().userId);
    return ids;
}

// The empty label can be the current page of the inner stack while the outer one shows loading or
// an error, hence the second test.
QString CommunityPeoplePage::emptyText() const {
    return content_->currentWidget() == empty_ && shownState() == u"loaded" ? empty_->text() : QString();
}

// The prefix and the user id together form the key the view looks up, so a change to the prefix
// has to be made in the view as well.
QRect CommunityPeoplePage::cellRect(const QString& userId) const {
    return view_->buttonRect(QStringLiteral("community-people-card-") + userId);
}

QRect CommunityPeoplePage::buttonRect(const QString& userId) const {
    return view_->buttonRect(QStringLiteral("community-people-button-") + userId);
}

QString CommunityPeoplePage::buttonLabel(const QString& userId) const {
    return view_->buttonLabel(QStringLiteral("community-people-button-") + userId);
}

// The one place that turns loading_, error_ and the number of filtered rows into a visible page.
// Call it after changing any of them.
void CommunityPeoplePage::showState() {
    if (loading_) {
        body_->setCurrentIndex(0);
        return;
    }
    if (error_) {
        errorLabel_->setText(*error_);
        body_->setCurrentWidget(errorLabel_);
        return;
    }
    body_->setCurrentIndex(2);
    // The two widget types have no common type of their own, so one is cast to let the conditional
    // compile.
    content_->setCurrentWidget(filtered_->rowCount() == 0 ? static_cast<QWidget*>(empty_) : view_);
    // The margin keeps the content clear of what the shell lays over the bottom of the page. It is
    // set before the cells are fitted to the space.
    const int overlap = int(app::ShellChromeScope::bottomOverlapOf(this));
    content_->setContentsMargins(0, 0, 0, overlap);
    view_->fitCells();
}

// Both outcomes end in showState() and settled(); only a page destroyed during the wait ends
// without them.
QCoro::Task<void> CommunityPeoplePage::load() {
    QPointer<CommunityPeoplePage> self(this);
    loading_ = true;
    error_.reset();
    showState();
    // A copy of its own, so that the repository outlives the page if the page goes while the
    // request runs.
    const std::shared_ptr<CommunityRepository> repository = services_.repository;
    QList<CommunityMemberItem> people;
    bool failed = false;
    try {
        QCoro::Task<QList<CommunityMemberItem>> listing = repository->listMembers(communityId_);
        people = co_await listing;
    } catch (...) {
        // Whatever failed, only the retry text is shown.
        failed = true;
    }
    // The page may have been destroyed during the wait, so this comes before any member is used.
    if (!self) co_return;
    if (failed) {
        error_ = l10n::AppLocalizations::of().communityRetryTitle();
    } else {
        // The filter model follows the reset by itself, so showState() below already counts the
        // filtered rows.
        model_->reset(people);
    }
    loading_ = false;
    showState();
    Q_EMIT settled();
}

// One button with two meanings: it follows a person not yet followed and opens a conversation with
// one who is. On the viewer's own entry it does nothing.
void CommunityPeoplePage::onAction(const CommunityMemberItem& person) {
    if (text::trimmed(person.userId) == viewerId()) return;
    if (!person.isFollowed) {
        spawnReported(toggleFollow(person), QStringLiteral("community-people-follow"));
        return;
    }
    openMessage(person);
}

// Takes the person by value, because a reference could dangle once the coroutine is suspended. It
// only ever follows: someone already followed is left as they are.
QCoro::Task<void> CommunityPeoplePage::toggleFollow(CommunityMemberItem person) {
    QPointer<CommunityPeoplePage> self(this);
    if (person.isFollowed) co_return;
    const QString userId = person.userId;
    // Shown as followed before the server has answered, so the button reacts at once; a failure
    // takes it back below.
    model_->setFollowed(userId, true);
    const std::shared_ptr<CommunityRepository> repository = services_.repository;
    try {
        QCoro::Task<void> following = repository->followAuthor(userId);
        co_await following;
    } catch (...) {
        // Any failure, a signed-out viewer included, quietly shows the button again.
        if (self) model_->setFollowed(userId, false);
    }
    if (self) Q_EMIT settled();
}

// The id goes into the path as the member has it. Without a push callback the press does nothing.
void CommunityPeoplePage::openProfile(const CommunityMemberItem& person) const {
    if (services_.push)
        services_.push(QStringLiteral("community-author-profile"),
                       {{QStringLiteral("authorId"), person.userId}}, {});
}

// A blank id opens nothing, since the route needs one in its path. The nickname is passed on even
// when empty, but a blank avatar address is left out: with an avatar of two spaces the query holds
// only peerName.
void CommunityPeoplePage::openMessage(const CommunityMemberItem& person) const {
    const QString peerId = text::trimmed(person.userId);
    if (peerId.isEmpty() || !services_.push) return;
    QList<std::pair<QString, QString>> query{{QStringLiteral("peerName"), person.nickname}};
    const QString avatar = text::trimmed(person.avatarUrl.value_or(QString()));
    if (!avatar.isEmpty()) query.append({QStringLiteral("peerAvatarUrl"), avatar});
    services_.push(QStringLiteral("message-private-conversation"), {{QStringLiteral("peerId"), peerId}},
                   query);
}

}  // namespace quillory::community

#include "moc_community_people_page.cpp"
