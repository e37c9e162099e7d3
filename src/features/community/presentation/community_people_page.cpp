#include "features/community/presentation/community_people_page.h"

#include "core/text.h"
#include "core/uncaught_failure.h"
#include "features/community/application/community_list_models.h"
#include "features/community/application/community_people_filter_model.h"
#include "features/community/data/community_repository.h"
#include "features/community/presentation/community_page_parts.h"
#include "features/user/application/user_session_controller.h"
#include "l10n/app_localizations.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_icon_role.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/cards/community_avatar.h"
#include "shared/controls/app_busy_indicator.h"
#include "shell/shell_chrome_scope.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillory::community {
namespace {

constexpr int kPeopleColumns = 3;
constexpr int kPeopleRowHeight = 76;

struct PeopleParts {
    QRectF card;
    QRectF avatar;
    QRectF name;
    QRectF label;
    QRectF counts;
    QRectF button;
};

PeopleParts peopleParts(const QRect& cell, bool grid) {
    PeopleParts parts;
    if (grid) {
        parts.card = QRectF(cell).adjusted(6, 6, -6, -6);
        parts.avatar = QRectF(parts.card.center().x() - 34, parts.card.top() + 14, 68, 68);
        parts.name = QRectF(parts.card.left() + 10, parts.avatar.bottom() + 8, parts.card.width() - 20, 20);
        parts.label = parts.name.translated(0, 21);
        parts.counts = parts.label.translated(0, 19);
        parts.button = QRectF(parts.card.center().x() - 42, parts.card.bottom() - 42, 84, 30);
        return parts;
    }
    parts.card = QRectF(cell);
    parts.avatar = QRectF(cell.left() + 16, cell.center().y() - 22, 44, 44);
    parts.button = QRectF(cell.right() - 16 - 84, cell.center().y() - 15, 84, 30);
    const double left = parts.avatar.right() + 12;
    const double width = std::max(0.0, parts.button.left() - 12 - left);
    parts.name = QRectF(left, cell.top() + 10, width, 20);
    parts.label = parts.name.translated(0, 20);
    parts.counts = parts.label.translated(0, 18);
    return parts;
}

QString peopleCounts(const CommunityMemberItem& person) {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    return QString::number(person.workCount) + QLatin1Char(' ') + texts.communityPeopleWorksUnit() +
           QStringLiteral(" \u00B7 ") + QString::number(person.followerCount) + QLatin1Char(' ') +
           texts.communityPeopleFansUnit();
}

QString peopleButtonText(const CommunityMemberItem& person) {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    return person.isFollowed ? texts.communityAuthorProfileMessageAction() : texts.communityPeopleFollow();
}

}  // namespace

QString communityPeopleInitial(const QString& name) {
    const QString first = cards::communityAvatarInitials(text::trimmed(name), 1);
    return first.isEmpty() ? QStringLiteral("?") : first;
}

// The grid of cards or the list of rows; the button and the card are told apart by where they are pressed.
class CommunityPeopleView final : public QListView {
public:
    struct State {
        bool grid = true;
        QString viewerId;
        QString academyLabel;
    };

    CommunityPeopleView(std::function<void(const CommunityMemberItem&)> onAction,
                        std::function<void(const CommunityMemberItem&)> onOpen)
        : onAction_(std::move(onAction)), onOpen_(std::move(onOpen)) {
        setObjectName(QStringLiteral("community-people-view"));
        setSelectionMode(QAbstractItemView::NoSelection);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        setUniformItemSizes(true);
        setMovement(QListView::Static);
        setResizeMode(QListView::Adjust);
        setItemDelegate(new Delegate(&state_, this));
    }

    State& state() { return state_; }
    const State& state() const { return state_; }

    void applyLayout() {
        if (state_.grid) {
            setViewMode(QListView::IconMode);
            setFlow(QListView::LeftToRight);
            setWrapping(true);
        } else {
            setViewMode(QListView::ListMode);
            setFlow(QListView::TopToBottom);
            setWrapping(false);
        }
        setMovement(QListView::Static);
        fitCells();
        doItemsLayout();
    }

    void fitCells() {
        const int width = viewport()->width();
        if (state_.grid) {
            // The view lays out as if its scroll bar were shown, so its room comes off while it is hidden.
            const int reserved = verticalScrollBar()->isVisible()
                                     ? 0
                                     : style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
            setGridSize(QSize(std::max(1, (width - reserved - 2) / kPeopleColumns),
                              CommunityPeoplePage::kGridCellHeight));
        } else {
            setGridSize(QSize(std::max(1, width), kPeopleRowHeight));
        }
    }

