/*
 * Shows character lanes beside the events of the selected lane, and one event's details in a
 * sheet. The constructor and setGraph() store the nodes and call rebuild(), which makes a tile for
 * each visible lane and fills the detail pane through showSelectedEvents(). A tap on a lane goes
 * to selectLane(), which changes only the tile marks and the detail pane; a tap on an event row
 * spawns the coroutine that opens the sheet. The selected id may be unset or out of date, so
 * selectedLane() resolves it against the visible lanes at each use and falls back to the first.
 */
#include "features/library/presentation/library_bond_relationship_preview.h"

#include "core/text.h"
#include "core/uncaught_failure.h"
#include "features/library/presentation/library_design_preview_detail.h"
#include "features/library/presentation/library_design_preview_panes.h"
#include "features/library/presentation/library_design_preview_payload.h"
#include "features/story_bible/presentation/library_localized_text.h"
#include "features/story/domain/story_record_origin.h"
#include "features/story/presentation/story_character_avatar.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/controls/flow_layout.h"
#include "shared/panels/panel_text.h"
#include "shell/app_sheet.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace quillory::library {
namespace {

constexpr int kBondPreviewAvatarSide = 26;
constexpr int kBondSheetChipSpacing = 8;

QString bondPreviewText(const QString& key, const QString& english, const QString& chinese,
                        const l10n::TextArgs& args = {}) {
    return libraryLocalizedText(LibraryTextContext::current(), key, english, chinese, args);
}

QString bondPreviewEventTitle(const database::StoryGraphNode& event) {
    // A label made only of white space counts as untitled as well.
    if (!text::isBlank(event.label)) return event.label;
    return bondPreviewText(QStringLiteral("libraryEventsUntitled"), QStringLiteral("Untitled event"),
                           QStringLiteral("未命名事件"));
}

// The scrolling column of the event sheet.
QWidget* bondPreviewEventSheet(const database::StoryGraphNode& event) {
    const appearance::AppTheme& theme = cards::cardTheme();
    const json::Json payload = designPreviewPayloadOf(event);
    const QString description = designPreviewTrimmedText(payload, "description");
    const QString location = designPreviewTrimmedText(payload, "location");
    const QString change = designPreviewTrimmedText(payload, "relationshipChange");
    const QString rhythmPoint = designPreviewTrimmedText(payload, "rhythmPoint");
    const QString chapterLabel = designPreviewTrimmedText(payload, "rhythmChapterLabel");

    const auto [scroll, body, column] = designPreviewSheetColumn(QStringLiteral("bond-preview-event-sheet"));

    const appearance::AppTextStyle& headline = theme.textStyles().headlineMedium;
    QLabel* title =
        panels::panelLabel(bondPreviewEventTitle(event), headline.pixelSize, QFont::Bold, theme.scheme().onSurface, body);
    title->setObjectName(QStringLiteral("bond-preview-event-title"));
    title->setWordWrap(true);
    column->addWidget(title);

    QStringList chips;
    if (!rhythmPoint.isEmpty()) chips << rhythmPoint;
    if (!chapterLabel.isEmpty()) {
        chips << bondPreviewText(QStringLiteral("bondMvp.linkedChapter"), QStringLiteral("Chapter: {label}"),
                                 QStringLiteral("关联章节：{label}"), {{QStringLiteral("label"), chapterLabel}});
    }
    if (story::storyRecordIsAi(payload)) {
        chips << bondPreviewText(QStringLiteral("bondMvp.originAi"), QStringLiteral("AI generated"),
                                 QStringLiteral("AI 生成"));
    }
    // The wrapping row is made only when there is a chip to show, so an event without any leaves
    // no gap under its title.
    if (!chips.isEmpty()) {
        auto* wrap = new QWidget(body);
        auto* flow = new controls::FlowLayout(kBondSheetChipSpacing, wrap);
        flow->setContentsMargins(0, 0, 0, 0);
        for (const QString& chip : chips) flow->addWidget(new BondDetailChip(chip, wrap));
        column->addWidget(wrap);
    }

    // Structured bindings are captured through initialisers: clang 14 cannot capture them by name.
    const auto addSection = [body = body, column = column](const QString& key, const QString& english,
                                                           const QString& chinese, const QString& value) {
        // An empty value adds nothing, so no heading stands without text under it.
        if (value.isEmpty()) return;
        column->addWidget(new BondDetailSection(bondPreviewText(key, english, chinese), value, body));
    };
    addSection(QStringLiteral("bondInspectorLabelDescription"), QStringLiteral("Event description"),
               QStringLiteral("事件描述"), description);
    addSection(QStringLiteral("bondInspectorLabelLocation"), QStringLiteral("Location"), QStringLiteral("地点"),
               location);
    addSection(QStringLiteral("bondMvp.relationshipChange"), QStringLiteral("Relationship change"),
               QStringLiteral("关系变化"), change);
    // Only the three sections count here: an event that has just a rhythm point shows its chip and
    // still gets the message that there are no details.
    if (description.isEmpty() && location.isEmpty() && change.isEmpty()) {
        QLabel* empty = designPreviewEmptyLabel(
            bondPreviewText(QStringLiteral("bondPreviewEventDetailEmpty"), QStringLiteral("No event details"),
                            QStringLiteral("暂无事件详情")),
            body);
        empty->setObjectName(QStringLiteral("bond-preview-event-empty"));
        column->addWidget(empty);
    }
    // Takes up the spare height, so a short event keeps its sections at the top.
    column->addStretch(1);
    // The scroll area takes ownership of the body, and Qt wants the widget's layout set before
    // this call.
    scroll->setWidget(body);
    return scroll;
}

}  // namespace

