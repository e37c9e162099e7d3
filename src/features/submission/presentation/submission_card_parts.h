#pragma once
// What the author's and the reviewers' submission cards share: their
// measures and fonts, the head (the cover plate with the title's initial,
// the title, the genre line and at most two lines of summary), the note
// timeline, the row of buttons below and the box around them, each laid out
// once for painting, sizing and hit areas alike.

#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_icon_role.h"

#include <QColor>
#include <QFont>
#include <QRect>
#include <QStringList>

#include <vector>

class QPainter;

namespace quillory::submission {

struct SubmissionItem;

namespace card_metrics {
inline constexpr int kPad = 14;
inline constexpr int kCoverWidth = 72;
inline constexpr int kCoverHeight = 100;
inline constexpr int kGap = 6;
inline constexpr int kButtonHeight = 32;
inline constexpr int kTagPadX = 8;
QFont titleFont(const QFont& base);
QFont smallFont(const QFont& base);
}  // namespace card_metrics

struct SubmissionCardHead {
    QRect cover;
    QRect title;
    QRect meta;
    QRect summary;
    // The column beside the cover, where the card's further parts stand.
    int textLeft = 0;
    int textWidth = 0;
    // Where the next part starts.
    int below = 0;
};

struct SubmissionCardHeadText {
    QString title;
    QString meta;
    QString summary;
    QColor coverFill;
    QColor coverInk;
};

template <class Action>
struct SubmissionCardButton {
    Action action;
    QString label;
    QRect rect;
};

struct SubmissionCardButtonLook {
    appearance::AppIconRole icon;
    // The primary action is filled, the others outlined.
    bool filled = false;
    bool enabled = true;
    bool focused = false;
};

// The head of the card drawn at rect's top.
SubmissionCardHead layoutCardHead(const QRect& rect, const QFont& font, const QString& summary);
// The note timeline at y in the text column; y moves below it when it shows.
QRect layoutCardTimeline(const SubmissionItem& item, const SubmissionCardHead& head, const QFont& font, int& y);
// The buttons in a row at y, each as wide as its icon and label; y moves
// below the row when there is one.
std::vector<QRect> layoutCardButtonRects(const QStringList& labels, const SubmissionCardHead& head,
                                         const QFont& font, int& y);
// A button for each action but open, which is the whole card.
template <class Action, class Label>
std::vector<SubmissionCardButton<Action>> layoutCardButtons(const std::vector<Action>& actions, Label label,
                                                            const SubmissionCardHead& head, const QFont& font,
                                                            int& y) {
    std::vector<Action> shown;
    QStringList labels;
    for (Action action : actions) {
        if (action == Action::open) continue;
        shown.push_back(action);
        labels << label(action);
    }
    const std::vector<QRect> rects = layoutCardButtonRects(labels, head, font, y);
    std::vector<SubmissionCardButton<Action>> buttons;
    for (std::size_t at = 0; at < rects.size(); ++at) buttons.push_back({shown[at], labels[qsizetype(at)], rects[at]});
    return buttons;
}
// The card's box, from rect's top to below y and the cover.
QRect layoutCardBox(const QRect& rect, const SubmissionCardHead& head, int y);

void paintCardFrame(QPainter& painter, const QRect& box, bool focused, const appearance::AppColorScheme& scheme);
void paintCardHead(QPainter& painter, const SubmissionCardHead& head, const SubmissionCardHeadText& text,
                   const QFont& font, const appearance::AppColorScheme& scheme);
// A rounded tag in the painter's font.
void paintCardPill(QPainter& painter, const QRect& rect, const QString& text,
                   const appearance::AppColorScheme& scheme);
void paintCardButton(QPainter& painter, const QRect& rect, const QString& label,
                     const SubmissionCardButtonLook& look, const appearance::AppColorScheme& scheme);

}  // namespace quillory::submission
