#pragma once
// The pieces of the growth page: the hero card with the level and its
// progress, the weekly card, a rule row, the loading and message cards of a
// section and the page's empty state. Every server text among them is
// shown as plain text.

#include "features/invite/domain/growth_models.h"

#include <QString>
#include <QWidget>

#include <functional>

namespace quillory::invite {

// "growth.maxLevel" at the top level, else "growth.progressPercent" of the rounded percentage.
QString growthProgressValueText(const GrowthSummary& summary);
// The rules worth showing: enabled and worth XP, in the server's order.
QList<GrowthRule> growthShownRules(const QList<GrowthRule>& rules);
// "growth.dailyCapOne" for 1, "growth.dailyCap" for more; empty without a cap.
QString growthDailyCapText(const GrowthRule& rule);

QWidget* makeGrowthHeroCard(const GrowthSummary& summary);
QWidget* makeGrowthWeeklyCard(const GrowthSummary& summary);
QWidget* makeGrowthRuleRow(const GrowthRule& rule);
QWidget* makeGrowthLoadingCard();
// A centred message and, with a retry, the "growth.retry" button.
QWidget* makeGrowthSectionMessage(const QString& messageKey, std::function<void()> retry);
QWidget* makeGrowthEmptyState(const QString& messageKey, std::function<void()> retry);
// A 1-pixel line between rows.
QWidget* makeGrowthDivider();

}  // namespace quillory::invite
