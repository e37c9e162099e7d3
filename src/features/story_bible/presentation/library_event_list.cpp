/*
 * Turns event blocks into tile texts and paints them as rows of a list view. The model keeps one
 * feed and derives each text when a role is asked for, so a new feed needs no cache cleared. The
 * delegate asks for the same roles twice, once in sizeHint() to measure and once in paint() to
 * draw. Both go through the same line and wrapping helpers, and their results have to agree or
 * text would overlap or be cut off.
 */
#include "features/story_bible/presentation/library_event_list.h"

#include "core/json.h"
#include "core/text.h"
#include "l10n/app_language.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/panels/panel_text.h"

#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace quillory::story_bible {
namespace {

constexpr int kTileTileRadius = 12;
constexpr int kTileTilePadding = 14;
constexpr int kTileLineGap = 4;
constexpr int kTileChapterGap = 12;
// Opacities applied to one outline colour: a faint fill and a stronger border.
constexpr double kTileTileFill = 0.16;
constexpr double kTileTileBorder = 0.55;

QFont tileHeadFont(const QFont& base) { return panels::panelFont(base, 15, 600); }
QFont tileLineFont(const QFont& base) { return panels::panelFont(base, 13, 400); }

// A blank text, text that is not JSON, or a value that is not an object: an empty object.
json::Json tileDecodedPayload(const QString& text) {
    if (text::trimmed(text).isEmpty()) return json::Json::object();
    std::optional<json::Json> parsed = json::parse(text);
    if (!parsed || !parsed->is_object()) return json::Json::object();
    return std::move(*parsed);
}

// A missing key or a value that is not an array gives no names. Elements that are not strings go
// through their text form, and blank ones are dropped, so ["Ana", " "] yields only Ana.
QStringList tileParticipantNames(const json::Json& payload) {
    QStringList names;
    const auto found = payload.find("participantNames");
    if (found == payload.end() || !found->is_array()) return names;
    for (const json::Json& element : *found) {
        const QString name = json::textForm(element);
        if (!text::trimmed(name).isEmpty()) names << name;
    }
    return names;
}

// Breaks a text into the lines it needs at the given width. The font and width must be the ones
// used for drawing, since the number of lines returned sets the height of the tile.
QStringList tileWrappedLines(const QString& text, const QFont& font, int width) {
    QStringList lines;
    QTextLayout layout(text, font);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The line's length is only settled once its width is set, so the text is cut out after
        // this call. Trimming drops the space left at a break.
        line.setLineWidth(width);
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

// The role travels with the text so that paint() can choose a colour for each line.
struct EventTileLine {
    QString text;
    int role = 0;
};

// The body lines under the head, in order.
std::vector<EventTileLine> tileBodyLines(const QModelIndex& index) {
    std::vector<EventTileLine> lines;
    for (const int role : {int(LibraryEventListModel::kSummaryRole), int(LibraryEventListModel::kParticipantsLineRole),
                           int(LibraryEventListModel::kConsequenceLineRole), int(LibraryEventListModel::kSourceLineRole)}) {
        const QString text = index.data(role).toString();
        // Lines with no text are left out here, so they take neither height nor gap in the tile.
        if (!text.isEmpty()) lines.push_back({text, role});
    }
    return lines;
}

}  // namespace

LibraryEventListModel::LibraryEventListModel(library::LibraryTextContext texts, QObject* parent)
    : QAbstractListModel(parent), texts_(std::move(texts)) {}

void LibraryEventListModel::setFeed(LibraryEventFeed feed) {
    // Every row may change, so the views are told to drop their indexes and sizes. The feed has to
    // be replaced between the two reset calls.
    beginResetModel();
    feed_ = std::move(feed);
    endResetModel();
}

int LibraryEventListModel::rowCount(const QModelIndex& parent) const {
    // A flat list has no children, so a valid parent reports 0 rows.
    return parent.isValid() ? 0 : int(feed_.events.size());
}

QString LibraryEventListModel::text(const char* key, const char* english, const char* chinese,
                                    const l10n::TextArgs& args) const {
    return library::libraryLocalizedText(texts_, QString::fromLatin1(key), QString::fromUtf8(english),
                                         QString::fromUtf8(chinese), args);
}

QVariant LibraryEventListModel::data(const QModelIndex& index, int role) const {
    // The check also rejects rows past the end and indexes of other models, which is what allows
    // the unchecked element access below.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const database::StoryBlock& event = feed_.events[std::size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        if (!event.title.isEmpty()) return event.title;
        return text("libraryEventsUntitled", "Untitled event", "未命名事件");
    case kChapterLabelRole: {
        // An event without a chapter looks up an empty key, and the test of chapterId then keeps a
        // title stored under that key from being used. Both an absent id and an unknown one give
        // the fallback label.
        const auto found = feed_.chapterTitles.constFind(event.chapterId.value_or(QString()));
        if (event.chapterId && found != feed_.chapterTitles.constEnd()) return *found;
        return text("libraryEventsUnknownChapter", "Unlinked chapter", "未归属章节");
    }
    case kSummaryRole:
        return text::trimmed(event.summary);
    case kParticipantsLineRole: {
        // With the names Ana and Bo and a separator of ", " the English line reads "Participants:
        // Ana, Bo".
        const QStringList names = tileParticipantNames(tileDecodedPayload(event.payloadJson));
        if (names.isEmpty()) return QString();
        return text("libraryEventsParticipants", "Participants: {names}", "参与者：{names}",
                    {{QStringLiteral("names"), names.join(l10n::AppLanguage::listSeparator())}});
    }
    case kConsequenceLineRole: {
        const QString consequence =
            json::readTrimmedString(tileDecodedPayload(event.payloadJson), "consequence").value_or(QString());
        if (consequence.isEmpty()) return QString();
        return text("libraryEventsConsequence", "Consequence: {text}", "后果：{text}",
                    {{QStringLiteral("text"), consequence}});
    }
    case kSourceLineRole:
        // Every source type other than "manual" gets the AI line, an empty one included.
        if (event.sourceType == u"manual") return QString();
        return text("libraryEventsSourceAi", "Source: AI analysis", "来源：AI 分析");
    default:
        return {};
    }
}

