/*
 * Builds the design part of a work's page: either plot cards for outline, world and foreshadowing,
 * or an overview of characters and relationships, as the inputs choose. A live query on the work's
 * graphs drives showGraphs, which takes the first graph of each kind and rebuilds the overview
 * only when those picks change or the first list arrives. The build functions return at once with
 * a provisional body, and a stream update or a coroutine later swaps the loaded content into it.
 * They share one State object, whose guarded body pointers name the bodies of the current
 * overview. Coroutines check after waiting that the section still exists before they touch State
 * again.
 */
#include "features/library/presentation/library_work_design_section.h"

#include "core/json.h"
#include "core/uncaught_failure.h"
#include "data/database/live_query.h"
#include "features/library/presentation/library_bond_relationship_preview.h"
#include "features/library/presentation/library_design_entry_row.h"
#include "features/library/presentation/library_rhythm_outline_preview.h"
#include "features/library/presentation/library_work_badge.h"
#include "features/library/presentation/library_world_outline_preview.h"
#include "features/story/application/rhythm_tree_outline.h"
#include "features/story/data/foreshadowing_store.h"
#include "features/story/data/story_character_store.h"
#include "features/story/data/story_design_graph_seeds.h"
#include "features/story/data/story_graph_drafts.h"
#include "features/story/data/story_graph_store.h"
#include "features/story/data/story_repository.h"
#include "features/story/data/world_graph_store.h"
#include "features/story/data/story_workspace_repository.h"
#include "features/story/domain/foreshadowing_entry.h"
#include "features/story/domain/story_character_role_tier.h"
#include "features/story/presentation/rhythm_node_reader_sheet.h"
#include "features/story_bible/presentation/character_grid_list.h"
#include "features/story_bible/presentation/story_character_library_strings.h"
#include "features/story_bible/presentation/story_character_preview_sheet.h"
#include "l10n/app_localizations.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/controls/app_busy_indicator.h"
#include "shared/panels/shared_feature_section_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillory::library {
namespace {

using story::StoryDesignGraphKind;

// Passed to spawnReported with each coroutine started here, so they all carry the same tag.
const QString kDesignSectionTag = QStringLiteral("library-work-design");

// Asked afresh on each call, so a text takes the language in force when its widget is built and
// keeps it until that widget is rebuilt. Only the exact code zh counts as Chinese; any other
// language gets the English text.
bool designChinese() { return l10n::AppLocalizations::of().languageCode() == u"zh"; }

QString designText(const char* chinese, const char* english) {
    return designChinese() ? QString::fromUtf8(chinese) : QString::fromUtf8(english);
}

// StoryGraph stores its kind as text, so this is the form to compare with.
QString graphKindText(StoryDesignGraphKind kind) { return story::storyDesignGraphKindText(kind); }

// List order decides: if a work has two graphs of one kind, the later one is ignored. The result
// is a copy, so it stays valid after the list is replaced.
std::optional<database::StoryGraph> firstGraphOfKind(const std::vector<database::StoryGraph>& graphs,
                                                     const QString& kind) {
    for (const database::StoryGraph& graph : graphs) {
        if (graph.kind == kind) return graph;
    }
    return std::nullopt;
}

// The label has no parent yet; the layout it is added to must give it one. A non-empty key becomes
// the object name by which the widget can be found.
QLabel* designLabel(const QString& text, bool muted = false, const QString& key = {}) {
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    if (!key.isEmpty()) label->setObjectName(key);
    if (muted) {
        label->setStyleSheet(QStringLiteral("color: %1;").arg(
            appearance::colorName(cards::cardTheme().scheme().onSurfaceVariant)));
    }
    return label;
}

// A centred turning arc of the given row height.
QWidget* designProgressRow(int height) {
    auto* row = new QWidget;
    row->setFixedHeight(height);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    layout->addWidget(new controls::AppBusyIndicator(20, row));
    layout->addStretch();
    return row;
}

// Serves both as a blank placeholder while data is awaited and as spacing between blocks.
QWidget* designGap(int height) {
    auto* gap = new QWidget;
    gap->setFixedHeight(height);
    return gap;
}

// Leaves the body holding exactly one widget, whatever it held before. The body must already have
// a layout, as those from designBody do, because the layout is used without a check.
void replaceDesignBody(QWidget* body, QWidget* content) {
    QLayout* layout = body->layout();
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* old = item->widget()) {
            old->hide();
            // Deletion waits for the event loop, so code still running inside the old widget can
            // finish. It is hidden first because it would otherwise stay visible next to the new
            // content until then.
            old->deleteLater();
        }
        // takeAt hands over the layout item, and deleting that item does not delete the widget it
        // wraps, hence the two separate deletions.
        delete item;
    }
    layout->addWidget(content);
}

// The lasting slot inside a card: the card keeps this widget while replaceDesignBody changes what
// is in it. It adds no margins, so the card alone sets the spacing.
QWidget* designBody() {
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return body;
}

QString rhythmPreviewLabel(const story::RhythmTreeOutlineNode& node) {
    const QString label = node.chapterRangeLabel();
    return designChinese() ? QStringLiteral("第 ") + label + QStringLiteral(" 章") : QStringLiteral("Ch. ") + label;
}

// Carries over two levels only: the root's children become stages and their children become beats,
// while the root itself and anything deeper is left out. A root with two stages holding three
// beats and none gives two entries, the second with an empty beat list.
QList<RhythmOutlinePreviewStage> rhythmPreviewStages(const story::RhythmTreeOutline& outline) {
    QList<RhythmOutlinePreviewStage> stages;
    for (const story::RhythmTreeOutlineNode& stage : outline.root().children) {
        RhythmOutlinePreviewStage preview{stage.id(), stage.title, rhythmPreviewLabel(stage), {}};
        for (const story::RhythmTreeOutlineNode& beat : stage.children) {
            preview.beats.append({beat.id(), beat.title, rhythmPreviewLabel(beat)});
        }
        stages.append(preview);
    }
    return stages;
}

