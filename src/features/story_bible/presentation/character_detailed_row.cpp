#include "features/story_bible/presentation/character_detailed_row.h"

#include "core/text.h"
#include "features/story_bible/presentation/character_avatar_painting.h"
#include "features/story_bible/presentation/character_chips.h"
#include "features/story_bible/presentation/character_profile_list_model.h"
#include "features/story_bible/presentation/story_character_strings.h"
#include "features/story_bible/presentation/story_character_visuals.h"
#include "shared/appearance/app_color_scheme.h"

#include <QFont>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace quillory::story_bible {
namespace {

constexpr int kRowLineGap = 6;

QFont rowNameFont(const QFont& base) {
    QFont font = base;
    font.setPixelSize(15);
    font.setBold(true);
    return font;
}

QFont rowSummaryFont(const QFont& base) {
    QFont font = base;
    font.setPixelSize(13);
    return font;
}

QList<CharacterChipSpec> rowChips(const story::StoryCharacterProfile& profile,
                                  const appearance::AppColorScheme& scheme) {
    const StoryCharacterStrings strings = StoryCharacterStrings::of();
    const QColor accent = StoryCharacterVisuals::tierColor(scheme, profile.roleTier);
    QList<CharacterChipSpec> chips{{strings.tierLabel(profile.roleTier), accent, appearance::withAlpha(accent, 0.12)}};
    chips += characterTagChipSpecs(StoryCharacterVisuals::compactLabels(profile),
                                   StoryCharacterVisuals::kCompactLabelCount, scheme);
    if (const std::optional<QString> stage = StoryCharacterVisuals::powerStageName(profile)) {
        chips.push_back({strings.powerStageLabel(*stage), scheme.onSurfaceVariant, scheme.surfaceContainerHigh});
    }
    return chips;
}

// The summary's lines at width, at most three, the last elided when more follow.
QStringList summaryLines(const QString& summary, int width, const QFont& font) {
    QStringList lines;
    const QString text = text::trimmed(summary);
    if (text.isEmpty() || width <= 0) return lines;
    QTextLayout layout(text, font);
    layout.beginLayout();
    while (lines.size() < kCharacterSummaryLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        const bool last = lines.size() == kCharacterSummaryLines - 1;
        if (last && line.textStart() + line.textLength() < text.size()) {
            lines << QFontMetrics(font).elidedText(text.mid(line.textStart()), Qt::ElideRight, width);
        } else {
            lines << text.mid(line.textStart(), line.textLength());
        }
    }
    layout.endLayout();
    return lines;
}

int rowTextWidth(int width, int avatarSize, int trailingWidth) {
    return std::max(1, width - 2 * kCharacterRowPadding - avatarSize - kCharacterRowGap - trailingWidth);
}

}  // namespace

int characterDetailedRowHeight(const story::StoryCharacterProfile& profile, int width, int avatarSize,
                               const QFont& base, int trailingWidth) {
    const int available = rowTextWidth(width, avatarSize, trailingWidth);
    int height = QFontMetrics(rowNameFont(base)).height() + kRowLineGap +
                 layoutCharacterChips(rowChips(profile, currentCharacterScheme()), available, base);
    const QStringList lines = summaryLines(profile.summary, available, rowSummaryFont(base));
    if (!lines.isEmpty()) height += kRowLineGap + static_cast<int>(lines.size()) * QFontMetrics(rowSummaryFont(base)).lineSpacing();
    return std::max(avatarSize, height) + 2 * kCharacterRowPadding;
}

