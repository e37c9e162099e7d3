/*
 * Turns a comment's JSON into the value types the panel works with. CommentEntry::fromRemoteJson
 * is the way in: it hands the nested "target" and "author" objects to their own readers and reads
 * the rest field by field. Each helper falls back to a default when a member is missing or of the
 * wrong type, so one bad field does not cost the whole comment.
 */
#include "features/comments/domain/comment_entry.h"

namespace quillory::comments {
namespace {

// A missing or non-object member becomes an empty object, so the nested readers run as usual and
// give their defaults. A comment without "target" gets a localWork target with an empty id.
json::Json objectAt(const json::Json& object, std::string_view key) {
    const json::Json* value = json::presentMember(object, key);
    return value != nullptr && value->is_object() ? *value : json::Json::object();
}

// An integer, any number cut toward zero, or text holding an integer; else 0.
qint64 commentCount(const json::Json& object, std::string_view key) {
    const json::Json* value = json::presentMember(object, key);
    if (value == nullptr) return 0;
    qint64 count = 0;
    if (value->is_number()) return json::integerOf(*value, count) == json::IntegerReading::read ? count : 0;
    if (!value->is_string()) return 0;
    bool parsed = false;
    // The text " 12 " gives 12, but the text "12.5" fails to parse and gives 0, unlike the number
    // 12.5, which gives 12.
    count = json::toQString(value->get<std::string>()).trimmed().toLongLong(&parsed);
    return parsed ? count : 0;
}

// Numbers and text differ here: the number 2 counts as set, the text "2" does not. Text is not
// trimmed, so " true" is unset while "TRUE" is set.
bool commentFlag(const json::Json& object, std::string_view key) {
    const json::Json* value = json::presentMember(object, key);
    if (value == nullptr) return false;
    if (value->is_boolean()) return value->get<bool>();
    if (value->is_number()) return value->get<double>() != 0;
    if (!value->is_string()) return false;
    const QString text = json::toQString(value->get<std::string>());
    return text == u"1" || text.compare(u"true", Qt::CaseInsensitive) == 0;
}

}  // namespace

CommentAuthor CommentAuthor::fromJson(const json::Json& object) {
    return CommentAuthor{readCommentText(object, "id").value_or(QString()),
                         readCommentText(object, "name").value_or(QString()), readCommentText(object, "avatar")};
}

json::Json CommentAuthor::toJson() const {
    json::Json author = json::Json::object();
    author["id"] = json::toUtf8(id);
    author["name"] = json::toUtf8(name);
    author["avatar"] = avatar ? json::Json(json::toUtf8(*avatar)) : json::Json(nullptr);
    return author;
}

// The match is exact and case sensitive. An absent text equals none of the names and so falls
// through to the last line.
CommentEntryStatus commentEntryStatusFromText(const std::optional<QString>& text) {
    if (text == u"submitted") return CommentEntryStatus::submitted;
    if (text == u"hidden") return CommentEntryStatus::hidden;
    if (text == u"rejected") return CommentEntryStatus::rejected;
    if (text == u"archived") return CommentEntryStatus::archived;
    return CommentEntryStatus::approved;
}

// The annotation fields, selectedText to paragraphIndex, stay unset here.
CommentEntry CommentEntry::fromRemoteJson(const json::Json& object) {
    CommentEntry entry;
    entry.id = readCommentText(object, "id").value_or(QString());
    entry.source = CommentSourceKind::remoteSocial;
    entry.target = CommentTarget::fromJson(objectAt(object, "target"));
    entry.author = CommentAuthor::fromJson(objectAt(object, "author"));
    entry.content = readCommentText(object, "content").value_or(QString());
    entry.parentId = readCommentText(object, "parentId");
    entry.replyToUserId = readCommentText(object, "replyToUserId");
    entry.status = commentEntryStatusFromText(readCommentText(object, "status"));
    entry.likeCount = commentCount(object, "likeCount");
    entry.replyCount = commentCount(object, "replyCount");
    entry.pinned = commentFlag(object, "pinned");
    QDateTime created;
    if (const std::optional<QString> text = readCommentText(object, "createdAt")) {
        created = QDateTime::fromString(*text, Qt::ISODateWithMs);
    }
    // This keeps createdAt valid whatever text arrived.
    entry.createdAt = created.isValid() ? created : QDateTime(QDate(1970, 1, 1), QTime(0, 0));
    return entry;
}

}  // namespace quillory::comments
