/*
 * Builds the widgets that frame a bond edit page and leaves the wiring to that page. The title bar
 * and the save bar come back unplaced, so the caller adds them to its own column, while the body
 * puts itself into the column it is given. The calls therefore run from top to bottom: title bar,
 * body, save bar.
 */
#include "features/story_bible/presentation/library_bond_page_bars.h"

#include "l10n/localized_text.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/controls/app_busy_indicator.h"
#include "shared/controls/shared_app_bar_back_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace quillory::story_bible {
namespace {

constexpr int kBondTitleBarHeight = 56;

}  // namespace

QIcon bondPageCheckIcon() {
    return appearance::AppIcon::icon(appearance::AppIconRole::check, cards::cardTheme().scheme().onPrimary, 24);
}

QWidget* bondPageTitleBar(const QString& title, const std::function<void()>& onBack, const QString& name,
                          QWidget* parent) {
    auto* bar = new QWidget(parent);
    bar->setObjectName(name);
    bar->setFixedHeight(kBondTitleBarHeight);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 0, 16, 0);
    row->setSpacing(8);
    // An empty std::function tests false. The 12 px then stand in for the button, so the title
    // starts 4 + 12 = 16 px from the left, equal to the right margin.
    if (onBack) {
        auto* back = new controls::SharedAppBarBackButton(onBack, std::nullopt, 0, bar);
        back->setObjectName(name + QStringLiteral("-back"));
        row->addWidget(back, 0, Qt::AlignVCenter);
    } else {
        row->addSpacing(12);
    }
    auto* label = new QLabel(title, bar);
    label->setObjectName(name + QStringLiteral("-title"));
    label->setTextFormat(Qt::PlainText);
    label->setProperty("appText", QStringLiteral("titleMedium"));
    row->addWidget(label, 1, Qt::AlignVCenter);
    return bar;
}

QStackedWidget* addBondPageBody(QVBoxLayout* column, QWidget* parent) {
    auto* body = new QStackedWidget(parent);
    // The margins sit on a holder around the stack, so views added later share them without
    // setting their own. The bottom margin is 0, and the save bar brings 8 px at its top.
    auto* holder = new QWidget(parent);
    auto* holderLayout = new QVBoxLayout(holder);
    holderLayout->setContentsMargins(16, 8, 16, 0);
    holderLayout->addWidget(body);
    column->addWidget(holder, 1);
    auto* progress = new QWidget(body);
    auto* progressLayout = new QVBoxLayout(progress);
    progressLayout->addWidget(new controls::AppBusyIndicator(32, progress), 0, Qt::AlignCenter);
    // A QStackedWidget makes the first view it receives current, so the ring must be added before
    // the page adds its own views.
    body->addWidget(progress);
    return body;
}

BondPageSaveBar bondPageSaveBar(const QString& buttonName, QWidget* parent) {
    BondPageSaveBar made;
    made.bar = new QWidget(parent);
    auto* row = new QHBoxLayout(made.bar);
    row->setContentsMargins(16, 8, 16, 12);
    row->addStretch(1);
    made.save = new QPushButton(made.bar);
    made.save->setObjectName(buttonName);
    made.save->setIcon(bondPageCheckIcon());
    made.save->setIconSize(QSize(24, 24));
    made.save->setToolTip(l10n::textOf(QStringLiteral("bondMvp.save")));
    row->addWidget(made.save);
    return made;
}

}  // namespace quillory::story_bible
