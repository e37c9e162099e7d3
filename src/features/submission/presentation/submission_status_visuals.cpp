/*
 * Turns a submission status into a label, a tone and an icon, and paints two views from them: a
 * pill-shaped chip and a column of notes joined by thin lines. Each view has static functions that
 * measure and paint from plain arguments, and the widget's size hint and paint event call these
 * with its stored data and font. Measuring and painting repeat the same arithmetic on shared
 * constants and font helpers, so a change on one side has to be matched on the other or text gets
 * clipped.
 */
#include "features/submission/presentation/submission_status_visuals.h"

#include "l10n/app_localizations.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"

#include <QPainter>

namespace quillory::submission {
namespace {

constexpr int kChipPadX = 8;
constexpr int kChipPadY = 3;
constexpr int kChipIcon = 14;
constexpr int kChipGap = 4;
constexpr int kRowIcon = 16;
constexpr int kRowGap = 10;
constexpr int kIconTextGap = 8;

// A font sized in pixels reports a point size of -1, which cannot be scaled, so it gets 9 points
// instead. A 10 point base becomes 8.6 points.
QFont chipFont(const QFont& base) {
    QFont font = base;
    font.setPointSizeF(base.pointSizeF() > 0 ? base.pointSizeF() * 0.86 : 9);
    font.setBold(true);
    return font;
}

// Unlike chipFont, this leaves a pixel-sized font as it is. A 10 point base becomes 9 points.
QFont rowFont(const QFont& base) {
    QFont font = base;
    if (base.pointSizeF() > 0) font.setPointSizeF(base.pointSizeF() * 0.9);
    return font;
}

// A default-constructed QColor is invalid, and that is how an unset colour is recognised.
QColor orElse(const QColor& colour, const QColor& fallback) { return colour.isValid() ? colour : fallback; }

}  // namespace

QString submissionStatusLabel(const l10n::AppLocalizations& texts, SubmissionStatus status) {
    switch (status) {
        case SubmissionStatus::draft: return texts.communityReviewStatusDraft();
        case SubmissionStatus::submitted: return texts.communityReviewStatusSubmitted();
        case SubmissionStatus::reviewing: return texts.communityReviewStatusReviewing();
        case SubmissionStatus::revisionRequired: return texts.communityReviewStatusRevisionRequired();
        case SubmissionStatus::approved: return texts.communityReviewStatusApproved();
        case SubmissionStatus::rejected: return texts.communityReviewStatusRejected();
        case SubmissionStatus::withdrawn: return texts.communityReviewStatusWithdrawn();
        case SubmissionStatus::resubmitted: return texts.communityReviewStatusResubmitted();
    }
    // Reached only by a value that matches none of the cases; the label is then empty.
    return {};
}

// Fallbacks can chain: with no second accent and no tertiary colour in the scheme,
// revisionRequired ends up with the secondary colour. The scheme's secondary, primary and error
// colours are used as they are, without a validity check.
QColor submissionStatusTone(const appearance::AppColorScheme& scheme, SubmissionStatus status,
                            const SubmissionAccents& accents) {
    const QColor outline = orElse(scheme.outline, scheme.onBackground);
    const QColor tertiary = orElse(scheme.tertiary, scheme.secondary);
    switch (status) {
        case SubmissionStatus::draft:
        case SubmissionStatus::withdrawn: return outline;
        case SubmissionStatus::submitted: return tertiary;
        case SubmissionStatus::reviewing:
        case SubmissionStatus::resubmitted: return scheme.secondary;
        case SubmissionStatus::revisionRequired: return orElse(accents.second, tertiary);
        case SubmissionStatus::approved: return orElse(accents.first, scheme.primary);
        case SubmissionStatus::rejected: return scheme.error;
    }
    return outline;
}

appearance::AppIconRole submissionStatusIcon(SubmissionStatus status) {
    using appearance::AppIconRole;
    switch (status) {
        case SubmissionStatus::draft: return AppIconRole::editNote;
        case SubmissionStatus::submitted: return AppIconRole::hourglass;
        case SubmissionStatus::reviewing: return AppIconRole::visibility;
        case SubmissionStatus::revisionRequired: return AppIconRole::pencil;
        case SubmissionStatus::approved: return AppIconRole::checkCircle;
        case SubmissionStatus::rejected: return AppIconRole::block;
        case SubmissionStatus::withdrawn: return AppIconRole::undo;
        case SubmissionStatus::resubmitted: return AppIconRole::replay;
    }
    // A value that matches no case shares the icon of submitted.
    return AppIconRole::hourglass;
}

// Asks the card theme on each call and caches nothing, so callers that paint repeatedly do not
// hold on to an old scheme.
appearance::AppColorScheme submissionScheme() { return cards::cardTheme().scheme(); }

// The app theme carries no accent colours, so both fall back to the scheme.
QColor submissionStatusTone(SubmissionStatus status) { return submissionStatusTone(submissionScheme(), status); }

SubmissionStatusChip::SubmissionStatusChip(SubmissionStatus status, QWidget* parent)
    : QWidget(parent), status_(status) {
    setObjectName(QStringLiteral("submission-status-chip"));
    // The chip paints its text itself and has no child label, so assistive tools need the name set
    // here.
    setAccessibleName(label());
    // Keeps layouts from stretching the pill; the widget stays at the size that sizeHint reports.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QString SubmissionStatusChip::label() const { return submissionStatusLabel(l10n::AppLocalizations::of(), status_); }

// Measures with the scaled chip font, so callers pass their unscaled base font. For a text 40 wide
// and 16 high the result is 2 * 8 + 14 + 4 + 40 = 74 wide and 16 + 2 * 3 = 22 high.
QSize SubmissionStatusChip::sizeFor(SubmissionStatus status, const QFont& font) {
    const QFontMetrics metrics(chipFont(font));
    const QString text = submissionStatusLabel(l10n::AppLocalizations::of(), status);
    const int height = std::max(kChipIcon, metrics.height()) + 2 * kChipPadY;
    return {2 * kChipPadX + kChipIcon + kChipGap + metrics.horizontalAdvance(text), height};
}

// Takes the unscaled base font too, because both sizeFor and the drawing below scale it. In a 74
// by 22 chip the icon sits 8 from the left and (22 - 14) / 2 = 4 from the top, and the text starts
// at 26 with the measured 40 left for it.
void SubmissionStatusChip::paint(QPainter& painter, const QPoint& origin, SubmissionStatus status, const QFont& font) {
    const QSize size = sizeFor(status, font);
    const QRectF pill(origin, size);
    const QColor tone = submissionStatusTone(status);
    // The painter may belong to a caller that goes on drawing, so its pen, brush, font and hints
    // are put back at the end.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(appearance::withAlpha(tone, 0.14));
    painter.drawRoundedRect(pill, size.height() / 2.0, size.height() / 2.0);
    const QPixmap icon = appearance::AppIcon::pixmap(submissionStatusIcon(status), kChipIcon, tone,
                                                     painter.device() != nullptr ? painter.device()->devicePixelRatioF()
                                                                                 : 1.0);
    painter.drawPixmap(origin.x() + kChipPadX, origin.y() + (size.height() - kChipIcon) / 2, icon);
    painter.setPen(tone);
    painter.setFont(chipFont(font));
    const QRect text(origin.x() + kChipPadX + kChipIcon + kChipGap, origin.y(),
                     size.width() - 2 * kChipPadX - kChipIcon - kChipGap, size.height());
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                     submissionStatusLabel(l10n::AppLocalizations::of(), status));
    painter.restore();
}

QSize SubmissionStatusChip::sizeHint() const { return sizeFor(status_, font()); }

void SubmissionStatusChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, QPoint(0, 0), status_, font());
}