// Parsing runs with exceptions off, so broken text gives a discarded value instead of throwing.
// That value, like an array or a bare number, is turned into an empty object, so callers can look
// up keys without checking the type first.
json::Json designNodePayload(const QString& text) {
    const json::Json parsed = json::Json::parse(text.toStdString(), nullptr, false);
    return parsed.is_object() ? parsed : json::Json::object();
}

// A missing key, a value that is not a string and a string of blanks all come back empty, so
// callers need only test isEmpty.
QString designPayloadText(const json::Json& payload, const char* key) {
    const auto found = payload.find(key);
    return found != payload.end() && found->is_string() ? json::toQString(found->get<std::string>()).trimmed() : QString();
}

}  // namespace

// Finds the character a relationship node stands for. A node that names a listed profile gets that
// profile; any other node gets a makeshift one filled from its payload, so each lane has something
// to show.
story::StoryCharacterProfile libraryBondNodeProfile(const database::StoryGraphNode& node, const QString& workId,
                                                    const std::vector<story::StoryCharacterProfile>& profiles) {
    const json::Json payload = designNodePayload(node.payloadJson);
    const QString blockId = designPayloadText(payload, "characterBlockId");
    if (!blockId.isEmpty()) {
        for (const story::StoryCharacterProfile& profile : profiles) {
            // The listed profile wins as a whole: name, tier and avatar in the node's payload are
            // then ignored, even where they differ.
            if (profile.characterBlockId == blockId) return profile;
        }
    }
    story::StoryCharacterProfile made;
    // The id is tried in order: the payload's characterBlockId, the node's own block id, then the
    // node id.
    made.characterBlockId = !blockId.isEmpty() ? blockId : node.blockId.value_or(node.id);
    // value_or only covers an absent block id. One that is present but empty passes through it and
    // is caught here.
    if (made.characterBlockId.isEmpty()) made.characterBlockId = node.id;
    made.workId = workId;
    const QString name = designPayloadText(payload, "characterName");
    made.name = name.isEmpty() ? node.label : name;
    const auto tier = payload.find("roleTier");
    // A tier that is missing or not a string is passed on as no value, which leaves the choice of
    // default to the conversion.
    made.roleTier = story::storyCharacterRoleTierFromStorageValue(
        tier != payload.end() && tier->is_string() ? std::optional<QString>(json::toQString(tier->get<std::string>()))
                                                   : std::nullopt);
    const QString avatar = designPayloadText(payload, "avatarUri");
    if (!avatar.isEmpty()) made.avatarUri = avatar;
    const auto mentions = payload.find("mentionCount");
    // Read as a double and cut to a whole number, so 3.0 gives 3 and 3.7 also gives 3. A missing
    // or non-numeric count gives 0.
    made.mentionCount = mentions != payload.end() && mentions->is_number() ? qint64(mentions->get<double>()) : 0;
    // Tells a profile made up from a node apart from one found in the list.
    made.sourceType = QStringLiteral("graph");
    return made;
}

// Everything the section changes while it lives. The live queries are owned here, so resetting one
// also ends its connections. The bodies belong to the widget tree and can be deleted with an old
// overview, which is why they are held as QPointer.
struct LibraryWorkDesignSection::State {
    LibraryWorkDesignInputs inputs;
    QVBoxLayout* column = nullptr;
    // The root of the current overview. It is null until the first showGraphs, and that null
    // forces the first build.
    QWidget* shown = nullptr;
    std::unique_ptr<database::LiveQuery<std::vector<database::StoryGraph>>> graphs;
    // The last list received, empty until the first one arrives. Besides the overview,
    // openOrCreateDesignGraph reads it on a click.
    std::vector<database::StoryGraph> graphList;
    // What the overview was last built for: the graph ids of each kind.
    QStringList builtFor;
    // The outline card's streams and its preview cache by signature.
    std::unique_ptr<database::LiveQuery<std::vector<database::StoryGraphNode>>> rhythmNodes;
    std::unique_ptr<database::LiveQuery<std::vector<database::StoryBlock>>> rhythmBlocks;
    QPointer<QWidget> outlineBody;
    // Names the node and block state that the cached outline, or the load now running, belongs to.
    // It must be set before a load starts, since the load compares its own copy with it at the
    // end.
    QString rhythmSignature;
    // Shared because the click handler of a preview on screen keeps its own reference, so the
    // outline survives being replaced here.
    std::shared_ptr<const story::RhythmTreeOutline> rhythmOutline;
    // Keeps showOutline from starting a second load when a stream reports again with nothing
    // changed.
    bool rhythmLoading = false;
    // Counts loads started, including those whose result is later dropped.
    int rhythmLoads = 0;
    std::unique_ptr<database::LiveQuery<std::vector<database::StoryGraphNode>>> worldNodes;
    QPointer<QWidget> worldBody;
    QPointer<QWidget> foreshadowingBody;
    // No value means not loaded yet; an empty vector means loaded with nothing found.
    // showForeshadowing draws nothing for the first and a hint for the second.
    std::optional<std::vector<story::ForeshadowingEntry>> foreshadowings;
    // Set once and never cleared, so the list is read a single time in the section's life.
    bool foreshadowingStarted = false;
    QPointer<QWidget> peopleBody;
};

