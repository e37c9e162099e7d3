#pragma once
// Starts a mail with files attached through the desktop portal's Email: the
// portal opens the user's mail program with the files, passed as open
// descriptors so no program needs to reach into our folders. Its answer
// arrives as the Response signal of a request object, as for OpenURI.

#include "platform/system/portal_request.h"

#include <QCoroTask>
#include <QDBusConnection>
#include <QString>
#include <QStringList>

#include <chrono>

namespace quillory::platform {

class PortalEmailComposer {
public:
    // wait: how long the portal's answer is awaited once it took the request;
    // a mail program still opening then counts as opened.
    explicit PortalEmailComposer(QDBusConnection bus, std::chrono::milliseconds wait = std::chrono::seconds(5));

    // NotOpened when a file cannot be read, the bus cannot pass descriptors,
    // no portal answers, or it could not start the mail.
    QCoro::Task<PortalOpenOutcome> compose(QString subject, QString body, QStringList attachments) const;

private:
    QDBusConnection bus_;
    std::chrono::milliseconds wait_;
};

// Asks the file manager to show the files (org.freedesktop.FileManager1's
// ShowItems); false when none answers.
QCoro::Task<bool> showInFileManager(QDBusConnection bus, QStringList paths);

}  // namespace quillory::platform
