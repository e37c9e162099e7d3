#include "features/community/presentation/community_members_list.h"

#include "core/text.h"
#include "features/community/application/community_list_models.h"
#include "features/community/application/community_member_filter_model.h"
#include "features/community/presentation/community_detail_frame.h"
#include "l10n/app_localizations.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_icon_role.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/cards/community_avatar.h"
#include "shared/images/avatar_picture_cache.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>

namespace quillory::community {
namespace {

constexpr int kColumns = 3;
constexpr int kSpacing = 12;

QString roleLabel(const QString& role) {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    if (role == u"owner") return texts.communityRoleOwner();
    if (role == u"editor") return texts.communityRoleEditor();
    return texts.communityRoleMember();
}

QString avatarAddressOf(const CommunityMemberItem& member) {
    return member.avatarUrl ? member.avatarUrl->trimmed() : QString();
}

// One card per cell: the avatar, the name, the role, the counts and, for the viewer, the own label.
class CommunityMemberCellDelegate final : public QStyledItemDelegate {
public:
    CommunityMemberCellDelegate(const CommunityMembersInput* input, images::AvatarPictureCache* avatars,
                                QObject* parent)
        : QStyledItemDelegate(parent), input_(input), avatars_(avatars) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const CommunityMemberItem member = index.data(Qt::UserRole).value<CommunityMemberItem>();
        const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
        const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRectF card =
            QRectF(option.rect).adjusted(kSpacing / 2.0, kSpacing / 2.0, -kSpacing / 2.0, -kSpacing / 2.0);
        painter->setPen(QPen(appearance::withAlpha(scheme.outlineVariant, 0.6), 1));
        painter->setBrush(scheme.surface);
        painter->drawRoundedRect(card, 16, 16);
        const QRectF avatar(card.center().x() - 32, card.top() + 18, 64, 64);
        const QString address = avatarAddressOf(member);
        std::optional<QImage> picture;
        if (!address.isEmpty()) picture = avatars_->picture(address);
        cards::paintCommunityAvatar(*painter, avatar, member.nickname, picture);
        QFont name = option.font;
        name.setWeight(QFont::DemiBold);
        name.setPixelSize(14);
        painter->setFont(name);
        painter->setPen(scheme.onSurface);
        const QRectF line(card.left() + 10, avatar.bottom() + 10, card.width() - 20, 20);
        painter->drawText(line, Qt::AlignCenter,
                          QFontMetrics(name).elidedText(member.nickname, Qt::ElideRight, int(line.width())));
        QFont small = option.font;
        small.setPixelSize(12);
        painter->setFont(small);
        painter->setPen(scheme.primary);
        painter->drawText(line.translated(0, 22), Qt::AlignCenter, roleLabel(member.role));
        painter->setPen(scheme.onSurfaceVariant);
        const QString counts = QString::number(member.workCount) + QLatin1Char(' ') +
                               texts.communityPeopleWorksUnit() + QStringLiteral(" \u00B7 ") +
                               QString::number(member.followerCount) + QLatin1Char(' ') +
                               texts.communityPeopleFansUnit();
        painter->drawText(line.translated(0, 42), Qt::AlignCenter,
                          QFontMetrics(small).elidedText(counts, Qt::ElideRight, int(line.width())));
        if (input_->currentUserId && member.userId == *input_->currentUserId) {
            painter->setPen(scheme.onSurfaceVariant);
            painter->drawText(line.translated(0, 68), Qt::AlignCenter, texts.communityPeopleSelf());
        }
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return option.rect.size();
    }

private:
    const CommunityMembersInput* input_;
    images::AvatarPictureCache* avatars_;
};

}  // namespace

double communityMemberCellExtent(double textScale) {
    return 204 + (std::clamp(textScale, 1.0, 1.6) - 1) * 64;
}

