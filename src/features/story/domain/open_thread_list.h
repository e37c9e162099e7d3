#pragma once
// The open threads a chapter card keeps: at most three short texts, read
// leniently from whatever an analysis or a stored card holds.

#include <nlohmann/json_fwd.hpp>

#include <QString>
#include <QStringList>

#include <optional>

namespace quillory::story {

inline constexpr int kMaxOpenThreads = 3;

// One element: an object gives its "description" (or, when that is absent,
// its "text"), anything else itself; the text form trimmed, nothing when
// empty or null.
std::optional<QString> openThreadText(const nlohmann::ordered_json& value);

// The first three texts of an array's elements; empty for anything else.
QStringList readOpenThreadList(const nlohmann::ordered_json& value);

}  // namespace quillory::story
