#include "features/call_for_works/domain/call_draft.h"

namespace quillory::calls {

QString callDateTimeText(const QDateTime& value) {
    // QDateTime keeps milliseconds, so the microsecond digits are always zero and never written.
    // A value with an offset or zone is an instant: written in UTC, never as if local.
    if (value.timeSpec() == Qt::LocalTime) return value.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    return value.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + u'Z';
}

json::Json CallDraft::toJson() const {
    json::Json body = json::Json::object();
    body["title"] = json::toUtf8(title);
    body["summary"] = json::toUtf8(summary);
    if (content) body["content"] = json::toUtf8(*content);
    json::Json genreArray = json::Json::array();
    for (const QString& genre : genres) genreArray.push_back(json::toUtf8(genre));
    body["genres"] = std::move(genreArray);
    if (minWordCount) body["minWordCount"] = *minWordCount;
    if (maxWordCount) body["maxWordCount"] = *maxWordCount;
    if (compensationKind) body["compensationKind"] = json::toUtf8(*compensationKind);
    if (contractKind) body["contractKind"] = json::toUtf8(*contractKind);
    if (extraNote) body["extraNote"] = json::toUtf8(*extraNote);
    if (deadline) body["deadline"] = json::toUtf8(callDateTimeText(*deadline));
    return body;
}

}  // namespace quillory::calls
