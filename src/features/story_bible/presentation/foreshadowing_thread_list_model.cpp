/*
 * Presents one loaded board as a flat list, filtered by status. The entries stay in board_, while
 * shown_ holds the indexes of those that match, so a row is resolved as row, then shown_, then
 * entry. setBoard and setFilter both rebuild shown_ inside a model reset. data() turns an entry
 * into the texts and actions of its card, and an empty text tells the card to leave that line out.
 */
#include "features/story_bible/presentation/foreshadowing_thread_list_model.h"

#include "l10n/localized_text.h"

#include <algorithm>

namespace quillory::story_bible {

using story::ForeshadowingStatus;

// Unresolved corresponds to the Planted status; the other two statuses have a filter of the same
// name.
bool foreshadowingFilterMatches(ForeshadowingBoardFilter filter, ForeshadowingStatus status) {
    switch (filter) {
    case ForeshadowingBoardFilter::All:
        return true;
    case ForeshadowingBoardFilter::Unresolved:
        return status == ForeshadowingStatus::Planted;
    case ForeshadowingBoardFilter::PaidOff:
        return status == ForeshadowingStatus::PaidOff;
    case ForeshadowingBoardFilter::Abandoned:
        return status == ForeshadowingStatus::Abandoned;
    }
    return false;
}

// A planted thread is labelled with the unresolved text, in line with the filter. A value outside
// the enum gives an empty label.
QString foreshadowingStatusLabel(ForeshadowingStatus status) {
    switch (status) {
    case ForeshadowingStatus::Planted:
        return l10n::textOf(QStringLiteral("foreshadowingUnresolved"));
    case ForeshadowingStatus::PaidOff:
        return l10n::textOf(QStringLiteral("foreshadowingPaidOff"));
    case ForeshadowingStatus::Abandoned:
        return l10n::textOf(QStringLiteral("foreshadowingAbandoned"));
    }
    return {};
}

ForeshadowingThreadListModel::ForeshadowingThreadListModel(QObject* parent) : QAbstractListModel(parent) {}

void ForeshadowingThreadListModel::setBoard(ForeshadowingBoardData board) {
    // Sent before the reset so that listeners can drop what they cached by entry id before
    // modelReset makes them measure again.
    Q_EMIT boardReplaced();
    beginResetModel();
    board_ = std::move(board);
    // Must run before the reset ends: the old indexes may point past the end of the new entries.
    // References obtained from entryAt do not survive this call.
    refilter();
    endResetModel();
}

void ForeshadowingThreadListModel::setFilter(ForeshadowingBoardFilter filter) {
    // Choosing the same filter again causes no reset, so views keep their current row.
    if (filter == filter_) return;
    beginResetModel();
    filter_ = filter;
    refilter();
    endResetModel();
}

// Keeps board order. For the statuses Planted, PaidOff, Planted and the Unresolved filter, shown_
// becomes {0, 2}, so row 1 is entry 2. Call it only between beginResetModel and endResetModel,
// since it changes the row count.
void ForeshadowingThreadListModel::refilter() {
    shown_.clear();
    for (std::size_t i = 0; i < board_.entries.size(); ++i) {
        if (foreshadowingFilterMatches(filter_, board_.entries[i].status)) shown_.push_back(i);
    }
}

int ForeshadowingThreadListModel::count(ForeshadowingBoardFilter filter) const {
    return int(std::count_if(board_.entries.begin(), board_.entries.end(), [filter](const auto& entry) {
        return foreshadowingFilterMatches(filter, entry.status);
    }));
}

// Does no range check: row must be from 0 to rowCount() - 1. The reference points into board_.
const story::ForeshadowingEntry& ForeshadowingThreadListModel::entryAt(int row) const {
    return board_.entries[shown_[std::size_t(row)]];
}

// The order is the buttons' order from left to right. A thread that is paid off or abandoned can
// only be reopened.
std::vector<ForeshadowingCardAction> ForeshadowingThreadListModel::actionsFor(ForeshadowingStatus status) {
    if (status == ForeshadowingStatus::Planted) {
        return {ForeshadowingCardAction::Abandon, ForeshadowingCardAction::MarkPaidOff};
    }
    return {ForeshadowingCardAction::Reopen};
}

// A valid parent has no children, as a flat list model requires.
int ForeshadowingThreadListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(shown_.size());
}

// A chapter id without a label gets the unknown-chapter text instead of an empty one, so an empty
// result is left to mean that there is no anchor.
QString ForeshadowingThreadListModel::anchorLabel(const std::optional<story::ForeshadowingAnchor>& anchor) const {
    if (!anchor) return {};
    const auto found = board_.chapterLabels.constFind(anchor->chapterId);
    const QString chapter = found != board_.chapterLabels.constEnd()
                                ? *found
                                : l10n::textOf(QStringLiteral("foreshadowingChapterUnknown"));
    // Both ends are needed: an anchor with only a start offset counts as missing.
    const bool located = anchor->startOffset.has_value() && anchor->endOffset.has_value();
    return chapter + QStringLiteral(" · ") +
           l10n::textOf(located ? QStringLiteral("foreshadowingAnchorLocated")
                                : QStringLiteral("foreshadowingAnchorMissing"));
}

QVariant ForeshadowingThreadListModel::data(const QModelIndex& index, int role) const {
    // Also rejects rows beyond the shown ones, which entryAt relies on.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const story::ForeshadowingEntry& entry = entryAt(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return entry.title;
    case kEntryIdRole:
        return entry.id;
    case kStatusRole:
        // Passed as an int, which the card delegate casts back to the enum.
        return int(entry.status);
    case kStatusLabelRole:
        return foreshadowingStatusLabel(entry.status);
    case kThreadLineRole:
        if (entry.thread.isEmpty()) return QString();
        return l10n::textOf(QStringLiteral("foreshadowingThreadValue"), {{QStringLiteral("thread"), entry.thread}});
    case kSummaryRole:
        return entry.summary;
    case kPlantedLineRole: {
        const QString label = anchorLabel(entry.plant);
        if (label.isEmpty()) return QString();
        return l10n::textOf(QStringLiteral("foreshadowingPlantedAt"), {{QStringLiteral("anchor"), label}});
    }
    case kPayoffLineRole: {
        const QString label = anchorLabel(entry.payoff);
        if (label.isEmpty()) return QString();
        return l10n::textOf(QStringLiteral("foreshadowingPayoffAt"), {{QStringLiteral("anchor"), label}});
    }
    case kReasonLineRole:
        // Both conditions matter: an entry that still holds a reason under another status shows no
        // reason line.
        if (entry.status != ForeshadowingStatus::Abandoned || entry.abandonedReason.isEmpty()) return QString();
        return l10n::textOf(QStringLiteral("foreshadowingAbandonReason"),
                            {{QStringLiteral("reason"), entry.abandonedReason}});
    case kStaleLineRole:
        // Staleness comes from the board's set of ids, not from the entry itself.
        if (!board_.staleEntryIds.contains(entry.id)) return QString();
        return l10n::textOf(QStringLiteral("foreshadowingAnchorStale"));
    case kActionsRole: {
        QVariantList actions;
        // Actions travel as ints in a QVariantList, and the delegate casts each one back.
        for (const ForeshadowingCardAction action : actionsFor(entry.status)) actions << int(action);
        return actions;
    }
    default:
        return {};
    }
}

}  // namespace quillory::story_bible

#include "moc_foreshadowing_thread_list_model.cpp"