CommunityMembersList::CommunityMembersList(std::function<void(const QString&)> openProfile,
                                           images::ImageLoader* imageLoader, QWidget* parent)
    : QWidget(parent),
      openProfile_(std::move(openProfile)),
      avatars_(new images::AvatarPictureCache(imageLoader, this)) {
    setObjectName(QStringLiteral("community-members-list"));
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 8, 16, 0);
    column->setSpacing(10);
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
    filtered_->setSourceModel(model_);
    grid_ = new QListView;
    grid_->setObjectName(QStringLiteral("community-members-grid"));
    grid_->setViewMode(QListView::IconMode);
    grid_->setFlow(QListView::LeftToRight);
    grid_->setWrapping(true);
    grid_->setResizeMode(QListView::Adjust);
    grid_->setMovement(QListView::Static);
    grid_->setUniformItemSizes(true);
    grid_->setSelectionMode(QAbstractItemView::NoSelection);
    grid_->setFrameShape(QFrame::NoFrame);
    grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_->setMouseTracking(true);
    grid_->setModel(filtered_);
    // The viewport narrows when its scroll bar appears; the three columns follow it.
    grid_->viewport()->installEventFilter(this);
    grid_->setItemDelegate(new CommunityMemberCellDelegate(&input_, avatars_, grid_));
    // An arriving picture repaints the cells of its member only.
    connect(avatars_, &images::AvatarPictureCache::pictureArrived, this, [this](const QString& address) {
        for (int row = 0; row < filtered_->rowCount(); ++row) {
            const QModelIndex index = filtered_->index(row, 0);
            if (avatarAddressOf(index.data(Qt::UserRole).value<CommunityMemberItem>()) == address) {
                grid_->update(index);
            }
        }
    });
    content_->addWidget(grid_);
    column->addWidget(content_, 1);
    connect(tabs_, &CommunitySegmentTabBar::currentChanged, this, [this](int index) {
        filtered_->setFilter(CommunityMemberFilter(index));
        showContent();
    });
    connect(grid_, &QListView::clicked, this, [this](const QModelIndex& index) {
        const QString userId = text::trimmed(index.data(Qt::UserRole).value<CommunityMemberItem>().userId);
        if (!userId.isEmpty() && openProfile_) openProfile_(userId);
    });
    hint_->setVisible(!input_.managementEnabled);
    showContent();
}

void CommunityMembersList::setInput(CommunityMembersInput input) {
    input_ = std::move(input);
    filtered_->setPrimaryOwnerId(input_.primaryOwnerId);
    model_->reset(input_.members);
    hint_->setVisible(!input_.managementEnabled);
    showContent();
}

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
        if (index.data(Qt::UserRole).value<CommunityMemberItem>().userId == userId)
            return grid_->visualRect(index);
    }
    return {};
}

void CommunityMembersList::showContent() {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    if (filtered_->rowCount() == 0) {
        empty_->setText(filtered_->filter() == CommunityMemberFilter::all
                            ? texts.communityPeopleEmpty()
                            : texts.communityMembersFilterEmpty());
        content_->setCurrentWidget(empty_);
        return;
    }
    content_->setCurrentWidget(grid_);
    layoutGrid();
}

void CommunityMembersList::layoutGrid() {
    const int width = grid_->viewport()->width();
    const double scale = QFontInfo(font()).pixelSize() / 14.0;
    // The view lays out as if its scroll bar were shown, so its room comes off while it is hidden.
    const int reserved = grid_->verticalScrollBar()->isVisible()
                             ? 0
                             : grid_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid_);
    const int cell = std::max(1, (width - reserved - 2) / kColumns);
    grid_->setGridSize(QSize(cell, int(communityMemberCellExtent(scale)) + kSpacing));
}

bool CommunityMembersList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grid_->viewport() && event->type() == QEvent::Resize) layoutGrid();
    return QWidget::eventFilter(watched, event);
}

void CommunityMembersList::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutGrid();
}

}  // namespace quillory::community

#include "moc_community_members_list.cpp"
