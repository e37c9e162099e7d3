#pragma once
// The layout the settings page and the about pages share: a transparent
// scroll area without frame, and a column of cards centred at most 760 wide.

#include <QList>
#include <QString>

class QScrollArea;
class QWidget;

namespace quillory::settings {

inline constexpr int kSettingsContentMaxWidth = 760;

QScrollArea* settingsScroll(const QString& name, QWidget* content);
// The cards stacked 16 apart, with sidePadding left and right.
QWidget* settingsCardColumn(const QList<QWidget*>& cards, int sidePadding);

}  // namespace quillory::settings
