#pragma once
// The plot events page's list: a model over the work's event blocks with
// the lines of each event's tile, and EventTile, the delegate that paints
// one tile per row. No tile is a widget.

#include "data/database/tables.h"
#include "features/story_bible/presentation/library_localized_text.h"

#include <QAbstractListModel>
#include <QHash>
#include <QStyledItemDelegate>

#include <vector>

namespace quillory::story_bible {

// One load of the page: the events in the order of listEventBlocks and the
// title of each chapter of the work.
struct LibraryEventFeed {
    std::vector<database::StoryBlock> events;
    QHash<QString, QString> chapterTitles;
};

class LibraryEventListModel final : public QAbstractListModel {
    Q_OBJECT

public:
    // Qt::DisplayRole is the head's title. An empty line text means the line is not shown.
    enum Role {
        kChapterLabelRole = Qt::UserRole + 1,
        kSummaryRole,
        kParticipantsLineRole,
        kConsequenceLineRole,
        kSourceLineRole,
    };

    explicit LibraryEventListModel(library::LibraryTextContext texts, QObject* parent = nullptr);

    void setFeed(LibraryEventFeed feed);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QString text(const char* key, const char* english, const char* chinese, const l10n::TextArgs& args = {}) const;

    library::LibraryTextContext texts_;
    LibraryEventFeed feed_;
};

class EventTile final : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int kTileGap = 8;

    explicit EventTile(QObject* parent = nullptr) : QStyledItemDelegate(parent) {}

    // The width of every tile, the list's viewport width.
    void setRowWidth(int width) { rowWidth_ = width; }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    int rowWidth_ = 480;
};

}  // namespace quillory::story_bible
