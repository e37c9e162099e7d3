/*
 * Shows the pending suggestions of one work and carries out what the user decides on them, singly
 * or as a batch. A reload starts a read, whose end calls render; render rebuilds the whole body
 * from the member state instead of patching widgets. An action sets busy_, renders, awaits the
 * service, clears busy_, stores errors and then refreshes. The page can be deleted during such a
 * wait, so the action coroutines check a QPointer before they touch members again.
 */
#include "features/ai/presentation/ai_inbox_page.h"

#include "core/spawn_logged.h"
#include "core/text.h"
#include "features/ai/application/ai_suggestion_review_kind.h"
#include "features/ai/application/analysis_history_service.h"
#include "features/ai/presentation/ai_inbox_tile.h"
#include "features/ai/presentation/ai_list_read.h"
#include "features/ai/presentation/ai_page_controls.h"
#include "features/ai/presentation/faction_region_editor_dialog.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace quillory::ai {
namespace {

using database::StorySuggestion;
using json::Json;

const QString kInboxTag = QStringLiteral("[AiInbox] ");
// Free space below the last tile, so the batch buttons never cover it.
constexpr int kListBottomSpace = 96;

// Plain text format stops Qt from guessing that a string is rich text, so markup characters show
// as they are.
QLabel* inboxLabel(const QString& text, const char* style, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setProperty("appText", QString::fromLatin1(style));
    return label;
}

// Copies the theme's colour into the widget's own palette when called. WindowText is the role a
// QLabel draws its text in. Without a current theme the widget keeps its normal colour.
void mute(QWidget* widget) {
    if (const appearance::AppTheme* theme = appearance::AppTheme::current()) {
        QPalette palette = widget->palette();
        palette.setColor(QPalette::WindowText, theme->scheme().onSurfaceVariant);
        widget->setPalette(palette);
    }
}

// An icon over a title and a text, centred: the empty and reference-only states.
QWidget* centredState(const char* name, const QString& title, const QString& body, QWidget* parent) {
    auto* state = new QWidget(parent);
    state->setObjectName(QString::fromLatin1(name));
    auto* layout = new QVBoxLayout(state);
    layout->addStretch(1);
    auto* icon = new QLabel(state);
    icon->setPixmap(appearance::AppIcon::pixmap(appearance::AppIconRole::inbox, 48,
                                                state->palette().color(QPalette::PlaceholderText),
                                                state->devicePixelRatioF()));
    icon->setAlignment(Qt::AlignCenter);
    layout->addWidget(icon);
    QLabel* heading = inboxLabel(title, "titleMedium", state);
    heading->setAlignment(Qt::AlignCenter);
    layout->addWidget(heading);
    QLabel* text = inboxLabel(body, "bodyMedium", state);
    text->setAlignment(Qt::AlignCenter);
    mute(text);
    layout->addWidget(text);
    return state;
}

// Title with its count, and the hint in a muted colour below it.
// The title carries its count.
QWidget* sectionHeader(const char* name, const QString& title, const QString& hint, QWidget* parent) {
    auto* header = new QWidget(parent);
    header->setObjectName(QString::fromLatin1(name));
    auto* layout = new QVBoxLayout(header);
    layout->setContentsMargins(4, 8, 4, 2);
    layout->setSpacing(2);
    layout->addWidget(inboxLabel(title, "titleSmall", header));
    QLabel* hintLabel = inboxLabel(hint, "bodySmall", header);
    mute(hintLabel);
    layout->addWidget(hintLabel);
    return header;
}

}  // namespace