LibraryWorkDesignSection::LibraryWorkDesignSection(LibraryWorkDesignInputs inputs, QWidget* parent)
    : QWidget(parent), state_(std::make_unique<State>()) {
    State& s = *state_;
    s.inputs = std::move(inputs);
    setObjectName(QStringLiteral("work-design-section"));
    s.column = new QVBoxLayout(this);
    s.column->setContentsMargins(0, 0, 0, 0);
    // The section then stays empty, with no query made. showGraphs uses the query without a check,
    // so it must not be reached on this path.
    if (s.inputs.designSurface == NouvraDesignSurface::None || !s.inputs.repository) return;
    s.graphs = s.inputs.repository->storyRepository()->graphs().watchGraphs(s.inputs.workId);
    // An update that carries no value keeps the previous list, and showGraphs still runs.
    const auto take = [this] {
        State& state = *state_;
        if (const auto& value = state.graphs->value()) state.graphList = *value;
        showGraphs();
    };
    connect(s.graphs.get(), &database::LiveQueryBase::updated, this, take);
    // Until the first list the overviews show their forms without graphs.
    if (s.graphs->completedRuns() > 0) {
        // A run completed before the connect above sent its signal to nobody here, so its result
        // is taken directly.
        take();
    } else {
        showGraphs();
    }
}

// Defined here, where State is a complete type, because the unique_ptr that holds it needs that to
// delete it.
LibraryWorkDesignSection::~LibraryWorkDesignSection() = default;

int LibraryWorkDesignSection::rhythmPreviewLoads() const { return state_->rhythmLoads; }

// Runs on each graph list update and once from the constructor. The comparison below makes
// repeated calls cheap, and it keeps running loads and streams from being restarted without need.
void LibraryWorkDesignSection::showGraphs() {
    State& s = *state_;
    const auto rhythm = firstGraphOfKind(s.graphList, graphKindText(StoryDesignGraphKind::rhythm));
    const auto world = firstGraphOfKind(s.graphList, graphKindText(StoryDesignGraphKind::world));
    const auto bond = firstGraphOfKind(s.graphList, graphKindText(StoryDesignGraphKind::bond));
    // One id per kind, empty where there is none, then 1 or 0 for whether the query has completed
    // a run. With only a rhythm graph r1 loaded the key is r1, empty, empty, 1. The last entry
    // makes the first list cause a rebuild even if it holds no graphs.
    const QStringList builtFor{rhythm ? rhythm->id : QString(), world ? world->id : QString(),
                               bond ? bond->id : QString(), QString::number(s.graphs->completedRuns() > 0)};
    // Other graphs changing leave the cards and their streams alone.
    if (s.shown != nullptr && builtFor == s.builtFor) return;
    s.builtFor = builtFor;
    QWidget* overview = s.inputs.people ? buildPeopleOverview(bond)
                                        : buildPlotOverview(s.graphList,
                                                            s.inputs.designSurface != NouvraDesignSurface::RhythmOnly);
    if (s.shown != nullptr) {
        // By now State's body pointers name the new overview, so deleting the old one later cannot
        // clear a pointer still in use.
        s.shown->hide();
        s.shown->deleteLater();
    }
    s.shown = overview;
    s.column->addWidget(overview);
    Q_EMIT contentChanged();
}

// The caller must place the button in a layout, which then owns it. The action runs on each click,
// and an empty one leaves a button that does nothing.
QWidget* LibraryWorkDesignSection::moreButton(const QString& key, std::function<void()> action) {
    auto* button = new QPushButton(l10n::textOf(QStringLiteral("commonMore")));
    button->setObjectName(key);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 4px 8px; }")
                              .arg(appearance::colorName(cards::cardTheme().scheme().primary)));
    connect(button, &QPushButton::clicked, this, [action = std::move(action)] {
        if (action) action();
    });
    return button;
}

QWidget* LibraryWorkDesignSection::buildPlotOverview(const std::vector<database::StoryGraph>& graphs, bool showWorld) {
    auto* overview = new QWidget;
    overview->setObjectName(QStringLiteral("work-plot-overview"));
    auto* column = new QVBoxLayout(overview);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(buildOutlineCard(firstGraphOfKind(graphs, graphKindText(StoryDesignGraphKind::rhythm))));
    // Without the world card its node stream is not created either, and worldBody is left as it
    // was.
    if (showWorld) column->addWidget(buildWorldCard(firstGraphOfKind(graphs, graphKindText(StoryDesignGraphKind::world))));
    column->addWidget(buildForeshadowingCard());
    return overview;
}

// Without a graph the card gets a fixed text and no streams. With one it shows a progress row, and
// showOutline does the rest when node and block data arrive.
QWidget* LibraryWorkDesignSection::buildOutlineCard(const std::optional<database::StoryGraph>& graph) {
    State& s = *state_;
    // The streams of an earlier graph go first; otherwise one of their updates could draw into the
    // new card.
    s.rhythmNodes.reset();
    s.rhythmBlocks.reset();
    QWidget* body = designBody();
    // Must be set before any update fires, since showOutline gets its body from State and does
    // nothing while that is null.
    s.outlineBody = body;
    QWidget* more = moreButton(QStringLiteral("work-outline-more"), [this] {
        spawnReported(openOrCreateDesignGraph(StoryDesignGraphKind::rhythm), kDesignSectionTag);
    });
    auto* card = new panels::SharedFeatureSectionCard(l10n::textOf(QStringLiteral("creativeOutline")), more, {body});
    card->setObjectName(QStringLiteral("work-outline-card"));
    if (!graph) {
        replaceDesignBody(body, designLabel(designText("尚未创建故事大纲", "No story outline yet"), true));
        return card;
    }
    replaceDesignBody(body, designProgressRow(56));
    story::StoryGraphStore& graphs = s.inputs.repository->storyRepository()->graphs();
    s.rhythmNodes = graphs.watchGraphNodes(graph->id);
    s.rhythmBlocks = graphs.watchGraphBlocks(graph->id);
    const QString graphId = graph->id;
    // Looks up the body when it fires rather than now. Once the card is deleted the guarded
    // pointer is null and the call has no effect.
    const auto update = [this, graphId] { showOutline(state_->outlineBody, graphId); };
    connect(s.rhythmNodes.get(), &database::LiveQueryBase::updated, this, update);
    connect(s.rhythmBlocks.get(), &database::LiveQueryBase::updated, this, update);
    // A run already completed will not signal again, so the update is called here. It is queued so
    // that it runs after this function has returned and the card has been placed in the overview.
    if (s.rhythmNodes->completedRuns() > 0) QMetaObject::invokeMethod(this, update, Qt::QueuedConnection);
    return card;
}

