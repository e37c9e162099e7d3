#include "features/library/presentation/library_graph_detail_body.h"

#include "core/spawn_logged.h"
#include "data/database/database_error.h"
#include "features/story/application/rhythm_tree_outline.h"
#include "features/story/data/rhythm_tree_view_preferences_store.h"
#include "features/story/data/story_graph_store.h"
#include "features/story/data/story_repository.h"
#include "features/story/domain/story_design_graph_catalog.h"
#include "features/story/domain/story_domain_errors.h"
#include "l10n/app_localizations.h"
#include "platform/preferences/preference_store.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>

namespace quillory::library {

namespace {

const QString kGraphBodyTag = QStringLiteral("library-graph-body");

}  // namespace

LibraryGraphDetailBody::LibraryGraphDetailBody(LibraryGraphDetailBodyInputs inputs, QWidget* parent)
    : QWidget(parent), inputs_(std::move(inputs)) {
    setObjectName(QStringLiteral("library-graph-body"));
    if (inputs_.preferences) {
        rhythmPreferences_ = std::make_shared<const story::RhythmTreeViewPreferencesStore>(inputs_.preferences);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* progress = new QProgressBar;
    progress->setObjectName(QStringLiteral("library-graph-progress"));
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->setMaximumWidth(160);
    auto* holder = new QWidget;
    auto* holderLayout = new QVBoxLayout(holder);
    holderLayout->addWidget(progress, 0, Qt::AlignCenter);
    show(Shown::loading, holder);
    spawnLogged(reload(), kGraphBodyTag + QStringLiteral(" load failed: "));
}

LibraryGraphDetailBody::~LibraryGraphDetailBody() = default;

QCoro::Task<void> LibraryGraphDetailBody::reload() {
    QPointer<LibraryGraphDetailBody> self(this);
    std::shared_ptr<story::StoryRepository> repository = inputs_.repository;
    if (!repository) {
        showLoadFailure(l10n::AppLocalizations::of().designGraphNotFound());
        co_return;
    }
    const QString graphId = inputs_.graphId;
    std::optional<story::StoryGraphBundle> bundle;
    try {
        QCoro::Task<story::StoryGraphBundle> reading = repository->graphs().getGraphBundle(graphId);
        bundle = co_await reading;
    } catch (const database::RowNotFoundError&) {
        if (self.isNull()) co_return;
        if (shown_ == Shown::loading) {
            show(Shown::notFound, stateLabel(QStringLiteral("library-graph-not-found"), l10n::AppLocalizations::of().designGraphNotFound()));
        }
        co_return;
    } catch (const std::exception& failure) {
        if (self.isNull()) co_return;
        showLoadFailure(QString::fromUtf8(failure.what()));
        co_return;
    }
    if (self.isNull()) co_return;
    graph_ = bundle->graph;
    if (bundle->graph.workId != inputs_.workId) {
        show(Shown::notFound, stateLabel(QStringLiteral("library-graph-not-found"), l10n::AppLocalizations::of().designGraphNotFound()));
        co_return;
    }
    if (inputs_.onGraphLoaded) inputs_.onGraphLoaded(graph_->kind, graph_->title);
    if (graph_->kind != story::storyDesignGraphKindText(story::StoryDesignGraphKind::rhythm)) {
        auto* placeholder = stateLabel(QStringLiteral("library-graph-placeholder"), graph_->kind);
        show(Shown::placeholder, placeholder);
        co_return;
    }
    std::vector<database::StoryBlock> blocks;
    std::optional<database::StoryWork> work;
    try {
        QCoro::Task<std::vector<database::StoryBlock>> listing =
            repository->graphs().listGraphBlocks(graphId);
        blocks = co_await listing;
        if (self.isNull()) co_return;
        QCoro::Task<database::StoryWork> readingWork = repository->getWorkOrThrow(inputs_.workId);
        work = co_await readingWork;
    } catch (const std::exception& failure) {
        if (self.isNull()) co_return;
        showLoadFailure(QString::fromUtf8(failure.what()));
        co_return;
    }
    if (self.isNull()) co_return;
    showRhythmOutline(std::make_shared<const story::StoryGraphBundle>(std::move(*bundle)),
                      std::make_shared<const std::vector<database::StoryBlock>>(std::move(blocks)),
                      std::move(*work));
}

void LibraryGraphDetailBody::showLoadFailure(const QString& text) {
    // A failed reload keeps what is shown; a first load says it failed.
    if (shown_ == Shown::loading) {
        show(Shown::failed, stateLabel(QStringLiteral("library-graph-failed"), text));
    }
}

void LibraryGraphDetailBody::showRhythmOutline(std::shared_ptr<const story::StoryGraphBundle> bundle,
                                               std::shared_ptr<const std::vector<database::StoryBlock>> blocks,
                                               database::StoryWork work) {
    // A wrongly typed payload would fail inside the workspace on every
    // repaint; read it once here and show the error instead.
    try {
        (void)story::RhythmTreeOutline::fromData(*blocks, *bundle, work);
    } catch (const story::StoryPayloadTypeError& failure) {
        show(Shown::failed, stateLabel(QStringLiteral("library-graph-failed"), QString::fromUtf8(failure.what())));
        return;
    }
    story::RhythmTreeWorkspaceInputs inputs = rhythmInputs(std::move(bundle), std::move(blocks), std::move(work));
    if (workspace_ != nullptr && shown_ == Shown::rhythmOutline) {
        workspace_->setInputs(std::move(inputs));
        return;
    }
    auto* workspace = new story::RhythmTreeWorkspace(std::move(inputs));
    workspace->setObjectName(QStringLiteral("library-graph-rhythm-workspace"));
    show(Shown::rhythmOutline, workspace);
    workspace_ = workspace;
}

story::RhythmTreeWorkspaceInputs LibraryGraphDetailBody::rhythmInputs(
    std::shared_ptr<const story::StoryGraphBundle> bundle,
    std::shared_ptr<const std::vector<database::StoryBlock>> blocks, database::StoryWork work) {
    story::RhythmTreeWorkspaceInputs inputs;
    inputs.controller = &controller_;
    inputs.graph = bundle->graph;
    inputs.bundle = std::move(bundle);
    inputs.blocks = std::move(blocks);
    inputs.work = std::move(work);
    inputs.repository = inputs_.repository;
    inputs.preferencesStore = rhythmPreferences_;
    const std::shared_ptr<story::StoryRepository> repository = inputs_.repository;
    const QString workId = inputs_.workId;
    inputs.loadChapters = [repository, workId] { return repository->listChapters(workId); };
    inputs.onSelectNode = [this](const database::StoryGraphNode& node) { selectedNodeId_ = node.id; };
    inputs.onOpenChapter = inputs_.onOpenChapter;
    inputs.showMessage = inputs_.showMessage;
    inputs.openAiPanel = inputs_.openAiPanel;
    QPointer<LibraryGraphDetailBody> self(this);
    inputs.onSaveBeatRange = [self, repository](database::StoryGraphNode node, int start,
                                                int end) -> QCoro::Task<std::optional<QString>> {
        try {
            QCoro::Task<void> saving =
                repository->rebalanceRhythmBeatChapterRange(node.blockId.value_or(QString()), start, end);
            co_await saving;
        } catch (const std::exception& failure) {
            co_return QString::fromUtf8(failure.what());
        }
        if (!self.isNull()) spawnLogged(self->reload(), kGraphBodyTag + QStringLiteral(" reload failed: "));
        co_return std::nullopt;
    };
    return inputs;
}

QByteArray LibraryGraphDetailBody::capturePng() const {
    if (content_ == nullptr || shown_ != Shown::rhythmOutline) return {};
    constexpr qreal kRatio = 2.0;
    QImage image(content_->size() * kRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(kRatio);
    image.fill(Qt::transparent);
    content_->render(&image);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

void LibraryGraphDetailBody::show(Shown shown, QWidget* content) {
    if (content_ != nullptr) {
        if (content_ == workspace_) workspace_ = nullptr;
        content_->hide();
        content_->deleteLater();
    }
    shown_ = shown;
    content_ = content;
    layout()->addWidget(content);
}

QWidget* LibraryGraphDetailBody::stateLabel(const QString& objectName, const QString& text) const {
    auto* label = new QLabel(text);
    label->setObjectName(objectName);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

}  // namespace quillory::library

#include "moc_library_graph_detail_body.cpp"
