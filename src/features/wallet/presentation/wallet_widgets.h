#pragma once
// The small pieces both wallet pages are made of: text in the theme's
// styles, icons, the refresh button and the app bar.

#include "shared/appearance/app_icon_role.h"

#include <QColor>
#include <QString>

#include <functional>

class QLabel;
class QToolButton;
class QWidget;

namespace quillory::wallet {

// The installed text of a key.
QString walletText(const char* key);

QLabel* walletLabel(const QString& text, const char* style, const QString& name = {});
// In colour, bold when asked; not in a theme text style, which carries its own colour.
QLabel* walletToneLabel(const QString& text, const char* style, const QColor& colour, bool bold,
                        const QString& name = {});
QLabel* walletIcon(appearance::AppIconRole role, const QColor& colour, int side = 24);
// The theme colour of a scheme role, else the palette's text colour.
QColor walletPrimary();
QColor walletError();
QColor walletTertiary();
QColor walletSuccess();
QColor walletMuted();

QToolButton* walletRefreshButton(const QString& name);
// The glass bar: a back button when onBack is given, the title, then trailing.
QWidget* walletAppBar(const QString& title, std::function<void()> onBack, QWidget* trailing, const QString& name);

}  // namespace quillory::wallet
