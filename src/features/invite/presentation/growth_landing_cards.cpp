/*
 * Builds the widgets of the growth page from parsed growth values. Each maker returns a new widget
 * without a parent, which the caller has to place in a layout or otherwise own; child widgets
 * belong to it through their layouts. Texts are looked up and written once while a widget is
 * built, so new data or another language needs a new widget. The helpers before the makers decide
 * which rules are shown and how progress and daily caps read.
 */
#include "features/invite/presentation/growth_landing_cards.h"

#include "features/invite/presentation/growth_literary_emblem.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/cards/elided_label.h"
#include "shared/controls/app_busy_indicator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace quillory::invite {
namespace {

// The bar moves in thousandths, finer than the whole percent in its description: a progress of
// 0.256 sets it to 256.
constexpr int kHeroBarSteps = 1000;

// The scheme is asked for at each call and not stored, so painting uses what the card theme holds
// at that moment.
const appearance::AppColorScheme& cardScheme() { return cards::cardTheme().scheme(); }

// A rounded card in the theme's low surface colour.
class GrowthCard final : public QWidget {
public:
    explicit GrowthCard(const QString& name) { setObjectName(name); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(cardScheme().surfaceContainerLow);
        painter.setPen(QPen(cardScheme().outlineVariant, 1));
        // The one pixel pen is centred on the outline. Moving the rectangle in by half a pixel
        // keeps the border inside the widget; on the plain rectangle its outer half would be cut
        // off.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 20, 20);
    }
};

class GrowthDivider final : public QWidget {
public:
    GrowthDivider() {
        setObjectName(QStringLiteral("growth-divider"));
        setFixedHeight(1);
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), cards::cardTheme().tokens().divider); }
};

QLabel* growthLabel(const QString& text, const char* style, const QString& name) {
    auto* label = new QLabel(text);
    label->setObjectName(name);
    // QLabel would by default guess whether a text is rich text; plain text shows characters such
    // as "<" as they are.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    // The style is only recorded as a dynamic property here; the label's font is not set.
    label->setProperty("appText", QString::fromLatin1(style));
    return label;
}

QString growthText(const QString& key, const QString& name = {}, const QString& value = {}) {
    // An empty name means the text has no placeholder to fill, and any value given with it is
    // ignored.
    if (name.isEmpty()) return l10n::textOf(key);
    return l10n::textOf(key, {{name, value}});
}

QVBoxLayout* cardColumn(QWidget* card, int padding) {
    // Passing the card to the constructor installs the layout on it, so widgets added later become
    // the card's children. A caller may override the spacing, as the hero card does.
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(10);
    return column;
}

QPushButton* retryButton(std::function<void()> retry) {
    auto* button = new QPushButton(l10n::textOf(QStringLiteral("growth.retry")));
    button->setObjectName(QStringLiteral("growth-retry"));
    button->setCursor(Qt::PointingHandCursor);
    // The callback is moved into the connection and lives as long as the button. It must not be
    // empty, because calling an empty std::function throws; the makers therefore test it before
    // they ask for a button.
    QObject::connect(button, &QPushButton::clicked, button, [retry = std::move(retry)] { retry(); });
    return button;
}

}  // namespace

QString growthProgressValueText(const GrowthSummary& summary) {
    if (summary.atTopLevel()) return l10n::textOf(QStringLiteral("growth.maxLevel"));
    // The share is rounded to a whole percent: 0.254 gives 25.
    return growthText(QStringLiteral("growth.progressPercent"), QStringLiteral("percent"),
                      QString::number(std::lround(summary.levelProgress() * 100)));
}

QList<GrowthRule> growthShownRules(const QList<GrowthRule>& rules) {
    QList<GrowthRule> shown;
    for (const GrowthRule& rule : rules) {
        // A rule that is switched off or awards nothing is left out; the others keep their order.
        if (rule.enabled && rule.xp > 0) shown.append(rule);
    }
    return shown;
}

