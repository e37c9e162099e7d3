/*
 * Picks one lane's events out of a graph's nodes, holds them in a list model and paints them as
 * cards. The detail line and the AI flag come from the node's JSON payload, parsed afresh on each
 * request, so nothing derived has to be kept in step with the events. sizeHint() and paint() lay
 * out the same texts through bondWrappedLines() with the same fonts and gaps; a change to one
 * needs the same change in the other, or text leaves its card. setRowWidth() has to be given the
 * real row width before the list asks for sizes.
 */
#include "features/story_bible/presentation/library_bond_event_list.h"

#include "core/json.h"
#include "core/text.h"
#include "features/story/domain/story_record_origin.h"
#include "features/story_bible/presentation/record_origin_badge.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/panels/panel_text.h"

#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace quillory::story_bible {
namespace {

constexpr int kBondCardRadius = 12;
constexpr int kBondCardPadding = 14;
// Space under a card that belongs to its row: sizeHint() adds it and paint() leaves it clear of
// the box.
constexpr int kBondCardGap = 8;
constexpr int kBondCardLineGap = 6;
constexpr int kBondBadgeGap = 8;
constexpr int kBondTitleMaxLines = 2;
constexpr int kBondDetailMaxLines = 4;
constexpr double kBondCardFill = 0.16;
constexpr double kBondCardBorder = 0.55;

QFont bondCardTitleFont(const QFont& base) { return panels::panelFont(base, 15, 700); }
QFont bondCardDetailFont(const QFont& base) { return panels::panelFont(base, 13, 400); }
QFont bondCardBadgeFont(const QFont& base) { return panels::panelFont(base, 11, 600); }

// Gives an empty object for a payload that is not valid JSON or not an object, such as an array,
// so callers look up members without a check of their own. An event with such a payload matches no
// lane.
json::Json bondEventPayload(const database::StoryGraphNode& node) {
    std::optional<json::Json> parsed = json::parse(node.payloadJson);
    if (!parsed || !parsed->is_object()) return json::Json::object();
    return std::move(*parsed);
}

QString bondMemberText(const json::Json& payload, const char* key) {
    const json::Json* value = json::presentMember(payload, key);
    return value == nullptr ? QString() : text::trimmed(json::textForm(*value));
}

// The lines of text within width, the last one elided when more would follow.
QStringList bondWrappedLines(const QString& text, const QFont& font, int width, int maxLines) {
    // maxLines must be at least 1. With 2, the layout cuts the first line and the second is made
    // from all the text left, which elidedText() shortens only when it is wider than width.
    QStringList lines;
    QTextLayout layout(text, font);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (int(lines.size()) == maxLines - 1) {
            lines << QFontMetrics(font).elidedText(text.mid(line.textStart()).simplified(), Qt::ElideRight, width);
            break;
        }
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

}  // namespace

std::vector<database::StoryGraphNode> bondLaneEvents(const std::vector<database::StoryGraphNode>& nodes,
                                                     const QString& laneId) {
    std::vector<database::StoryGraphNode> events;
    for (const database::StoryGraphNode& node : nodes) {
        if (node.nodeType != u"bond_event") continue;
        const json::Json payload = bondEventPayload(node);
        const json::Json* lane = json::presentMember(payload, "characterGraphNodeId");
        // Only a JSON string can match: a numeric 5 is not the lane "5".
        if (lane != nullptr && lane->is_string() && json::toQString(lane->get<std::string>()) == laneId) {
            events.push_back(node);
        }
    }
    std::stable_sort(events.begin(), events.end(), [](const auto& left, const auto& right) {
        return left.sortOrder < right.sortOrder;
    });
    return events;
}

void LibraryBondEventListModel::setEvents(std::vector<database::StoryGraphNode> events) {
    beginResetModel();
    events_ = std::move(events);
    endResetModel();
}

// The pointer leads into events_ and holds until the next setEvents(), so copy what must outlast a
// reload. A row outside the list gives null.
const database::StoryGraphNode* LibraryBondEventListModel::eventAt(int row) const {
    if (row < 0 || row >= int(events_.size())) return nullptr;
    return &events_[std::size_t(row)];
}

int LibraryBondEventListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(events_.size());
}

QVariant LibraryBondEventListModel::data(const QModelIndex& index, int role) const {
    // Turns away indexes of another model or past the end, which keeps the unchecked access below
    // in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const database::StoryGraphNode& event = events_[std::size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return event.label;
    case kDetailRole: {
        const json::Json payload = bondEventPayload(event);
        QStringList parts;
        // Blank members drop out together with their separator: "Allies" and "They meet" give
        // "Allies · They meet", while a blank first one gives just "They meet".
        for (const char* key : {"relationshipChange", "description"}) {
            const QString part = bondMemberText(payload, key);
            if (!part.isEmpty()) parts << part;
        }
        return parts.join(QStringLiteral(" · "));
    }
    case kIsAiRole:
        return story::storyRecordIsAi(bondEventPayload(event));
    case kNodeIdRole:
        return event.id;
    default:
        return {};
    }
}

