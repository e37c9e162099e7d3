/*
 * Builds a form from an event node's payload and works on its own copy until a save. Typed text
 * stays in the widgets, the chapter and rhythm choices are held in members, and savedPayload joins
 * the two. The chapter list arrives through a coroutine that the constructor starts. Coroutines
 * that use the form copy alive_ and the inputs they need before they first suspend, then check the
 * flag after waiting, because the widget may be destroyed meanwhile.
 */
#include "features/story/presentation/bond_event_inspector_sheet.h"

#include "core/uncaught_failure.h"
#include "features/story/data/bond_graph_store.h"
#include "features/story/data/story_graph_store.h"
#include "features/story/data/story_repository.h"
#include "features/story/presentation/graph_sheet_form.h"
#include "features/story/presentation/rhythm_node_picker_sheet.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/controls/app_busy_indicator.h"
#include "shared/panels/panel_text.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quillory::story {
namespace {

// Absent and empty text look the same in a field, so both become an empty string.
QString textOrEmpty(const json::Json& payload, std::string_view name) {
    return sheetPayloadText(payload, name).value_or(QString());
}

// Empty text counts as absent here, so that resolveRhythmGraphId moves on to its next source
// instead of stopping at an empty id.
std::optional<QString> nonEmptyText(const json::Json& payload, std::string_view name) {
    std::optional<QString> text = sheetPayloadText(payload, name);
    if (text && text->isEmpty()) return std::nullopt;
    return text;
}

}  // namespace

BondEventInspectorSheet::BondEventInspectorSheet(BondEventInspectorInputs inputs, QWidget* parent)
    : QWidget(parent), inputs_(std::move(inputs)) {
    setObjectName(QStringLiteral("bond-event-inspector"));
    payload_ = decodeSheetPayload(inputs_.node.payloadJson);
    // These links change by choosing, not typing, so they are held in members; savedPayload writes
    // them back into the payload.
    sourceChapterId_ = sheetPayloadText(payload_, "sourceChapterId");
    rhythmNodeId_ = sheetPayloadText(payload_, "rhythmNodeId");
    rhythmPoint_ = sheetPayloadText(payload_, "rhythmPoint");
    rhythmChapterLabel_ = sheetPayloadText(payload_, "rhythmChapterLabel");
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto* form = new QWidget;
    form_ = form;
    form->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(16, 4, 16, 16);
    column->setSpacing(14);

    title_ = sheetLineField(QStringLiteral("bond-event-title"), inputs_.node.label, {}, 32767, form);
    titleError_ = panels::panelLabel(sheetText("bondMvp.requiredField"), 12, 400, scheme.error, form);
    titleError_->setObjectName(QStringLiteral("bond-event-title-error"));
    titleError_->hide();
    auto* titleGroup = new QVBoxLayout;
    titleGroup->setSpacing(4);
    titleGroup->addWidget(sheetFieldLabel(sheetText("bondInspectorLabelTitle"), form));
    titleGroup->addWidget(title_);
    titleGroup->addWidget(titleError_);
    column->addLayout(titleGroup);
    // textEdited fires only for the user's own edits, so the error shown by a refused save goes
    // away with the next change.
    connect(title_, &QLineEdit::textEdited, this, [this] { setTitleError(false); });

    description_ = sheetTextArea(QStringLiteral("bond-event-description"), textOrEmpty(payload_, "description"), {}, 3,
                                 6, 1 << 20, form);
    addSheetField(column, sheetText("bondInspectorLabelDescription"), description_);
    relationChange_ = sheetLineField(QStringLiteral("bond-event-relationship-change"),
                                     textOrEmpty(payload_, "relationshipChange"), {}, 32767, form);
    addSheetField(column, sheetText("bondMvp.relationshipChange"), relationChange_);

    chapters_ = new QComboBox(form);
    chapters_->setObjectName(QStringLiteral("bond-event-chapter"));
    chapters_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    chapters_->setMinimumContentsLength(12);
    chapters_->view()->setTextElideMode(Qt::ElideRight);
    chapters_->addItem(sheetText("bondMvp.noChapter"), QString());
    // Nothing is selected until the chapters have loaded; showing "no chapter" now would misstate
    // an event that has a link.
    chapters_->setCurrentIndex(-1);
    // activated reports only the user's choices, so the setCurrentIndex call in showChapters
    // cannot overwrite sourceChapterId_.
    connect(chapters_, &QComboBox::activated, this, &BondEventInspectorSheet::chooseChapter);
    // The catalogue's chapter label carries the chapter's name; the field names none.
    addSheetField(column,
                  l10n::textOf(QStringLiteral("bondMvp.linkedChapter"), {{QStringLiteral("label"), QString()}}).trimmed(),
                  chapters_);

    rhythm_ = new QPushButton(form);
    rhythm_->setObjectName(QStringLiteral("bond-event-rhythm"));
    rhythm_->setProperty("appButton", QStringLiteral("outlined"));
    rhythm_->setMinimumHeight(40);
    auto* rhythmRow = new QHBoxLayout(rhythm_);
    rhythmRow->setContentsMargins(12, 0, 10, 0);
    rhythmText_ = new QLabel(rhythm_);
    rhythmText_->setObjectName(QStringLiteral("bond-event-rhythm-text"));
    // Mouse events over the text go to the button beneath.
    rhythmText_->setAttribute(Qt::WA_TransparentForMouseEvents);
    rhythmRow->addWidget(rhythmText_, 1);
    auto* treeIcon = new QLabel(rhythm_);
    treeIcon->setAttribute(Qt::WA_TransparentForMouseEvents);
    treeIcon->setPixmap(appearance::AppIcon::icon(appearance::AppIconRole::accountTree, scheme.onSurfaceVariant, 20)
                            .pixmap(20, 20));
    rhythmRow->addWidget(treeIcon);
    connect(rhythm_, &QPushButton::clicked, this,
            [this] { spawnReported(pickRhythmNode(), QStringLiteral("bond-event-inspector")); });
    addSheetField(column, sheetText("bondInspectorLabelRhythmPoint"), rhythm_);
    refreshRhythmPoint();

    location_ = sheetLineField(QStringLiteral("bond-event-location"), textOrEmpty(payload_, "location"),
                               sheetText("bondInspectorLocationHint"), 32767, form);
    addSheetField(column, sheetText("bondInspectorLabelLocation"), location_);

    // Without the button, submit_ and busy_ stay null, which setSaving allows for; save() can
    // still be called from outside.
    if (inputs_.showSaveButton) {
        submit_ = sheetSubmitButton(QStringLiteral("bond-event-save"), sheetText("bondInspectorSave"), form);
        // The layout centres the indicator inside the button, whose text setSaving empties while
        // the indicator shows.
        auto* inside = new QHBoxLayout(submit_);
        busy_ = new controls::AppBusyIndicator(18, submit_);
        busy_->hide();
        inside->addWidget(busy_, 0, Qt::AlignCenter);
        connect(submit_, &QPushButton::clicked, this,
                [this] { spawnReported(save(), QStringLiteral("bond-event-inspector")); });
        column->addWidget(submit_);
    }
    column->addStretch(1);
    scroll->setWidget(form);
    outer->addWidget(scroll);
    setFocusProxy(title_);
    // A QCoro task runs at once until it first suspends, so this must come after the widgets it
    // fills have been created.
    spawnReported(loadChapters(), QStringLiteral("bond-event-inspector"));
}

