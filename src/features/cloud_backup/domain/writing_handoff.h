#pragma once
// What the scan-to-phone hand-off carries: the desktop's snapshot of the
// backed-up work and where the author writes, the ticket link the QR code
// shows, what the phone learns from a ticket, and the ticket client's failure.

#include "core/app_error.h"
#include "core/json.h"

#include <QString>
#include <QUrl>

namespace quillory::cloud_backup {

struct WritingHandoffSnapshot {
    QString workId;
    QString chapterId;
    // The revision the hand-off backup verified.
    QString revisionToken;
    // The writing session's members in their stored order, or the chapter's start.
    json::Json anchor = json::Json::object();

    friend bool operator==(const WritingHandoffSnapshot&, const WritingHandoffSnapshot&) = default;
};

struct WritingHandoffTicket {
    // An https link on the product's web host ending in the ticket's token.
    QUrl link;
};

struct WritingHandoffDestination {
    QString workId;
    QString chapterId;
    QString revisionToken;
    QString contentHash;
    json::Json anchor = json::Json::object();
};

// Its message is its text form, "WritingHandoffRemoteException(code, status)".
class WritingHandoffRemoteException : public AppError {
public:
    WritingHandoffRemoteException(const QString& code, int status);

    int status() const { return status_; }

private:
    int status_;
};

}  // namespace quillory::cloud_backup
