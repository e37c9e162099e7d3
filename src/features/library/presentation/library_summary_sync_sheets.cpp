/*
 * Lists the outcome of a batch of summary changes in a sheet and lets the user review each waiting
 * change in a second sheet. A click on a waiting row runs reviewRow, which awaits the review
 * sheet; that sheet writes an accepted change through the repository, and the model then marks the
 * row. Each change in the model copies its accepted ids into a list that outlives the sheet, and
 * after closing they go to the caller one by one. Widgets can vanish while a coroutine is
 * suspended, so they are held in QPointers and checked again after waiting.
 */
#include "features/library/presentation/library_summary_sync_sheets.h"

#include "core/app_error.h"
#include "core/spawn_logged.h"
#include "features/story/data/story_repository.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shell/app_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace quillory::library {
namespace {

const QString kResultsTag = QStringLiteral("summary-sync-results");
constexpr int kRowHeight = 60;
constexpr int kIconSide = 22;

// Icon, id and state in one row; a waiting row ends in a chevron.
class SummarySyncRowDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Every row has the same height, which the list relies on when it is told that its item sizes
    // are uniform.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return {option.rect.width(), kRowHeight};
    }

    // Draws the whole row itself from the model's roles. The base class's paint isn't called, so a
    // selected row looks no different; hovering is the only state that shows.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
        const auto kind = SummarySyncResultsModel::RowKind(index.data(SummarySyncResultsModel::KindRole).toInt());
        const bool openable = index.data(SummarySyncResultsModel::OpenableRole).toBool();
        // The view uses one painter for many rows, so the pen, brush, font and render hint set
        // here must be undone by the restore at the end.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // Two pixels off the top and bottom leave 56 of the 60, and a gap of 4 between the
        // backgrounds of neighbouring rows.
        const QRect row = option.rect.adjusted(0, 2, 0, -2);
        if (openable && (option.state & QStyle::State_MouseOver)) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(appearance::withAlpha(scheme.onSurface, 0.06));
            painter->drawRoundedRect(row, 10, 10);
        }
        // These starting values are the look of an applied row, which is why its case below only
        // breaks.
        appearance::AppIconRole role = appearance::AppIconRole::checkCircleOutline;
        QColor ink = scheme.primary;
        switch (kind) {
        case SummarySyncResultsModel::RowKind::applied:
            break;
        case SummarySyncResultsModel::RowKind::unchanged:
            role = appearance::AppIconRole::removeCircleOutline;
            ink = scheme.onSurfaceVariant;
            break;
        case SummarySyncResultsModel::RowKind::pending:
            role = appearance::AppIconRole::editNote;
            ink = scheme.tertiary;
            break;
        case SummarySyncResultsModel::RowKind::failed:
            role = appearance::AppIconRole::errorOutline;
            ink = scheme.error;
            break;
        }
        const int middle = row.center().y();
        appearance::AppIcon::icon(role, ink, kIconSide)
            .paint(painter, QRect(row.left() + 12, middle - kIconSide / 2, kIconSide, kIconSide));
        int right = row.right() - 12;
        if (kind == SummarySyncResultsModel::RowKind::pending) {
            // An answered row keeps its chevron but faded, so the room for the text stays the same
            // when a row stops being openable.
            const QColor chevron = openable ? scheme.onSurfaceVariant : appearance::withAlpha(scheme.onSurface, 0.3);
            appearance::AppIcon::icon(appearance::AppIconRole::chevronRight, chevron, 20)
                .paint(painter, QRect(right - 20, middle - 10, 20, 20));
            // 20 for the chevron and 8 for the gap before it.
            right -= 28;
        }
        // The text starts 12 + 22 + 14 = 48 pixels from the row's left edge.
        const int left = row.left() + 12 + kIconSide + 14;
        QFont title = option.font;
        title.setWeight(QFont::Medium);
        painter->setFont(title);
        painter->setPen(scheme.onSurface);
        // With a row of 56 this is 22 pixels high. The title sits at the bottom of its box and the
        // subtitle at the top of its own, so the two lines stay together around the middle.
        const QRect titleRect(left, row.top() + 8, right - left, row.height() / 2 - 6);
        // The title is an id, so the cut is made in the middle and both its beginning and its end
        // stay readable.
        painter->drawText(titleRect, Qt::AlignLeft | Qt::AlignBottom,
                          QFontMetrics(title).elidedText(index.data().toString(), Qt::ElideMiddle, titleRect.width()));
        QFont subtitle = option.font;
        // pixelSize() is -1 for a font sized in points, and then 12 is used. Otherwise the
        // subtitle is one pixel smaller than the title but at least 10: 14 gives 13, and 10 stays
        // 10.
        subtitle.setPixelSize(std::max(10, option.font.pixelSize() > 0 ? option.font.pixelSize() - 1 : 12));
        painter->setFont(subtitle);
        painter->setPen(kind == SummarySyncResultsModel::RowKind::failed ? scheme.error : scheme.onSurfaceVariant);
        const QRect subtitleRect(left, row.center().y() + 2, right - left, row.height() / 2 - 8);
        painter->drawText(subtitleRect, Qt::AlignLeft | Qt::AlignTop,
                          QFontMetrics(subtitle).elidedText(index.data(SummarySyncResultsModel::SubtitleRole).toString(),
                                                            Qt::ElideRight, subtitleRect.width()));
        painter->restore();
    }
};