    CommunityMemberItem personAt(const QModelIndex& index) const {
        return index.data(Qt::UserRole).value<CommunityMemberItem>();
    }
    bool isOwn(const CommunityMemberItem& person) const {
        return !state_.viewerId.isEmpty() && text::trimmed(person.userId) == state_.viewerId;
    }
    QRect partsRect(const QModelIndex& index, bool button) const {
        const PeopleParts parts = peopleParts(visualRect(index), state_.grid);
        return (button ? parts.button : parts.card).toRect();
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QListView::resizeEvent(event);
        fitCells();
    }
    void mousePressEvent(QMouseEvent* event) override {
        pressed_ = indexAt(event->position().toPoint());
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        const QPoint point = event->position().toPoint();
        const QModelIndex index = indexAt(point);
        const bool same = index.isValid() && index == pressed_;
        pressed_ = QPersistentModelIndex();
        event->accept();
        if (!same || event->button() != Qt::LeftButton) return;
        const CommunityMemberItem person = personAt(index);
        if (!isOwn(person) && partsRect(index, true).contains(point)) {
            onAction_(person);
        } else if (partsRect(index, false).contains(point)) {
            onOpen_(person);
        }
    }

private:
    class Delegate final : public QStyledItemDelegate {
    public:
        Delegate(const State* state, QObject* parent) : QStyledItemDelegate(parent), state_(state) {}

        void paint(QPainter* painter, const QStyleOptionViewItem& option,
                   const QModelIndex& index) const override {
            const CommunityMemberItem person = index.data(Qt::UserRole).value<CommunityMemberItem>();
            const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
            const PeopleParts parts = peopleParts(option.rect, state_->grid);
            const bool own = !state_->viewerId.isEmpty() && text::trimmed(person.userId) == state_->viewerId;
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing);
            if (state_->grid) {
                painter->setPen(QPen(appearance::withAlpha(scheme.outlineVariant, 0.6), 1));
                painter->setBrush(scheme.surface);
                painter->drawRoundedRect(parts.card, 16, 16);
            } else {
                painter->setPen(QPen(appearance::withAlpha(scheme.outlineVariant, 0.5), 1));
                painter->drawLine(QPointF(parts.name.left(), parts.card.bottom() - 0.5),
                                  QPointF(parts.card.right() - 16, parts.card.bottom() - 0.5));
            }
            painter->setPen(Qt::NoPen);
            painter->setBrush(scheme.primaryContainer);
            painter->drawEllipse(parts.avatar);
            QFont initial = option.font;
            initial.setBold(true);
            initial.setPixelSize(int(parts.avatar.height() * 0.4));
            painter->setFont(initial);
            painter->setPen(scheme.onPrimaryContainer);
            painter->drawText(parts.avatar, Qt::AlignCenter, communityPeopleInitial(person.nickname));
            const Qt::Alignment align = state_->grid ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter);
            QFont name = option.font;
            name.setBold(true);
            name.setPixelSize(14);
            painter->setFont(name);
            painter->setPen(scheme.onSurface);
            painter->drawText(
                parts.name, align,
                QFontMetrics(name).elidedText(person.nickname, Qt::ElideRight, int(parts.name.width())));
            QFont small = option.font;
            small.setPixelSize(12);
            painter->setFont(small);
            painter->setPen(scheme.onSurfaceVariant);
            const QFontMetrics metrics(small);
            painter->drawText(
                parts.label, align,
                metrics.elidedText(state_->academyLabel, Qt::ElideRight, int(parts.label.width())));
            painter->drawText(
                parts.counts, align,
                metrics.elidedText(peopleCounts(person), Qt::ElideRight, int(parts.counts.width())));
            if (own) {
                painter->drawText(parts.button, Qt::AlignCenter,
                                  l10n::AppLocalizations::of().communityPeopleSelf());
            } else {
                const QColor outline =
                    person.isFollowed ? appearance::withAlpha(scheme.outline, 0.5) : scheme.primary;
                painter->setPen(QPen(outline, 1));
                painter->setBrush(Qt::NoBrush);
                painter->drawRoundedRect(parts.button.adjusted(0.5, 0.5, -0.5, -0.5), 15, 15);
                painter->setPen(person.isFollowed ? scheme.onSurfaceVariant : scheme.primary);
                painter->drawText(parts.button, Qt::AlignCenter, peopleButtonText(person));
            }
            painter->restore();
        }

        QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
            return state_->grid ? option.rect.size() : QSize(option.rect.width(), kPeopleRowHeight);
        }

    private:
        const State* state_;
    };

    State state_;
    QPersistentModelIndex pressed_;
    std::function<void(const CommunityMemberItem&)> onAction_;
    std::function<void(const CommunityMemberItem&)> onOpen_;
};

