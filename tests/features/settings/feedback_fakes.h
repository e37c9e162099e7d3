/*
 * Lets the feedback pages run without a network, a server or a system dialog, while keeping what
 * they sent for later checks. A test sets the public fields of a fake, acts on the page and then
 * reads the recorded calls from the same object. Failures are given as exception pointers, which
 * the fakes rethrow from inside their coroutines so that they reach the page as a real failure
 * would. A submitted reward claim feeds back into the list of own tickets, which links submit to a
 * later fetchMine.
 */
#pragma once
// Stand-ins for the feedback tests: a session signed in or out, a feedback
// service answering from fields, an upload client that records its calls,
// chosen files written into a folder, and screenshots made on the spot.

#include "latch.h"

#include "../user/fake_user_auth_repository.h"
#include "fake_single_shot_timer.h"

#include "features/cloud_backup/data/remote_storage_repository.h"
#include "features/settings/data/settings_feedback_service.h"
#include "features/user/application/user_session_controller.h"
#include "features/user/data/explicit_sign_out_marker.h"
#include "features/user/data/shared_preferences_user_identity_snapshot_store.h"
#include "core/app_error.h"
#include "core/json.h"
#include "platform/preferences/preference_store.h"
#include "shell/app_file_picker.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>

#include <exception>
#include <memory>
#include <optional>

namespace quillory::settings::feedback_test {

// Signed in with an e-mail address, or an anonymous guest.
inline std::shared_ptr<user::UserSessionController> feedbackSession(bool signedIn) {
    // One store serves both the identity snapshots and the sign-out marker, so the two see the
    // same preferences.
    auto preferences = std::make_shared<platform::MemoryPreferenceStore>();
    user::UserSessionControllerServices services;
    services.repository = std::make_shared<user::test::FakeUserAuthRepository>();
    services.snapshots = std::make_shared<user::SharedPreferencesUserIdentitySnapshotStore>(preferences);
    services.signOutMarker = std::make_shared<user::ExplicitSignOutMarker>(preferences);
    services.timer = std::make_shared<quillory::test::FakeSingleShotTimer>();
    auto session = std::make_shared<user::UserSessionController>(std::nullopt, std::move(services));
    if (signedIn) {
        // The signed-in state comes from a token refresh carrying the user's data. For a guest
        // this step is left out and the controller stays as it was built, with no initial user.
        session->applyTokenRefresh(QStringLiteral("token-1"),
                                   json::Json{{"id", "u-1"}, {"nickname", "Mira"}, {"email", "mira@example.com"}});
    }
    return session;
}

struct SubmittedTicket {
    QString title;
    QString content;
    SettingsFeedbackTag tag = SettingsFeedbackTag::bug;
    QList<SettingsFeedbackAttachment> attachments;
};

class FakeFeedbackService final : public SettingsFeedbackService {
public:
    QCoro::Task<void> submit(QString title, QString content, SettingsFeedbackTag tag,
                             QList<SettingsFeedbackAttachment> attachments) override {
        // Recorded before the gate and before the failure, so a test can see that a submit has
        // arrived while it is still held, and refused submits are counted as well.
        submitted.append({title, content, tag, attachments});
        if (submitGate) co_await submitGate->wait();
        if (submitFailure) std::rethrow_exception(submitFailure);
        if (tag == SettingsFeedbackTag::feedbackReward) {
            SettingsFeedbackTicket claim;
            claim.type = QStringLiteral("feedback_reward");
            claim.status = QStringLiteral("open");
            // A reward claim that went through turns up as an open ticket at the front of the own
            // tickets, ahead of older ones, because the claim state is read from the first reward
            // ticket in the list.
            mine.prepend(claim);
        }
        co_return;
    }
    QCoro::Task<QList<SettingsFeedbackTicket>> fetchMine() override {
        // Counted before a possible throw, so failed fetches are included in the number.
        ++mineFetches;
        if (mineFailure) std::rethrow_exception(mineFailure);
        QList<SettingsFeedbackTicket> answer = mine;
        co_return answer;
    }
    QCoro::Task<QList<SettingsFeedbackTicket>> fetchResolved() override {
        ++resolvedFetches;
        QList<SettingsFeedbackTicket> answer = resolved;
        co_return answer;
    }