// The constructor body has to read inputs_, because the parameter has been moved from. Being
// embedded changes the object name, the frame and the alignment of the batch buttons.
AiInboxPage::AiInboxPage(AiInboxPageInputs inputs, QWidget* parent) : QWidget(parent), inputs_(std::move(inputs)) {
    setObjectName(inputs_.embedded ? QStringLiteral("ai-inbox-embedded") : QStringLiteral("ai-inbox-page"));
    // The page must be able to take keyboard focus itself, or F5 would reach keyPressEvent only by
    // way of a focused child.
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    AiReviewFrameParts frame{.prefix = QStringLiteral("ai-inbox"),
                             .embedded = inputs_.embedded,
                             .title = QStringLiteral("AI Inbox"),
                             .pop = inputs_.pop,
                             .refresh = [this] { spawn(refresh(false), "refresh"); },
                             .toggleSelection = [this] { setSelectionMode(!selectionMode_); }};
    // Set before the frame is constructed, since the constructor is handed the parts as they stand
    // at that moment.
    frame.addTrailing = [this](QWidget* bar, QHBoxLayout* row) {
        auto* help = new controls::AppHelpIconButton(controls::AppHelpArticle::AiAnalysis, inputs_.webHost,
                                                     l10n::textOf(QStringLiteral("helpOpenArticle")), inputs_.help, bar);
        help->setObjectName(QStringLiteral("ai-inbox-help"));
        row->addWidget(help);
    };
    frame_ = std::make_unique<AiReviewFrame>(frame, this, layout);
    read_ = new AiListRead(this);
    // Connected before the first reload below, so that the end of that read is already drawn.
    connect(read_, &AiListRead::ended, this, &AiInboxPage::render);

    batchRow_ = new QWidget(this);
    batchRow_->setObjectName(QStringLiteral("ai-inbox-batch-row"));
    auto* batch = new QHBoxLayout(batchRow_);
    batch->setContentsMargins(16, 8, 16, 16);
    batch->addStretch(1);
    ignoreSelected_ = new QPushButton(appearance::AppIcon::icon(appearance::AppIconRole::close),
                                      l10n::textOf(QStringLiteral("inboxIgnoreSelected")), batchRow_);
    ignoreSelected_->setObjectName(QStringLiteral("ai-inbox-ignore-selected"));
    ignoreSelected_->setProperty("appButton", QStringLiteral("outlined"));
    acceptSelected_ = new QPushButton(appearance::AppIcon::icon(appearance::AppIconRole::check, QPalette::ButtonText),
                                      l10n::textOf(QStringLiteral("inboxAcceptSelected")), batchRow_);
    acceptSelected_->setObjectName(QStringLiteral("ai-inbox-accept-selected"));
    batch->addWidget(ignoreSelected_);
    batch->addWidget(acceptSelected_);
    // With a stretch on both sides the buttons are centred; embedded, only the leading one is
    // there and they sit at the right.
    if (!inputs_.embedded) batch->addStretch(1);
    connect(ignoreSelected_, &QPushButton::clicked, this, [this] { spawn(rejectSelected(), "batch ignore"); });
    connect(acceptSelected_, &QPushButton::clicked, this, [this] { spawn(acceptSelected(), "batch accept"); });
    layout->addWidget(batchRow_);

    // This comes last because reload renders at once, and render uses the frame, the reader, the
    // batch row and both buttons.
    reload();
}

// Defined here, where AiReviewFrame is a complete type, as deleting it through the unique_ptr
// requires.
AiInboxPage::~AiInboxPage() = default;

// Starts a task without waiting for it. The text in what only names the action in the log, as in
// "[AiInbox] refresh failed: ", and is copied into the prefix before this returns.
void AiInboxPage::spawn(QCoro::Task<void> task, const char* what) {
    spawnLogged(std::move(task), kInboxTag + QString::fromLatin1(what) + QStringLiteral(" failed: "));
}

QCoro::Task<void> AiInboxPage::loaded() { return read_->loaded(); }

// Renders twice per read: once right after the start, so that the page reflects the new read, and
// again when the reader signals its end. Until the callback delivers a list, suggestions_ holds
// the previous one.
void AiInboxPage::reload() {
    read_->start(inputs_.service, inputs_.service->pendingSuggestions(inputs_.workId),
                 [this](std::vector<StorySuggestion> listed) { suggestions_ = std::move(listed); });
    render();
}

// Finishes when the read it started has ended. Without keepSelection it drops the ticks and leaves
// selection mode, with no render of its own because reload does one. The single actions pass true,
// so an ongoing selection survives them.
QCoro::Task<void> AiInboxPage::refresh(bool keepSelection) {
    if (!keepSelection) {
        selection_.clear();
        selectionMode_ = false;
    }
    reload();
    QCoro::Task<void> waiting = loaded();
    co_await waiting;
}

