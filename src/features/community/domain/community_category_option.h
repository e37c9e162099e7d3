#pragma once
// One category of academies as the server's taxonomies list it: the code
// stored on academies, its titles and the taxonomy it came from.

#include <nlohmann/json_fwd.hpp>

#include <QString>

#include <optional>

namespace quillory::community {

enum class CommunityCategoryGroup { novel, ebook };

struct CommunityCategoryOption {
    // The code stored on academies; options without one are never offered.
    QString value;
    QString title;
    // Absent when the server gives none or only blanks.
    std::optional<QString> titleEn;
    CommunityCategoryGroup group = CommunityCategoryGroup::novel;

    // From one term of a taxonomy: "name", "title" and "titleEn", each
    // trimmed; a missing or non-text field reads as empty.
    static CommunityCategoryOption fromTermJson(const nlohmann::ordered_json& term, CommunityCategoryGroup group);

    friend bool operator==(const CommunityCategoryOption&, const CommunityCategoryOption&) = default;
};

}  // namespace quillory::community
