/*
 * Builds the parts of a detail sheet from plain strings. The section nests a caption and a
 * selectable body in a box and passes the body through designPreviewSpacedText to get its line
 * height. The chip has no children: it measures its text for its size and paints the pill and the
 * text itself.
 */
#include "features/library/presentation/library_design_preview_detail.h"

#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/panels/panel_box.h"
#include "shared/panels/panel_text.h"
#include "shared/panels/panel_theme.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace quillory::library {
namespace {

constexpr int kDetailSectionRadius = 14;
constexpr int kDetailSectionPadding = 14;
constexpr int kDetailSectionGap = 14;
constexpr double kDetailSectionLineHeight = 1.6;
constexpr int kDetailChipPaddingX = 10;
constexpr int kDetailChipPaddingY = 4;

QFont detailChipFont(const QFont& base) {
    return panels::panelFont(base, cards::cardTheme().textStyles().bodySmall.pixelSize, QFont::Normal);
}

}  // namespace

BondDetailSection::BondDetailSection(const QString& label, const QString& body, QWidget* parent)
    : QWidget(parent), label_(label), body_(body) {
    const appearance::AppTheme& theme = cards::cardTheme();
    auto* outer = new QVBoxLayout(this);
    // The gap is the section's own bottom margin, so stacked sections stand apart without spacing
    // from the parent's layout.
    outer->setContentsMargins(0, 0, 0, kDetailSectionGap);
    auto* box = new panels::PanelBox(kDetailSectionRadius, panels::panelCardFill(theme),
                                     panels::panelOutlineVariant(theme), this);
    outer->addWidget(box);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(kDetailSectionPadding, 12, kDetailSectionPadding, 12);
    column->setSpacing(6);
    QLabel* caption = panels::panelLabel(label_, theme.textStyles().bodySmall.pixelSize, QFont::Normal,
                                         theme.scheme().onSurfaceVariant, box);
    caption->setObjectName(QStringLiteral("bond-detail-section-label"));
    column->addWidget(caption);
    QLabel* text = panels::panelLabel({}, theme.textStyles().bodyMedium.pixelSize, QFont::Normal,
                                      theme.scheme().onSurface, box);
    text->setObjectName(QStringLiteral("bond-detail-section-body"));
    // QLabel has no line height setting for plain text, so the body goes in as rich text. body_
    // keeps the text as it was given.
    text->setTextFormat(Qt::RichText);
    text->setText(designPreviewSpacedText(body_, kDetailSectionLineHeight));
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    column->addWidget(text);
}

BondDetailChip::BondDetailChip(QString text, QWidget* parent) : QWidget(parent), text_(std::move(text)) {
    // Set on the widget itself, so that sizeHint measures with the same font that paintEvent draws
    // with.
    setFont(detailChipFont(font()));
    // Keeps a layout from stretching the pill beyond its hint.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize BondDetailChip::sizeHint() const {
    const QFontMetrics metrics(font());
    // Text 40 pixels wide in a font 16 pixels high gives a chip of 60 by 24.
    return {metrics.horizontalAdvance(text_) + 2 * kDetailChipPaddingX, metrics.height() + 2 * kDetailChipPaddingY};
}

void BondDetailChip::paintEvent(QPaintEvent*) {
    const appearance::AppTheme& theme = cards::cardTheme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Half the height makes the ends full half circles: a chip 24 high has a box of 23 and a
    // radius of 11.5.
    const double radius = box.height() / 2;
    painter.setPen(QPen(panels::panelOutlineVariant(theme), 1));
    painter.setBrush(theme.scheme().surfaceContainerHigh.isValid() ? theme.scheme().surfaceContainerHigh
                                                                   : panels::panelCardFill(theme));
    painter.drawRoundedRect(box, radius, radius);
    // The pen still holds the outline's colour, which the text would otherwise take.
    painter.setPen(theme.scheme().onSurfaceVariant);
    painter.drawText(rect(), Qt::AlignCenter, text_);
}

QString designPreviewSpacedText(const QString& text, double lineHeight) {
    // Escaping has to come before the line breaks are replaced; the other way round the inserted
    // break tags would be escaped and appear as text.
    QString escaped = text.toHtmlEscaped();
    escaped.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    // A line height of 1.6 becomes 160%. Rounding matters because 1.15 times 100 falls just short
    // of 115 and would be cut to 114. The number is filled in before the text, so a "%1" in the
    // user's own words is left alone.
    return QStringLiteral("<div style=\"line-height:%1%;\">%2</div>").arg(qRound(lineHeight * 100)).arg(escaped);
}

}  // namespace quillory::library

#include "moc_library_design_preview_detail.cpp"
