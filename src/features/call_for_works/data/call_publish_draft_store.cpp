/*
 * Keeps one unsent call form as a JSON text under a single preference key. Saving checks for typed
 * content, converts the fields with draftJson and overwrites the stored text; loading parses it,
 * rebuilds the fields with draftFieldsOf and repeats the same check. The two converters must agree
 * on key names, as a key known to one side only is lost on restart.
 */
#include "features/call_for_works/data/call_publish_draft_store.h"

#include "core/json.h"
#include "core/text.h"
#include "platform/preferences/preference_store.h"

namespace quillory::calls {
namespace {

// Whitespace counts as nothing typed, while a deadline alone is enough to make a draft. A text
// field missing from this list would not keep a draft alive by itself.
bool nothingTyped(const CallPublishFields& fields) {
    for (const QString* text : {&fields.title, &fields.summary, &fields.content, &fields.genres, &fields.minWordCount,
                                &fields.maxWordCount, &fields.compensationKind, &fields.contractKind, &fields.extraNote}) {
        if (!text::isBlank(*text)) return false;
    }
    return !fields.deadline.has_value();
}

json::Json draftJson(const CallPublishFields& fields) {
    json::Json object{{"title", json::toUtf8(fields.title)},
                      {"summary", json::toUtf8(fields.summary)},
                      {"content", json::toUtf8(fields.content)},
                      {"genres", json::toUtf8(fields.genres)},
                      {"minWordCount", json::toUtf8(fields.minWordCount)},
                      {"maxWordCount", json::toUtf8(fields.maxWordCount)},
                      {"compensationKind", json::toUtf8(fields.compensationKind)},
                      {"contractKind", json::toUtf8(fields.contractKind)},
                      {"extraNote", json::toUtf8(fields.extraNote)}};
    // An unset deadline leaves the key out, which reads back as unset.
    if (fields.deadline) object["deadline"] = json::toUtf8(fields.deadline->toString(Qt::ISODate));
    return object;
}

CallPublishFields draftFieldsOf(const json::Json& object) {
    const auto read = [&object](std::string_view key) { return json::readString(object, key).value_or(QString()); };
    // The values are matched by position to the members of CallPublishFields, so their order
    // matters: nearly all are strings, and a swap would compile. A missing key becomes an empty
    // string.
    CallPublishFields fields{read("title"),        read("summary"),      read("content"),
                             read("genres"),       read("minWordCount"), read("maxWordCount"),
                             read("compensationKind"), read("contractKind"), read("extraNote"),
                             std::nullopt};
    const QDate deadline = QDate::fromString(read("deadline"), Qt::ISODate);
    if (deadline.isValid()) fields.deadline = deadline;
    return fields;
}

}  // namespace

CallPublishDraftStore::CallPublishDraftStore(std::shared_ptr<platform::PreferenceStore> preferences)
    : preferences_(std::move(preferences)) {}

std::optional<CallPublishFields> CallPublishDraftStore::load() const {
    const std::optional<QString> stored = preferences_->readString(key());
    if (!stored || text::isBlank(*stored)) return std::nullopt;
    const std::optional<json::Json> document = json::parse(*stored);
    if (!document || !document->is_object()) return std::nullopt;
    CallPublishFields fields = draftFieldsOf(*document);
    // A stored object without usable content, such as {}, is reported as no draft too.
    if (nothingTyped(fields)) return std::nullopt;
    return fields;
}

void CallPublishDraftStore::save(const CallPublishFields& fields) {
    if (nothingTyped(fields)) {
        clear();
        return;
    }
    preferences_->writeString(key(), json::dumpCompactText(draftJson(fields)));
}

void CallPublishDraftStore::clear() { preferences_->remove(key()); }

}  // namespace quillory::calls
