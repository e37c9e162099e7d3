/*
 * Measures and paints a review card and reports its clickable areas. sizeHint, paint and hitAreas
 * each call layoutCard with a row, a rectangle and a font, so what is drawn and what can be
 * pressed share one geometry. Area names are built from an action and a submission id, and
 * actionNamed turns a name back into an action by comparing it with those of the row's own
 * actions. The item, its actions and the busy flag come from the model, the focused area from the
 * list view.
 */
#include "features/submission/presentation/review_submission_delegate.h"

#include "features/story/domain/nouvra_genre.h"
#include "features/submission/domain/submission_display_work.h"
#include "features/submission/presentation/submission_card_parts.h"
#include "features/submission/presentation/submission_status_visuals.h"
#include "l10n/app_language.h"
#include "l10n/app_localizations.h"
#include "l10n/localized_text.h"

#include <QPainter>

#include <vector>

namespace quillory::submission {
namespace {

using namespace card_metrics;

using ReviewCardButton = SubmissionCardButton<ReviewCardAction>;

// Geometry of one card, in the coordinates of the rectangle given to layoutCard. The height
// includes the gap below the card; the box does not.
struct ReviewCardLayout {
    SubmissionCardHead head;
    QPoint chip;
    QRect round;
    QRect timeline;
    // The open action is the whole box; the others are buttons below.
    std::vector<ReviewCardButton> buttons;
    QRect box;
    int height = 0;
};

// An empty author drops the separator too. Whatever is not an article is shown as a long novel.
QString metaOf(const ReviewCardText& card) {
    const library::NouvraGenre genre = card.article ? library::NouvraGenre::Article : library::NouvraGenre::LongNovel;
    const QString name = l10n::textOf(library::displayNameKey(genre));
    return card.author.isEmpty() ? name : name + QStringLiteral(" · ") + card.author;
}

// Only a missing summary gets the fallback text; one that is present but empty stays empty.
QString summaryOf(const ReviewCardText& card) {
    return card.summary.value_or(l10n::AppLocalizations::of().noIntro());
}

QString roundOf(const SubmissionItem& item) {
    return l10n::AppLocalizations::of().communitySubmissionReviewRound(int(item.reviewRound));
}

// "阅读投稿" in Chinese, else "Read submission", and the review action.
QString reviewActionLabel(ReviewCardAction action) {
    switch (action) {
        // The card itself carries this action, and hitAreas labels it with the title instead.
        case ReviewCardAction::open: return {};
        case ReviewCardAction::read:
            return l10n::AppLanguage::isChinese() ? QStringLiteral("阅读投稿") : QStringLiteral("Read submission");
        case ReviewCardAction::review: return l10n::AppLocalizations::of().communityReviewActionReviewing();
    }
    return {};
}

// Places the parts from top to bottom: the head gives the left edge of the text and the first y,
// the chip and the round pill share the next line, then come timeline, buttons and box. The result
// must not depend on the height of rect, since sizeHint passes 0.
ReviewCardLayout layoutCard(const ReviewSubmissionsModel& model, int row, const QRect& rect, const QFont& font) {
    const SubmissionItem& item = model.rowAt(row);
    ReviewCardLayout layout;
    layout.head = layoutCardHead(rect, font, summaryOf(reviewCardTextOf(item)));
    int y = layout.head.below;
    layout.chip = QPoint(layout.head.textLeft, y);
    const QSize chip = SubmissionStatusChip::sizeFor(item.status, font);
    const QFontMetrics small(smallFont(font));
    const int roundWidth = small.horizontalAdvance(roundOf(item)) + 2 * kTagPadX;
    // The pill sits 8 pixels right of the chip and is centred on it. With a chip 24 high and small
    // text 14 high, the pill is 18 high and starts at y + (24 - 14 - 4) / 2 = y + 3.
    layout.round = QRect(layout.head.textLeft + chip.width() + 8, y + (chip.height() - small.height() - 4) / 2,
                         roundWidth, small.height() + 4);
    y += chip.height() + kGap;
    layout.timeline = layoutCardTimeline(item, layout.head, font, y);
    layout.buttons = layoutCardButtons(model.actions(row), reviewActionLabel, layout.head, font, y);
    layout.box = layoutCardBox(rect, layout.head, y);
    layout.height = layout.box.height() + ReviewSubmissionDelegate::kCardGap;
    return layout;
}

}  // namespace

// Names must differ between the actions of one submission, because actionNamed tells them apart by
// name alone. For the id "42" the review button is "review-decide-42".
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
    // Only actions the row offers now are tried, so a review name gives nothing once the status no
    // longer takes a decision.
    for (ReviewCardAction action : model.actions(row)) {
        if (buttonName(action, model.rowAt(row).id) == name) return action;
    }
    return std::nullopt;
}