// With a row 400 wide the text gets 400 - 28 = 372, and beside a badge 40 wide the title gets 372
// - 40 - 8 = 324. One title line of 20 and two detail lines of 17 then make 28 + 20 + 6 + 34 = 88,
// plus the gap of 8: a row 96 high.
QSize BondEventCard::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const int width = std::max(1, rowWidth_ - 2 * kBondCardPadding);
    const RecordOriginBadge badge(index.data(LibraryBondEventListModel::kIsAiRole).toBool());
    const int titleWidth = std::max(1, width - badge.sizeFor(bondCardBadgeFont(option.font)).width() - kBondBadgeGap);
    const QFont title = bondCardTitleFont(option.font);
    int height = 2 * kBondCardPadding +
                 int(std::max<qsizetype>(1, bondWrappedLines(index.data(Qt::DisplayRole).toString(), title, titleWidth,
                                                         kBondTitleMaxLines)
                                                .size())) *
                     QFontMetrics(title).height();
    const QString detail = index.data(LibraryBondEventListModel::kDetailRole).toString();
    if (!detail.isEmpty()) {
        const QFont small = bondCardDetailFont(option.font);
        height += kBondCardLineGap +
                  int(bondWrappedLines(detail, small, width, kBondDetailMaxLines).size()) * QFontMetrics(small).height();
    }
    return {rowWidth_, height + kBondCardGap};
}

void BondEventCard::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QPalette& colours = option.palette;
    const QColor outline = colours.color(QPalette::Mid);
    // The half pixel inset puts the one pixel outline on pixel centres, which keeps it sharp under
    // antialiasing.
    const QRectF box = QRectF(option.rect.adjusted(0, 0, 0, -kBondCardGap)).adjusted(0.5, 0.5, -0.5, -0.5);
    painter->setPen(QPen(appearance::withAlpha(outline, kBondCardBorder), 1));
    painter->setBrush(appearance::withAlpha(outline, kBondCardFill));
    painter->drawRoundedRect(box, kBondCardRadius, kBondCardRadius);

    const QRect inner = option.rect.adjusted(kBondCardPadding, kBondCardPadding, -kBondCardPadding, -kBondCardPadding - kBondCardGap);
    const QFont badgeFont = bondCardBadgeFont(option.font);
    const RecordOriginBadge badge(index.data(LibraryBondEventListModel::kIsAiRole).toBool());
    const QSize badgeSize = badge.sizeFor(badgeFont);
    const QFont title = bondCardTitleFont(option.font);
    const int titleLine = QFontMetrics(title).height();
    // Has to equal the title width in sizeHint(), which starts from rowWidth_ and not from the
    // row's rectangle; if the two differ, the title may wrap to more lines than the row has height
    // for.
    const int titleWidth = std::max(1, inner.width() - badgeSize.width() - kBondBadgeGap);
    const QStringList titleLines =
        bondWrappedLines(index.data(Qt::DisplayRole).toString(), title, titleWidth, kBondTitleMaxLines);
    int top = inner.top();
    painter->setFont(title);
    painter->setPen(colours.color(QPalette::Text));
    int lastWidth = 0;
    for (const QString& line : titleLines) {
        painter->drawText(QRect(inner.left(), top, titleWidth, titleLine), Qt::AlignLeft | Qt::AlignVCenter, line);
        lastWidth = QFontMetrics(title).horizontalAdvance(line);
        top += titleLine;
    }
    // sizeHint() counts at least one title line, so its height is passed over here too, and the
    // badge can step back by one line from top.
    if (titleLines.isEmpty()) top += titleLine;
    // The badge follows the title's last line.
    const QRect badgeRect(inner.left() + std::min(lastWidth, titleWidth) + kBondBadgeGap,
                          top - titleLine + (titleLine - badgeSize.height()) / 2, badgeSize.width(), badgeSize.height());
    badge.paint(painter, badgeRect, badgeFont, colours);

    const QString detail = index.data(LibraryBondEventListModel::kDetailRole).toString();
    if (!detail.isEmpty()) {
        const QFont small = bondCardDetailFont(option.font);
        const int lineHeight = QFontMetrics(small).height();
        top += kBondCardLineGap;
        painter->setFont(small);
        painter->setPen(colours.color(QPalette::PlaceholderText));
        for (const QString& line : bondWrappedLines(detail, small, std::max(1, inner.width()), kBondDetailMaxLines)) {
            painter->drawText(QRect(inner.left(), top, inner.width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                              line);
            top += lineHeight;
        }
    }
    painter->restore();
}

}  // namespace quillory::story_bible

#include "moc_library_bond_event_list.cpp"
