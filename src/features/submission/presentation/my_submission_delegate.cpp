/*
 * Computes a card's geometry afresh for each use: sizing a row, painting it and reporting its
 * clickable areas. layoutTile works downwards from the given rectangle through head, tags, chip,
 * timeline and buttons, then puts the box around them. Nothing is cached, so the three uses agree
 * as long as they get the same width and font. Names from buttonName tie the parts together: paint
 * compares them with the view's focused name, and actionNamed turns one back into an action.
 */
#include "features/submission/presentation/my_submission_delegate.h"

#include "core/text.h"
#include "features/story/domain/nouvra_genre.h"
#include "features/submission/domain/submission_display_work.h"
#include "features/submission/presentation/submission_card_parts.h"
#include "features/submission/presentation/submission_status_visuals.h"
#include "l10n/app_localizations.h"
#include "l10n/localized_text.h"

#include <QPainter>

#include <utility>
#include <vector>

namespace quillory::submission {
namespace {

using namespace card_metrics;

using MySubmissionButton = SubmissionCardButton<MySubmissionAction>;

// Positions are in the coordinates of the rectangle given to layoutTile. height is the box plus
// kTileGap; box itself leaves the gap out.
struct MySubmissionTileLayout {
    SubmissionCardHead head;
    std::vector<std::pair<QRect, QString>> tags;
    QPoint chip;
    QRect timeline;
    // The open action is the whole box; the others are buttons below.
    std::vector<MySubmissionButton> buttons;
    QRect box;
    int height = 0;
};

// The layout measures this text and paint draws it, so both must call this function for the
// summary to fit its space.
QString introOf(const library::NouvraWork& work) {
    return text::isBlank(work.summary) ? l10n::AppLocalizations::of().noIntro() : text::trimmed(work.summary);
}

QStringList tagsOf(const MySubmissionRow& row) {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    return {row.communityName, texts.communitySubmissionWordCount(int(row.work.wordCount)),
            texts.communitySubmissionChapterCount(int(row.work.chapterCount)),
            texts.communitySubmissionReviewRound(int(row.item.reviewRound))};
}

// A blank author takes the separator with it: "Fantasy · Ann" becomes just "Fantasy".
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

QString mySubmissionActionLabel(MySubmissionAction action) {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    switch (action) {
        // open has no caption because the card itself carries it; hitAreas labels it with the
        // work's title.
        case MySubmissionAction::open: return {};
        case MySubmissionAction::viewApproved: return texts.communitySubmissionViewApprovedWork();
        case MySubmissionAction::withdraw: return texts.communitySubmissionStatusWithdrawAction();
    }
    return {};
}

MySubmissionTileLayout layoutTile(const MySubmissionsModel& model, int row, const QRect& rect, const QFont& font) {
    const MySubmissionRow& data = model.rowAt(row);
    MySubmissionTileLayout layout;
    layout.head = layoutCardHead(rect, font, introOf(data.work));
    const int textLeft = layout.head.textLeft;
    int y = layout.head.below;
    const QFontMetrics small(smallFont(font));
    int x = textLeft;
    const int tagHeight = small.height() + 4;
    for (const QString& tag : tagsOf(data)) {
        const int width = small.horizontalAdvance(tag) + 2 * kTagPadX;
        // Wraps a tag that would pass the right edge, but not the first on a line, so an overlong
        // tag leaves no empty line above it. With textLeft 100, textWidth 200 and tags 90, 80 and
        // 70 wide, the first two start at 100 and 196; the third would start at 282 and end at
        // 352, beyond 300, so it moves to 100 on the next line.
        if (x > textLeft && x + width > textLeft + layout.head.textWidth) {
            x = textLeft;
            y += tagHeight + 4;
        }
        layout.tags.emplace_back(QRect(x, y, width, tagHeight), tag);
        x += width + 6;
    }
    // The loop leaves y at the top of the last tag line, so that line's height is still to be
    // added.
    y += tagHeight + kGap + 2;
    layout.chip = QPoint(textLeft, y);
    y += SubmissionStatusChip::sizeFor(data.item.status, font).height() + kGap;
    layout.timeline = layoutCardTimeline(data.item, layout.head, font, y);
    layout.buttons = layoutCardButtons(model.actions(row), mySubmissionActionLabel, layout.head, font, y);
    layout.box = layoutCardBox(rect, layout.head, y);
    layout.height = layout.box.height() + MySubmissionDelegate::kTileGap;
    return layout;
}

}  // namespace

QString MySubmissionDelegate::buttonName(MySubmissionAction action, const QString& submissionId) {
    // Both values go in with one arg call, so a "%1" inside an id is not replaced in turn.
    return QStringLiteral("my-submission-%1-%2").arg(actionName(action), submissionId);
}

std::optional<MySubmissionAction> MySubmissionDelegate::actionNamed(const MySubmissionsModel& model, int row,
                                                                    const QString& name) {
    // Builds each candidate name and compares instead of splitting the text, since "view-approved"
    // itself contains a hyphen. Only actions the row offers now are tried, so the name of one it
    // has since lost gives nothing.
    for (MySubmissionAction action : model.actions(row)) {
        if (buttonName(action, model.rowAt(row).item.id) == name) return action;
    }
    return std::nullopt;
}

QList<controls::HitArea> MySubmissionDelegate::hitAreas(const QModelIndex& index, const QRect& rect,
                                                        const QFont& font) const {
    // Also null when a proxy model sits in between, as the index then belongs to the proxy; the
    // row has no areas in that case.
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
    // The floor keeps a usable width when option.rect is empty or very narrow, where the text
    // would wrap into a very tall card.
    const int width = std::max(320, option.rect.width());
    const MySubmissionTileLayout layout = layoutTile(*model, index.row(), QRect(0, 0, width, 0), option.font);
    // The gap lies below a card, so the last row drops it: a box 200 high gives 212, or 200 in the
    // last row.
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
    const auto* view = qobject_cast<const controls::HitAreaListView*>(option.widget);
    // In any other widget the name stays empty and matches nothing, since area names begin with
    // "my-submission-".
    const QString focusedName = view != nullptr ? view->focusedAreaName() : QString();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    paintCardFrame(*painter, layout.box, focusedName == buttonName(MySubmissionAction::open, data.item.id), scheme);
    paintCardHead(*painter, layout.head,
                  {.title = data.work.title,
                   .meta = metaOf(data.work),
                   .summary = introOf(data.work),
                   .coverFill = scheme.primaryContainer,
                   .coverInk = scheme.onPrimaryContainer},
                  option.font, scheme);
    // Must be the font layoutTile measured the tags with, or the text would not fit the pills.
    painter->setFont(smallFont(option.font));
    for (const auto& [rect, tag] : layout.tags) paintCardPill(*painter, rect, tag, scheme);
    SubmissionStatusChip::paint(*painter, layout.chip, data.item.status, option.font);
    SubmissionNoteTimeline::paint(*painter, layout.timeline, submissionNoteEntries(data.item), option.font);
    painter->setFont(option.font);
    for (const MySubmissionButton& button : layout.buttons) {
        // Whatever is not viewApproved gets the undo icon and the unfilled look, so a new action
        // needs its own case here.
        const bool filled = button.action == MySubmissionAction::viewApproved;
        paintCardButton(*painter, button.rect, button.label,
                        {.icon = filled ? appearance::AppIconRole::openElsewhere : appearance::AppIconRole::undo,
                         .filled = filled,
                         .focused = focusedName == buttonName(button.action, data.item.id)},
                        scheme);
    }
    painter->restore();
}

}  // namespace quillory::submission

#include "moc_my_submission_delegate.cpp"
