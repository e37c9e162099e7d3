/*
 * Draws two small parts of a reward display: a badge with the points on offer and a line with the
 * state of a claim. A ticket status string is mapped to a claim state, and ClaimStateLine::present
 * turns that state, or a running load, into an icon, a text and a colour. The line starts out
 * empty and replaces both of its child widgets at each call of present.
 */
#include "features/settings/presentation/feedback_reward_blocks.h"

#include "features/settings/presentation/about_page_blocks.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/controls/app_busy_indicator.h"
#include "shared/panels/panel_text.h"

#include <QHBoxLayout>
#include <QLabel>

#include <optional>

namespace quillory::settings {

namespace {

// Shared by the busy indicator and the state icons, so the text beside them does not shift when
// loading ends.
constexpr int kClaimIconSide = 18;

QLabel* rewardGlyph(appearance::AppIconRole glyph, const QColor& colour, int side) {
    auto* label = new QLabel;
    label->setPixmap(appearance::AppIcon::icon(glyph, colour, side).pixmap(side, side));
    label->setFixedSize(side, side);
    return label;
}

}  // namespace

// The comparison is exact and case-sensitive: "open" gives pending, while "Open", an empty string
// or an unknown status gives none.
FeedbackRewardClaimState feedbackRewardClaimStateOf(const QString& status) {
    if (status == u"open") return FeedbackRewardClaimState::pending;
    if (status == u"resolved") return FeedbackRewardClaimState::approved;
    if (status == u"closed") return FeedbackRewardClaimState::rejected;
    return FeedbackRewardClaimState::none;
}

RewardBadge::RewardBadge(const QString& points, QWidget* parent)
    : PanelBox(14, appearance::withAlpha(cards::cardTheme().scheme().primary, 0.10),
               appearance::withAlpha(cards::cardTheme().scheme().primary, 0.10), parent) {
    setObjectName(QStringLiteral("settings-feedback-reward-badge"));
    const QColor primary = cards::cardTheme().scheme().primary;
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(10);
    row->addWidget(rewardGlyph(appearance::AppIconRole::gift, primary, 22));
    // The points arrive as finished text and are put into the localized sentence as they are, so
    // the caller does the number formatting.
    QLabel* label = panels::panelLabel(
        l10n::textOf(QStringLiteral("settingsFeedbackRewardBadge"), {{QStringLiteral("points"), points}}), 14, 600,
        buildPanelColors().text, nullptr);
    label->setObjectName(QStringLiteral("settings-feedback-reward-badge-text"));
    row->addWidget(label, 1);
}

// Only the empty row is made here; present adds the icon and the label.
ClaimStateLine::ClaimStateLine(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("settings-feedback-reward-state"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
}

// Gives an empty string before the first present, which relies on label_ being null until then.
QString ClaimStateLine::text() const { return label_ != nullptr ? label_->text() : QString(); }

// Can be called again for each change. Deleting a child widget also takes it out of the row, and
// deleting null on the first call does nothing. While loading is true the state is ignored.
void ClaimStateLine::present(bool loading, FeedbackRewardClaimState state, const QString& points) {
    delete icon_;
    delete label_;
    const controls::SharedPanelColors colours = buildPanelColors();
    const QColor primary = cards::cardTheme().scheme().primary;
    const QColor error = cards::cardTheme().scheme().error;
    QString key = QStringLiteral("settingsFeedbackRewardStatusLoading");
    // Stays unset only while loading, which is how the choice between busy indicator and glyph is
    // made below.
    std::optional<appearance::AppIconRole> glyph;
    QColor colour = colours.text;
    if (!loading) {
        switch (state) {
        case FeedbackRewardClaimState::none:
            key = QStringLiteral("settingsFeedbackRewardStatusNone");
            glyph = appearance::AppIconRole::info;
            colour = colours.mutedText;
            break;
        case FeedbackRewardClaimState::pending:
            key = QStringLiteral("settingsFeedbackRewardStatusPending");
            glyph = appearance::AppIconRole::hourglass;
            colour = colours.mutedText;
            break;
        case FeedbackRewardClaimState::approved:
            key = QStringLiteral("settingsFeedbackRewardStatusApproved");
            glyph = appearance::AppIconRole::checkCircleOutline;
            colour = primary;
            break;
        case FeedbackRewardClaimState::rejected:
            key = QStringLiteral("settingsFeedbackRewardStatusRejected");
            glyph = appearance::AppIconRole::errorOutline;
            colour = error;
            break;
        }
    }
    if (!glyph) {
        icon_ = new controls::AppBusyIndicator(kClaimIconSide);
    } else {
        icon_ = rewardGlyph(*glyph, colour, kClaimIconSide);
    }
    icon_->setObjectName(QStringLiteral("settings-feedback-reward-state-icon"));
    label_ = panels::panelLabel(l10n::textOf(key, {{QStringLiteral("points"), points}}), 13, 500, colour, nullptr);
    label_->setObjectName(QStringLiteral("settings-feedback-reward-state-text"));
    // Makes the state readable without the translated text: "loading", or the text key, such as
    // "settingsFeedbackRewardStatusPending" for a pending claim.
    label_->setProperty("claimState", loading ? QStringLiteral("loading") : key);
    label_->setWordWrap(true);
    // The cast is unchecked and depends on the constructor having installed a QHBoxLayout; change
    // both together.
    auto* row = static_cast<QHBoxLayout*>(layout());
    row->addWidget(icon_, 0, Qt::AlignVCenter);
    row->addWidget(label_, 1);
}

}  // namespace quillory::settings

#include "moc_feedback_reward_blocks.cpp"