QLabel* selectableText(const QString& text, const QString& objectName, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(objectName);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return label;
}

QLabel* heading(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setProperty("appText", QStringLiteral("titleSmall"));
    return label;
}

}  // namespace

SummarySyncResultsModel::SummarySyncResultsModel(story::SummaryBatchResult result, QObject* parent)
    : QAbstractListModel(parent), result_(std::move(result)) {}

// The rows run applied, unchanged, pending, failed. With 3, 2, 4 and 1 of them, the pending rows
// start at 5, the failed ones at 9, and there are 10 rows; row 6 is pending[1].
int SummarySyncResultsModel::pendingStart() const { return int(result_.applied.size() + result_.unchanged.size()); }
int SummarySyncResultsModel::failedStart() const { return pendingStart() + int(result_.pending.size()); }

int SummarySyncResultsModel::rowCount(const QModelIndex& parent) const {
    // Qt asks for the children of a row in the same way, and a flat list has to answer that there
    // are none.
    if (parent.isValid()) return 0;
    return failedStart() + int(result_.failed.size());
}

// Each test relies on the ones before it having failed, so their order must follow that of the
// rows. A row past the end comes out as failed; data() checks the range before asking.
SummarySyncResultsModel::RowKind SummarySyncResultsModel::kindAt(int row) const {
    if (row < result_.applied.size()) return RowKind::applied;
    if (row < pendingStart()) return RowKind::unchanged;
    if (row < failedStart()) return RowKind::pending;
    return RowKind::failed;
}

// Null for a row that isn't pending. The pointer leads into the model's own result, so it must not
// be kept longer than the model.
const story::SummaryPreparedChange* SummarySyncResultsModel::changeAt(int row) const {
    if (row < pendingStart() || row >= failedStart()) return nullptr;
    return &result_.pending[std::size_t(row - pendingStart())];
}

QVariant SummarySyncResultsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const int row = index.row();
    const RowKind kind = kindAt(row);
    QString title;
    QString subtitle;
    bool openable = false;
    switch (kind) {
    case RowKind::applied:
        title = result_.applied[row];
        subtitle = l10n::textOf(QStringLiteral("rhythmTree.syncResult.updated"));
        break;
    case RowKind::unchanged:
        title = result_.unchanged[row - int(result_.applied.size())];
        subtitle = l10n::textOf(QStringLiteral("rhythmTree.syncResult.unchanged"));
        break;
    case RowKind::pending: {
        // changeAt can't be null here, as kindAt used the same two bounds. The id is also the key
        // into the accepted and kept lists, so pending rows with the same id would share one
        // state.
        title = changeAt(row)->proposal.targetId;
        // Accepted is tested first because an id can be in both lists: keeping all while a review
        // is open and then accepting that review puts it there.
        if (accepted_.contains(title)) {
            subtitle = l10n::textOf(QStringLiteral("rhythmTree.syncResult.accepted"));
        } else if (kept_.contains(title)) {
            subtitle = l10n::textOf(QStringLiteral("rhythmTree.syncResult.keptOriginal"));
        } else {
            subtitle = l10n::textOf(QStringLiteral("rhythmTree.syncResult.needsReview"));
            // Only a waiting row without an answer can be opened; every other branch leaves this
            // false.
            openable = true;
        }
        break;
    }
    case RowKind::failed: {
        const auto& failure = result_.failed[std::size_t(row - failedStart())];
        title = failure.first;
        subtitle = failure.second;
        break;
    }
    }
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return title;
    case SubtitleRole:
        return subtitle;
    case KindRole:
        return int(kind);
    case OpenableRole:
        return openable;
    default:
        return {};
    }
}