// Leaving the mode forgets the ticked ids, so entering it again starts from none.
void AiInboxPage::setSelectionMode(bool on) {
    selectionMode_ = on;
    if (!on) selection_.clear();
    render();
}

// removeOne reports whether the id was there, so a missing id is appended and a present one
// removed. Ids therefore stay unique and in the order they were ticked: ticking a, b and then a
// again leaves only b.
void AiInboxPage::toggleSelection(const QString& suggestionId) {
    if (!selection_.removeOne(suggestionId)) selection_.append(suggestionId);
    render();
}

void AiInboxPage::setShowReference(bool on) {
    showReference_ = on;
    render();
}

void AiInboxPage::keyPressEvent(QKeyEvent* event) {
    // F5 does the same as the frame's refresh action, including the loss of the selection; other
    // keys go on to the base class.
    if (event->key() == Qt::Key_F5) {
        spawn(refresh(false), "refresh");
        return;
    }
    QWidget::keyPressEvent(event);
}

QCoro::Task<void> AiInboxPage::acceptSelected() { return runBatch(Batch::accept); }

QCoro::Task<void> AiInboxPage::rejectSelected() { return runBatch(Batch::ignore); }

// Runs one service call for all ticked ids, then reloads and reports the counts. An empty
// selection returns before busy_ is set, so nothing has to be undone.
QCoro::Task<void> AiInboxPage::runBatch(Batch batch) {
    // A copy, because selection_ can change while the service works: tiles keep their tick handler
    // even when the page is busy.
    const QStringList ids = selection_;
    if (ids.isEmpty()) co_return;
    const QPointer<AiInboxPage> self(this);
    // The coroutine holds its own reference, so the service outlives the call even if the page and
    // its inputs are destroyed meanwhile.
    const std::shared_ptr<AnalysisHistoryService> service = inputs_.service;
    busy_ = true;
    render();
    QCoro::Task<InboxBatchResult> running = batch == Batch::accept ? service->acceptAndApply(ids) : service->rejectAll(ids);
    const InboxBatchResult result = co_await running;
    if (!self) co_return;
    busy_ = false;
    // Replaces the whole map, so errors left from earlier single actions disappear, unlike in
    // finishSingle, which sets one entry.
    errors_ = result.errors;
    QCoro::Task<void> refreshing = refresh(false);
    co_await refreshing;
    if (!self) co_return;
    // The callback is optional. Accept and ignore share one message text, which gets the
    // translated action word and both counts.
    if (inputs_.showMessage) {
        const QString action = l10n::textOf(batch == Batch::accept ? QStringLiteral("inboxAccept") : QStringLiteral("inboxIgnore"));
        inputs_.showMessage(l10n::textOf(QStringLiteral("inboxBatchResult"),
                                         {{QStringLiteral("action"), action},
                                          {QStringLiteral("succeeded"), QString::number(result.succeeded)},
                                          {QStringLiteral("failed"), QString::number(result.failed)}}));
    }
}

// Copies the other entries into a new map in their order. An id without an error changes nothing.
void AiInboxPage::forgetError(const QString& suggestionId) {
    AiOrderedMap<QString> kept;
    for (const auto& [id, error] : errors_.entries()) {
        if (id != suggestionId) kept.set(id, error);
    }
    errors_ = std::move(kept);
}

// Clears busy_ and records a failure for one suggestion. It does not render, so the callers follow
// it with a refresh.
void AiInboxPage::finishSingle(const QString& suggestionId, const InboxBatchResult& result) {
    busy_ = false;
    if (!result.errors.isEmpty()) {
        // The service may report errors without one for this id; the general text then stands in,
        // so that the tile still shows a failure.
        const QString* error = result.errors.find(suggestionId);
        errors_.set(suggestionId, error != nullptr ? *error : l10n::textOf(QStringLiteral("inboxProcessFailed")));
    }
}

