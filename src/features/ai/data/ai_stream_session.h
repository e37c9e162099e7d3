#pragma once
// The reading side of one streamed completion. It takes the gateway's reply,
// reads its event stream line by line as the bytes arrive, and ends with
// exactly one of the done and error callbacks, or with none once its token
// is cancelled. Until it ends the reply's connections keep it alive; the
// cancel listener only watches it.

#include "features/ai/domain/stream_callbacks.h"
#include "core/line_splitter.h"
#include "core/utf8_stream_decoder.h"

#include <nlohmann/json_fwd.hpp>

#include <QByteArray>
#include <QMetaObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QNetworkReply;

namespace quillory::ai {

class CancelToken;

class AiStreamSession final : public std::enable_shared_from_this<AiStreamSession> {
public:
    // Settles the billing of a complete "done" event (null when it has
    // none); throws when the billing is malformed, and the event is skipped.
    using SettleBilling = std::function<void(const nlohmann::ordered_json& billing)>;

    AiStreamSession(StreamCallbacks callbacks, SettleBilling settleBilling);
    ~AiStreamSession();
    AiStreamSession(const AiStreamSession&) = delete;
    AiStreamSession& operator=(const AiStreamSession&) = delete;

    const std::shared_ptr<CancelToken>& token() const { return token_; }

    // Reads the reply to its end. The session owns the reply from now on
    // and aborts it when the token is cancelled.
    void read(QNetworkReply* reply);
    // Ends with the error callback, unless the session has ended or the
    // token is cancelled.
    void fail(const QString& code);
    // The action a failure is logged under.
    void setAction(QString action) { action_ = std::move(action); }

private:
    void onReadyRead();
    void onFinished();
    // False once the session has ended.
    bool consumeAvailable();
    bool consume(const QByteArray& bytes);
    bool consumeLine(QByteArrayView bytes);
    bool handleLine(QStringView line);
    // Stops reading: the reply is disconnected, aborted and deleted later.
    void release();
    void endSilently();
    void endWithDone();
    void deliverChunk(const QString& text);

    std::shared_ptr<CancelToken> token_;
    StreamCallbacks callbacks_;
    SettleBilling settleBilling_;
    QPointer<QNetworkReply> reply_;
    QMetaObject::Connection readyReadConnection_;
    QMetaObject::Connection finishedConnection_;
    std::optional<int> status_;
    QByteArray errorBody_;
    text::Utf8StreamDecoder decoder_;
    text::LineSplitter lines_;
    QString text_;
    bool ended_ = false;
    QString action_;
};

}  // namespace quillory::ai