// Called by both streams and again when a load ends. It waits for both, compares signatures, then
// either starts a load or draws the cached outline.
void LibraryWorkDesignSection::showOutline(QWidget* body, const QString& graphId) {
    State& s = *state_;
    if (body == nullptr || !s.rhythmNodes || !s.rhythmNodes->value()) return;
    if (!s.rhythmBlocks || !s.rhythmBlocks->value()) {
        // Nodes came first. The gap stands in until the block stream's own update calls this
        // function again.
        replaceDesignBody(body, designGap(24));
        return;
    }
    // Nodes by id, label and order, and blocks by revision: the outline is rebuilt only when these change.
    QStringList nodes;
    for (const database::StoryGraphNode& node : *s.rhythmNodes->value()) {
        nodes << node.id + u':' + node.label + u':' + QString::number(node.sortOrder);
    }
    QStringList blocks;
    for (const database::StoryBlock& block : *s.rhythmBlocks->value()) {
        blocks << block.id + u':' + QString::number(block.revision);
    }
    // For example, node n1 labelled Act with order 0 and block b1 at revision 2 give
    // n1:Act:0|b1:2. Editing the block to revision 3 changes the text and so triggers a reload.
    const QString signature = nodes.join(u',') + u'|' + blocks.join(u',');
    // The second condition covers an unchanged signature with neither an outline nor a load under
    // way. If a load is running for this signature, control falls to the next check and returns,
    // leaving the progress row.
    if (signature != s.rhythmSignature || (!s.rhythmOutline && !s.rhythmLoading)) {
        s.rhythmSignature = signature;
        s.rhythmOutline.reset();
        replaceDesignBody(body, designProgressRow(56));
        spawnReported(loadRhythmPreview(graphId, signature), kDesignSectionTag);
        // Nothing is drawn on this pass; loadRhythmPreview calls back here once the outline is
        // ready.
        return;
    }
    if (!s.rhythmOutline) return;
    const QList<RhythmOutlinePreviewStage> stages = rhythmPreviewStages(*s.rhythmOutline);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    const qsizetype count = s.rhythmOutline->root().children.size();
    column->addWidget(designLabel(designChinese() ? QStringLiteral("已整理 %1 个大节奏").arg(count)
                                                  : QStringLiteral("%1 story stages").arg(count),
                                  true, QStringLiteral("work-outline-stage-count")));
    // A node opens the plain reader, over the outline the preview was built from.
    const std::shared_ptr<const story::RhythmTreeOutline> outline = s.rhythmOutline;
    column->addWidget(new RhythmOutlinePreview(stages, designText("尚未创建故事大纲", "No story outline yet"),
                                               [this, outline](const QString& nodeId) {
                                                   // Looked up in the captured outline, so an id from
                                                   // this preview is matched against the data it was
                                                   // drawn from, even if State holds a newer outline by
                                                   // now.
                                                   const story::RhythmTreeOutlineNode* node = outline->node(nodeId);
                                                   if (node == nullptr) return;
                                                   spawnReported(story::showRhythmNodeReaderSheet(
                                                                     this, story::RhythmNodeReaderInputs::plainReader(
                                                                               *outline, *node)),
                                                                 kDesignSectionTag);
                                               }));
    replaceDesignBody(body, content);
    // Sent after the swap, so a listener finds the new content already in place.
    Q_EMIT contentChanged();
}

