#pragma once
// The text of a block: runs of text with inline attributes, always kept
// normalised (no empty runs, no two neighbours with equal attributes), so two
// deltas with the same styled text compare equal. Offsets and lengths count
// UTF-16 code units, as QString does. Values are immutable.

#include "platform/editor/attributes.h"

#include <QString>

#include <vector>

namespace quillory::editor {

struct TextRun {
    QString text;
    Attributes attributes;

    friend bool operator==(const TextRun&, const TextRun&) = default;
};

class TextDelta {
public:
    TextDelta() = default;
    explicit TextDelta(const QString& text, const Attributes& attributes = {});
    // Normalises the runs it is given.
    static TextDelta fromRuns(std::vector<TextRun> runs);

    const std::vector<TextRun>& runs() const { return runs_; }
    bool isEmpty() const { return runs_.empty(); }
    int length() const { return length_; }
    QString plainText() const;

    // Offsets are clamped to [0, length]; from > to gives an empty delta.
    TextDelta slice(int from, int to) const;
    TextDelta inserted(int offset, const QString& text, const Attributes& attributes = {}) const;
    TextDelta inserted(int offset, const TextDelta& other) const;
    TextDelta removed(int from, int to) const;
    // Removes [from, to) and puts other in its place.
    TextDelta replaced(int from, int to, const TextDelta& other) const;
    TextDelta appended(const TextDelta& other) const;
    // Applies a patch (null removes a key) to every run in [from, to).
    TextDelta formatted(int from, int to, const Attributes& patch) const;

    // Attributes of the code unit at offset (the one after a caret there);
    // empty past the end.
    Attributes attributesAt(int offset) const;
    // Attributes of the character before a caret at offset; at offset 0 those
    // of the first character.
    Attributes attributesBefore(int offset) const;
    // Whether every code unit of [from, to) has the key with the value true;
    // false for an empty range.
    bool everyUnitHas(int from, int to, const QString& key) const;
    // The value of key on the first run in [from, to) that carries it; for an
    // empty range, the run the offset lies strictly inside. Null when none.
    json::Json firstValueOf(int from, int to, const QString& key) const;

    // [{"insert": text, "attributes": {...}}, ...]
    json::Json toJson() const;
    // Accepts the list form; members that are not inserts of text are dropped.
    static TextDelta fromJson(const json::Json& ops);

    friend bool operator==(const TextDelta& a, const TextDelta& b) { return a.runs_ == b.runs_; }

private:
    // The run index and the offset inside it for a position; index == size at the end.
    std::pair<std::size_t, int> locate(int offset) const;

    std::vector<TextRun> runs_;
    int length_ = 0;
};

}  // namespace quillory::editor
