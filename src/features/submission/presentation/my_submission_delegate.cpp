#include "features/submission/presentation/my_submission_delegate.h"

#include "core/text.h"
#include "features/story/domain/nouvra_genre.h"
#include "features/submission/domain/submission_display_work.h"
#include "features/submission/presentation/submission_card_parts.h"
#include "features/submission/presentation/submission_status_visuals.h"
#include "l10n/app_localizations.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_icon.h"

#include <QPainter>

namespace quillory::submission {
namespace {

using namespace card_metrics;

QString introOf(const library::NouvraWork& work) {
    return text::isBlank(work.summary) ? l10n::AppLocalizations::of().noIntro() : text::trimmed(work.summary);
}

QStringList tagsOf(const MySubmissionRow& row) {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    return {row.communityName, texts.communitySubmissionWordCount(int(row.work.wordCount)),
            texts.communitySubmissionChapterCount(int(row.work.chapterCount)),
            texts.communitySubmissionReviewRound(int(row.item.reviewRound))};
}

QString metaOf(const library::NouvraWork& work) {
    const QString genre = l10n::textOf(library::displayNameKey(library::nouvraGenreFromStorage(work.genre)));
    return text::isBlank(work.author) ? genre : genre + QStringLiteral(" · ") + work.author;
}

QString actionName(MySubmissionAction action) {
    switch (action) {
        case MySubmissionAction::open: return QStringLiteral("open");
        case MySubmissionAction::viewApproved: return QStringLiteral("view-approved");
        case MySubmissionAction::withdraw: return QStringLiteral("withdraw");
    }
    return {};
}

}  // namespace

QString MySubmissionDelegate::buttonName(MySubmissionAction action, const QString& submissionId) {
    return QStringLiteral("my-submission-%1-%2").arg(actionName(action), submissionId);
}

std::optional<MySubmissionAction> MySubmissionDelegate::actionNamed(const MySubmissionsModel& model, int row,
                                                                    const QString& name) {
    for (MySubmissionAction action : model.actions(row)) {
        if (buttonName(action, model.rowAt(row).item.id) == name) return action;
    }
    return std::nullopt;
}

QString MySubmissionDelegate::actionLabel(MySubmissionAction action) {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    switch (action) {
        case MySubmissionAction::open: return {};
        case MySubmissionAction::viewApproved: return texts.communitySubmissionViewApprovedWork();
        case MySubmissionAction::withdraw: return texts.communitySubmissionStatusWithdrawAction();
    }
    return {};
}

MySubmissionTileLayout MySubmissionDelegate::layoutTile(const MySubmissionsModel& model, int row, const QRect& rect,
                                                        const QFont& font) {
    const MySubmissionRow& data = model.rowAt(row);
    MySubmissionTileLayout layout;
    const int top = rect.top();
    const QRect box(rect.left(), top, rect.width(), 0);
    layout.cover = QRect(box.left() + kPad, top + kPad, kCoverWidth, kCoverHeight);
    const int textLeft = layout.cover.right() + 1 + kPad;
    const int textWidth = std::max(80, box.right() - kPad - textLeft);
    int y = top + kPad;
    const QFontMetrics titleMetrics(titleFont(font));
    layout.title = QRect(textLeft, y, textWidth, titleMetrics.height());
    y += layout.title.height() + 2;
    const QFontMetrics small(smallFont(font));
    layout.meta = QRect(textLeft, y, textWidth, small.height());
    y += layout.meta.height() + kGap;
    const QFontMetrics body(font);
    const int introHeight = std::min(2 * body.lineSpacing(),
                                     body.boundingRect(QRect(0, 0, textWidth, 10000), Qt::TextWordWrap,
                                                       introOf(data.work)).height());
    layout.intro = QRect(textLeft, y, textWidth, introHeight);
    y += introHeight + kGap;
    int x = textLeft;
    const int tagHeight = small.height() + 4;
    for (const QString& tag : tagsOf(data)) {
        const int width = small.horizontalAdvance(tag) + 2 * kTagPadX;
        if (x > textLeft && x + width > textLeft + textWidth) {
            x = textLeft;
            y += tagHeight + 4;
        }
        layout.tags.emplace_back(QRect(x, y, width, tagHeight), tag);
        x += width + 6;
    }
    y += tagHeight + kGap + 2;
    layout.chip = QPoint(textLeft, y);
    y += SubmissionStatusChip::sizeFor(data.item.status, font).height() + kGap;
    const std::vector<SubmissionNoteEntry> entries = submissionNoteEntries(data.item);
    const int timelineHeight = SubmissionNoteTimeline::heightFor(entries, textWidth, font);
    layout.timeline = QRect(textLeft, y, textWidth, timelineHeight);
    if (timelineHeight > 0) y += timelineHeight + kGap;
    x = textLeft;
    bool anyButton = false;
    for (MySubmissionAction action : model.actions(row)) {
        if (action == MySubmissionAction::open) continue;
        const QString label = actionLabel(action);
        const int width = body.horizontalAdvance(label) + 20 + 18 + 6;
        layout.buttons.push_back({action, label, QRect(x, y + 2, width, kButtonHeight)});
        x += width + 8;
        anyButton = true;
    }
    if (anyButton) y += kButtonHeight + 2 + kGap;
    const int bottom = std::max(y, layout.cover.bottom() + 1 + kPad) + kPad - kGap;
    layout.box = QRect(box.left(), top, box.width(), bottom - top);
    layout.height = layout.box.height() + kTileGap;
    return layout;
}

QList<controls::HitArea> MySubmissionDelegate::hitAreas(const QModelIndex& index, const QRect& rect,
                                                        const QFont& font) const {
    const auto* model = qobject_cast<const MySubmissionsModel*>(index.model());
    if (model == nullptr) return {};
    const int row = index.row();
    const MySubmissionRow& data = model->rowAt(row);
    const MySubmissionTileLayout layout = layoutTile(*model, row, rect, font);
    // The card first, then its buttons, in the order of the row's actions.
    QList<controls::HitArea> areas{{.name = buttonName(MySubmissionAction::open, data.item.id),
                                    .rect = layout.box,
                                    .label = data.work.title}};
    for (const MySubmissionButton& button : layout.buttons) {
        areas.append({.name = buttonName(button.action, data.item.id), .rect = button.rect, .label = button.label});
    }
    return areas;
}

QSize MySubmissionDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const auto* model = qobject_cast<const MySubmissionsModel*>(index.model());
    if (model == nullptr) return {};
    const int width = std::max(320, option.rect.width());
    const MySubmissionTileLayout layout = layoutTile(*model, index.row(), QRect(0, 0, width, 0), option.font);
    const bool last = index.row() + 1 == model->rowCount();
    return {width, layout.height - (last ? kTileGap : 0)};
}

void MySubmissionDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    const auto* model = qobject_cast<const MySubmissionsModel*>(index.model());
    if (model == nullptr) return;
    const int row = index.row();
    const MySubmissionRow& data = model->rowAt(row);
    const MySubmissionTileLayout layout = layoutTile(*model, row, option.rect, option.font);
    const appearance::AppColorScheme scheme = submissionScheme();
    const qreal ratio = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;
    const auto* view = qobject_cast<const controls::HitAreaListView*>(option.widget);
    const QString focusedName = view != nullptr ? view->focusedAreaName() : QString();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const bool tileFocused = focusedName == buttonName(MySubmissionAction::open, data.item.id);
    painter->setPen(tileFocused ? QPen(scheme.primary, 2) : QPen(scheme.outlineVariant, 1));
    painter->setBrush(scheme.surfaceContainerLow);
    painter->drawRoundedRect(QRectF(layout.box).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);

    // No cover is fetched for a list row; the genre's tinted plate with the initial stands in.
    painter->setPen(Qt::NoPen);
    painter->setBrush(scheme.primaryContainer);
    painter->drawRoundedRect(layout.cover, 8, 8);
    painter->setPen(scheme.onPrimaryContainer);
    QFont initial = titleFont(option.font);
    initial.setPointSizeF(initial.pointSizeF() * 1.6);
    painter->setFont(initial);
    painter->drawText(layout.cover, Qt::AlignCenter, data.work.title.left(1));

    painter->setPen(scheme.onSurface);
    painter->setFont(titleFont(option.font));
    painter->drawText(layout.title, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(titleFont(option.font)).elidedText(data.work.title, Qt::ElideRight,
                                                                      layout.title.width()));
    const QFont small = smallFont(option.font);
    painter->setFont(small);
    painter->setPen(scheme.onSurfaceVariant);
    painter->drawText(layout.meta, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(small).elidedText(metaOf(data.work), Qt::ElideRight, layout.meta.width()));
    painter->setFont(option.font);
    painter->drawText(layout.intro, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, introOf(data.work));
    painter->setFont(small);
    for (const auto& [rect, tag] : layout.tags) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(scheme.surfaceContainerHighest);
        painter->drawRoundedRect(rect, rect.height() / 2.0, rect.height() / 2.0);
        painter->setPen(scheme.onSurfaceVariant);
        painter->drawText(rect, Qt::AlignCenter, tag);
    }
    SubmissionStatusChip::paint(*painter, layout.chip, data.item.status, option.font);
    SubmissionNoteTimeline::paint(*painter, layout.timeline, submissionNoteEntries(data.item), option.font);
    painter->setFont(option.font);
    for (const MySubmissionButton& button : layout.buttons) {
        const bool filled = button.action == MySubmissionAction::viewApproved;
        const bool focused = focusedName == buttonName(button.action, data.item.id);
        const QColor ink = filled ? scheme.onPrimary : scheme.primary;
        painter->setPen(focused ? QPen(scheme.onSurface, 2) : (filled ? Qt::NoPen : QPen(scheme.outline, 1)));
        painter->setBrush(filled ? scheme.primary : Qt::transparent);
        painter->drawRoundedRect(QRectF(button.rect).adjusted(0.5, 0.5, -0.5, -0.5), button.rect.height() / 2.0,
                                 button.rect.height() / 2.0);
        const appearance::AppIconRole role =
            filled ? appearance::AppIconRole::openElsewhere : appearance::AppIconRole::undo;
        painter->drawPixmap(button.rect.left() + 10, button.rect.center().y() - 9,
                            appearance::AppIcon::pixmap(role, 18, ink, ratio));
        painter->setPen(ink);
        painter->drawText(button.rect.adjusted(10 + 18 + 6, 0, -10, 0), Qt::AlignVCenter | Qt::AlignLeft,
                          button.label);
    }
    painter->restore();
}

}  // namespace quillory::submission

#include "moc_my_submission_delegate.cpp"
