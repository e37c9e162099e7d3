#pragma once
// The comment counts that the articles' own threads showed during the run.
// An article's detail page records its thread's count after each load, post
// and delete; the article lists shown meanwhile take the count at once, and
// a later list load keeps it, since the thread is the authority on its count
// and a list's count may lag behind it.
//
//     counts->record(article.id, 3);
//     connect(counts.get(), &ForumCommentCounts::counted, list, [list](const QString& id, qint64 n) { ... });

#include "features/community/domain/forum_records.h"

#include <QHash>
#include <QObject>

#include <optional>

namespace quillory::community {

class ForumCommentCounts final : public QObject {
    Q_OBJECT

public:
    void record(const QString& articleId, qint64 count);
    std::optional<qint64> countOf(const QString& articleId) const;
    // The articles, each with a recorded count taking it.
    QList<ForumArticleItem> applied(QList<ForumArticleItem> articles) const;

Q_SIGNALS:
    // A recorded count differs from the one recorded before (or none was).
    void counted(const QString& articleId, qint64 count);

private:
    QHash<QString, qint64> counts_;
};

}  // namespace quillory::community
