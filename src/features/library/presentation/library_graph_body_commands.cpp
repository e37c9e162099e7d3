// The design graph body's commands: the generic add and inspector, a beat's
// chapter range, and the picture sent to the gallery or the share facility
// (or, where nothing takes it, kept in a folder the user picks).

#include "features/library/presentation/library_graph_detail_body.h"

#include "core/app_error.h"
#include "core/text.h"
#include "features/library/presentation/library_graph_node_dialogs.h"
#include "features/story/data/story_block_store.h"
#include "features/story/data/story_graph_store.h"
#include "features/story/data/story_repository.h"
#include "l10n/app_localizations.h"
#include "platform/photos/picture_gallery_saver.h"
#include "shell/app_file_picker.h"
#include "shell/app_share_service.h"
#include "shell/png_device_export.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QVariantMap>

#include <algorithm>

namespace quillory::library {

namespace {

// Serves both as the node type of a generically added node and as the source shown for a node
// whose payload names none.
const QString kManual = QStringLiteral("manual");

}  // namespace

// The result is an object in every case, so editNode can set a member on it without checking. For
// stored text that was no object, a save then writes a new payload holding just the summary.
json::Json LibraryGraphDetailBody::decodePayload(const QString& payloadJson) {
    std::optional<json::Json> parsed = json::parse(payloadJson);
    if (!parsed || !parsed->is_object()) return json::Json::object();
    return *parsed;
}

// The title "A/B: plan" at 1000 gives "A_B__plan_1000.png": each unsafe character becomes its own
// underscore, while a run of blanks becomes a single one. Tabs and line breaks count as control
// characters and are replaced one by one first.
QString LibraryGraphDetailBody::buildGraphPngFileName(const QString& graphTitle, qint64 epochMilliseconds) {
    QString name = text::trimmed(graphTitle);
    // Control characters too: with no separator left the file stays in its folder.
    static const QRegularExpression kUnsafe(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f\\x7f]"));
    static const QRegularExpression kBlanks(QString::fromUtf16(text::kWhitespaceClass) + QStringLiteral("+"));
    name.replace(kUnsafe, QStringLiteral("_"));
    name.replace(kBlanks, QStringLiteral("_"));
    // Reached only by an empty or blank title; one made of slashes has become underscores by now.
    if (name.isEmpty()) name = QStringLiteral("graph");
    return QStringLiteral("%1_%2.png").arg(name).arg(epochMilliseconds);
}

void LibraryGraphDetailBody::showMessage(const QString& text) const {
    if (inputs_.showMessage) inputs_.showMessage(text);
}

void LibraryGraphDetailBody::showSelectNodeHint() const {
    showMessage(l10n::AppLocalizations::of().designGraphSelectNodeFirst());
}

// Uses the loaded bundle and reads the graph only when there is none, which needs a repository.
// Orders 2 and 7 give 8, since gaps are not refilled; a graph without nodes gives 1. The local
// pointer keeps the bundle alive even if bundle_ is replaced.
QCoro::Task<qint64> LibraryGraphDetailBody::nextGraphSortOrder() {
    std::shared_ptr<const story::StoryGraphBundle> bundle = bundle_;
    if (!bundle) {
        QCoro::Task<story::StoryGraphBundle> reading = inputs_.repository->graphs().getGraphBundle(inputs_.graphId);
        bundle = std::make_shared<const story::StoryGraphBundle>(co_await reading);
    }
    qint64 largest = 0;
    for (const database::StoryGraphNode& node : bundle->nodes) largest = std::max(largest, node.sortOrder);
    co_return largest + 1;
}

QCoro::Task<void> LibraryGraphDetailBody::addNode() {
    // Until a graph is loaded the kind is empty, which leads to the generic dialog below.
    const QString kind = graph_ ? graph_->kind : QString();
    if (kind == QStringLiteral("power")) {
        QCoro::Task<void> adding = addPowerStage();
        co_await adding;
        co_return;
    }
    if (kind == QStringLiteral("faction")) {
        QCoro::Task<void> adding = addFactionNode();
        co_await adding;
        co_return;
    }
    if (kind == QStringLiteral("world")) {
        QCoro::Task<void> adding = addWorldRule();
        co_await adding;
        co_return;
    }
    // The body may be deleted while the dialog is open, so after each wait self is checked before
    // a member is used.
    QPointer<LibraryGraphDetailBody> self(this);
    QCoro::Task<std::optional<QString>> asking = showGraphNodeAddDialog(this);
    const std::optional<QString> answer = co_await asking;
    if (self.isNull() || !answer) co_return;
    const QString title = text::trimmed(*answer);
    if (title.isEmpty() || !inputs_.repository) co_return;
    // Copies for the steps after the next wait: the node is still created if the body goes away
    // meanwhile, and only the refresh at the end is skipped.
    const std::shared_ptr<story::StoryRepository> repository = inputs_.repository;
    const QString graphId = inputs_.graphId;
    QCoro::Task<std::vector<database::StoryGraph>> listing = repository->graphs().listGraphs(inputs_.workId);
    const std::vector<database::StoryGraph> graphs = co_await listing;
    // A graph the work does not list is not read. Its largest order stays 0, so the new node gets
    // order 1.
    const bool listed = std::any_of(graphs.begin(), graphs.end(),
                                    [&graphId](const database::StoryGraph& graph) { return graph.id == graphId; });
    qint64 largest = 0;
    if (listed) {
        QCoro::Task<story::StoryGraphBundle> reading = repository->graphs().getGraphBundle(graphId);
        const story::StoryGraphBundle bundle = co_await reading;
        for (const database::StoryGraphNode& node : bundle.nodes) largest = std::max(largest, node.sortOrder);
    }
    story::StoryGraphNodeDraft draft;
    draft.graphId = graphId;
    draft.nodeType = kManual;
    draft.title = title;
    draft.payload = json::Json{{"source", "manual"}};
    draft.order = largest + 1;
    QCoro::Task<database::StoryGraphNode> creating = repository->graphs().createGraphNode(std::move(draft));
    co_await creating;
    if (!self.isNull()) refresh();
}

QCoro::Task<void> LibraryGraphDetailBody::editSelectedNode() {
    if (!selectedNodeId_ || !bundle_) {
        showSelectNodeHint();
        co_return;
    }
    std::optional<database::StoryGraphNode> node = findSelectedNode(*bundle_);
    // A selection with no matching node ends without a message; the hint is for having no
    // selection or no bundle.
    if (!node) co_return;
    QCoro::Task<void> editing = editNode(std::move(*node));
    co_await editing;
}

// The node is taken by value because the coroutine outlives the caller's expression once it waits.
// Types with editors of their own branch off first; the rest share the inspector.
QCoro::Task<void> LibraryGraphDetailBody::editNode(database::StoryGraphNode node) {
    if (node.nodeType == QStringLiteral("world_rule")) {
        QCoro::Task<void> editing = editWorldEntry(std::move(node));
        co_await editing;
        co_return;
    }
    // Bond lanes and events have editors of their own.
    if (node.nodeType == QStringLiteral("bond_character") || node.nodeType == QStringLiteral("bond_event")) {
        QCoro::Task<void> editing = editBondNode(std::move(node));
        co_await editing;
        co_return;
    }
    QPointer<LibraryGraphDetailBody> self(this);
    const json::Json payload = decodePayload(node.payloadJson);
    GraphNodeInspectorFields fields;
    fields.label = node.label;
    fields.summary = json::readString(payload, "summary").value_or(QString());
    fields.nodeType = node.nodeType;
    fields.source = json::readString(payload, "source").value_or(kManual);
    fields.chapterId = json::readString(payload, "chapterId");
    fields.hasBlock = node.blockId.has_value();
    QCoro::Task<std::optional<GraphNodeInspectorResult>> asking = showGraphNodeInspectorDialog(this, std::move(fields));
    const std::optional<GraphNodeInspectorResult> result = co_await asking;
    if (self.isNull() || !result) co_return;
    // Starting from the whole payload keeps the members the inspector does not edit; only the
    // summary is replaced. The label is stored on the node itself and is passed separately.
    json::Json changed = payload;
    changed["summary"] = json::toUtf8(result->summary);
    QCoro::Task<database::StoryGraphNode> saving =
        inputs_.repository->graphs().updateGraphNode(node.id, result->label, std::move(changed));
    co_await saving;
    if (self.isNull()) co_return;
    showMessage(l10n::AppLocalizations::of().designGraphInspectorSavedSnackBar(result->label));
    refresh();
}

// Returns nothing on success and otherwise the text that says why the range was not taken or the
// page not refreshed. A StateError becomes such a text; other exceptions pass on to whoever awaits
// the task.
QCoro::Task<std::optional<QString>> LibraryGraphDetailBody::saveBeatRange(database::StoryGraphNode node, int start,
                                                                          int end) {
    QPointer<LibraryGraphDetailBody> self(this);
    if (!node.blockId) co_return QStringLiteral("当前节点没有可写入的数据块");
    const std::shared_ptr<story::StoryRepository> repository = inputs_.repository;
    const QString blockId = *node.blockId;
    QCoro::Task<std::optional<database::StoryBlock>> reading = repository->blocks().getBlock(blockId);
    const std::optional<database::StoryBlock> block = co_await reading;
    if (!block) co_return QStringLiteral("未找到当前节奏节点");
    try {
        QCoro::Task<void> saving = repository->rebalanceRhythmBeatChapterRange(blockId, start, end);
        co_await saving;
    } catch (const StateError& refused) {
        const QString message = text::trimmed(refused.message());
        // A refusal with a blank message still needs a text, since an empty return would mean
        // success.
        co_return message.isEmpty() ? QStringLiteral("章节范围不可用") : message;
    }
    // The range is already stored at this point; only the refresh is left out when the body is
    // gone.
    if (self.isNull()) co_return QStringLiteral("页面已关闭");
    refresh();
    co_return std::nullopt;
}

QString LibraryGraphDetailBody::pictureFileName() const {
    return buildGraphPngFileName(graph_ ? graph_->title : QStringLiteral("graph"), QDateTime::currentMSecsSinceEpoch());
}

QCoro::Task<void> LibraryGraphDetailBody::exportPng() {
    QPointer<LibraryGraphDetailBody> self(this);
    QCoro::Task<QByteArray> capturing = capturePng();
    const QByteArray png = co_await capturing;
    // An empty picture ends the export silently, with no failure message.
    if (png.isEmpty() || self.isNull()) co_return;
    bool saved = true;
    try {
        QCoro::Task<void> exporting = app::exportPngToDeviceImpl(png, pictureFileName(), inputs_.gallerySaver);
        co_await exporting;
    } catch (const std::exception&) {
        // Only noted here, because the message must wait for the check that the body still exists.
        saved = false;
    }
    if (self.isNull()) co_return;
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    showMessage(saved ? texts.designGraphExportSuccess() : texts.designGraphShareFailed());
}

QCoro::Task<void> LibraryGraphDetailBody::sharePng() {
    QPointer<LibraryGraphDetailBody> self(this);
    QCoro::Task<QByteArray> capturing = capturePng();
    const QByteArray png = co_await capturing;
    if (png.isEmpty() || self.isNull()) co_return;
    const std::shared_ptr<app::AppShareService> share = inputs_.share;
    // A folder of its own keeps the picture's name for the mail and goes,
    // with the picture, however the share ends.
    const QTemporaryDir staging(QDir(QDir::tempPath()).filePath(QStringLiteral("quillory-share-XXXXXX")));
    const QString path = staging.filePath(pictureFileName());
    QFile file(path);
    // The order counts: the file is opened only in a valid folder, and the picture goes on only
    // when every byte was written and flushed. A short write, say on a full disk, ends in the
    // failure message.
    if (!staging.isValid() || !file.open(QIODevice::WriteOnly) || file.write(png) != png.size() || !file.flush()) {
        showMessage(l10n::AppLocalizations::of().designGraphShareFailed());
        co_return;
    }
    file.close();
    // Unavailable is the starting value, so having no share service leads to the same fallback as
    // a service that throws or reports it.
    app::ShareResult result = app::ShareResult::Unavailable;
    if (share) {
        app::SharePayload payload;
        payload.type = app::SharePayloadType::File;
        payload.filePaths = QStringList{path};
        payload.subject = graph_ ? graph_->title : QStringLiteral("graph");
        try {
            QCoro::Task<app::ShareResult> sharing = share->share(std::move(payload));
            result = co_await sharing;
        } catch (const std::exception&) {
            result = app::ShareResult::Unavailable;
        }
    }
    // Any other result ends here, and the staging folder is removed as the coroutine finishes.
    if (self.isNull() || result != app::ShareResult::Unavailable) co_return;
    // This has to be awaited: the path lies in the staging folder, which exists only as long as
    // this coroutine does.
    QCoro::Task<void> keeping = keepPictureToShare(path);
    co_await keeping;
}

QCoro::Task<void> LibraryGraphDetailBody::keepPictureToShare(QString path) {
    QPointer<LibraryGraphDetailBody> self(this);
    const std::shared_ptr<app::AppFilePicker> picker = inputs_.filePicker;
    const std::shared_ptr<app::AppShareService> share = inputs_.share;
    // A picker takes precedence: the folder chosen there replaces this saver, which is used only
    // when there is no picker.
    std::shared_ptr<platform::PictureGallerySaver> saver = inputs_.gallerySaver;
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    if (picker) {
        QCoro::Task<std::optional<QString>> picking = picker->pickDirectoryPath(texts.designGraphShareSaveTitle());
        const std::optional<QString> folder = co_await picking;
        // Closing the picker without a choice counts as a cancel and shows no message.
        if (self.isNull() || !folder || text::isBlank(*folder)) co_return;
        saver = std::make_shared<platform::PicturesFolderGallerySaver>(*folder);
    }
    // An empty map stands for failure. With no saver, or after an exception, isSuccess is missing
    // and reads as false, so one check below covers these cases.
    QVariantMap saved;
    if (saver) {
        try {
            QCoro::Task<QVariantMap> saving = saver->saveFile(path);
            saved = co_await saving;
        } catch (const std::exception&) {
            saved.clear();
        }
    }
    if (self.isNull()) co_return;
    const QString savedPath = saved.value(QStringLiteral("filePath")).toString();
    // Success alone is not enough: the message and the file manager both need the path.
    if (!saved.value(QStringLiteral("isSuccess")).toBool() || savedPath.isEmpty()) {
        showMessage(texts.designGraphShareFailed());
        co_return;
    }
    showMessage(texts.designGraphShareSavedInstead(QDir::toNativeSeparators(savedPath)));
    // Where the file manager answers, the picture is shown there to pass on.
    if (share) {
        // Works on local copies alone, as the body may go away during the wait. The answer is not
        // used, since the message has already told where the picture is.
        QCoro::Task<bool> showing = share->showInFileManager(QStringList{savedPath});
        co_await showing;
    }
}

}  // namespace quillory::library
