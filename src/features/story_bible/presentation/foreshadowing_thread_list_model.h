#pragma once
// The board's threads as a list model: the entries of one load that match
// the chosen status filter, each row carrying the lines of its card. A new
// filter changes the rows without a new load.

#include "features/story_bible/application/foreshadowing_board_loader.h"

#include <QAbstractListModel>

#include <array>

namespace quillory::story_bible {

// In the order of the board's filter segments.
enum class ForeshadowingBoardFilter { All, Unresolved, PaidOff, Abandoned };
inline constexpr std::array kForeshadowingBoardFilters{ForeshadowingBoardFilter::All,
                                                       ForeshadowingBoardFilter::Unresolved,
                                                       ForeshadowingBoardFilter::PaidOff,
                                                       ForeshadowingBoardFilter::Abandoned};

bool foreshadowingFilterMatches(ForeshadowingBoardFilter filter, story::ForeshadowingStatus status);
// The localised status label of a card's head and of the filter segments.
QString foreshadowingStatusLabel(story::ForeshadowingStatus status);

// What a card's buttons do.
enum class ForeshadowingCardAction { Abandon, MarkPaidOff, Reopen };

class ForeshadowingThreadListModel final : public QAbstractListModel {
    Q_OBJECT

public:
    // Qt::DisplayRole is the title. An empty line text means the line is not shown.
    enum Role {
        kEntryIdRole = Qt::UserRole + 1,
        kStatusRole,       // int of story::ForeshadowingStatus
        kStatusLabelRole,
        kThreadLineRole,
        kSummaryRole,
        kPlantedLineRole,
        kPayoffLineRole,
        kReasonLineRole,
        kStaleLineRole,
        kActionsRole,      // QVariantList of int ForeshadowingCardAction, left to right
    };

    explicit ForeshadowingThreadListModel(QObject* parent = nullptr);

    void setBoard(ForeshadowingBoardData board);
    const ForeshadowingBoardData& board() const { return board_; }
    void setFilter(ForeshadowingBoardFilter filter);
    ForeshadowingBoardFilter filter() const { return filter_; }
    // Of the whole board, whatever the filter.
    int count(ForeshadowingBoardFilter filter) const;
    // The entry of a shown row.
    const story::ForeshadowingEntry& entryAt(int row) const;
    static std::vector<ForeshadowingCardAction> actionsFor(story::ForeshadowingStatus status);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

Q_SIGNALS:
    // Before the reset of a new board: the rows' contents may differ under the same ids.
    void boardReplaced();

private:
    void refilter();
    // The chapter's label and whether the excerpt was located; empty for no anchor.
    QString anchorLabel(const std::optional<story::ForeshadowingAnchor>& anchor) const;

    ForeshadowingBoardData board_;
    ForeshadowingBoardFilter filter_ = ForeshadowingBoardFilter::All;
    // Indexes into board_.entries of the shown rows.
    std::vector<std::size_t> shown_;
};

}  // namespace quillory::story_bible