    QList<SettingsFeedbackTicket> mine;
    QList<SettingsFeedbackTicket> resolved;
    // A null pointer means success. A failure stays set until the test clears it, so repeated
    // submits fail in the same way.
    std::exception_ptr submitFailure;
    // When set, holds every submit until released.
    std::unique_ptr<quillory::test::Latch> submitGate;
    std::exception_ptr mineFailure;
    QList<SubmittedTicket> submitted;
    int mineFetches = 0;
    int resolvedFetches = 0;
};

// Answers each upload with an object named after the ticket; fails the
// upload numbered failAt (from 1) with failure.
class RecordingUploads final : public cloud_backup::RemoteStorageRepository {
public:
    cloud_backup::UploadTicket createUploadTicket(const QString& fileName,
                                                  cloud_backup::UploadScene scene) const override {
        tickets.append(cloud_backup::uploadSceneName(scene) + u'/' + fileName);
        // The URL carries the file name, which lets a test tell from the recorded uploads which
        // file was sent.
        return {QStringLiteral("https://files.example/upload?name=") + fileName};
    }
    QCoro::Task<cloud_backup::RemoteObjectDescriptor> uploadFile(QByteArray bytes, QString contentType,
                                                                 cloud_backup::UploadTicket ticket) override {
        uploads.append(ticket.uploadUrl);
        contentTypes.append(contentType);
        // The upload was appended just above, so the list's size is this upload's number, counted
        // from 1. The default failAt of 0 can therefore never match.
        if (uploads.size() == failAt && failure) std::rethrow_exception(failure);
        cloud_backup::RemoteObjectDescriptor stored{.url = ticket.uploadUrl + QStringLiteral("&stored"),
                                                    .objectKey = QStringLiteral("key-%1").arg(uploads.size())};
        // Without describeFully the answer holds a URL and a key but leaves size and type at their
        // defaults, as if the storage had not reported them.
        if (describeFully) {
            stored.size = 4321;
            stored.mimeType = QStringLiteral("image/webp");
        }
        // Reached only by uploads that succeed. With failAt at 2, the second call is in uploads
        // and contentTypes but not here, so the indexes of the lists no longer match after a
        // failure.
        sentBytes.append(bytes);
        co_return stored;
    }
    void close() override {}

    mutable QStringList tickets;
    QStringList uploads;
    QStringList contentTypes;
    QList<QByteArray> sentBytes;
    int failAt = 0;
    std::exception_ptr failure;
    bool describeFully = false;
};

// The files a dialog "chooses", in order; cancelled when unset.
class ChosenScreenshots final : public app::FileDialogs {
public:
    QCoro::Task<std::optional<QStringList>> openFiles(app::FileDialogRequest request) override {
        requests.append(request);
        // The choice is not used up: a second dialog gets the same files again until the test
        // changes or resets the field.
        co_return files;
    }
    QCoro::Task<std::optional<QString>> openFolder(QString) override { co_return std::nullopt; }

    std::optional<QStringList> files;
    QList<app::FileDialogRequest> requests;
};

// Gives the bytes of a real, decodable image of one colour, encoded in memory. Filling is needed
// because a new QImage starts with undefined pixels.
inline QByteArray encodedPicture(QSize size, const QColor& fill, const char* format = "PNG") {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(fill);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

inline app::PickedFile pickedPicture(const QString& name, QSize size, const QColor& fill = QColor(40, 90, 160)) {
    const QByteArray bytes = encodedPicture(size, fill);
    // The path is a label and no file is written there; the picture travels in the bytes.
    return {name, QStringLiteral("/shots/") + name, bytes.size(), bytes};
}

// Writes the bytes as folder/name and answers its path.
inline QString writeShot(const QString& folder, const QString& name, const QByteArray& bytes) {
    // An existing file of that name is replaced. The QFile goes out of scope on return, which
    // flushes and closes it before the caller can use the path.
    const QString path = QDir(folder).filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

}  // namespace quillory::settings::feedback_test