CommunityPeoplePage::CommunityPeoplePage(CommunityPeopleServices services, QString communityId,
                                         std::optional<QString> communityName, bool gridView, QWidget* parent)
    : QWidget(parent),
      services_(std::move(services)),
      communityId_(std::move(communityId)),
      gridView_(gridView) {
    setObjectName(QStringLiteral("community-people-page"));
    setProperty("appRole", QStringLiteral("page"));
    if (!services_.clock) services_.clock = std::make_shared<SystemClock>();
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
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
    connect(group, &QButtonGroup::idClicked, this, &CommunityPeoplePage::setFilterIndex);

    content_ = new QStackedWidget;
    empty_ = new QLabel(texts.communityPeopleEmpty());
    empty_->setObjectName(QStringLiteral("community-people-empty"));
    empty_->setAlignment(Qt::AlignCenter);
    empty_->setProperty("appText", QStringLiteral("bodyMedium"));
    content_->addWidget(empty_);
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
        connect(services_.session.get(), &user::UserSessionController::changed, this, [this] {
            view_->state().viewerId = viewerId();
            view_->viewport()->update();
        });
    }
    view_->state().viewerId = viewerId();
    setGridView(gridView_);
    setFilterIndex(0);
    spawnReported(load(), QStringLiteral("community-people-load"));
}

CommunityPeoplePage::~CommunityPeoplePage() = default;

QString CommunityPeoplePage::viewerId() const {
    if (!services_.session || !services_.session->isAuthenticated() || !services_.session->state().identity)
        return {};
    return text::trimmed(services_.session->state().identity->id);
}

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

void CommunityPeoplePage::setFilterIndex(int index) {
    index = std::clamp(index, 0, 2);
    for (int chip = 0; chip < chips_.size(); ++chip) {
        chips_[chip]->setChecked(chip == index);
        chips_[chip]->setProperty("appButton",
                                  chip == index ? QStringLiteral("filled") : QStringLiteral("outlined"));
        chips_[chip]->style()->unpolish(chips_[chip]);
        chips_[chip]->style()->polish(chips_[chip]);
        QFont font = chips_[chip]->font();
        font.setBold(chip == index);
        chips_[chip]->setFont(font);
    }
    filtered_->setNowMs(services_.clock->nowMs());
    filtered_->setFilter(CommunityPeopleFilter(index));
    showState();
}

QStringList CommunityPeoplePage::shownUserIds() const {
    QStringList ids;
    for (int row = 0; row < filtered_->rowCount(); ++row)
        ids.append(filtered_->index(row, 0).data(Qt::UserRole).value<CommunityMemberItem>().userId);
    return ids;
}

QString CommunityPeoplePage::emptyText() const {
    return content_->currentWidget() == empty_ && shownState() == u"loaded" ? empty_->text() : QString();
}

QModelIndex CommunityPeoplePage::indexOf(const QString& userId) const {
    for (int row = 0; row < filtered_->rowCount(); ++row) {
        const QModelIndex index = filtered_->index(row, 0);
        if (index.data(Qt::UserRole).value<CommunityMemberItem>().userId == userId) return index;
    }
    return {};
}

QRect CommunityPeoplePage::cellRect(const QString& userId) const {
    const QModelIndex index = indexOf(userId);
    return index.isValid() ? view_->partsRect(index, false) : QRect();
}

QRect CommunityPeoplePage::buttonRect(const QString& userId) const {
    const QModelIndex index = indexOf(userId);
    if (!index.isValid() || view_->isOwn(view_->personAt(index))) return {};
    return view_->partsRect(index, true);
}

QString CommunityPeoplePage::buttonLabel(const QString& userId) const {
    const QModelIndex index = indexOf(userId);
    if (!index.isValid() || view_->isOwn(view_->personAt(index))) return {};
    return peopleButtonText(view_->personAt(index));
}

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
    content_->setCurrentWidget(filtered_->rowCount() == 0 ? static_cast<QWidget*>(empty_) : view_);
    const int overlap = int(app::ShellChromeScope::bottomOverlapOf(this));
    content_->setContentsMargins(0, 0, 0, overlap);
    view_->fitCells();
}

QCoro::Task<void> CommunityPeoplePage::load() {
    QPointer<CommunityPeoplePage> self(this);
    loading_ = true;
    error_.reset();
    showState();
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
    if (!self) co_return;
    if (failed) {
        error_ = l10n::AppLocalizations::of().communityRetryTitle();
    } else {
        model_->reset(people);
    }
    loading_ = false;
    showState();
    Q_EMIT settled();
}

void CommunityPeoplePage::onAction(const CommunityMemberItem& person) {
    if (text::trimmed(person.userId) == viewerId()) return;
    if (!person.isFollowed) {
        spawnReported(toggleFollow(person), QStringLiteral("community-people-follow"));
        return;
    }
    openMessage(person);
}

QCoro::Task<void> CommunityPeoplePage::toggleFollow(CommunityMemberItem person) {
    QPointer<CommunityPeoplePage> self(this);
    if (person.isFollowed) co_return;
    const QString userId = person.userId;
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

void CommunityPeoplePage::openProfile(const CommunityMemberItem& person) const {
    if (services_.push)
        services_.push(QStringLiteral("community-author-profile"),
                       {{QStringLiteral("authorId"), person.userId}}, {});
}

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