// Running coroutines share the flag, so it outlives the widget and tells them to leave the members
// alone.
BondEventInspectorSheet::~BondEventInspectorSheet() { *alive_ = false; }

QSize BondEventInspectorSheet::sizeHint() const {
    // The inner form is measured because a scroll area's own hint does not promise room for all
    // its content. A form of 400 by 600 gives 480 by 602.
    const QSize inner = form_->sizeHint();
    return {std::max(inner.width(), 480), inner.height() + 2};
}

// isHidden asks about the label itself; isVisible would also be false while the form or a parent
// is not on screen.
bool BondEventInspectorSheet::showsTitleError() const { return !titleError_->isHidden(); }

QString BondEventInspectorSheet::rhythmPointText() const { return rhythmText_->text(); }

void BondEventInspectorSheet::setTitleError(bool shown) { titleError_->setVisible(shown); }

void BondEventInspectorSheet::setSaving(bool saving) {
    saving_ = saving;
    // busy_ is created together with submit_, so this one check covers both.
    if (!submit_) return;
    submit_->setEnabled(!saving);
    submit_->setText(saving ? QString() : sheetText("bondInspectorSave"));
    busy_->setVisible(saving);
}

void BondEventInspectorSheet::refreshRhythmPoint() {
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    QPalette palette = rhythmText_->palette();
    // Only an absent point shows the placeholder; an empty but present text takes the other
    // branch.
    if (!rhythmPoint_) {
        rhythmText_->setText(sheetText("bondInspectorRhythmPlaceholder"));
        palette.setColor(QPalette::WindowText, scheme.onSurfaceVariant);
    } else {
        QString shown = *rhythmPoint_;
        // The point "Act 1" with the label "Ch. 3" shows as "Act 1 · Ch. 3".
        if (rhythmChapterLabel_ && !rhythmChapterLabel_->isEmpty()) shown += QStringLiteral(" · ") + *rhythmChapterLabel_;
        rhythmText_->setText(shown);
        palette.setColor(QPalette::WindowText, scheme.onSurface);
    }
    rhythmText_->setPalette(palette);
}