// Reads the graph bundle, its blocks, the work and the chapters one after another, then builds the
// outline from them. The parameters are taken by value because the caller's strings may be gone
// before the first wait ends.
QCoro::Task<void> LibraryWorkDesignSection::loadRhythmPreview(QString graphId, QString signature) {
    QPointer<LibraryWorkDesignSection> self(this);
    state_->rhythmLoading = true;
    ++state_->rhythmLoads;
    // Held here: the section may go while the load runs.
    const std::shared_ptr<story::StoryWorkspaceRepository> repository = state_->inputs.repository;
    const QString workId = state_->inputs.workId;
    // This reference stays valid through the waits because the shared pointer above lives in the
    // coroutine frame.
    story::StoryRepository& stories = *repository->storyRepository();
    // A failed load leaves the progress row in place.
    QCoro::Task<story::StoryGraphBundle> bundling = stories.graphs().getGraphBundle(graphId);
    const story::StoryGraphBundle bundle = co_await bundling;
    // Each wait can return control to the event loop, where the section may be deleted. The check
    // has to follow every one of them, before state_ is next read.
    if (self.isNull()) co_return;
    QCoro::Task<std::vector<database::StoryBlock>> listing = stories.graphs().listGraphBlocks(graphId);
    const std::vector<database::StoryBlock> blocks = co_await listing;
    if (self.isNull()) co_return;
    QCoro::Task<database::StoryWork> reading = stories.getWorkOrThrow(workId);
    const database::StoryWork work = co_await reading;
    if (self.isNull()) co_return;
    // Ranges read in display numbers, as on every other screen.
    QCoro::Task<std::vector<database::StoryChapter>> chaptering = stories.listChapters(workId);
    const std::vector<database::StoryChapter> chapters = co_await chaptering;
    if (self.isNull()) co_return;
    QList<story::ChapterNumberingRow> rows;
    rows.reserve(qsizetype(chapters.size()));
    for (const database::StoryChapter& chapter : chapters) rows.append({chapter.id, int(chapter.sortOrder), chapter.kind});
    auto numbering = std::make_shared<const story::ChapterNumbering>(story::ChapterNumbering::fromRows(rows));
    State& now = *state_;
    now.rhythmLoading = false;
    // A different signature means the nodes or blocks changed during the load and showOutline has
    // already started another one. If a load for A ends after B was requested, A's result is
    // dropped here.
    if (signature != now.rhythmSignature) co_return;
    now.rhythmOutline = std::make_shared<const story::RhythmTreeOutline>(
        story::RhythmTreeOutline::fromData(blocks, bundle, work, std::move(numbering)));
    // Computes the signature again from the current streams. If it still matches, the outline just
    // stored is drawn; if not, a new load begins.
    showOutline(now.outlineBody, graphId);
}

// Unlike the outline card, the form without a graph offers a button that creates one. Both buttons
// lead to the same call, which opens a graph that already exists instead of adding another.
QWidget* LibraryWorkDesignSection::buildWorldCard(const std::optional<database::StoryGraph>& graph) {
    State& s = *state_;
    s.worldNodes.reset();
    QWidget* body = designBody();
    s.worldBody = body;
    QWidget* more = moreButton(QStringLiteral("work-world-more"), [this] {
        spawnReported(openOrCreateDesignGraph(StoryDesignGraphKind::world), kDesignSectionTag);
    });
    auto* card = new panels::SharedFeatureSectionCard(l10n::textOf(QStringLiteral("creativeWorld")), more, {body});
    card->setObjectName(QStringLiteral("work-world-card"));
    if (!graph) {
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(8);
        column->addWidget(designLabel(designText("尚未创建世界观", "No world settings yet"), true));
        column->addWidget(designLabel(designText("在世界设定里新增地域后，即可在地域下添加组织与门派。",
                                                 "Create a region in world settings, then add factions under it."),
                                      true));
        auto* create = new QPushButton(QStringLiteral("+  ") + designText("去世界设定添加", "Open world settings"));
        create->setObjectName(QStringLiteral("work-world-create-entry"));
        // Once the graph list carries the new graph, its id changes the key in showGraphs and this
        // card is rebuilt with a node stream.
        connect(create, &QPushButton::clicked, this, [this] {
            spawnReported(openOrCreateDesignGraph(StoryDesignGraphKind::world), kDesignSectionTag);
        });
        auto* row = new QHBoxLayout;
        row->addWidget(create);
        row->addStretch();
        column->addLayout(row);
        replaceDesignBody(body, content);
        return card;
    }
    replaceDesignBody(body, designProgressRow(56));
    s.worldNodes = s.inputs.repository->storyRepository()->graphs().watchGraphNodes(graph->id);
    const auto update = [this] { showWorld(state_->worldBody); };
    connect(s.worldNodes.get(), &database::LiveQueryBase::updated, this, update);
    // Queued for the same reason as in buildOutlineCard: the card must be in place before its body
    // is redrawn.
    if (s.worldNodes->completedRuns() > 0) QMetaObject::invokeMethod(this, update, Qt::QueuedConnection);
    return card;
}

// Draws straight from the node rows, with no further load and no signature, so each stream update
// rebuilds the content.
void LibraryWorkDesignSection::showWorld(QWidget* body) {
    State& s = *state_;
    if (body == nullptr || !s.worldNodes || !s.worldNodes->value()) return;
    const std::vector<database::StoryGraphNode>& nodes = *s.worldNodes->value();
    const qsizetype count = static_cast<qsizetype>(nodes.size());
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // English needs the plural chosen: 1 gives "1 world entry", while 0 and 3 give "0 world
    // entries" and "3 world entries". The Chinese text has one form.
    column->addWidget(designLabel(designChinese() ? QStringLiteral("已有 %1 个世界设定节点").arg(count)
                                                  : QStringLiteral("%1 world %2").arg(count).arg(
                                                        count == 1 ? QStringLiteral("entry") : QStringLiteral("entries")),
                                  true, QStringLiteral("work-world-count")));
    column->addWidget(new WorldOutlinePreview(nodes, designText("暂无世界规则", "No world rules yet")));
    column->addWidget(designLabel(designText("组织与门派在「世界设定 → 地域」下新增。",
                                             "Add factions from world settings → regions."),
                                  true));
    replaceDesignBody(body, content);
    Q_EMIT contentChanged();
}

// The card can be rebuilt many times when graphs change, but only its first build starts a load.
// Later builds draw from the list already in State.
QWidget* LibraryWorkDesignSection::buildForeshadowingCard() {
    State& s = *state_;
    QWidget* body = designBody();
    s.foreshadowingBody = body;
    QWidget* more = moreButton(QStringLiteral("work-foreshadowing-more"), [this] {
        if (state_->inputs.onOpenForeshadowingBoard) state_->inputs.onOpenForeshadowingBoard();
    });
    auto* card = new panels::SharedFeatureSectionCard(l10n::textOf(QStringLiteral("foreshadowingTitle")), more, {body});
    card->setObjectName(QStringLiteral("work-foreshadowing-card"));
    replaceDesignBody(body, designGap(24));
    if (!s.foreshadowingStarted) {
        // Set before the load starts, so a rebuild during the wait does not launch a second one.
        // That rebuild finds no list yet and keeps its gap until the running load ends.
        s.foreshadowingStarted = true;
        spawnReported(loadForeshadowing(), kDesignSectionTag);
    } else {
        showForeshadowing(body);
    }
    return card;
}