// The entries are worked out once here and no setter replaces them, so a changed submission needs
// a new widget.
SubmissionNoteTimeline::SubmissionNoteTimeline(const SubmissionItem& submission, QWidget* parent)
    : QWidget(parent), entries_(submissionNoteEntries(submission)) {
    setObjectName(QStringLiteral("submission-note-timeline"));
    setAccessibleName(rowTexts().join(QLatin1Char('\n')));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Tells layouts that the height follows from the width, since narrower rows wrap into more
    // lines; heightForWidth gives the value.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QStringList SubmissionNoteTimeline::rowTexts() const { return rowTexts(entries_); }

// Returns one text per entry in the same order. The paint function relies on this when it uses one
// index for both lists.
QStringList SubmissionNoteTimeline::rowTexts(const std::vector<SubmissionNoteEntry>& entries) {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    QStringList rows;
    for (const SubmissionNoteEntry& entry : entries) {
        // Any kind other than authorNote is worded as a review reason.
        rows.append(entry.kind == SubmissionNoteKind::authorNote ? texts.communitySubmissionAuthorNote(entry.note)
                                                                 : texts.communityReviewReason(entry.note));
    }
    return rows;
}

// Each row is at least as high as its icon, and the gap is added between rows but not after the
// last. Texts 40 and 12 high give 40 + 10 + 16 = 66.
int SubmissionNoteTimeline::heightFor(const std::vector<SubmissionNoteEntry>& entries, int width, const QFont& font) {
    if (entries.empty()) return 0;
    const QFontMetrics metrics(rowFont(font));
    // A box narrower than the icon and its gap would give a negative width, so at least 1 is kept.
    const int textWidth = std::max(1, width - kRowIcon - kIconTextGap);
    int height = 0;
    const QStringList rows = rowTexts(entries);
    for (int at = 0; at < rows.size(); ++at) {
        // The rectangle is far taller than a note needs, so only the width limits the wrapping and
        // the result tells the real height.
        const QRect bounds = metrics.boundingRect(QRect(0, 0, textWidth, 100000), Qt::TextWordWrap, rows[at]);
        height += std::max(kRowIcon, bounds.height());
        if (at + 1 < rows.size()) height += kRowGap;
    }
    return height;
}

// Draws from the top of the box downwards and does not clip or stop at its bottom edge; the caller
// gets a fitting height from heightFor with the same width and font.
void SubmissionNoteTimeline::paint(QPainter& painter, const QRect& box, const std::vector<SubmissionNoteEntry>& entries,
                                   const QFont& font) {
    if (entries.empty()) return;
    const appearance::AppColorScheme scheme = submissionScheme();
    const QFont small = rowFont(font);
    const QFontMetrics metrics(small);
    const int textWidth = std::max(1, box.width() - kRowIcon - kIconTextGap);
    const QStringList rows = rowTexts(entries);
    const qreal ratio = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
    painter.save();
    painter.setFont(small);
    int y = box.top();
    for (int at = 0; at < rows.size(); ++at) {
        const QRect bounds = metrics.boundingRect(QRect(0, 0, textWidth, 100000), Qt::TextWordWrap, rows[at]);
        const int rowHeight = std::max(kRowIcon, bounds.height());
        const appearance::AppIconRole role = entries[std::size_t(at)].kind == SubmissionNoteKind::authorNote
                                                 ? appearance::AppIconRole::person
                                                 : appearance::AppIconRole::rateReview;
        painter.drawPixmap(box.left(), y, appearance::AppIcon::pixmap(role, kRowIcon, scheme.primary, ratio));
        const bool last = at + 1 == rows.size();
        if (!last) {
            // The line runs under the centre of the icon and stays 2 clear of this icon and the
            // next. In a row 40 high it starts at y + 18 and is 40 + 10 - 16 - 4 = 30 long, ending
            // at y + 48, while the next icon starts at y + 50.
            painter.fillRect(QRectF(box.left() + kRowIcon / 2.0 - 0.5, y + kRowIcon + 2, 1.0,
                                    rowHeight + kRowGap - kRowIcon - 4),
                             appearance::withAlpha(scheme.outlineVariant, 0.6));
        }
        painter.setPen(scheme.onSurface);
        painter.drawText(QRect(box.left() + kRowIcon + kIconTextGap, y, textWidth, rowHeight),
                         Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, rows[at]);
        y += rowHeight + (last ? 0 : kRowGap);
    }
    painter.restore();
}

// Before a layout has given the widget a useful width, the height is worked out for at least 240.
// Without entries both dimensions are 0, so the widget asks for no room.
QSize SubmissionNoteTimeline::sizeHint() const {
    const int width = std::max(240, this->width());
    return {entries_.empty() ? 0 : width, heightFor(entries_, width, font())};
}

int SubmissionNoteTimeline::heightForWidth(int width) const { return heightFor(entries_, width, font()); }

void SubmissionNoteTimeline::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, rect(), entries_, font());
}

}  // namespace quillory::submission

#include "moc_submission_status_visuals.cpp"