QList<controls::HitArea> ReviewSubmissionDelegate::hitAreas(const QModelIndex& index, const QRect& rect,
                                                            const QFont& font) const {
    const auto* model = qobject_cast<const ReviewSubmissionsModel*>(index.model());
    // An invalid index has no model, so the cast gives null and no row is read.
    if (model == nullptr) return {};
    const int row = index.row();
    const SubmissionItem& item = model->rowAt(row);
    const ReviewCardLayout layout = layoutCard(*model, row, rect, font);
    // The card first, then its buttons, in the order of the row's actions.
    QList<controls::HitArea> areas{
        {.name = buttonName(ReviewCardAction::open, item.id), .rect = layout.box, .label = reviewCardTextOf(item).title}};
    for (const ReviewCardButton& button : layout.buttons) {
        // Only the review button goes off while the model is busy. paint repeats this condition
        // for the button's look, so the two must change together.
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
    // A view that has no width yet is still measured at a usable one: 0 and 200 are laid out as
    // 320, 500 as 500.
    const int width = std::max(320, option.rect.width());
    const ReviewCardLayout layout = layoutCard(*model, index.row(), QRect(0, 0, width, 0), option.font);
    // The last card gives up the gap below it: a box 200 high makes a row of 212, or 200 at the
    // end. A row's hint therefore changes when others are added after it.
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
    const auto* view = qobject_cast<const controls::HitAreaListView*>(option.widget);
    // In another kind of view the name stays empty and matches no area, so nothing is drawn as
    // focused.
    const QString focusedName = view != nullptr ? view->focusedAreaName() : QString();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    paintCardFrame(*painter, layout.box, focusedName == buttonName(ReviewCardAction::open, item.id), scheme);
    paintCardHead(*painter, layout.head,
                  {.title = card.title,
                   .meta = metaOf(card),
                   .summary = summaryOf(card),
                   .coverFill = card.article ? scheme.tertiaryContainer : scheme.primaryContainer,
                   .coverInk = card.article ? scheme.onTertiaryContainer : scheme.onPrimaryContainer},
                  option.font, scheme);
    SubmissionStatusChip::paint(*painter, layout.chip, item.status, option.font);
    // The pill was measured with the small font and must be drawn with it for the text to fit. The
    // row's own font is put back before the buttons.
    painter->setFont(smallFont(option.font));
    paintCardPill(*painter, layout.round, roundOf(item), scheme);
    SubmissionNoteTimeline::paint(*painter, layout.timeline, submissionNoteEntries(item), option.font);
    painter->setFont(option.font);
    for (const ReviewCardButton& button : layout.buttons) {
        // Every action but review gets the plain style and the book icon, so a new action needs
        // its own choice here.
        const bool filled = button.action == ReviewCardAction::review;
        paintCardButton(*painter, button.rect, button.label,
                        {.icon = filled ? appearance::AppIconRole::rateReview : appearance::AppIconRole::openBook,
                         .filled = filled,
                         .enabled = !(filled && model->busy()),
                         .focused = focusedName == buttonName(button.action, item.id)},
                        scheme);
    }
    painter->restore();
}

}  // namespace quillory::submission

#include "moc_review_submission_delegate.cpp"