QCoro::Task<void> LibraryWorkDesignSection::loadForeshadowing() {
    QPointer<LibraryWorkDesignSection> self(this);
    const std::shared_ptr<story::StoryWorkspaceRepository> repository = state_->inputs.repository;
    // The annotation import needs the reader's annotation store, which is not built yet.
    QCoro::Task<std::vector<story::ForeshadowingEntry>> listing =
        repository->storyRepository()->foreshadowings().listForeshadowingEntries(state_->inputs.workId);
    std::vector<story::ForeshadowingEntry> entries = co_await listing;
    if (self.isNull()) co_return;
    state_->foreshadowings = std::move(entries);
    // The body is read after the wait, so the entries go into whichever card is current, not the
    // one that started the load.
    showForeshadowing(state_->foreshadowingBody);
}

// Does nothing until the list is loaded. After that it shows a hint for an empty list, or a line
// of counts followed by up to three titles.
void LibraryWorkDesignSection::showForeshadowing(QWidget* body) {
    State& s = *state_;
    if (body == nullptr || !s.foreshadowings) return;
    const std::vector<story::ForeshadowingEntry>& entries = *s.foreshadowings;
    if (entries.empty()) {
        replaceDesignBody(body, designLabel(l10n::textOf(QStringLiteral("foreshadowingEmptyHint")), true));
        Q_EMIT contentChanged();
        return;
    }
    int planted = 0;
    int paidOff = 0;
    int abandoned = 0;
    QStringList titles;
    for (const story::ForeshadowingEntry& entry : entries) {
        if (entry.status == story::ForeshadowingStatus::Planted) {
            ++planted;
            // Titles stop at three but the count goes on: five planted entries give an unresolved
            // count of 5 and the first three titles in list order.
            if (titles.size() < 3) titles << entry.title;
        } else if (entry.status == story::ForeshadowingStatus::PaidOff) {
            ++paidOff;
        } else if (entry.status == story::ForeshadowingStatus::Abandoned) {
            ++abandoned;
        }
    }
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(designLabel(l10n::textOf(QStringLiteral("foreshadowingStatsLine"),
                                               {{QStringLiteral("unresolved"), QString::number(planted)},
                                                {QStringLiteral("paidOff"), QString::number(paidOff)},
                                                {QStringLiteral("abandoned"), QString::number(abandoned)}}),
                                  true, QStringLiteral("work-foreshadowing-stats")));
    // Reached when entries exist but none is planted, for instance two paid off and one abandoned.
    // One fixed line then takes the place of the titles.
    if (titles.isEmpty()) {
        column->addWidget(designLabel(l10n::textOf(QStringLiteral("foreshadowingFilterAll")), false,
                                      QStringLiteral("work-foreshadowing-all")));
    }
    // as_const keeps the loop from detaching, and so copying, the shared list.
    for (const QString& title : std::as_const(titles)) {
        auto* line = new QWidget;
        line->setObjectName(QStringLiteral("work-foreshadowing-title"));
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        auto* icon = new QLabel(line);
        icon->setPixmap(
            appearance::AppIcon::icon(appearance::AppIconRole::book, cards::cardTheme().scheme().primary, 16)
                .pixmap(16, 16));
        row->addWidget(icon);
        auto* text = new QLabel(line);
        // Titles are free text; without this a QLabel could take one that looks like markup for
        // rich text.
        text->setTextFormat(Qt::PlainText);
        // Cut to 420 pixels by the label's font as it is now. The width is fixed, so a later
        // resize does not bring more of the title back; the tooltip holds all of it.
        text->setText(text->fontMetrics().elidedText(title, Qt::ElideRight, 420));
        text->setToolTip(title);
        row->addWidget(text, 1);
        column->addWidget(line);
    }
    replaceDesignBody(body, content);
    Q_EMIT contentChanged();
}

// Here the body itself is the overview, with no card around it. Each build starts a fresh load, so
// characters are read again whenever the graph picks change.
QWidget* LibraryWorkDesignSection::buildPeopleOverview(const std::optional<database::StoryGraph>& bond) {
    State& s = *state_;
    QWidget* body = designBody();
    body->setObjectName(QStringLiteral("work-people-overview"));
    // Must come before loadPeople is called, because that coroutine takes its body from State
    // before its first wait.
    s.peopleBody = body;
    replaceDesignBody(body, designGap(24));
    spawnReported(loadPeople(bond), kDesignSectionTag);
    return body;
}

