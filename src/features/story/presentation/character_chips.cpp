/*
 * Measures, wraps and paints the text pills of character rows, for widgets and for callers that
 * bring their own painter. One layout routine serves both measuring and painting, so the height a
 * widget reports matches the rows it draws as long as width and font are the same. The tag widget
 * stores only its tags and limit and rebuilds the chip list with the current colours whenever it
 * measures or paints.
 */
#include "features/story/presentation/character_chips.h"

#include "features/story/presentation/character_avatar_painting.h"
#include "shared/appearance/app_color_scheme.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace quillory::story_bible {
namespace {

constexpr int kChipPadding = 9;
constexpr int kChipFontPixels = 12;

// An unset QColor is invalid, so a scheme that leaves out a container colour still gives a visible
// chip.
QColor chipColourOr(const QColor& wanted, const QColor& fallback) { return wanted.isValid() ? wanted : fallback; }

}  // namespace

QFont characterChipFont(const QFont& base) {
    QFont font = base;
    font.setPixelSize(kChipFontPixels);
    return font;
}

// Text with an advance of 30 gives a chip 48 wide, with 9 of padding on either side.
int characterChipWidth(const QString& text, const QFont& base) {
    return QFontMetrics(characterChipFont(base)).horizontalAdvance(text) + 2 * kChipPadding;
}

void paintCharacterChip(QPainter& painter, const QRect& box, const CharacterChipSpec& chip, const QFont& base) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(chip.background);
    painter.drawRoundedRect(QRectF(box), box.height() / 2.0, box.height() / 2.0);
    painter.setFont(characterChipFont(base));
    painter.setPen(chip.foreground);
    painter.drawText(box, Qt::AlignCenter, chip.text);
    painter.restore();
}

// At width 100, chips of 48, 40 and 30 place the first two at x 0 and 54. The third would start at
// 100 and pass the edge, so it moves to y 28, and the result is 50.
int layoutCharacterChips(const QList<CharacterChipSpec>& chips, int width, const QFont& base, QPainter* painter,
                         QPoint origin) {
    if (chips.isEmpty()) return 0;
    int x = 0;
    int y = 0;
    for (const CharacterChipSpec& chip : chips) {
        // A chip wider than the row is cut to the row's width, and the lower bound of 1 keeps its
        // width positive when the row has none.
        const int chipWidth = std::min(characterChipWidth(chip.text, base), std::max(1, width));
        // The first chip of a row never wraps, which avoids leaving an empty row above it.
        if (x > 0 && x + chipWidth > width) {
            x = 0;
            y += kCharacterChipHeight + kCharacterChipSpacing;
        }
        if (painter) {
            paintCharacterChip(*painter, QRect(origin.x() + x, origin.y() + y, chipWidth, kCharacterChipHeight), chip,
                               base);
        }
        x += chipWidth + kCharacterChipSpacing;
    }
    return y + kCharacterChipHeight;
}

QList<CharacterChipSpec> characterTagChipSpecs(const QStringList& tags, int maximum,
                                               const appearance::AppColorScheme& scheme) {
    QList<CharacterChipSpec> specs;
    // With 15 tags and a maximum of 12, twelve chips are followed by "+3". A negative maximum
    // counts as 0 and leaves only the count chip.
    const int shown = std::min<int>(static_cast<int>(tags.size()), std::max(0, maximum));
    const QColor background = chipColourOr(scheme.secondaryContainer, scheme.secondary);
    const QColor foreground = chipColourOr(scheme.onSecondaryContainer, scheme.onSecondary);
    for (int i = 0; i < shown; ++i) specs.push_back({tags.at(i), foreground, background});
    if (tags.size() > shown) {
        specs.push_back({QStringLiteral("+") + QString::number(tags.size() - shown), scheme.onSurfaceVariant,
                         scheme.surfaceContainerHigh});
    }
    return specs;
}

CharacterMetaChip::CharacterMetaChip(QString text, QColor foreground, QColor background, QWidget* parent)
    : QWidget(parent), spec_{std::move(text), std::move(foreground), std::move(background)} {
    setObjectName(QStringLiteral("character-meta-chip"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Uses the widget's font, as painting does, so the text fits the fixed size.
QSize CharacterMetaChip::sizeHint() const { return {characterChipWidth(spec_.text, font()), kCharacterChipHeight}; }

void CharacterMetaChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintCharacterChip(painter, rect(), spec_, font());
}

CharacterTagChips::CharacterTagChips(QStringList tags, int maximum, QWidget* parent)
    : QWidget(parent), tags_(std::move(tags)), maximum_(maximum) {
    setObjectName(QStringLiteral("character-tag-chips"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Layouts ask for a height that depends on width only when the size policy says so; overriding
    // the methods alone is not enough.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// Nothing is cached, so a changed scheme shows at the next repaint.
QList<CharacterChipSpec> CharacterTagChips::specs() const {
    return characterTagChipSpecs(tags_, maximum_, currentCharacterScheme());
}

QStringList CharacterTagChips::chipTexts() const {
    QStringList texts;
    for (const CharacterChipSpec& spec : specs()) texts << spec.text;
    return texts;
}

int CharacterTagChips::heightForWidth(int width) const { return layoutCharacterChips(specs(), width, font()); }

// The preferred size is a single row. Chips of 48 and 40 give 94, the last spacing being taken off
// again, and at that width the layout does not wrap. The early return keeps that subtraction from
// giving a negative width.
QSize CharacterTagChips::sizeHint() const {
    if (tags_.isEmpty()) return {0, 0};
    int width = 0;
    for (const CharacterChipSpec& spec : specs()) width += characterChipWidth(spec.text, font()) + kCharacterChipSpacing;
    return {width - kCharacterChipSpacing, kCharacterChipHeight};
}

// The minimum width has room for a short count chip, while the height follows the current width so
// that wrapped rows are not squeezed.
QSize CharacterTagChips::minimumSizeHint() const {
    if (tags_.isEmpty()) return {0, 0};
    return {characterChipWidth(QStringLiteral("+99"), font()), heightForWidth(width())};
}

void CharacterTagChips::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    layoutCharacterChips(specs(), width(), font(), &painter);
}

}  // namespace quillory::story_bible

#include "moc_character_chips.cpp"