QCoro::Task<void> BondEventInspectorSheet::loadChapters() {
    // Copied before the first co_await: afterwards the form may be gone, and only this shared flag
    // can tell.
    const std::shared_ptr<bool> alive = alive_;
    const std::shared_ptr<StoryRepository> repository = inputs_.repository;
    const QString graphId = inputs_.node.graphId;
    std::vector<database::StoryChapter> chapters;
    try {
        const StoryGraphBundle bundle = co_await repository->graphs().getGraphBundle(graphId);
        chapters = co_await repository->listChapters(bundle.graph.workId);
    } catch (...) {
        // Without chapters only the "no chapter" item stays.
        co_return;
    }
    if (!*alive) co_return;
    showChapters(chapters);
}

void BondEventInspectorSheet::showChapters(const std::vector<database::StoryChapter>& chapters) {
    const QFontMetrics metrics(chapters_->font());
    for (const database::StoryChapter& chapter : chapters) {
        // The title is shortened to 360 pixels for display only; the id travels as item data,
        // which findData searches below.
        chapters_->addItem(metrics.elidedText(chapter.title, Qt::ElideRight, 360), chapter.id);
    }
    chaptersLoaded_ = true;
    // Index 0 is the "no chapter" item, so real chapters start at 1: with chapters a and b, a link
    // to b gives 2. A link to a chapter not in the list leaves the box unselected, but
    // sourceChapterId_ keeps it and a save writes it back.
    const int found = sourceChapterId_ && !sourceChapterId_->isEmpty() ? chapters_->findData(*sourceChapterId_) : -1;
    chapters_->setCurrentIndex(found > 0 ? found : -1);
}

void BondEventInspectorSheet::chooseChapter(int index) {
    const QString id = chapters_->itemData(index).toString();
    // Item 0, or an item with an empty id, clears the link.
    sourceChapterId_ = index <= 0 || id.isEmpty() ? std::nullopt : std::optional<QString>(id);
}

// Static and with arguments taken by value, so it uses nothing of the form and can finish after
// the form is gone.
QCoro::Task<std::optional<QString>> BondEventInspectorSheet::resolveRhythmGraphId(
    std::shared_ptr<StoryRepository> repository, json::Json eventPayload, QString bondGraphId) {
    // The event's own link needs no read of the store, so it is tried before the bond graph is
    // loaded.
    if (std::optional<QString> own = nonEmptyText(eventPayload, "rhythmGraphId")) co_return own;
    const StoryGraphBundle bond = co_await repository->graphs().getGraphBundle(bondGraphId);
    if (std::optional<QString> graphs = nonEmptyText(decodeSheetPayload(bond.graph.payloadJson), "rhythmGraphId")) {
        co_return graphs;
    }
    const std::optional<database::StoryGraph> rhythm = co_await repository->findRhythmGraph(bond.graph.workId);
    if (rhythm) co_return rhythm->id;
    co_return std::nullopt;
}