// The id is taken by value, so it lives in the coroutine's own frame. The render below replaces
// the tile whose handler started this, and a reference into that handler could dangle.
QCoro::Task<void> AiInboxPage::acceptOne(QString suggestionId) {
    const QPointer<AiInboxPage> self(this);
    const std::shared_ptr<AnalysisHistoryService> service = inputs_.service;
    busy_ = true;
    // Drops the error of an earlier attempt before the render, so the tile does not show it while
    // the new attempt runs.
    forgetError(suggestionId);
    render();
    QCoro::Task<InboxBatchResult> running = service->acceptAndApply({suggestionId});
    const InboxBatchResult result = co_await running;
    if (!self) co_return;
    // Has to precede the refresh: its first render reads busy_, and tiles built while that is true
    // get no accept or ignore handler.
    finishSingle(suggestionId, result);
    QCoro::Task<void> refreshing = refresh(true);
    co_await refreshing;
}

// Follows the same steps as acceptOne; only the service call differs.
QCoro::Task<void> AiInboxPage::rejectOne(QString suggestionId) {
    const QPointer<AiInboxPage> self(this);
    const std::shared_ptr<AnalysisHistoryService> service = inputs_.service;
    busy_ = true;
    forgetError(suggestionId);
    render();
    QCoro::Task<InboxBatchResult> running = service->rejectAll({suggestionId});
    const InboxBatchResult result = co_await running;
    if (!self) co_return;
    finishSingle(suggestionId, result);
    QCoro::Task<void> refreshing = refresh(true);
    co_await refreshing;
}

// Lets the user adjust a faction's alignment, influence and region before it is applied. The
// suggestion is a copy, because suggestions_ may be replaced by a reload while the dialog is open.
QCoro::Task<void> AiInboxPage::editFactionRegion(StorySuggestion suggestion) {
    const QPointer<AiInboxPage> self(this);
    const std::shared_ptr<AnalysisHistoryService> service = inputs_.service;
    const Json payload = inbox::decodePayload(suggestion.payloadJson);
    QString title = text::trimmed(json::toQString(payload.value("title", std::string())));
    // A blank title falls back to the general faction label. The title goes to the dialog only and
    // is not part of what is applied.
    if (title.isEmpty()) title = l10n::textOf(QStringLiteral("inboxModeFaction"));
    const QString region = text::trimmed(json::toQString(payload.value("regionName", std::string())));
    // An alignment that is absent or not a string reaches the dialog as "unknown".
    QString alignment = QStringLiteral("unknown");
    if (payload.contains("alignment") && payload.at("alignment").is_string()) {
        alignment = text::trimmed(json::toQString(payload.at("alignment").get<std::string>()));
    }
    // Starts at 50 when the payload has no numeric influence. Reading a double accepts whole and
    // fractional numbers alike, and the fraction is cut towards zero, so 72.9 becomes 72.
    int influence = 50;
    if (payload.contains("influence") && payload.at("influence").is_number()) {
        influence = static_cast<int>(std::trunc(payload.at("influence").get<double>()));
    }
    QCoro::Task<std::optional<FactionRegionDraft>> asking =
        FactionRegionEditorDialog::show(this, title, alignment, influence, region);
    const std::optional<FactionRegionDraft> draft = co_await asking;
    // A cancelled dialog ends here with nothing changed. busy_ is set only after this point, so
    // there is no flag to reset.
    if (!draft || !self) co_return;
    busy_ = true;
    forgetError(suggestion.id);
    render();
    QCoro::Task<InboxBatchResult> applying =
        service->applyFactionWithRegion(draft->alignment, draft->influence, draft->regionName, suggestion.id);
    const InboxBatchResult result = co_await applying;
    if (!self) co_return;
    finishSingle(suggestion.id, result);
    QCoro::Task<void> refreshing = refresh(true);
    co_await refreshing;
}

// Brings the frame's title, the selection button and the batch row in line with the state. The
// batch row needs both selection mode and at least one tick, and its buttons are disabled while an
// action runs, which keeps a second batch from starting.
void AiInboxPage::updateChrome() {
    frame_->showSelection(selectionMode_,
                          selectionMode_ ? l10n::textOf(QStringLiteral("inboxSelectedCount"),
                                                        {{QStringLiteral("count"), QString::number(selection_.size())}})
                                         : QStringLiteral("AI Inbox"),
                          l10n::textOf(selectionMode_ ? QStringLiteral("inboxCancelSelection")
                                                      : QStringLiteral("inboxMultiSelect")));
    batchRow_->setVisible(selectionMode_ && !selection_.isEmpty());
    ignoreSelected_->setEnabled(!busy_);
    acceptSelected_->setEnabled(!busy_);
}