void SummarySyncResultsModel::refreshPendingRows() {
    // Without pending rows the range below would run backwards, for example from row 5 to row 4.
    if (result_.pending.empty()) return;
    // Names no roles, so views read every role of these rows again. The results sheet also listens
    // to this signal to copy the accepted ids out.
    Q_EMIT dataChanged(index(pendingStart()), index(failedStart() - 1));
}

void SummarySyncResultsModel::markAccepted(const QString& targetId) {
    // Keeps each id in the list once, so the caller is offered it once after the sheet closes.
    if (accepted_.contains(targetId)) return;
    accepted_.append(targetId);
    refreshPendingRows();
}

// Answers every open row with "keep" in the model alone; nothing is written to the repository.
// Accepted rows stay accepted, and a second call adds nothing.
void SummarySyncResultsModel::keepAllPending() {
    for (const story::SummaryPreparedChange& change : result_.pending) {
        const QString& id = change.proposal.targetId;
        if (!accepted_.contains(id) && !kept_.contains(id)) kept_.append(id);
    }
    refreshPendingRows();
}

namespace {

// Opens the review of a waiting row and marks it accepted once written.
QCoro::Task<void> reviewRow(QPointer<QWidget> content, QPointer<SummarySyncResultsModel> model, int row,
                            QString graphId, std::shared_ptr<story::StoryRepository> repository, QString workId,
                            SummaryMessage showMessage) {
    // The parameters are taken by value because the coroutine goes on after the click handler has
    // returned.
    if (model.isNull() || content.isNull()) co_return;
    const story::SummaryPreparedChange* change = model->changeAt(row);
    // The list reports clicks on all rows, so this is where applied, unchanged, failed and already
    // answered ones are turned away.
    if (change == nullptr || !model->data(model->index(row), SummarySyncResultsModel::OpenableRole).toBool()) co_return;
    // The pointer leads into the model, which may be destroyed while the review is awaited; the id
    // is still needed afterwards.
    const story::SummaryPreparedChange copy = *change;
    QCoro::Task<bool> reviewing =
        showSummaryChangeReviewSheet(content.data(), graphId, copy, repository, workId, showMessage);
    const bool accepted = co_await reviewing;
    // The results sheet may have gone during the review and taken its model along, in which case
    // there is no row to mark.
    if (accepted && !model.isNull()) model->markAccepted(copy.proposal.targetId);
}

}  // namespace

