#pragma once
// The design part of a work page below its hero: in the plot section the
// story outline, world and foreshadowing cards, in the characters section
// the key characters and the relationships. Everything follows the
// database's change streams; a missing design graph is created the first
// time its card is opened, never twice.

#include "data/database/tables.h"
#include "features/story/domain/nouvra_genre.h"
#include "features/story/data/story_character_profile.h"
#include "features/story/domain/story_design_graph_catalog.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace quillory::story {
class StoryWorkspaceRepository;
class RhythmTreeOutline;
}

namespace quillory::library {

struct LibraryWorkDesignInputs {
    std::shared_ptr<story::StoryWorkspaceRepository> repository;
    QString workId;
    NouvraDesignSurface designSurface = NouvraDesignSurface::Full;
    // The characters section; else the plot section.
    bool people = false;
    bool readOnly = false;
    std::function<void(const QString& graphId)> onOpenGraph;
    std::function<void()> onOpenCharacterLibrary;
    std::function<void()> onOpenForeshadowingBoard;
};

class LibraryWorkDesignSection : public QWidget {
    Q_OBJECT

public:
    explicit LibraryWorkDesignSection(LibraryWorkDesignInputs inputs, QWidget* parent = nullptr);
    ~LibraryWorkDesignSection() override;

    // How often the story outline preview was built from storage.
    int rhythmPreviewLoads() const;
    // The graph of the kind, from a fresh list or made now; none once the section is gone.
    QCoro::Task<std::optional<database::StoryGraph>> createDesignGraphForEntry(story::StoryDesignGraphKind kind);
    QCoro::Task<void> openOrCreateDesignGraph(story::StoryDesignGraphKind kind);

Q_SIGNALS:
    // A card's content was laid out anew (tests wait for it).
    void contentChanged();

private:
    struct State;
    void showGraphs();
    QWidget* buildPlotOverview(const std::vector<database::StoryGraph>& graphs, bool showWorld);
    QWidget* buildOutlineCard(const std::optional<database::StoryGraph>& graph);
    QWidget* buildWorldCard(const std::optional<database::StoryGraph>& graph);
    QWidget* buildForeshadowingCard();
    QWidget* buildPeopleOverview(const std::optional<database::StoryGraph>& bond);
    void showOutline(QWidget* body, const QString& graphId);
    void showWorld(QWidget* body);
    void showForeshadowing(QWidget* body);
    void showPeople(QWidget* holder, const std::optional<database::StoryGraph>& bond);
    QCoro::Task<void> loadRhythmPreview(QString graphId, QString signature);
    QCoro::Task<void> loadForeshadowing();
    QCoro::Task<void> loadPeople(std::optional<database::StoryGraph> bond);
    QWidget* moreButton(const QString& key, std::function<void()> action);

    std::unique_ptr<State> state_;
};

// The character behind a bond graph's character node: the work's profile it
// names, else one made from the node.
story::StoryCharacterProfile libraryBondNodeProfile(const database::StoryGraphNode& node, const QString& workId,
                                                    const std::vector<story::StoryCharacterProfile>& profiles);

}  // namespace quillory::library