void paintCharacterDetailedRow(QPainter& painter, const QRect& box, const story::StoryCharacterProfile& profile,
                               const QImage& picture, int avatarSize, const appearance::AppColorScheme& scheme,
                               const QFont& base, bool divider, int trailingWidth) {
    painter.save();
    const QRectF square(box.left() + kCharacterRowPadding, box.top() + kCharacterRowPadding, avatarSize, avatarSize);
    paintCharacterAvatar(painter, square, profile, picture, avatarSize * kCharacterAvatarRadiusShare, scheme, base);
    const int left = box.left() + kCharacterRowPadding + avatarSize + kCharacterRowGap;
    const int available = rowTextWidth(box.width(), avatarSize, trailingWidth);
    int y = box.top() + kCharacterRowPadding;
    const QFont nameFont = rowNameFont(base);
    const QFontMetrics nameMetrics(nameFont);
    painter.setFont(nameFont);
    painter.setPen(scheme.onSurface);
    painter.drawText(QRect(left, y, available, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     nameMetrics.elidedText(profile.name, Qt::ElideRight, available));
    y += nameMetrics.height() + kRowLineGap;
    y += layoutCharacterChips(rowChips(profile, scheme), available, base, &painter, QPoint(left, y));
    const QFont summaryFont = rowSummaryFont(base);
    const QStringList lines = summaryLines(profile.summary, available, summaryFont);
    if (!lines.isEmpty()) {
        y += kRowLineGap;
        const QFontMetrics summaryMetrics(summaryFont);
        painter.setFont(summaryFont);
        painter.setPen(scheme.onSurfaceVariant);
        for (const QString& line : lines) {
            painter.drawText(QPoint(left, y + summaryMetrics.ascent()), line);
            y += summaryMetrics.lineSpacing();
        }
    }
    if (divider) {
        painter.setPen(QPen(scheme.outlineVariant, 1));
        painter.drawLine(QPoint(left, box.bottom()), QPoint(box.right() - kCharacterRowPadding, box.bottom()));
    }
    painter.restore();
}

CharacterDetailedRowDelegate::CharacterDetailedRowDelegate(const CharacterProfileListModel& model, int avatarSize,
                                                           QObject* parent)
    : QStyledItemDelegate(parent), model_(model), avatarSize_(avatarSize) {}

void CharacterDetailedRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const {
    const appearance::AppColorScheme& scheme = currentCharacterScheme();
    if (option.state & QStyle::State_MouseOver) painter->fillRect(option.rect, scheme.surfaceContainerLow);
    const QImage picture = index.data(CharacterProfileListModel::AvatarPictureRole).value<QImage>();
    const bool divider = index.row() + 1 < model_.rowCount();
    paintCharacterDetailedRow(*painter, option.rect, model_.profileAt(index.row()), picture, avatarSize_, scheme,
                              option.font, divider);
}

QSize CharacterDetailedRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const int width = option.rect.width() > 0 ? option.rect.width() : 480;
    return {width, characterDetailedRowHeight(model_.profileAt(index.row()), width, avatarSize_, option.font)};
}

CharacterDetailedListView::CharacterDetailedListView(std::vector<story::StoryCharacterProfile> profiles,
                                                     int avatarSize,
                                                     std::function<void(const story::StoryCharacterProfile&)> onTap,
                                                     QWidget* parent)
    : QListView(parent), onTap_(std::move(onTap)) {
    setObjectName(QStringLiteral("character-detailed-list"));
    model_ = new CharacterProfileListModel(this);
    model_->setProfiles(std::move(profiles));
    model_->setPictureSide(static_cast<int>(std::ceil(avatarSize * devicePixelRatioF())));
    setModel(model_);
    setItemDelegate(new CharacterDetailedRowDelegate(*model_, avatarSize, this));
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setMouseTracking(true);
    setResizeMode(QListView::Adjust);
    connect(this, &QListView::clicked, this, [this](const QModelIndex& index) {
        if (onTap_ && index.isValid()) onTap_(model_->profileAt(index.row()));
    });
}

void CharacterDetailedListView::keyPressEvent(QKeyEvent* event) {
    const QModelIndex current = currentIndex();
    if (current.isValid() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        if (onTap_) onTap_(model_->profileAt(current.row()));
        return;
    }
    QListView::keyPressEvent(event);
}

void CharacterDetailedListView::resizeEvent(QResizeEvent* event) {
    QListView::resizeEvent(event);
    // Row heights follow the width (summary and chips wrap).
    scheduleDelayedItemsLayout();
}

}  // namespace quillory::story_bible

#include "moc_character_detailed_row.cpp"