// An empty text means the rule has no cap, and makeGrowthRuleRow then adds no label for it. A cap
// of one has its own wording, so the counted text is not used for the singular.
QString growthDailyCapText(const GrowthRule& rule) {
    if (!rule.maxPerUtcDay) return QString();
    if (*rule.maxPerUtcDay == 1) return l10n::textOf(QStringLiteral("growth.dailyCapOne"));
    return growthText(QStringLiteral("growth.dailyCap"), QStringLiteral("count"), QString::number(*rule.maxPerUtcDay));
}

QWidget* makeGrowthHeroCard(const GrowthSummary& summary) {
    auto* card = new GrowthCard(QStringLiteral("growth-hero-card"));
    QVBoxLayout* column = cardColumn(card, 20);
    column->setSpacing(12);
    auto* top = new QHBoxLayout;
    top->setSpacing(16);
    top->addWidget(new GrowthLiteraryEmblem(summary.level, 76), 0, Qt::AlignVCenter);
    auto* names = new QVBoxLayout;
    names->setSpacing(4);
    names->addWidget(growthLabel(l10n::textOf(QStringLiteral("growth.literaryPath")), "bodySmall",
                                 QStringLiteral("growth-hero-path")));
    auto* title = new cards::ElidedLabel(l10n::textOfDataKey(summary.levelTitleKey), 2);
    title->setObjectName(QStringLiteral("growth-hero-title"));
    // The label's own font is copied and only size and weight are changed, so the family stays.
    QFont titleFont = title->font();
    titleFont.setPixelSize(cards::cardTheme().textStyles().titleLarge.pixelSize);
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    title->setColour(cardScheme().onSurface);
    names->addWidget(title);
    names->addWidget(growthLabel(QStringLiteral("LV") + QString::number(summary.level) + QStringLiteral(" / LV") +
                                     QString::number(kGrowthTopLevel),
                                 "titleMedium", QStringLiteral("growth-hero-level")));
    // The stretch gives the names the width that the emblem leaves over.
    top->addLayout(names, 1);
    column->addLayout(top);
    column->addWidget(growthLabel(growthText(QStringLiteral("growth.totalXp"), QStringLiteral("xp"),
                                             QString::number(summary.xpTotal)),
                                  "bodyMedium", QStringLiteral("growth-hero-total")));
    auto* bar = new QProgressBar;
    bar->setObjectName(QStringLiteral("growth-hero-progress"));
    bar->setRange(0, kHeroBarSteps);
    // levelProgress() lies between 0 and 1, so the rounded value stays within the bar's range.
    bar->setValue(int(std::lround(summary.levelProgress() * kHeroBarSteps)));
    bar->setTextVisible(false);
    bar->setFixedHeight(8);
    // The bar draws no text, so its name and value reach assistive technology through these two
    // properties.
    bar->setAccessibleName(l10n::textOf(QStringLiteral("growth.progress")));
    bar->setAccessibleDescription(growthProgressValueText(summary));
    column->addWidget(bar);
    // Below the top level xpToNextLevel is set by definition of atTopLevel(), so the 0 is never
    // shown in place of a missing number.
    const QString next = summary.atTopLevel()
                             ? l10n::textOf(QStringLiteral("growth.maxLevel"))
                             : growthText(QStringLiteral("growth.toNext"), QStringLiteral("xp"),
                                          QString::number(summary.xpToNextLevel.value_or(0)));
    column->addWidget(growthLabel(next, "bodySmall", QStringLiteral("growth-hero-next")));
    return card;
}

QWidget* makeGrowthWeeklyCard(const GrowthSummary& summary) {
    auto* card = new GrowthCard(QStringLiteral("growth-weekly-card"));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(20, 16, 20, 16);
    row->addWidget(growthLabel(l10n::textOf(QStringLiteral("growth.weeklyTitle")), "titleMedium",
                               QStringLiteral("growth-weekly-title")),
                   1);
    QLabel* xp = growthLabel(growthSignedXp(summary.recentSevenDaysXp), "titleMedium", QStringLiteral("growth-weekly-xp"));
    // The figure stays on one line; the title, which has the stretch, wraps instead when the card
    // is narrow.
    xp->setWordWrap(false);
    row->addWidget(xp, 0, Qt::AlignRight | Qt::AlignVCenter);
    return card;
}