// Finishes only after the sheet has closed and the caller has been offered each accepted id in
// turn. Without an anchor it ends at once and offers nothing.
QCoro::Task<void> showSummarySyncResultsSheet(QWidget* anchor, QString graphId, SummaryAcceptedCallback onAccepted,
                                              std::shared_ptr<story::StoryRepository> repository,
                                              story::SummaryBatchResult result, QString workId,
                                              SummaryMessage showMessage) {
    const QPointer<QWidget> owner(anchor);
    if (owner.isNull()) co_return;
    const app::AppSurfaceContext context = app::AppSurfaceContext::of(owner.data());
    const double fraction = app::appSheetContentHeightFraction(context);
    app::AppSheetConfig config;
    config.title = l10n::textOf(QStringLiteral("rhythmTree.syncResult.title"));
    config.maxWidth = 640;
    config.minHeightFraction = fraction;
    config.maxHeightFraction = fraction;
    config.contentKey = QStringLiteral("summary-sync-results-sheet");
    // The accepted ids outlive the sheet: they are handed on after it closed.
    const auto accepted = std::make_shared<QStringList>();
    const app::AppPanelContent content = [owner, accepted, result, graphId, repository, workId,
                                          showMessage](app::AppPanel& panel) -> QWidget* {
        // The connections that use this handle have the sheet as their context, so Qt drops them
        // when the sheet is destroyed.
        app::AppPanel* handle = &panel;
        auto* sheet = new QWidget;
        sheet->setObjectName(QStringLiteral("summary-sync-results"));
        // The model belongs to the sheet and dies with it.
        auto* model = new SummarySyncResultsModel(result, sheet);
        // Copies on every change, since the model can't be asked any more once the sheet is gone.
        // Keeping all rows fires this too but leaves the accepted ids as they were.
        QObject::connect(model, &QAbstractItemModel::dataChanged, sheet,
                         [model, accepted] { *accepted = model->acceptedIds(); });
        auto* column = new QVBoxLayout(sheet);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(10);
        // These are the batch's own numbers. The line is written once and doesn't change as rows
        // are accepted or kept.
        const story::SummaryBatchResult& counts = model->result();
        auto* line = new QLabel(l10n::textOf(QStringLiteral("rhythmTree.syncResult.summary"),
                                             {{QStringLiteral("applied"), QString::number(counts.applied.size())},
                                              {QStringLiteral("unchanged"), QString::number(counts.unchanged.size())},
                                              {QStringLiteral("pending"), QString::number(counts.pending.size())},
                                              {QStringLiteral("failed"), QString::number(counts.failed.size())}}),
                                sheet);
        line->setObjectName(QStringLiteral("summary-sync-counts"));
        line->setWordWrap(true);
        column->addWidget(line);
        // Only worth a button from two waiting rows on. It stays in place after use, and further
        // clicks skip the ids already answered.
        if (counts.pending.size() >= 2) {
            auto* keepAll = new QPushButton(l10n::textOf(QStringLiteral("rhythmTree.syncResult.keepAll")), sheet);
            keepAll->setObjectName(QStringLiteral("summary-sync-keep-all"));
            keepAll->setProperty("appButton", QStringLiteral("outlined"));
            QObject::connect(keepAll, &QPushButton::clicked, model, [model] { model->keepAllPending(); });
            column->addWidget(keepAll, 0, Qt::AlignLeft);
        }
        auto* list = new QListView(sheet);
        list->setObjectName(QStringLiteral("summary-sync-rows"));
        list->setModel(model);
        // A view doesn't take ownership of its delegate, so the list is made its parent.
        list->setItemDelegate(new SummarySyncRowDelegate(list));
        list->setFrameShape(QFrame::NoFrame);
        list->setMouseTracking(true);
        // Lets the view measure one row for all of them. This has to go if sizeHint ever returns
        // differing heights.
        list->setUniformItemSizes(true);
        list->viewport()->setAutoFillBackground(false);
        QPointer<QWidget> guardSheet(sheet);
        QPointer<SummarySyncResultsModel> guardModel(model);
        // The slot can't wait for the review, so the task goes to spawnLogged. The guarded
        // pointers let reviewRow notice that the sheet or model has gone.
        QObject::connect(list, &QListView::clicked, sheet,
                         [guardSheet, guardModel, graphId, repository, workId, showMessage](const QModelIndex& index) {
                             spawnLogged(reviewRow(guardSheet, guardModel, index.row(), graphId, repository, workId,
                                                   showMessage),
                                         kResultsTag + QStringLiteral(" review failed: "));
                         });
        column->addWidget(list, 1);
        auto* row = new QHBoxLayout;
        row->addStretch(1);
        auto* close = new QPushButton(l10n::textOf(QStringLiteral("rhythmTree.syncResult.close")), sheet);
        close->setObjectName(QStringLiteral("summary-sync-close"));
        close->setFlat(true);
        QObject::connect(close, &QPushButton::clicked, sheet, [handle] { handle->close(); });
        row->addWidget(close);
        column->addLayout(row);
        // Closes the sheet along with the page it belongs to. The owner is checked again because
        // this builder runs separately from the check at the top.
        if (!owner.isNull()) QObject::connect(owner.data(), &QObject::destroyed, sheet, [handle] { handle->close(); });
        return sheet;
    };
    // A fixed height, which the list fills.
    app::AppPanelOptions options = app::AppSheet::optionsFor(context, config);
    // Works together with the list's stretch of 1: the card has the fixed height, and the list
    // takes what the other parts leave.
    options.contentFillsCard = true;
    QCoro::Task<std::optional<QVariant>> shown = app::AppPanel::open(context.anchor, std::move(options), content);
    // Suspends until the sheet closes. The panel's own answer is ignored, as the accepted ids
    // arrive through the shared list.
    co_await shown;
    // Without a callback the ids are dropped, but the accepted changes have already been written.
    if (!onAccepted) co_return;
    // The loop suspends between ids, so it walks a copy that a late change to the shared list
    // can't disturb.
    const QStringList handedOn = *accepted;
    for (const QString& targetId : handedOn) {
        // One id at a time, in the order of acceptance. An exception from the callback leaves this
        // coroutine, and the remaining ids are not offered.
        QCoro::Task<void> offering = onAccepted(targetId);
        co_await offering;
    }
}

