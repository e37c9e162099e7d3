#pragma once
// The relationship preview of a work's bond graph: its first character lanes
// on the left, the bond events of the selected one on the right, and a sheet
// with an event's details. It only reads what it is given.

#include "core/json.h"
#include "data/database/tables.h"
#include "features/story/data/story_character_profile.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace quillory::library {

class DesignPreviewItemTile;
class DesignPreviewPanes;

class BondRelationshipPreview final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHeight = 232;
    static constexpr int kMaxLanes = 5;

    // Always gives a profile; the avatar shows its own fallback without a picture.
    using ProfileForLane = std::function<story::StoryCharacterProfile(const database::StoryGraphNode&)>;

    BondRelationshipPreview(std::vector<database::StoryGraphNode> lanes,
                            std::vector<database::StoryGraphNode> events, ProfileForLane profileForLane,
                            QString emptyMessage, QWidget* parent = nullptr);

    // New inputs; a selection no longer listed moves to the first lane.
    void setGraph(std::vector<database::StoryGraphNode> lanes, std::vector<database::StoryGraphNode> events);

    QStringList visibleLaneIds() const;
    // The lane shown as selected; empty when there is none.
    QString selectedLaneId() const;

    // The events whose "characterGraphNodeId" is the lane's id, by sort order.
    std::vector<database::StoryGraphNode> eventsForLane(const database::StoryGraphNode& lane) const;
    // "relationshipType", "currentState" and "relationshipSummary" where they
    // are texts that are not blank, joined by " · ".
    static QString relationshipPreview(const json::Json& payload);

private:
    std::vector<database::StoryGraphNode> visibleLanes() const;
    const database::StoryGraphNode* selectedLane() const;
    void rebuild();
    void selectLane(const QString& laneId);
    void showSelectedEvents();
    DesignPreviewItemTile* buildLaneRow(const database::StoryGraphNode& lane);
    QWidget* buildEventRow(const database::StoryGraphNode& event);
    static QCoro::Task<void> openEventDetailSheet(QPointer<QWidget> anchor, database::StoryGraphNode event);

    std::vector<database::StoryGraphNode> lanes_;
    std::vector<database::StoryGraphNode> events_;
    ProfileForLane profileForLane_;
    QString emptyMessage_;
    std::optional<QString> selectedLaneId_;
    QWidget* content_ = nullptr;
    DesignPreviewPanes* panes_ = nullptr;
    QList<DesignPreviewItemTile*> laneTiles_;
};

}  // namespace quillory::library
