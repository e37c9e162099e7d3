#pragma once
// The work page's cloud backup badge: an icon and a word for the work's
// backup state of the signed-in account (paused, backed up or pending), or
// nothing when backups are off for it or its state cannot be read. It has
// no tap action.

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class QLabel;

namespace quillory::cloud_backup {
class CloudBackupStateStore;
struct CloudBackupWorkState;
}  // namespace quillory::cloud_backup
namespace quillory::user {
class UserSessionController;
}

namespace quillory::library {

class LibraryWorkCloudBadge final : public QWidget {
    Q_OBJECT

public:
    enum class Form { none, paused, backedUp, pending };

    static constexpr int kIconSide = 15;

    // Hidden until the state is read and asks for a form.
    LibraryWorkCloudBadge(std::shared_ptr<cloud_backup::CloudBackupStateStore> store, QString accountId,
                          QString workId, QWidget* parent = nullptr);

    Form form() const { return form_; }
    // The read has ended, whatever it gave.
    bool isSettled() const { return settled_; }

Q_SIGNALS:
    void settled();

private:
    static QCoro::Task<void> load(QPointer<LibraryWorkCloudBadge> self,
                                  std::shared_ptr<cloud_backup::CloudBackupStateStore> store, QString accountId,
                                  QString workId);
    // Null for no state or a failed read.
    void present(const cloud_backup::CloudBackupWorkState* state);

    QLabel* icon_ = nullptr;
    QLabel* label_ = nullptr;
    Form form_ = Form::none;
    bool settled_ = false;
};

// The badge for the session's account, or nullptr without a session, a
// signed-in identity with an id, or a state store.
QWidget* buildLibraryWorkCloudBadge(const std::shared_ptr<user::UserSessionController>& session,
                                    const std::shared_ptr<cloud_backup::CloudBackupStateStore>& store,
                                    const QString& workId, QWidget* parent = nullptr);

}  // namespace quillory::library