// Gives true only when the user accepted and the repository write succeeded. Keeping the original,
// dismissing the sheet, a lost anchor before the write and a failed write all give false.
QCoro::Task<bool> showSummaryChangeReviewSheet(QWidget* anchor, QString graphId, story::SummaryPreparedChange change,
                                               std::shared_ptr<story::StoryRepository> repository, QString workId,
                                               SummaryMessage showMessage) {
    // Being thrown inside a coroutine, this reaches the caller when the task is awaited, not at
    // the call itself.
    if (change.state != story::SummaryProposalState::needsReview) throw StateError(kSummaryReviewOnlyPendingMessage);
    const QPointer<QWidget> owner(anchor);
    if (owner.isNull()) co_return false;
    app::AppSheetConfig config;
    config.title = l10n::textOf(QStringLiteral("rhythmTree.changeReview.title"));
    config.maxWidth = 560;
    config.contentKey = QStringLiteral("summary-change-review-sheet");
    const app::AppPanelContent content = [owner, change](app::AppPanel& panel) -> QWidget* {
        // Summaries can be longer than the sheet, so the whole body scrolls, including the answer
        // buttons at its end.
        auto* scroll = new QScrollArea;
        scroll->setObjectName(QStringLiteral("summary-change-review"));
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        auto* body = new QWidget;
        body->setAutoFillBackground(false);
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(10);
        auto* intro = new QLabel(l10n::textOf(QStringLiteral("rhythmTree.changeReview.body")), body);
        intro->setWordWrap(true);
        column->addWidget(intro);
        column->addWidget(heading(l10n::textOf(QStringLiteral("rhythmTree.changeReview.current")), body));
        column->addWidget(selectableText(change.proposal.baseSummary, QStringLiteral("summary-review-current"), body));
        column->addWidget(heading(l10n::textOf(QStringLiteral("rhythmTree.changeReview.suggested")), body));
        column->addWidget(selectableText(change.proposal.summary, QStringLiteral("summary-review-suggested"), body));
        column->addSpacing(6);
        app::addAppPanelAnswerRow(column, panel,
                                  {.cancelText = l10n::textOf(QStringLiteral("rhythmTree.changeReview.keepOriginal")),
                                   .cancelName = QStringLiteral("summary-review-keep"),
                                   .confirmText = l10n::textOf(QStringLiteral("rhythmTree.changeReview.accept")),
                                   .confirmName = QStringLiteral("summary-review-accept")});
        scroll->setWidget(body);
        app::AppPanel* handle = &panel;
        if (!owner.isNull()) QObject::connect(owner.data(), &QObject::destroyed, scroll, [handle] { handle->close(); });
        return scroll;
    };
    QCoro::Task<std::optional<QVariant>> shown =
        app::AppSheet::show(app::AppSurfaceContext::of(owner.data()), std::move(config), content);
    const std::optional<QVariant> answer = co_await shown;
    // Only a real boolean true counts as acceptance. A dismissed sheet has no answer, and the type
    // check turns away values that toBool() would convert, such as the string "true".
    const bool yes = answer && answer->typeId() == QMetaType::Bool && answer->toBool();
    // If the anchor went while the sheet was open, nothing is written, even after an accepting
    // answer.
    if (!yes || owner.isNull()) co_return false;
    bool written = true;
    QString failure;
    // A failed write becomes a message and a false result instead of an exception. The error's
    // text is copied out because the error object ends with the handler.
    try {
        QCoro::Task<void> approving = repository->approvePendingSummary(graphId, change, workId);
        co_await approving;
    } catch (const std::exception& error) {
        written = false;
        failure = l10n::ErrorText(error).text();
    }
    // Returns the real outcome and not false: the write is over by now, and only the message is
    // left out.
    if (owner.isNull()) co_return written;
    if (showMessage) {
        showMessage(written ? l10n::textOf(QStringLiteral("rhythmTree.changeReview.updated"))
                            : l10n::textOf(QStringLiteral("rhythmTree.changeReview.notUpdated"),
                                           {{QStringLiteral("error"), failure}}));
    }
    co_return written;
}

}  // namespace quillory::library

#include "moc_library_summary_sync_sheets.cpp"
