/*
 * Builds parentless widgets for the wallet pages, so each caller must place the result in a layout
 * or give it a parent. Texts, colours and icons are read when a widget is made, and nothing here
 * updates them later. The app bar is put together from walletLabel, an optional back button and
 * whatever trailing widget the caller passes in.
 */
#include "features/wallet/presentation/wallet_widgets.h"

#include "l10n/localized_text.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/controls/app_glass_surface.h"
#include "shared/controls/shared_app_bar_back_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace quillory::wallet {

QString walletText(const char* key) { return l10n::textOf(QString::fromLatin1(key)); }

QLabel* walletLabel(const QString& text, const char* style, const QString& name) {
    auto* label = new QLabel(text);
    // QLabel would otherwise detect rich text by itself and render markup found in the string.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    // Only the style's name is attached here, as a dynamic property; no font or colour is set.
    label->setProperty("appText", QString::fromLatin1(style));
    if (!name.isEmpty()) label->setObjectName(name);
    return label;
}

QLabel* walletToneLabel(const QString& text, const char* style, const QColor& colour, bool bold, const QString& name) {
    const appearance::AppTextStyles& styles = cards::cardTheme().textStyles();
    const QString wanted = QString::fromLatin1(style);
    // A name other than these three falls to bodyMedium without any warning, so a misspelt style
    // still gives a label.
    const appearance::AppTextStyle& shape = wanted == u"titleLarge"    ? styles.titleLarge
                                            : wanted == u"titleMedium" ? styles.titleMedium
                                            : wanted == u"bodySmall"   ? styles.bodySmall
                                                                       : styles.bodyMedium;
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPixelSize(shape.pixelSize);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    label->setFont(font);
    QPalette palette = label->palette();
    // QLabel draws its text in the WindowText role, so this colours this label alone.
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    if (!name.isEmpty()) label->setObjectName(name);
    return label;
}

QLabel* walletIcon(appearance::AppIconRole role, const QColor& colour, int side) {
    auto* label = new QLabel;
    label->setFixedSize(side, side);
    // The colour is baked into the pixmap; a different colour needs a new label.
    label->setPixmap(appearance::AppIcon::icon(role, colour, side).pixmap(side, side));
    return label;
}

QColor walletPrimary() { return cards::cardTheme().scheme().primary; }
QColor walletError() { return cards::cardTheme().scheme().error; }
QColor walletTertiary() { return cards::cardTheme().scheme().tertiary; }
// Read from the theme's tokens, while the other four colours come from its scheme.
QColor walletSuccess() { return cards::cardTheme().tokens().success; }
QColor walletMuted() { return cards::cardTheme().scheme().onSurfaceVariant; }

// No click handler is attached; the caller connects the button.
QToolButton* walletRefreshButton(const QString& name) {
    auto* button = new QToolButton;
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setIconSize(QSize(22, 22));
    button->setIcon(appearance::AppIcon::icon(appearance::AppIconRole::refresh));
    button->setToolTip(l10n::textOf(QStringLiteral("walletRetry")));
    // The button shows only an icon, so the tooltip text also serves as its name for screen
    // readers.
    button->setAccessibleName(button->toolTip());
    return button;
}

// The layout makes the back button, title and trailing widget children of the row, so the caller
// no longer owns trailing. Object names derive from name: "x" gives "x-back" and "x-title".
QWidget* walletAppBar(const QString& title, std::function<void()> onBack, QWidget* trailing, const QString& name) {
    auto* row = new QWidget;
    row->setFixedHeight(56);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(4, 0, 8, 0);
    layout->setSpacing(8);
    // An empty onBack leaves a 12-pixel gap where the back button would stand.
    if (onBack) {
        auto* back = new controls::SharedAppBarBackButton(std::move(onBack));
        back->setObjectName(name + QStringLiteral("-back"));
        layout->addWidget(back, 0, Qt::AlignVCenter);
    } else {
        layout->addSpacing(12);
    }
    QLabel* label = walletLabel(title, "titleMedium", name + QStringLiteral("-title"));
    // walletLabel turns wrapping on; a wrapped title would not suit the fixed height of 56.
    label->setWordWrap(false);
    // The stretch of 1 gives the title the spare width, which pushes trailing to the right edge.
    layout->addWidget(label, 1, Qt::AlignVCenter);
    if (trailing != nullptr) layout->addWidget(trailing, 0, Qt::AlignVCenter);
    auto* bar = new controls::AppGlassAppBar(row);
    bar->setObjectName(name);
    return bar;
}

}  // namespace quillory::wallet
