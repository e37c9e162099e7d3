/*
 * Turns the saved writing defaults into JSON and back, and applies partial changes to a copy.
 * fromJson passes each field through a helper that returns either an accepted value or that
 * field's default, so one bad entry does not cost the others. Accepted values are checked only on
 * reading: copyWith and toJson pass on what they hold, so an unlisted value lasts until it is
 * saved and read again.
 */
#include "features/ai/domain/ai_writing_preferences.h"

#include "core/json.h"

#include <QStringList>

#include <algorithm>
#include <initializer_list>

namespace quillory::ai {
namespace {

// Any number, compared as a double with the accepted list.
double writingPreferenceRatio(const json::Json& object, const char* key,
                              std::initializer_list<double> accepted, double fallback) {
    const json::Json* value = json::presentMember(object, key);
    if (value == nullptr || !value->is_number()) return fallback;
    const double number = value->get<double>();
    // The exact comparison of doubles holds because the same decimal text parses to the same
    // double. An integer 2 matches 2.0, while 1.4 is not in the list and gives the fallback.
    return std::find(accepted.begin(), accepted.end(), number) != accepted.end() ? number : fallback;
}

// Exactly one of the accepted texts: no trimming, case counts.
QString writingPreferenceChoice(const json::Json& object, const char* key, const QStringList& accepted,
                                const QString& fallback) {
    const json::Json* value = json::presentMember(object, key);
    if (value == nullptr || !value->is_string()) return fallback;
    const QString text = json::toQString(value->get<std::string>());
    return accepted.contains(text) ? text : fallback;
}

// Only a JSON integer: 800.0 reads as a fraction and is refused.
int writingPreferenceContinueChars(const json::Json& object, int fallback) {
    const json::Json* value = json::presentMember(object, "continueChars");
    if (value == nullptr || !value->is_number_integer()) return fallback;
    const qint64 number = value->get<qint64>();
    // Compared on 64 bits before the narrowing cast; 4294967596, which is 300 above 2^32, is
    // therefore refused and not mistaken for 300.
    return number == 300 || number == 500 || number == 800 ? static_cast<int>(number) : fallback;
}

}  // namespace

AiWritingPreferences AiWritingPreferences::fromJson(const json::Json& object) {
    // A default-constructed object supplies the fallbacks, so the member initializers in the
    // header remain the one place that sets them.
    const AiWritingPreferences defaults;
    AiWritingPreferences preferences;
    preferences.expandRatio =
        writingPreferenceRatio(object, "expandRatio", {1.2, 1.5, 2.0, 2.5, 3.0}, defaults.expandRatio);
    preferences.condenseRatio =
        writingPreferenceRatio(object, "condenseRatio", {0.8, 0.6, 0.4, 0.2}, defaults.condenseRatio);
    preferences.polishMode = writingPreferenceChoice(object, "polishMode",
                                                     {QStringLiteral("natural"), QStringLiteral("concise"),
                                                      QStringLiteral("vivid"), QStringLiteral("emotional")},
                                                     defaults.polishMode);
    preferences.continueChars = writingPreferenceContinueChars(object, defaults.continueChars);
    preferences.continueFocus =
        writingPreferenceChoice(object, "continueFocus",
                                {QStringLiteral("auto"), QStringLiteral("plot"), QStringLiteral("dialogue"),
                                 QStringLiteral("atmosphere")},
                                defaults.continueFocus);
    return preferences;
}

json::Json AiWritingPreferences::toJson() const {
    json::Json object = json::Json::object();
    object["expandRatio"] = expandRatio;
    object["condenseRatio"] = condenseRatio;
    object["polishMode"] = json::toUtf8(polishMode);
    object["continueChars"] = continueChars;
    object["continueFocus"] = json::toUtf8(continueFocus);
    // Writes the constant, not the member. fromJson does not read this key, so a different number
    // in the stored JSON has no effect and the count is 3 after loading.
    object["nextHintCount"] = 3;
    return object;
}

// Unset means keep, but an empty text counts as set: a polishMode holding an empty QString
// replaces the current one.
AiWritingPreferences AiWritingPreferences::copyWith(const AiWritingPreferenceChanges& changes) const {
    AiWritingPreferences copy = *this;
    if (changes.expandRatio) copy.expandRatio = *changes.expandRatio;
    if (changes.condenseRatio) copy.condenseRatio = *changes.condenseRatio;
    if (changes.polishMode) copy.polishMode = *changes.polishMode;
    if (changes.continueChars) copy.continueChars = *changes.continueChars;
    if (changes.continueFocus) copy.continueFocus = *changes.continueFocus;
    return copy;
}

}  // namespace quillory::ai
