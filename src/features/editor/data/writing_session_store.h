#pragma once
// The writing sessions of all works in the preference store, under
// "library.writing_session.v1." and the work id percent-encoded as a URI
// component. The one instance of the process (the service registry's) holds
// the latest session written per work in this run, so reads see it at once,
// and chains the writes of one work: they reach storage in order, and a
// write overtaken before its turn is skipped.

#include "features/editor/data/writing_session.h"

#include <QCoroTask>
#include <QHash>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace quillory::platform {
class PreferenceStore;
}

namespace quillory::library {
struct NouvraChapter;
}

namespace quillory::chapter_page {

class WritingSessionStore {
public:
    static inline const QString kKeyPrefix = QStringLiteral("library.writing_session.v1.");

    explicit WritingSessionStore(std::shared_ptr<platform::PreferenceStore> preferences);
    ~WritingSessionStore();
    WritingSessionStore(const WritingSessionStore&) = delete;
    WritingSessionStore& operator=(const WritingSessionStore&) = delete;

    static QString storageKey(const QString& workId);

    // None for an empty id, a missing, malformed or foreign record.
    QCoro::Task<std::optional<WritingSession>> read(QString workId);
    // Where writing continues among the work's chapters (in sort order): the
    // session's chapter while the list holds it, else the last; none for an
    // empty list. sessions may be null: the work has no session then.
    static QCoro::Task<std::optional<QString>> chapterToContinue(std::shared_ptr<WritingSessionStore> sessions,
                                                                 QString workId, std::vector<library::NouvraChapter> chapters);
    // Completes when this session reached the store or was overtaken;
    // storage failures are swallowed. Sessions without work or chapter are ignored.
    QCoro::Task<void> write(WritingSession session);

private:
    struct PendingWrite;
    QCoro::Task<void> writeInTurn(std::shared_ptr<PendingWrite> previous, std::shared_ptr<PendingWrite> mine,
                                  WritingSession session);

    std::shared_ptr<platform::PreferenceStore> preferences_;
    QHash<QString, WritingSession> recent_;
    QHash<QString, std::shared_ptr<PendingWrite>> pending_;
    std::shared_ptr<bool> alive_;
};

}  // namespace quillory::chapter_page
