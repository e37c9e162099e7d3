/*
 * Shows generated character drafts in a list without scrolling and reports which one the user
 * wants generated anew. setDrafts and replaceDraft turn drafts into preview profiles and store
 * them in the model, which the delegate reads by reference to paint and measure rows. When the
 * content or width changes, fitHeight sums the row heights again, because both scroll bars are off
 * and the view must be tall enough for its rows. Mouse and keyboard both end in refreshRequested
 * with a row number; the list itself changes nothing until a caller hands over a new draft.
 */
#include "features/story_bible/presentation/character_draft_list.h"

#include "features/story/presentation/character_avatar_painting.h"
#include "features/story_bible/presentation/character_detailed_row.h"
#include "features/story_bible/presentation/character_generation_controls.h"
#include "features/story_bible/presentation/character_profile_list_model.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_icon.h"

#include <QCursor>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <cmath>

namespace quillory::story_bible {
namespace {

constexpr int kDraftRefreshIconSide = 20;

}  // namespace

CharacterDraftRowDelegate::CharacterDraftRowDelegate(const CharacterProfileListModel& model, QString refreshTip,
                                                     QObject* parent)
    : QStyledItemDelegate(parent), model_(model), refreshTip_(std::move(refreshTip)) {}

// The +1 makes up for QRect::right() being the last pixel inside the row. In a row from 0 to 479
// the control starts at 479 - 12 - 32 + 1 = 436 and ends at 467, leaving the 12 pixels of padding.
// Painting, tooltips and clicks all use this rectangle, so they move together.
QRect CharacterDraftRowDelegate::refreshRect(const QRect& row) {
    return {row.right() - kCharacterRowPadding - kRefreshSide + 1, row.center().y() - kRefreshSide / 2, kRefreshSide,
            kRefreshSide};
}

void CharacterDraftRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const {
    const appearance::AppColorScheme& scheme = currentCharacterScheme();
    if (option.state & QStyle::State_HasFocus) painter->fillRect(option.rect, scheme.surfaceContainerLow);
    const QImage picture = index.data(CharacterProfileListModel::AvatarPictureRole).value<QImage>();
    const bool divider = index.row() + 1 < model_.rowCount();
    paintCharacterDetailedRow(*painter, option.rect, model_.profileAt(index.row()), picture, kAvatarSize, scheme,
                              option.font, divider, trailingWidth());
    const QRect control = refreshRect(option.rect);
    // State_MouseOver covers the whole row, so the cursor position decides whether the control
    // itself is under the pointer. Without a view in option.widget nothing is drawn as hovered.
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    const bool hovered = view != nullptr && (option.state & QStyle::State_MouseOver) &&
                         control.contains(view->viewport()->mapFromGlobal(QCursor::pos()));
    if (hovered) {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(scheme.surfaceContainerHigh);
        painter->drawEllipse(control);
        painter->restore();
    }
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const QPixmap icon =
        appearance::AppIcon::pixmap(appearance::AppIconRole::refresh, kDraftRefreshIconSide, scheme.onSurfaceVariant, ratio);
    // QRect::center() rounds down for an even side, hence the +1. A control from 436 to 467 has
    // its center at 451, so the icon starts at 442 and keeps 6 pixels free on either side.
    const QRect iconBox(control.center().x() - kDraftRefreshIconSide / 2 + 1, control.center().y() - kDraftRefreshIconSide / 2 + 1,
                        kDraftRefreshIconSide, kDraftRefreshIconSide);
    painter->drawPixmap(iconBox, icon);
}

QSize CharacterDraftRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    // 480 serves until the viewport has a width. fitHeight uses the same fallback, avatar size and
    // trailing width; if the two differed, the view would no longer be as tall as its rows.
    const int width = view != nullptr && view->viewport()->width() > 0 ? view->viewport()->width() : 480;
    return {width, characterDetailedRowHeight(model_.profileAt(index.row()), width, kAvatarSize, option.font,
                                              trailingWidth())};
}

bool CharacterDraftRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                          const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (event->type() == QEvent::ToolTip && refreshRect(option.rect).contains(event->pos())) {
        QToolTip::showText(event->globalPos(), refreshTip_, view);
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

CharacterDraftListView::CharacterDraftListView(QString refreshTip, QWidget* parent) : QListView(parent) {
    setObjectName(QStringLiteral("character-draft-list"));
    // The delegate keeps a reference to the model, so the model has to exist first.
    model_ = new CharacterProfileListModel(this);
    // Rounded up to whole device pixels: 48 at a scale of 1.1 is 52.8 and becomes 53.
    model_->setPictureSide(static_cast<int>(std::ceil(CharacterDraftRowDelegate::kAvatarSize * devicePixelRatioF())));
    setModel(model_);
    setItemDelegate(new CharacterDraftRowDelegate(*model_, std::move(refreshTip), this));
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setMouseTracking(true);
    setResizeMode(QListView::Adjust);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    fitHeight();
}

void CharacterDraftListView::setDrafts(const std::vector<story::StoryCharacterDraft>& drafts) {
    std::vector<story::StoryCharacterProfile> profiles;
    profiles.reserve(drafts.size());
    for (const story::StoryCharacterDraft& draft : drafts) profiles.push_back(characterDraftPreviewProfile(draft));
    model_->setProfiles(std::move(profiles));
    fitHeight();
}

void CharacterDraftListView::replaceDraft(int row, const story::StoryCharacterDraft& draft) {
    model_->replaceProfile(row, characterDraftPreviewProfile(draft));
    fitHeight();
}

QRect CharacterDraftListView::refreshRectOf(int row) const {
    return CharacterDraftRowDelegate::refreshRect(visualRect(model_->index(row)));
}

void CharacterDraftListView::keyPressEvent(QKeyEvent* event) {
    const QModelIndex current = currentIndex();
    const int key = event->key();
    // These keys stop here; passed on, R would count as type-to-search input in the base class.
    if (current.isValid() && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space || key == Qt::Key_R)) {
        Q_EMIT refreshRequested(current.row());
        return;
    }
    QListView::keyPressEvent(event);
}

void CharacterDraftListView::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    // The row is looked up before the base class handles the release, and the signal goes out
    // last, so a slot may replace the drafts without disturbing that handling.
    const QModelIndex index = indexAt(at);
    QListView::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && index.isValid() && refreshRectOf(index.row()).contains(at)) {
        Q_EMIT refreshRequested(index.row());
    }
}

void CharacterDraftListView::resizeEvent(QResizeEvent* event) {
    QListView::resizeEvent(event);
    // Row heights follow the width (the summary wraps).
    scheduleDelayedItemsLayout();
    fitHeight();
}

void CharacterDraftListView::fitHeight() {
    const int width = viewport()->width() > 0 ? viewport()->width() : 480;
    int height = 0;
    for (int row = 0; row < model_->rowCount(); ++row) {
        height += characterDetailedRowHeight(model_->profileAt(row), width, CharacterDraftRowDelegate::kAvatarSize,
                                             font(), CharacterDraftRowDelegate::trailingWidth());
    }
    // A new height can bring another resize event and with it another call here. The comparison
    // ends that round, since the same width gives the same sum. An empty list takes 1 pixel, not
    // 0.
    if (height != this->height()) setFixedHeight(std::max(height, 1));
}

}  // namespace quillory::story_bible

#include "moc_character_draft_list.cpp"