BondRelationshipPreview::BondRelationshipPreview(std::vector<database::StoryGraphNode> lanes,
                                                 std::vector<database::StoryGraphNode> events,
                                                 ProfileForLane profileForLane, QString emptyMessage,
                                                 QWidget* parent)
    : QWidget(parent), lanes_(std::move(lanes)), events_(std::move(events)),
      profileForLane_(std::move(profileForLane)), emptyMessage_(std::move(emptyMessage)) {
    setObjectName(QStringLiteral("bond-relationship-preview"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // The selection is still unset here, so the first lane is shown as selected. The layout above
    // has to exist already, as rebuild() adds its content to it.
    rebuild();
}

void BondRelationshipPreview::setGraph(std::vector<database::StoryGraphNode> lanes,
                                       std::vector<database::StoryGraphNode> events) {
    lanes_ = std::move(lanes);
    events_ = std::move(events);
    const std::vector<database::StoryGraphNode> visible = visibleLanes();
    // Only the visible lanes are searched, so a selected lane that moves to sixth place loses the
    // selection to the first. An unset id matches no lane and is set the same way. With no lanes
    // the old id is kept, and a later graph that lists it selects it again.
    const bool listed = std::ranges::any_of(
        visible, [this](const database::StoryGraphNode& lane) { return lane.id == selectedLaneId_; });
    if (!visible.empty() && !listed) selectedLaneId_ = visible.front().id;
    rebuild();
}

std::vector<database::StoryGraphNode> BondRelationshipPreview::visibleLanes() const {
    // With 7 lanes and a limit of 5 the count is 5; with 3 lanes it is 3, so the iterator below
    // never passes the end.
    const auto count = std::min<std::size_t>(lanes_.size(), kMaxLanes);
    return {lanes_.begin(), lanes_.begin() + static_cast<std::ptrdiff_t>(count)};
}

QStringList BondRelationshipPreview::visibleLaneIds() const {
    QStringList ids;
    for (const database::StoryGraphNode& lane : visibleLanes()) ids << lane.id;
    return ids;
}

const database::StoryGraphNode* BondRelationshipPreview::selectedLane() const {
    const auto count = std::min<std::size_t>(lanes_.size(), kMaxLanes);
    if (count == 0) return nullptr;
    // Searches lanes_ itself and not visibleLanes(), whose copies would be gone on return. The
    // pointer given back holds only until setGraph() replaces the lanes.
    for (std::size_t index = 0; index < count; ++index) {
        if (lanes_[index].id == selectedLaneId_) return &lanes_[index];
    }
    return &lanes_.front();
}

QString BondRelationshipPreview::selectedLaneId() const {
    const database::StoryGraphNode* lane = selectedLane();
    return lane != nullptr ? lane->id : QString();
}

std::vector<database::StoryGraphNode> BondRelationshipPreview::eventsForLane(
    const database::StoryGraphNode& lane) const {
    std::vector<database::StoryGraphNode> found;
    for (const database::StoryGraphNode& event : events_) {
        if (designPreviewValueText(designPreviewPayloadOf(event), "characterGraphNodeId") == lane.id) {
            found.push_back(event);
        }
    }
    // Stable, so events of equal sort order keep the order they were given in: a, b and c with
    // orders 2, 1 and 2 come out as b, a, c.
    std::ranges::stable_sort(found, {}, &database::StoryGraphNode::sortOrder);
    return found;
}

QString BondRelationshipPreview::relationshipPreview(const json::Json& payload) {
    QStringList parts;
    for (const char* key : {"relationshipType", "currentState", "relationshipSummary"}) {
        // A key without a usable text is skipped along with its separator: a type "friend" and a
        // summary "met at school" without a current state give "friend · met at school".
        if (std::optional<QString> value = json::readTrimmedString(payload, key)) parts << *value;
    }
    return parts.join(QStringLiteral(" · "));
}

void BondRelationshipPreview::rebuild() {
    if (content_ != nullptr) designPreviewDiscard(content_);
    // These point into the content just discarded. panes_ stays null when there is no lane, which
    // is what showSelectedEvents() checks for.
    panes_ = nullptr;
    laneTiles_.clear();
    const std::vector<database::StoryGraphNode> visible = visibleLanes();
    if (visible.empty()) {
        content_ = designPreviewEmptyLabel(emptyMessage_, this);
        content_->setObjectName(QStringLiteral("bond-preview-empty"));
    } else {
        panes_ = new DesignPreviewPanes(kHeight, this);
        content_ = panes_;
        // The resolved id, not the stored one, so the first tile is marked even while nothing has
        // been selected.
        const QString selectedId = selectedLaneId();
        for (const database::StoryGraphNode& lane : visible) {
            DesignPreviewItemTile* tile = buildLaneRow(lane);
            tile->setSelected(lane.id == selectedId);
            laneTiles_ << tile;
            panes_->addItem(tile);
        }
        showSelectedEvents();
    }
    layout()->addWidget(content_);
}

void BondRelationshipPreview::selectLane(const QString& laneId) {
    selectedLaneId_ = laneId;
    // Read back through the fallback, so the marked tile and the events shown stay on the same
    // lane even if the id is not among the visible ones.
    const QString shown = selectedLaneId();
    // The tiles are marked anew and not rebuilt, since the tapped one is still inside its tap
    // callback.
    for (DesignPreviewItemTile* tile : std::as_const(laneTiles_)) {
        tile->setSelected(tile->property("laneId").toString() == shown);
    }
    showSelectedEvents();
}

void BondRelationshipPreview::showSelectedEvents() {
    const database::StoryGraphNode* lane = selectedLane();
    if (panes_ == nullptr || lane == nullptr) return;
    const std::vector<database::StoryGraphNode> events = eventsForLane(*lane);
    DesignPreviewDetail detail;
    detail.title = lane->label;
    // The English text follows the number, "1 event" but "3 events"; the Chinese one has a single
    // form for both.
    detail.count = bondPreviewText(QStringLiteral("bondMvp.eventCount"),
                                   QStringLiteral("{count, plural, one {# event} other {# events}}"),
                                   QStringLiteral("{count} 事件"),
                                   {{QStringLiteral("count"), QString::number(events.size())}});
    for (const database::StoryGraphNode& event : events) detail.rows << buildEventRow(event);
    detail.emptyMessage = bondPreviewText(QStringLiteral("bondPreviewNoEvents"),
                                          QStringLiteral("No events for this relationship"),
                                          QStringLiteral("该关系还没有事件"));
    panes_->showDetail(detail);
}

DesignPreviewItemTile* BondRelationshipPreview::buildLaneRow(const database::StoryGraphNode& lane) {
    const appearance::AppTheme& theme = cards::cardTheme();
    auto* tile = new DesignPreviewItemTile(lane.label, relationshipPreview(designPreviewPayloadOf(lane)));
    tile->setObjectName(QStringLiteral("bond-preview-lane-") + lane.id);
    // selectLane() finds the tile of a lane again by this property.
    tile->setProperty("laneId", lane.id);
    tile->setLeading(new story_bible::StoryCharacterAvatar(profileForLane_(lane), kBondPreviewAvatarSide));
    // Counted with the same match that fills the detail pane, so the number on the tile agrees
    // with the count shown there.
    QLabel* count = panels::panelLabel(QString::number(eventsForLane(lane).size()),
                                       theme.textStyles().bodySmall.pixelSize, QFont::Normal,
                                       theme.scheme().onSurfaceVariant, nullptr);
    count->setObjectName(QStringLiteral("bond-preview-lane-count"));
    tile->setTrailing(count);
    const QPointer<BondRelationshipPreview> self(this);
    // The id is copied because lane refers to an element of a local vector in rebuild(), which is
    // gone by the time of a tap.
    const QString laneId = lane.id;
    tile->setOnTap([self, laneId] {
        if (self) self->selectLane(laneId);
    });
    return tile;
}

QWidget* BondRelationshipPreview::buildEventRow(const database::StoryGraphNode& event) {
    const QString title = bondPreviewEventTitle(event);
    const QString description = designPreviewTrimmedText(designPreviewPayloadOf(event), "description");
    const QPointer<QWidget> anchor(this);
    // An event without a description repeats its title in the second text. The callback holds its
    // own copy of the event, as the vector it comes from ends with showSelectedEvents().
    auto* row = new DesignPreviewDetailRow(title, description.isEmpty() ? title : description, [anchor, event] {
        spawnReported(openEventDetailSheet(anchor, event), QStringLiteral("bond-preview-event-sheet"));
    });
    row->setObjectName(QStringLiteral("bond-preview-event-") + event.id);
    return row;
}

// Static and with parameters by value: the coroutine keeps its own anchor and event, so it needs
// nothing of the preview if that is destroyed while the sheet is open.
QCoro::Task<void> BondRelationshipPreview::openEventDetailSheet(QPointer<QWidget> anchor,
                                                                database::StoryGraphNode event) {
    if (anchor.isNull()) co_return;
    // The builder captures another copy of the event, so it does not depend on the coroutine's
    // parameters.
    const app::AppPanelContent content = [event](app::AppPanel&) -> QWidget* {
        return bondPreviewEventSheet(event);
    };
    QCoro::Task<std::optional<QVariant>> showing = app::AppSheet::showContent(
        app::AppSurfaceContext::of(anchor.data()), content, QStringLiteral("bond-preview-event-sheet"));
    // Waits until the showing ends; the value it may give back is not used.
    co_await showing;
}

}  // namespace quillory::library

#include "moc_library_bond_relationship_preview.cpp"
