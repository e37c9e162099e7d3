/*
 * Turns one region's navigation record into a JSON object and back. Writing and reading share
 * their key strings, so a key renamed on one side alone would read back as its default.
 */
#include "features/ai/domain/book_region_navigation.h"

namespace quillory::ai {
namespace {

// Starting from an explicit array writes an empty list as []; a default Json value would stay
// null.
json::Json navigationTextArray(const QStringList& texts) {
    json::Json array = json::Json::array();
    for (const QString& text : texts) {
        array.push_back(json::toUtf8(text));
    }
    return array;
}

}  // namespace

json::Json BookRegionNavigation::toJson() const {
    json::Json object = json::Json::object();
    object["startChapter"] = startChapter;
    object["endChapter"] = endChapter;
    object["summary"] = json::toUtf8(summary);
    object["openThreads"] = navigationTextArray(openThreads);
    object["turns"] = navigationTextArray(turns);
    // Made an array up front for the same reason: a region without boundaries still gets a list.
    json::Json boundaries = json::Json::array();
    for (const int chapter : boundaryChapters) {
        boundaries.push_back(chapter);
    }
    object["boundaryChapters"] = std::move(boundaries);
    object["sourceFingerprint"] = json::toUtf8(sourceFingerprint);
    return object;
}

BookRegionNavigation BookRegionNavigation::fromJson(const json::Json& object) {
    BookRegionNavigation navigation;
    // Anything but an object gives the default record, the same result as an object without
    // members.
    if (!object.is_object()) {
        return navigation;
    }
    navigation.startChapter = int(json::readInt(object, "startChapter").value_or(0));
    navigation.endChapter = int(json::readInt(object, "endChapter").value_or(0));
    navigation.summary = json::readString(object, "summary").value_or(QString());
    navigation.openThreads = json::readStringList(object, "openThreads");
    navigation.turns = json::readStringList(object, "turns");
    if (const json::Json* boundaries = json::presentMember(object, "boundaryChapters");
        boundaries != nullptr && boundaries->is_array()) {
        for (const json::Json& value : *boundaries) {
            // From [3, "4", 5.5, 7] the chapters 3 and 7 are kept, in their stored order; nothing
            // is sorted here.
            if (value.is_number_integer()) {
                navigation.boundaryChapters.append(value.get<int>());
            }
        }
    }
    navigation.sourceFingerprint = json::readString(object, "sourceFingerprint").value_or(QString());
    return navigation;
}

}  // namespace quillory::ai