// Loads the profiles and, where there is a relationship graph, its bundle, then builds both blocks
// in one go. The graph is taken by value so that its id outlasts the caller during the first wait.
QCoro::Task<void> LibraryWorkDesignSection::loadPeople(std::optional<database::StoryGraph> bond) {
    QPointer<LibraryWorkDesignSection> self(this);
    const std::shared_ptr<story::StoryWorkspaceRepository> repository = state_->inputs.repository;
    // Bound to the body this load was started for. If the overview is rebuilt meanwhile, the new
    // one has its own load and this one does not write into it.
    QPointer<QWidget> body = state_->peopleBody;
    QCoro::Task<std::vector<story::StoryCharacterProfile>> listing =
        repository->storyRepository()->characters().listCharacterProfiles(state_->inputs.workId);
    const std::vector<story::StoryCharacterProfile> profiles = co_await listing;
    if (self.isNull()) co_return;
    std::optional<story::StoryGraphBundle> bundle;
    if (bond) {
        QCoro::Task<story::StoryGraphBundle> bundling = repository->storyRepository()->graphs().getGraphBundle(bond->id);
        bundle = co_await bundling;
    }
    // Both checks matter: the section may live on while its old overview, and this body with it,
    // has been deleted.
    if (self.isNull() || body.isNull()) co_return;
    const State& s = *state_;
    const story_bible::StoryCharacterLibraryStrings strings = story_bible::StoryCharacterLibraryStrings::of();
    const bool chinese = strings.isChinese;
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Makes a title row with a button. A non-empty meta text adds a muted label named after the
    // button's key, such as work-characters-more-meta.
    const auto heading = [this](const QString& title, const QString& meta, const QString& moreKey,
                                std::function<void()> action) {
        auto* row = new QWidget;
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 12);
        auto* label = new QLabel(title);
        label->setStyleSheet(QStringLiteral("font-weight: 600;"));
        layout->addWidget(label, 1);
        if (!meta.isEmpty()) layout->addWidget(designLabel(meta, true, moreKey + QStringLiteral("-meta")));
        layout->addWidget(moreButton(moreKey, std::move(action)));
        return row;
    };

    // Counts the profiles of all tiers, not just those shown below. With none, the label is left
    // out instead of reading 0.
    const QString allCount = profiles.empty() ? QString() : QString::number(profiles.size());
    column->addWidget(heading(strings.heading(), allCount,
                              QStringLiteral("work-characters-more"), [this] {
                                  if (state_->inputs.onOpenCharacterLibrary) state_->inputs.onOpenCharacterLibrary();
                              }));
    // Only these two tiers get a card, in this order. Characters of other tiers show up here
    // solely in the count above.
    const std::pair<story::StoryCharacterRoleTier, QString> tiers[] = {
        {story::StoryCharacterRoleTier::lead, strings.leadLabel()},
        {story::StoryCharacterRoleTier::secondaryLead, strings.secondaryLeadLabel()}};
    bool anyKey = false;
    auto* tierColumn = new QVBoxLayout;
    tierColumn->setSpacing(16);
    for (const auto& [tier, label] : tiers) {
        std::vector<story::StoryCharacterProfile> members;
        for (const story::StoryCharacterProfile& profile : profiles) {
            if (profile.roleTier == tier) members.push_back(profile);
        }
        if (members.empty()) continue;
        anyKey = true;
        // Taken before the list is cut to four, so with seven leads the badge gets 7 while the
        // grid shows 4.
        const qsizetype total = static_cast<qsizetype>(members.size());
        if (members.size() > 4) members.resize(4);
        auto* grid = new story_bible::CharacterGridList(members, 52, [this](const story::StoryCharacterProfile& profile) {
            spawnReported(story_bible::showStoryCharacterPreviewSheet(this, profile, false), kDesignSectionTag);
        });
        grid->setObjectName(QStringLiteral("work-tier-grid-") + story::storyCharacterRoleTierStorageValue(tier));
        auto* badge = new LibraryWorkBadge(story_bible::StoryCharacterLibraryStrings::sectionCount(label, total), false);
        badge->setObjectName(QStringLiteral("work-tier-badge-") + story::storyCharacterRoleTierStorageValue(tier));
        auto* card = new panels::SharedFeatureSectionCard(label, badge, {grid});
        card->setObjectName(QStringLiteral("work-tier-card-") + story::storyCharacterRoleTierStorageValue(tier));
        tierColumn->addWidget(card);
    }
    if (anyKey) {
        column->addLayout(tierColumn);
    } else {
        // Still without a parent, since it was never added to column, so nothing else would free
        // it.
        delete tierColumn;
        // Shown when neither tier has a member, which can be so even if the work has characters of
        // other tiers.
        column->addWidget(new LibraryDesignEntryRow(
            QStringLiteral("work-character-library-entry"), appearance::AppIconRole::person,
            l10n::textOf(QStringLiteral("libraryCharacterManageEntry")),
            designText("统一管理正式角色，后续会被故事大纲、人物关系和编辑器共同引用。",
                       "Manage formal characters used by the story outline, relationships, and editor."),
            true, [this] {
                if (state_->inputs.onOpenCharacterLibrary) state_->inputs.onOpenCharacterLibrary();
            }));
    }
    column->addWidget(designGap(24));

    const QString relationship = l10n::textOf(QStringLiteral("creativeRelationship"));
    const auto openBond = [this] { spawnReported(openOrCreateDesignGraph(StoryDesignGraphKind::bond), kDesignSectionTag); };
    if (!bundle) {
        column->addWidget(heading(relationship, QString(), QStringLiteral("work-relationship-more"), openBond));
        // For a read-only work the row is disabled and also gets an empty action.
        const bool enabled = !s.inputs.readOnly;
        column->addWidget(new LibraryDesignEntryRow(
            QStringLiteral("design-graph-entry-") + graphKindText(StoryDesignGraphKind::bond),
            appearance::AppIconRole::openBook, l10n::textOf(QStringLiteral("libraryRelationshipManageEntry")),
            l10n::textOf(QStringLiteral("bondMvp.relationshipIntro")), enabled,
            enabled ? std::function<void()>(openBond) : std::function<void()>()));
    } else {
        std::vector<database::StoryGraphNode> events;
        // Ids of the character nodes that events refer to. The set must be complete before lanes
        // are chosen, because a character may come before its events in the node list; hence two
        // passes over the nodes.
        QSet<QString> named;
        for (const database::StoryGraphNode& node : bundle->nodes) {
            if (node.nodeType != u"bond_event") continue;
            events.push_back(node);
            const json::Json payload = designNodePayload(node.payloadJson);
            const auto character = payload.find("characterGraphNodeId");
            if (character != payload.end()) {
                // An id stored as something other than a string is compared by its JSON text, so
                // the number 42 matches a node whose id is "42".
                named.insert(character->is_string() ? json::toQString(character->get<std::string>())
                                                    : json::toQString(character->dump()));
            }
        }
        std::vector<database::StoryGraphNode> lanes;
        for (const database::StoryGraphNode& node : bundle->nodes) {
            if (node.nodeType != u"bond_character") continue;
            // A character gets a lane if it has a relationship type or if an event names it. One
            // with a blank type and no events is left out.
            if (!designPayloadText(designNodePayload(node.payloadJson), "relationshipType").isEmpty() ||
                named.contains(node.id)) {
                lanes.push_back(node);
            }
        }
        // Lanes with equal sortOrder keep their order from the bundle, so they do not swap places
        // between rebuilds.
        std::stable_sort(lanes.begin(), lanes.end(), [](const auto& a, const auto& b) { return a.sortOrder < b.sortOrder; });
        const QString meta = chinese ? QStringLiteral("%1 事件").arg(events.size()) : QStringLiteral("%1 events").arg(events.size());
        // Copied out because the bundle ends with this coroutine, long before a click. As the
        // graph is known to exist, the button opens it directly instead of going through
        // openOrCreateDesignGraph.
        const QString bondId = bundle->graph.id;
        column->addWidget(heading(relationship, meta, QStringLiteral("work-relationship-more"), [this, bondId] {
            if (state_->inputs.onOpenGraph) state_->inputs.onOpenGraph(bondId);
        }));
        const QString empty = l10n::textOf(QStringLiteral("bondMvp.emptyRelationship"));
        if (lanes.empty()) {
            column->addWidget(designLabel(empty, true, QStringLiteral("work-relationship-empty")));
        } else {
            const QString workId = s.inputs.workId;
            // The callback owns copies of the profiles and the work id, so it can still be called
            // after this coroutine has finished.
            column->addWidget(new BondRelationshipPreview(
                lanes, events,
                [profiles, workId](const database::StoryGraphNode& lane) {
                    return libraryBondNodeProfile(lane, workId, profiles);
                },
                empty));
        }
    }
    replaceDesignBody(body, content);
    Q_EMIT contentChanged();
}