// Redraws everything from the current state. The order of the cases matters: the reader's own
// state comes first, and only when it offers no body does an empty suggestions_ mean that nothing
// is pending.
void AiInboxPage::render() {
    updateChrome();
    QWidget* body = nullptr;
    QVBoxLayout* listLayout = nullptr;
    std::vector<controls::IncrementalList::Row> parts;
    if (QWidget* state = listReadStateBody(*read_, "ai-inbox-load-error")) {
        body = state;
    } else if (suggestions_.empty()) {
        body = centredState("ai-inbox-empty", l10n::textOf(QStringLiteral("inboxEmptyTitle")),
                            l10n::textOf(QStringLiteral("inboxEmptyBody")), nullptr);
    } else {
        body = buildSections(nullptr, listLayout, parts);
    }
    // Only the list case fills the layout and the parts; for the other bodies the frame gets a
    // null layout and no parts.
    frame_->showBody(body, listLayout, std::move(parts));
}

// Sorts the suggestions into adoptable and reference-only ones and queues a builder for each
// header and tile. The out parameters are filled only when a list is returned, not for the
// reference-only state.
QWidget* AiInboxPage::buildSections(QWidget* parent, QVBoxLayout*& listLayout,
                                    std::vector<controls::IncrementalList::Row>& parts) {
    // Both vectors point into suggestions_, and the tile builders keep those pointers. They hold
    // until that vector is next assigned, after which a render has to replace the parts.
    std::vector<const StorySuggestion*> adoptable;
    std::vector<std::pair<const StorySuggestion*, AiSuggestionReviewKind>> reference;
    for (const StorySuggestion& suggestion : suggestions_) {
        const AiSuggestionReviewKind kind = classifySuggestionForReview(suggestion);
        if (kind == AiSuggestionReviewKind::adoptable) adoptable.push_back(&suggestion);
        else reference.emplace_back(&suggestion, kind);
    }
    const QString referenceCount = QString::number(reference.size());
    // The caller has ruled out an empty list, so at least one reference item exists here. With
    // none adoptable and three for reference, the text and the button both carry 3. Once
    // showReference_ is on, the list is shown instead, and a refresh does not turn it off.
    if (adoptable.empty() && !showReference_) {
        QWidget* state = centredState("ai-inbox-only-reference", l10n::textOf(QStringLiteral("inboxNoAdoptable")),
                                      reference.size() == 1
                                          ? l10n::textOf(QStringLiteral("inboxReferenceAvailableOne"))
                                          : l10n::textOf(QStringLiteral("inboxReferenceAvailable"),
                                                         {{QStringLiteral("count"), referenceCount}}),
                                      parent);
        auto* view = new QPushButton(l10n::textOf(QStringLiteral("inboxViewReference"),
                                                  {{QStringLiteral("count"), referenceCount}}), state);
        view->setObjectName(QStringLiteral("ai-inbox-view-reference"));
        connect(view, &QPushButton::clicked, this, [this] { setShowReference(true); });
        // The cast holds because centredState installs a QVBoxLayout. The stretch after the button
        // balances the one at the top and keeps the group centred.
        auto* layout = static_cast<QVBoxLayout*>(state->layout());
        layout->addWidget(view, 0, Qt::AlignCenter);
        layout->addStretch(1);
        return state;
    }

    auto* list = new QWidget(parent);
    list->setObjectName(QStringLiteral("ai-inbox-list"));
    listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(16, 8, 16, kListBottomSpace);
    listLayout->setSpacing(10);
    listLayout->addStretch(1);
    const auto errorOf = [this](const QString& id) -> std::optional<QString> {
        const QString* error = errors_.find(id);
        return error != nullptr ? std::optional<QString>(*error) : std::nullopt;
    };
    // While busy the handlers stay empty, so a tile cannot start a second action. The lambdas copy
    // the id, or for the region editor the whole suggestion, so they do not depend on the list's
    // later content.
    const auto actions = [this](const StorySuggestion& suggestion, bool withRegion) {
        AiInboxTileHandlers handlers;
        if (busy_) return handlers;
        const QString id = suggestion.id;
        handlers.accept = [this, id] { spawn(acceptOne(id), "accept"); };
        handlers.ignore = [this, id] { spawn(rejectOne(id), "ignore"); };
        if (withRegion) handlers.editRegion = [this, suggestion] { spawn(editFactionRegion(suggestion), "region"); };
        return handlers;
    };
    // The parts read the page's state when they are built; a change of it
    // renders the list anew.
    if (!adoptable.empty()) {
        const QString adoptableCount = QString::number(adoptable.size());
        parts.emplace_back([adoptableCount](QWidget* owner) {
            return sectionHeader("ai-inbox-adoptable-header",
                                 l10n::textOf(QStringLiteral("inboxAdoptable"), {{QStringLiteral("count"), adoptableCount}}),
                                 l10n::textOf(QStringLiteral("inboxAdoptableHint")), owner);
        });
        for (const StorySuggestion* suggestion : adoptable) {
            // Runs after this function has returned, so the local helpers are captured by copy.
            // Selection, mode and error are read when the tile is built, not when it is queued.
            parts.emplace_back([this, suggestion, actions, errorOf](QWidget* owner) -> QWidget* {
                AiInboxTileHandlers handlers = actions(*suggestion, true);
                const QString id = suggestion->id;
                handlers.toggleSelection = [this, id] { toggleSelection(id); };
                return new AiInboxTile(*suggestion, AiSuggestionReviewKind::adoptable, selection_.contains(id),
                                       selectionMode_, errorOf(id), std::move(handlers), owner);
            });
        }
    }
    if (!reference.empty()) {
        // Present whenever there are reference items, even with their section hidden, since it is
        // the control that opens and closes it.
        parts.emplace_back([this, referenceCount](QWidget* owner) -> QWidget* {
            auto* toggle = new QPushButton(owner);
            toggle->setObjectName(QStringLiteral("ai-inbox-reference-toggle"));
            toggle->setProperty("appButton", QStringLiteral("outlined"));
            toggle->setIcon(appearance::AppIcon::icon(showReference_ ? appearance::AppIconRole::expandLess
                                                                     : appearance::AppIconRole::expandMore));
            toggle->setText(l10n::textOf(QStringLiteral("inboxReferenceCount"), {{QStringLiteral("count"), referenceCount}}) +
                            QStringLiteral("\n") + l10n::textOf(QStringLiteral("inboxReferenceDetails")));
            // Leaves room for the two lines of text set above.
            toggle->setMinimumHeight(52);
            connect(toggle, &QPushButton::clicked, this, [this] { setShowReference(!showReference_); });
            return toggle;
        });
    }
    if (showReference_ && !reference.empty()) {
        parts.emplace_back([referenceCount](QWidget* owner) {
            // The count is appended in full-width brackets here, while the adoptable header passes
            // it into its translated title.
            return sectionHeader("ai-inbox-reference-header",
                                 l10n::textOf(QStringLiteral("inboxReferenceOnly")) + QStringLiteral("（") +
                                     referenceCount + QStringLiteral("）"),
                                 l10n::textOf(QStringLiteral("inboxReferenceHint")), owner);
        });
        for (const auto& [suggestion, kind] : reference) {
            // Pointer and kind are copied into the builder, because the reference vector is a
            // local that is gone when the builder runs.
            parts.emplace_back([suggestion = suggestion, kind = kind, actions,
                                errorOf](QWidget* owner) -> QWidget* {
                // Reference tiles are built as unselected and outside selection mode, with no tick
                // handler and no region editor, so they cannot be ticked for a batch.
                return new AiInboxTile(*suggestion, kind, false, false, errorOf(suggestion->id),
                                       actions(*suggestion, false), owner);
            });
        }
    }
    return list;
}

}  // namespace quillory::ai

#include "moc_ai_inbox_page.cpp"