QWidget* makeGrowthRuleRow(const GrowthRule& rule) {
    auto* row = new QWidget;
    // The rule's id is part of the object name, so a single row can be found among its siblings.
    row->setObjectName(QStringLiteral("growth-rule-") + rule.ruleId);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 8, 0, 8);
    layout->setSpacing(12);
    layout->addWidget(growthLabel(l10n::textOfDataKey(rule.descriptionKey), "bodyMedium", QStringLiteral("growth-rule-text")), 1);
    auto* end = new QVBoxLayout;
    end->setSpacing(2);
    // The plus is written without looking at the sign, which fits rules that passed
    // growthShownRules and so award at least 1 XP.
    QLabel* xp = growthLabel(QStringLiteral("+") + QString::number(rule.xp) + QStringLiteral(" XP"), "titleMedium",
                             QStringLiteral("growth-rule-xp"));
    xp->setWordWrap(false);
    xp->setAlignment(Qt::AlignRight);
    end->addWidget(xp);
    if (const QString cap = growthDailyCapText(rule); !cap.isEmpty()) {
        QLabel* capLabel = growthLabel(cap, "bodySmall", QStringLiteral("growth-rule-cap"));
        capLabel->setWordWrap(false);
        capLabel->setAlignment(Qt::AlignRight);
        end->addWidget(capLabel);
    }
    layout->addLayout(end);
    return row;
}

QWidget* makeGrowthLoadingCard() {
    auto* card = new QWidget;
    card->setObjectName(QStringLiteral("growth-loading-card"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(0, 16, 0, 16);
    column->addWidget(new controls::AppBusyIndicator(24), 0, Qt::AlignCenter);
    return card;
}

QWidget* makeGrowthSectionMessage(const QString& messageKey, std::function<void()> retry) {
    auto* card = new QWidget;
    card->setObjectName(QStringLiteral("growth-section-message"));
    // The key is kept next to the translated text, so the message can be recognised whatever the
    // language.
    card->setProperty("messageKey", messageKey);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(0, 8, 0, 8);
    column->setSpacing(8);
    QLabel* message = growthLabel(l10n::textOf(messageKey), "bodyMedium", QStringLiteral("growth-section-message-text"));
    message->setAlignment(Qt::AlignCenter);
    column->addWidget(message);
    // Without a callback there is no button. The test comes before the move, which hands the
    // callback over.
    if (retry) column->addWidget(retryButton(std::move(retry)), 0, Qt::AlignCenter);
    return card;
}

QWidget* makeGrowthEmptyState(const QString& messageKey, std::function<void()> retry) {
    auto* state = new QWidget;
    state->setObjectName(QStringLiteral("growth-empty-state"));
    state->setProperty("messageKey", messageKey);
    auto* column = new QVBoxLayout(state);
    column->setContentsMargins(32, 32, 32, 32);
    column->setSpacing(12);
    // This stretch and the equal one at the end share the spare height, which keeps the icon, text
    // and button in the vertical middle.
    column->addStretch(1);
    auto* icon = new QLabel;
    icon->setFixedSize(48, 48);
    icon->setPixmap(appearance::AppIcon::icon(appearance::AppIconRole::openBook, cardScheme().onSurfaceVariant, 48)
                        .pixmap(48, 48));
    column->addWidget(icon, 0, Qt::AlignHCenter);
    QLabel* message = growthLabel(l10n::textOf(messageKey), "bodyMedium", QStringLiteral("growth-empty-text"));
    message->setAlignment(Qt::AlignCenter);
    column->addWidget(message);
    if (retry) column->addWidget(retryButton(std::move(retry)), 0, Qt::AlignHCenter);
    column->addStretch(1);
    return state;
}

// The class is local to this source, so callers get a plain QWidget.
QWidget* makeGrowthDivider() { return new GrowthDivider; }

}  // namespace quillory::invite