// The height is the padding, the head line and, for each body text, a gap plus its wrapped lines.
// With a head of 18 px, small lines of 16 px and one text that wraps to two lines, that is 28 + 18
// + 4 + 32 = 82, and 90 with the gap below the tile.
QSize EventTile::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // The width comes from rowWidth_, so setRowWidth() has to run before the list lays out its
    // rows. A width of 480 leaves 480 - 28 = 452 for text, and the lower bound of 1 covers a very
    // narrow list.
    const int width = std::max(1, rowWidth_ - 2 * kTileTilePadding);
    int height = 2 * kTileTilePadding + QFontMetrics(tileHeadFont(option.font)).height();
    const int lineHeight = QFontMetrics(tileLineFont(option.font)).height();
    for (const EventTileLine& line : tileBodyLines(index)) {
        height += kTileLineGap + int(tileWrappedLines(line.text, tileLineFont(option.font), width).size()) * lineHeight;
    }
    return {rowWidth_, height + kTileGap};
}

void EventTile::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QPalette& colours = option.palette;
    const QColor outline = colours.color(QPalette::Mid);
    // The row includes the gap under the tile, so the box ends that much earlier. The half pixel
    // inset puts the 1 px border on whole pixels instead of blurring it across two.
    const QRectF box = QRectF(option.rect.adjusted(0, 0, 0, -kTileGap)).adjusted(0.5, 0.5, -0.5, -0.5);
    painter->setPen(QPen(appearance::withAlpha(outline, kTileTileBorder), 1));
    painter->setBrush(appearance::withAlpha(outline, kTileTileFill));
    painter->drawRoundedRect(box, kTileTileRadius, kTileTileRadius);

    // This width matches the one in sizeHint() as long as the row is rowWidth_ wide. Change the
    // padding in both places together.
    const QRect inner = option.rect.adjusted(kTileTilePadding, kTileTilePadding, -kTileTilePadding, -kTileTilePadding - kTileGap);
    const QFont head = tileHeadFont(option.font);
    const QFont small = tileLineFont(option.font);
    const QFontMetrics headMetrics(head);
    const QString chapter = index.data(LibraryEventListModel::kChapterLabelRole).toString();
    const QFontMetrics smallMetrics(small);
    // The chapter may take at most half of the head. With 452 px inside and a label of 300 px it
    // gets 226, and the title keeps 452 - 226 - 12 = 214. A short label leaves the title more
    // room.
    const int chapterWidth = std::min(smallMetrics.horizontalAdvance(chapter), inner.width() / 2);
    const QRect headRect(inner.left(), inner.top(), inner.width(), headMetrics.height());
    painter->setFont(small);
    painter->setPen(colours.color(QPalette::PlaceholderText));
    painter->drawText(headRect, Qt::AlignRight | Qt::AlignVCenter,
                      smallMetrics.elidedText(chapter, Qt::ElideRight, chapterWidth));
    painter->setFont(head);
    painter->setPen(colours.color(QPalette::Text));
    painter->drawText(headRect.adjusted(0, 0, -chapterWidth - kTileChapterGap, 0), Qt::AlignLeft | Qt::AlignVCenter,
                      headMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight,
                                             std::max(1, inner.width() - chapterWidth - kTileChapterGap)));

    // QRect::bottom() is top + height - 1, so the added 1 gives the first pixel row below the
    // head.
    int top = headRect.bottom() + 1;
    const int lineHeight = smallMetrics.height();
    painter->setFont(small);
    for (const EventTileLine& line : tileBodyLines(index)) {
        // The gap and line steps repeat the sum in sizeHint(), so a change to one needs the same
        // change in the other.
        top += kTileLineGap;
        painter->setPen(line.role == LibraryEventListModel::kSourceLineRole ? colours.color(QPalette::Highlight)
                        : line.role == LibraryEventListModel::kSummaryRole ? colours.color(QPalette::Text)
                                                                           : colours.color(QPalette::PlaceholderText));
        for (const QString& text : tileWrappedLines(line.text, small, std::max(1, inner.width()))) {
            painter->drawText(QRect(inner.left(), top, inner.width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                              text);
            top += lineHeight;
        }
    }
    // Gives the painter back with the pen, brush, font and render hint it came with.
    painter->restore();
}

}  // namespace quillory::story_bible

#include "moc_library_event_list.cpp"
