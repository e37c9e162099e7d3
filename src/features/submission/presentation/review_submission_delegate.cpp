#include "features/submission/presentation/review_submission_delegate.h"

#include "core/text.h"
#include "features/story/domain/nouvra_genre.h"
#include "features/submission/domain/submission_display_work.h"
#include "features/submission/presentation/submission_card_parts.h"
#include "features/submission/presentation/submission_status_visuals.h"
#include "l10n/app_language.h"
#include "l10n/app_localizations.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_icon.h"

#include <QPainter>

namespace quillory::submission {
namespace {

using namespace card_metrics;

QString metaOf(const ReviewCardText& card) {
    const library::NouvraGenre genre = card.article ? library::NouvraGenre::Article : library::NouvraGenre::LongNovel;
    const QString name = l10n::textOf(library::displayNameKey(genre));
    return card.author.isEmpty() ? name : name + QStringLiteral(" · ") + card.author;
}

QString summaryOf(const ReviewCardText& card) {
    return card.summary.value_or(l10n::AppLocalizations::of().noIntro());
}

QString roundOf(const SubmissionItem& item) {
    return l10n::AppLocalizations::of().communitySubmissionReviewRound(int(item.reviewRound));
}

}  // namespace

QString ReviewSubmissionDelegate::buttonName(ReviewCardAction action, const QString& submissionId) {
    switch (action) {
        case ReviewCardAction::open: return QStringLiteral("review-card-") + submissionId;
        case ReviewCardAction::read: return QStringLiteral("review-read-submission-") + submissionId;
        case ReviewCardAction::review: return QStringLiteral("review-decide-") + submissionId;
    }
    return {};
}

std::optional<ReviewCardAction> ReviewSubmissionDelegate::actionNamed(const ReviewSubmissionsModel& model, int row,
                                                                      const QString& name) {
    for (ReviewCardAction action : model.actions(row)) {
        if (buttonName(action, model.rowAt(row).id) == name) return action;
    }
    return std::nullopt;
}

QString ReviewSubmissionDelegate::actionLabel(ReviewCardAction action) {
    switch (action) {
        case ReviewCardAction::open: return {};
        case ReviewCardAction::read:
            return l10n::AppLanguage::isChinese() ? QStringLiteral("阅读投稿") : QStringLiteral("Read submission");
        case ReviewCardAction::review: return l10n::AppLocalizations::of().communityReviewActionReviewing();
    }
    return {};
}

ReviewCardLayout ReviewSubmissionDelegate::layoutCard(const ReviewSubmissionsModel& model, int row, const QRect& rect,
                                                      const QFont& font) {
    const SubmissionItem& item = model.rowAt(row);
    const ReviewCardText card = reviewCardTextOf(item);
    ReviewCardLayout layout;
    const int top = rect.top();
    layout.cover = QRect(rect.left() + kPad, top + kPad, kCoverWidth, kCoverHeight);
    const int textLeft = layout.cover.right() + 1 + kPad;
    const int textWidth = std::max(80, rect.right() - kPad - textLeft);
    int y = top + kPad;
    const QFontMetrics titleMetrics(titleFont(font));
    layout.title = QRect(textLeft, y, textWidth, titleMetrics.height());
    y += layout.title.height() + 2;
    const QFontMetrics small(smallFont(font));
    layout.meta = QRect(textLeft, y, textWidth, small.height());
    y += layout.meta.height() + kGap;
    const QFontMetrics body(font);
    const int summaryHeight =
        std::min(2 * body.lineSpacing(),
                 body.boundingRect(QRect(0, 0, textWidth, 10000), Qt::TextWordWrap, summaryOf(card)).height());
    layout.summary = QRect(textLeft, y, textWidth, summaryHeight);
    y += summaryHeight + kGap;
    layout.chip = QPoint(textLeft, y);
    const QSize chip = SubmissionStatusChip::sizeFor(item.status, font);
    const int roundWidth = small.horizontalAdvance(roundOf(item)) + 2 * kTagPadX;
    layout.round = QRect(textLeft + chip.width() + 8, y + (chip.height() - small.height() - 4) / 2, roundWidth,
                         small.height() + 4);
    y += chip.height() + kGap;
    const std::vector<SubmissionNoteEntry> entries = submissionNoteEntries(item);
    const int timelineHeight = SubmissionNoteTimeline::heightFor(entries, textWidth, font);
    layout.timeline = QRect(textLeft, y, textWidth, timelineHeight);
    if (timelineHeight > 0) y += timelineHeight + kGap;
    int x = textLeft;
    for (ReviewCardAction action : model.actions(row)) {
        if (action == ReviewCardAction::open) continue;
        const QString label = actionLabel(action);
        const int width = body.horizontalAdvance(label) + 20 + 18 + 6;
        layout.buttons.push_back({action, label, QRect(x, y + 2, width, kButtonHeight)});
        x += width + 8;
    }
    y += kButtonHeight + 2 + kGap;
    const int bottom = std::max(y, layout.cover.bottom() + 1 + kPad) + kPad - kGap;
    layout.box = QRect(rect.left(), top, rect.width(), bottom - top);
    layout.height = layout.box.height() + kCardGap;
    return layout;
}

QList<controls::HitArea> ReviewSubmissionDelegate::hitAreas(const QModelIndex& index, const QRect& rect,
                                                            const QFont& font) const {
    const auto* model = qobject_cast<const ReviewSubmissionsModel*>(index.model());
    if (model == nullptr) return {};
    const int row = index.row();
    const SubmissionItem& item = model->rowAt(row);
    const ReviewCardLayout layout = layoutCard(*model, row, rect, font);
    // The card first, then its buttons, in the order of the row's actions.
    QList<controls::HitArea> areas{
        {.name = buttonName(ReviewCardAction::open, item.id), .rect = layout.box, .label = reviewCardTextOf(item).title}};
    for (const ReviewCardButton& button : layout.buttons) {
        areas.append({.name = buttonName(button.action, item.id),
                      .rect = button.rect,
                      .enabled = button.action != ReviewCardAction::review || !model->busy(),
                      .label = button.label});
    }
    return areas;
}

QSize ReviewSubmissionDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const auto* model = qobject_cast<const ReviewSubmissionsModel*>(index.model());
    if (model == nullptr) return {};
    const int width = std::max(320, option.rect.width());
    const ReviewCardLayout layout = layoutCard(*model, index.row(), QRect(0, 0, width, 0), option.font);
    const bool last = index.row() + 1 == model->rowCount();
    return {width, layout.height - (last ? kCardGap : 0)};
}

void ReviewSubmissionDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
    const auto* model = qobject_cast<const ReviewSubmissionsModel*>(index.model());
    if (model == nullptr) return;
    const int row = index.row();
    const SubmissionItem& item = model->rowAt(row);
    const ReviewCardText card = reviewCardTextOf(item);
    const ReviewCardLayout layout = layoutCard(*model, row, option.rect, option.font);
    const appearance::AppColorScheme scheme = submissionScheme();
    const qreal ratio = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;
    const auto* view = qobject_cast<const controls::HitAreaListView*>(option.widget);
    const QString focusedName = view != nullptr ? view->focusedAreaName() : QString();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const bool cardFocused = focusedName == buttonName(ReviewCardAction::open, item.id);
    painter->setPen(cardFocused ? QPen(scheme.primary, 2) : QPen(scheme.outlineVariant, 1));
    painter->setBrush(scheme.surfaceContainerLow);
    painter->drawRoundedRect(QRectF(layout.box).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);

    // No cover is fetched for a list row; the genre's tinted plate with the initial stands in.
    painter->setPen(Qt::NoPen);
    painter->setBrush(card.article ? scheme.tertiaryContainer : scheme.primaryContainer);
    painter->drawRoundedRect(layout.cover, 8, 8);
    painter->setPen(card.article ? scheme.onTertiaryContainer : scheme.onPrimaryContainer);
    QFont initial = titleFont(option.font);
    initial.setPointSizeF(initial.pointSizeF() * 1.6);
    painter->setFont(initial);
    painter->drawText(layout.cover, Qt::AlignCenter, card.title.left(1));

    painter->setPen(scheme.onSurface);
    painter->setFont(titleFont(option.font));
    painter->drawText(layout.title, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(titleFont(option.font)).elidedText(card.title, Qt::ElideRight, layout.title.width()));
    const QFont small = smallFont(option.font);
    painter->setFont(small);
    painter->setPen(scheme.onSurfaceVariant);
    painter->drawText(layout.meta, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(small).elidedText(metaOf(card), Qt::ElideRight, layout.meta.width()));
    painter->setFont(option.font);
    painter->drawText(layout.summary, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, summaryOf(card));
    SubmissionStatusChip::paint(*painter, layout.chip, item.status, option.font);
    painter->setFont(small);
    painter->setPen(Qt::NoPen);
    painter->setBrush(scheme.surfaceContainerHighest);
    painter->drawRoundedRect(layout.round, layout.round.height() / 2.0, layout.round.height() / 2.0);
    painter->setPen(scheme.onSurfaceVariant);
    painter->drawText(layout.round, Qt::AlignCenter, roundOf(item));
    SubmissionNoteTimeline::paint(*painter, layout.timeline, submissionNoteEntries(item), option.font);
    painter->setFont(option.font);
    for (const ReviewCardButton& button : layout.buttons) {
        const bool filled = button.action == ReviewCardAction::review;
        const bool enabled = !(filled && model->busy());
        const bool focused = focusedName == buttonName(button.action, item.id);
        QColor ink = filled ? scheme.onPrimary : scheme.primary;
        QColor fill = filled ? scheme.primary : QColor(Qt::transparent);
        if (!enabled) {
            ink = scheme.onSurface;
            ink.setAlphaF(0.38);
            fill = scheme.onSurface;
            fill.setAlphaF(0.12);
        }
        painter->setPen(focused ? QPen(scheme.onSurface, 2) : (filled ? Qt::NoPen : QPen(scheme.outline, 1)));
        painter->setBrush(fill);
        painter->drawRoundedRect(QRectF(button.rect).adjusted(0.5, 0.5, -0.5, -0.5), button.rect.height() / 2.0,
                                 button.rect.height() / 2.0);
        const appearance::AppIconRole role =
            filled ? appearance::AppIconRole::rateReview : appearance::AppIconRole::openBook;
        painter->drawPixmap(button.rect.left() + 10, button.rect.center().y() - 9,
                            appearance::AppIcon::pixmap(role, 18, ink, ratio));
        painter->setPen(ink);
        painter->drawText(button.rect.adjusted(10 + 18 + 6, 0, -10, 0), Qt::AlignVCenter | Qt::AlignLeft,
                          button.label);
    }
    painter->restore();
}

}  // namespace quillory::submission

#include "moc_review_submission_delegate.cpp"
