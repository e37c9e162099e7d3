/*
 * Builds a page's fixed 56-pixel top bar over a scroll area whose body holds the column, with the
 * card slot nested inside it. Both layouts are handed back, so a page can put lasting cards in the
 * column and exchange others in the slot. The page must not have a layout yet, since Qt would not
 * install a second one.
 */
#include "features/migration/presentation/legacy_migration_page_frame.h"

#include "shared/controls/shared_app_bar_back_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quillory::migration {

QLabel* legacyMigrationLabel(const QString& text, const char* style, const QString& name) {
    auto* label = new QLabel(text);
    if (!name.isEmpty()) label->setObjectName(name);
    label->setProperty("appText", QLatin1String(style));
    label->setWordWrap(true);
    return label;
}

LegacyPageFrame buildLegacyPageFrame(QWidget& page, const QString& prefix, const QString& title,
                                     std::function<void()> back, int spacing) {
    page.setObjectName(prefix + QStringLiteral("-page"));
    page.setProperty("appRole", QStringLiteral("page"));
    // Lets a QWidget subclass paint the background its style sheet gives it.
    page.setAttribute(Qt::WA_StyledBackground);
    auto* root = new QVBoxLayout(&page);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto* bar = new QWidget(&page);
    bar->setProperty("appRole", QStringLiteral("topBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setFixedHeight(56);
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(4, 0, 16, 0);
    auto* backButton = new controls::SharedAppBarBackButton(
        [back = std::move(back)] {
            if (back) back();
        },
        std::nullopt, 0, bar);
    backButton->setObjectName(prefix + QStringLiteral("-back"));
    barRow->addWidget(backButton, 0, Qt::AlignVCenter);
    barRow->addWidget(legacyMigrationLabel(title, "titleMedium", prefix + QStringLiteral("-title")), 1,
                      Qt::AlignVCenter);
    root->addWidget(bar);

    auto* scroll = new QScrollArea(&page);
    scroll->setFrameShape(QFrame::NoFrame);
    // The body follows the viewport's width, so word-wrapped labels reflow instead of keeping the
    // width of their size hint.
    scroll->setWidgetResizable(true);
    scroll->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    auto* body = new QWidget;
    body->setAutoFillBackground(false);
    LegacyPageFrame frame;
    frame.column = new QVBoxLayout(body);
    frame.column->setContentsMargins(16, 16, 16, 24);
    frame.column->setSpacing(spacing);
    frame.cardSlot = new QVBoxLayout;
    frame.cardSlot->setContentsMargins(0, 0, 0, 0);
    frame.column->addLayout(frame.cardSlot);
    // Takes the spare height and keeps short content at the top; cards belong before it, as with
    // an insert at index 0.
    frame.column->addStretch(1);
    scroll->setWidget(body);
    root->addWidget(scroll, 1);
    return frame;
}

}  // namespace quillory::migration
