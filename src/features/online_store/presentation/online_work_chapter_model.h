#pragma once
// The chapter rows of a work's detail page: every unit of the revision, of
// which the first limit are listed until the list is expanded. Expanding and
// collapsing insert and remove the rows past the limit.

#include <QAbstractListModel>
#include <QString>

#include <vector>

namespace quillory::online_store {

struct OnlineWorkChapterRow {
    QString chapterId;
    QString title;
};

class OnlineWorkChapterModel final : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { ChapterIdRole = Qt::UserRole + 1 };

    OnlineWorkChapterModel(int limit, QObject* parent = nullptr);

    void setChapters(std::vector<OnlineWorkChapterRow> rows);
    void setExpanded(bool expanded);
    bool isExpanded() const { return expanded_; }
    // All chapters, listed or not.
    int chapterCount() const { return int(rows_.size()); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    int listed(bool expanded) const;

    int limit_;
    bool expanded_ = false;
    std::vector<OnlineWorkChapterRow> rows_;
};

}  // namespace quillory::online_store
