/*
 * Answers a page's requests for a picked, cropped, uploaded or library image from public fields,
 * so no dialog, file or network is involved. Each coroutine first notes what it was given and then
 * returns a copy of its scripted result. Tests set those fields before they trigger the page and
 * read the records afterwards. Only the upload can be suspended or made to fail.
 */
#pragma once
// Avatar services for the page tests: a scripted pick, crop, upload and
// library choice, each recorded; an upload can be held on a latch.

#include "core/app_error.h"
#include "features/user/presentation/user_avatar_services.h"

#include "latch.h"

#include <exception>
#include <vector>

namespace user_account_pages_rig {

class FakeUserAvatarServices final : public quillory::user::UserAvatarServices {
public:
    QCoro::Task<std::optional<quillory::user::UserPickedImage>> pickImage(QWidget*) override {
        ++picks;
        std::optional<quillory::user::UserPickedImage> result = picked;
        co_return result;
    }
    QCoro::Task<std::optional<QByteArray>> cropImage(QWidget*, QByteArray bytes,
                                                     quillory::user::UserAvatarCropRequest request) override {
        cropped.push_back(bytes);
        crops.push_back(std::move(request));
        std::optional<QByteArray> result = cropResult;
        co_return result;
    }
    QCoro::Task<QString> uploadAccountAvatarImage(QByteArray bytes, QString fileName) override {
        // Noted before any wait, so a test can watch this list to learn that an upload is in
        // progress. Bytes "png" under the name "face.png" are stored as "face.png:png".
        uploads.append(fileName + u':' + QString::fromLatin1(bytes));
        if (holdUpload) co_await uploadLatch.wait();
        // Looked at after the latch, so a held upload can still fail; a set error wins over
        // uploadedUrl.
        if (uploadError) std::rethrow_exception(uploadError);
        const QString result = uploadedUrl;
        co_return result;
    }
    QCoro::Task<std::optional<QString>> pickLibraryAvatar(QWidget*,
                                                          std::optional<QString> currentUrl) override {
        // The marker keeps a missing URL apart from an empty one in the record.
        libraryAsked.append(currentUrl.value_or(QStringLiteral("<none>")));
        std::optional<QString> result = libraryChoice;
        co_return result;
    }

    std::optional<quillory::user::UserPickedImage> picked =
        quillory::user::UserPickedImage{QStringLiteral("face.png"), QByteArray("raw")};
    std::optional<QByteArray> cropResult = QByteArray("png");
    QString uploadedUrl = QStringLiteral("https://cdn.example/up.png");
    std::exception_ptr uploadError;
    bool holdUpload = false;
    quillory::test::Latch uploadLatch;
    std::optional<QString> libraryChoice;

    int picks = 0;
    std::vector<QByteArray> cropped;
    std::vector<quillory::user::UserAvatarCropRequest> crops;
    QStringList uploads;
    QStringList libraryAsked;
};

}  // namespace user_account_pages_rig
