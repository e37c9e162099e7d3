/*
 * Builds the card, the chip and the toolbar from plain widgets and paints the rounded grounds of
 * the first two by hand. Both paint handlers fetch the scheme anew each time, whereas the chip's
 * icon and text take their colour once, in the constructor. The toolbar is returned as bare
 * pointers for the caller to fill with texts and connections.
 */
#include "features/ai/presentation/chapter_generation_sheet_parts.h"

#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillory::ai {
namespace {

// Returned by value, with a default-made scheme standing in when there is no current theme, so
// callers need no null check.
appearance::AppColorScheme cgspScheme() {
    const appearance::AppTheme* theme = appearance::AppTheme::current();
    return theme ? theme->scheme() : appearance::AppColorScheme{};
}

// Falls back to the background's text colour when the scheme has no valid outline variant. The
// card uses the result for both its fill and its border.
QColor cgspCardColour() {
    const appearance::AppColorScheme scheme = cgspScheme();
    return scheme.outlineVariant.isValid() ? scheme.outlineVariant : scheme.onBackground;
}

constexpr int kChipIcon = 14;

}  // namespace

// The content must not be null, and the card owns it from here on. With an empty title no heading
// is made at all, so no spacing is left above the content either.
ChapterSheetCard::ChapterSheetCard(const QString& title, QWidget* content, QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(8);
    if (!title.isEmpty()) {
        auto* heading = new QLabel(title, this);
        heading->setProperty("appText", QStringLiteral("labelLarge"));
        QFont font = heading->font();
        font.setWeight(QFont::DemiBold);
        heading->setFont(font);
        column->addWidget(heading);
    }
    content->setParent(this);
    column->addWidget(content);
}

void ChapterSheetCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour = cgspCardColour();
    painter.setBrush(appearance::withAlpha(colour, 0.18));
    painter.setPen(QPen(colour, 1));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 20, 20);
}

ChapterCheckChip::ChapterCheckChip(bool ok, const QString& label, QWidget* parent)
    : QWidget(parent), ok_(ok), label_(label) {
    const appearance::AppColorScheme scheme = cgspScheme();
    // paintEvent() makes this same choice again from ok_. Change both together, or the icon and
    // text will no longer match their ground.
    const QColor colour = ok ? scheme.primary : scheme.error;
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 10, 4);
    row->setSpacing(4);
    auto* icon = new QLabel(this);
    icon->setPixmap(appearance::AppIcon::icon(ok ? appearance::AppIconRole::checkCircleOutline
                                                 : appearance::AppIconRole::errorOutline,
                                              colour, kChipIcon)
                        .pixmap(kChipIcon, kChipIcon));
    row->addWidget(icon);
    auto* text = new QLabel(label, this);
    text->setProperty("appText", QStringLiteral("labelSmall"));
    QPalette palette = text->palette();
    palette.setColor(QPalette::WindowText, colour);
    text->setPalette(palette);
    row->addWidget(text);
}

void ChapterCheckChip::paintEvent(QPaintEvent*) {
    const appearance::AppColorScheme scheme = cgspScheme();
    const QColor colour = ok_ ? scheme.primary : scheme.error;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Ground, border and text are one colour at three strengths: 0.08, 0.4 and full.
    painter.setBrush(appearance::withAlpha(colour, 0.08));
    painter.setPen(QPen(appearance::withAlpha(colour, 0.4), 1));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}

// The bar owns both buttons and the parent owns the bar, so the returned pointers are valid only
// as long as the parent keeps them alive.
ChapterSheetToolbar makeChapterSheetToolbar(const QString& barName, const QString& leftName,
                                            const QString& rightName, QWidget* parent) {
    ChapterSheetToolbar toolbar;
    toolbar.bar = new QWidget(parent);
    toolbar.bar->setObjectName(barName);
    auto* row = new QHBoxLayout(toolbar.bar);
    // In the sheet frame this top margin adds to the column's spacing of 8, which puts the buttons
    // 20 below the body.
    row->setContentsMargins(0, 12, 0, 0);
    row->setSpacing(12);
    toolbar.left = new QPushButton(toolbar.bar);
    toolbar.left->setObjectName(leftName);
    toolbar.left->setProperty("appButton", QStringLiteral("outlined"));
    toolbar.right = new QPushButton(toolbar.bar);
    toolbar.right->setObjectName(rightName);
    // Equal stretch factors share the width: a bar 412 wide gives each button (412 - 12) / 2 =
    // 200, as long as neither needs more for its text.
    row->addWidget(toolbar.left, 1);
    row->addWidget(toolbar.right, 1);
    return toolbar;
}

}  // namespace quillory::ai

#include "moc_chapter_generation_sheet_parts.cpp"
