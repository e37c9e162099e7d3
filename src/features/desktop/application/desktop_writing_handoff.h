#pragma once
// The scan-to-phone hand-off's two steps, without its dialog: prepare saves
// and backs up the active work and says where the author is writing; link
// turns that into a ticket URL for the phone. The shell hands in what it
// knows; the cloud services come in as functions.

#include "features/cloud_backup/domain/writing_handoff.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace quillory::chapter_page {
class WritingSessionStore;
}

namespace quillory::desktop {

using cloud_backup::WritingHandoffSnapshot;

struct DesktopWritingHandoffServices {
    // The signed-in identity's id; none or empty while signed out.
    std::function<std::optional<QString>()> identityId;
    // The shell's save barrier.
    std::function<QCoro::Task<bool>()> flush;
    // The shell is still there and the work is still the active one.
    std::function<bool(const QString& workId)> isActiveWork;
    // Backs the work up for the hand-off; answers the remote record's revision token (none: the record has none).
    std::function<QCoro::Task<std::optional<QString>>(QString workId)> backupForHandoff;
    // Where the author last wrote; none: the chapter's start.
    std::shared_ptr<chapter_page::WritingSessionStore> sessions;
    // Creates the phone's ticket and answers its URL; none: no ticket client, no QR code.
    std::function<QCoro::Task<QString>(WritingHandoffSnapshot snapshot)> createTicket;
    // The diagnostics flow log, by tag; none: nothing is written.
    std::function<void(const QString& tag, const QString& text)> logFlow;
};

// Fails with a StateError whose message the dialog shows.
QCoro::Task<WritingHandoffSnapshot> prepareDesktopWritingHandoff(DesktopWritingHandoffServices services,
                                                                 QString workId, QString chapterId);
// The ticket URL for the snapshot.
QCoro::Task<QString> linkDesktopWritingHandoff(DesktopWritingHandoffServices services,
                                               WritingHandoffSnapshot snapshot);

}  // namespace quillory::desktop
