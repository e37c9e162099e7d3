#pragma once
// The page a scanned hand-off link opens on the phone: checks the account
// and the ticket, restores the handed-off revision when this device's copy
// differs (asking first when it may hold unsynced edits), writes the
// desktop's writing position, consumes the ticket and opens the chapter.
// Every step that waits checks afterwards that the page is open and its
// attempt is still the newest; otherwise the attempt ends unseen. Another
// token is another location, so the router builds another page for it.

#include "features/cloud_backup/domain/writing_handoff.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;

namespace quillory {
class Clock;
}
namespace quillory::chapter_page {
class WritingSessionStore;
}
namespace quillory::controls {
class AppBusyIndicator;
}
namespace quillory::story {
class StoryWorkspaceRepository;
}
namespace quillory::user {
class UserSessionController;
}

namespace quillory::cloud_backup {

class CloudBackupCoordinator;
class CloudBackupRemoteRepository;
class CloudBackupStateStore;
class WritingHandoffRepository;

struct WritingHandoffWaitPageServices {
    std::shared_ptr<WritingHandoffRepository> tickets;
    std::shared_ptr<CloudBackupCoordinator> coordinator;
    std::shared_ptr<CloudBackupStateStore> states;
    std::shared_ptr<CloudBackupRemoteRepository> remote;
    std::shared_ptr<story::StoryWorkspaceRepository> workspace;
    std::shared_ptr<user::UserSessionController> session;
    std::shared_ptr<chapter_page::WritingSessionStore> sessions;
    // The system clock when none.
    std::shared_ptr<const Clock> clock;
    // The router: replace the current location, push one above it, go to one.
    std::function<void(const QString& location)> replace;
    std::function<void(const QString& location)> push;
    std::function<void(const QString& location)> go;
};

class WritingHandoffWaitPage final : public QWidget {
    Q_OBJECT

public:
    WritingHandoffWaitPage(WritingHandoffWaitPageServices services, QString token, QWidget* parent = nullptr);
    ~WritingHandoffWaitPage() override;

    // "接力写作" / "Continue writing".
    static QString title();
    // The chapter editor's location of the work's chapter.
    static QString chapterLocation(const QString& workId, const QString& chapterId);

    bool isBusy() const { return busy_; }
    bool needsSignIn() const { return needsSignIn_; }
    bool needsConfirmation() const { return needsConfirmation_; }
    const std::optional<QString>& message() const { return message_; }

private:
    QCoro::Task<void> begin();
    QCoro::Task<void> restoreAndOpen(WritingHandoffDestination destination, int attempt, QString accountId);
    QCoro::Task<void> confirmCloud();
    void scheduleBegin();
    void sessionChanged();
    std::optional<QString> accountId() const;
    bool isStale(int attempt) const;
    void fail(int attempt, const std::exception_ptr& failure);
    void render();

    WritingHandoffWaitPageServices services_;
    QString token_;
    bool busy_ = false;
    bool needsSignIn_ = false;
    bool needsConfirmation_ = false;
    std::optional<QString> message_;
    std::optional<WritingHandoffDestination> destination_;
    int attempt_ = 0;

    controls::AppBusyIndicator* spinner_ = nullptr;
    QLabel* icon_ = nullptr;
    QLabel* text_ = nullptr;
    QPushButton* primary_ = nullptr;
    QPushButton* secondary_ = nullptr;
};

}  // namespace quillory::cloud_backup