QCoro::Task<void> BondEventInspectorSheet::pickRhythmNode() {
    const std::shared_ptr<bool> alive = alive_;
    const std::shared_ptr<StoryRepository> repository = inputs_.repository;
    const std::function<void(const QString&)> message = inputs_.showMessage;
    // Uses the local copy of the callback, not the member in inputs_.
    auto say = [&message](const char* key) {
        if (message) message(sheetText(key));
    };
    std::optional<QString> rhythmGraphId;
    std::vector<RhythmNodePickerGroup> groups;
    try {
        QCoro::Task<std::optional<QString>> resolving =
            resolveRhythmGraphId(repository, payload_, inputs_.node.graphId);
        rhythmGraphId = co_await resolving;
        if (rhythmGraphId) {
            const StoryGraphBundle rhythm = co_await repository->graphs().getGraphBundle(*rhythmGraphId);
            groups = buildRhythmPickerGroups(rhythm);
        }
    } catch (...) {
        // A rhythm graph that cannot be read counts as none; the link stays.
        rhythmGraphId.reset();
    }
    // Both a successful and a failed read come through this check before the form is used again.
    if (!*alive) co_return;
    if (!rhythmGraphId) {
        say("bondInspectorRhythmNotFound");
        co_return;
    }
    // A graph was found but offers nothing to choose, which gets a message of its own.
    if (groups.empty()) {
        say("bondInspectorRhythmEmpty");
        co_return;
    }
    QCoro::Task<std::optional<QString>> picking = showRhythmNodePickerSheet(this, groups, rhythmNodeId_);
    const std::optional<QString> picked = co_await picking;
    // Without a picked id the existing link stays as it was.
    if (!*alive || !picked) co_return;
    for (const RhythmNodePickerGroup& group : groups) {
        // A group's header can be chosen as well as its nodes, so both are searched. The pointers
        // refer into groups, which must not change while they are in use.
        std::vector<const database::StoryGraphNode*> candidates;
        if (group.header) candidates.push_back(&*group.header);
        for (const database::StoryGraphNode& node : group.nodes) candidates.push_back(&node);
        for (const database::StoryGraphNode* node : candidates) {
            if (node->id != *picked) continue;
            rhythmNodeId_ = node->id;
            rhythmPoint_ = node->label;
            rhythmChapterLabel_ = formatRhythmChapterLabel(*node);
            // The graph id has no member of its own, so it goes straight into payload_. The next
            // pick then finds this graph first through resolveRhythmGraphId. Nothing is stored
            // until a save.
            payload_["rhythmGraphId"] = json::toUtf8(*rhythmGraphId);
            refreshRhythmPoint();
            co_return;
        }
    }
}

json::Json BondEventInspectorSheet::savedPayload() const {
    // Starting from the whole payload carries keys that the form does not edit through the save.
    json::Json payload = payload_;
    payload["description"] = json::toUtf8(description_->toPlainText().trimmed());
    payload["location"] = json::toUtf8(location_->text().trimmed());
    payload["rhythmPoint"] = textOrNull(rhythmPoint_);
    payload["rhythmNodeId"] = textOrNull(rhythmNodeId_);
    payload["rhythmChapterLabel"] = textOrNull(rhythmChapterLabel_);
    // Read from payload_, where pickRhythmNode puts a new id; the key is written even if the event
    // had none before.
    payload["rhythmGraphId"] = textOrNull(sheetPayloadText(payload_, "rhythmGraphId"));
    payload["relationshipChange"] = json::toUtf8(relationChange_->text().trimmed());
    payload["sourceChapterId"] = textOrNull(sourceChapterId_);
    return payload;
}

QCoro::Task<void> BondEventInspectorSheet::save() {
    const QString title = title_->text().trimmed();
    // A title of spaces only is refused, and the form stays open with the error showing.
    if (title.isEmpty()) {
        setTitleError(true);
        co_return;
    }
    if (saving_) co_return;
    // There is no suspension between the check and this call, so a second click during the write
    // finds saving_ set and stops.
    setSaving(true);
    // The payload and description are taken before the write starts, so typing during the wait
    // does not alter what is sent.
    const json::Json payload = savedPayload();
    const QString description = description_->toPlainText().trimmed();
    const QString nodeId = inputs_.node.id;
    const std::shared_ptr<StoryRepository> repository = inputs_.repository;
    const std::shared_ptr<bool> alive = alive_;
    std::optional<QString> failure;
    try {
        co_await repository->bonds().updateBondEvent(description, nodeId, payload, title);
    } catch (const std::exception& error) {
        // The failure is only noted here; it is reported after the check that the form still
        // exists.
        failure = l10n::ErrorText(error).text();
    }
    if (!*alive) co_return;
    if (failure) {
        if (inputs_.showMessage) {
            inputs_.showMessage(l10n::textOf(QStringLiteral("bondMvp.saveFailed"), {{QStringLiteral("error"), *failure}}));
        }
        // The button comes back and the fields keep their input, so the user can try again.
        setSaving(false);
        co_return;
    }
    setSaving(false);
    // Both callbacks are copied first, because saved() may destroy the form and inputs_ with it;
    // the flag is therefore checked once more before closing.
    const std::function<void()> saved = inputs_.onSaved;
    const std::function<void(bool)> close = inputs_.close;
    if (saved) saved();
    if (*alive && close) close(true);
}

}  // namespace quillory::story

#include "moc_bond_event_inspector_sheet.cpp"