// Returns the work's graph of this kind, creating it if there is none. The list is read again from
// the store, since the one in State may be out of date or not loaded yet.
QCoro::Task<std::optional<database::StoryGraph>> LibraryWorkDesignSection::createDesignGraphForEntry(
    StoryDesignGraphKind kind) {
    QPointer<LibraryWorkDesignSection> self(this);
    const std::shared_ptr<story::StoryWorkspaceRepository> repository = state_->inputs.repository;
    const QString workId = state_->inputs.workId;
    QCoro::Task<std::vector<database::StoryGraph>> listing = repository->storyRepository()->graphs().listGraphs(workId);
    const std::vector<database::StoryGraph> graphs = co_await listing;
    // If the section went away during the listing, nothing is created.
    if (self.isNull()) co_return std::nullopt;
    // A graph made meanwhile elsewhere is taken, never made twice.
    if (std::optional<database::StoryGraph> existing = firstGraphOfKind(graphs, graphKindText(kind))) co_return existing;
    switch (kind) {
    case StoryDesignGraphKind::rhythm: {
        // Kept in this scope so that it lives until the creation it carries out has been awaited.
        story::StoryDesignGraphSeeds seeds(repository->database(), *repository->storyRepository());
        QCoro::Task<database::StoryGraph> creating = seeds.createEmptyRhythmGraph(workId);
        co_return co_await creating;
    }
    case StoryDesignGraphKind::bond: {
        story::StoryDesignGraphSeeds seeds(repository->database(), *repository->storyRepository());
        QCoro::Task<database::StoryGraph> creating = seeds.createEmptyBondGraph(workId);
        co_return co_await creating;
    }
    case StoryDesignGraphKind::world: {
        // Seeded with the world rule templates of the interface's language.
        QCoro::Task<database::StoryGraph> creating = repository->storyRepository()->worlds().createWorldGraphSeed(
            workId, designChinese() ? QStringLiteral("zh") : QStringLiteral("en"));
        co_return co_await creating;
    }
    }
    // Reached only by a kind without a case above; the caller then opens nothing.
    co_return std::nullopt;
}

// Looks in the list already in State first, so an existing graph opens without a wait. Only a miss
// goes to createDesignGraphForEntry.
QCoro::Task<void> LibraryWorkDesignSection::openOrCreateDesignGraph(StoryDesignGraphKind kind) {
    QPointer<LibraryWorkDesignSection> self(this);
    std::optional<database::StoryGraph> graph = firstGraphOfKind(state_->graphList, graphKindText(kind));
    if (!graph) {
        QCoro::Task<std::optional<database::StoryGraph>> creating = createDesignGraphForEntry(kind);
        graph = co_await creating;
    }
    // If the section was deleted during creation, the new graph remains in the store but is not
    // opened.
    if (self.isNull() || !graph) co_return;
    if (state_->inputs.onOpenGraph) state_->inputs.onOpenGraph(graph->id);
}

}  // namespace quillory::library

#include "moc_library_work_design_section.cpp"
