/*
 * Keeps styled text as a list of runs plus its total length. Editing methods leave the delta as it
 * is and return a new one; insertion, removal and appending all go through replaced. Results are
 * built so that no run is empty and no two neighbours have equal attributes, and length_ must
 * match the sum of the run sizes, because clamping relies on it. Ranges are half-open and counted
 * in UTF-16 code units.
 */
#include "platform/editor/text_delta.h"

namespace quillory::editor {
namespace {

int clampOffset(int offset, int length) { return std::clamp(offset, 0, length); }

// Appends a run, merging it into the last one when the attributes agree.
void pushRun(std::vector<TextRun>& runs, QString text, const Attributes& attributes) {
    // Dropping empty text here lets callers pass both halves of a split run without checking
    // whether the cut fell on its edge.
    if (text.isEmpty()) {
        return;
    }
    if (!runs.empty() && runs.back().attributes == attributes) {
        runs.back().text += text;
        return;
    }
    runs.push_back(TextRun{std::move(text), attributes});
}

}  // namespace

TextDelta::TextDelta(const QString& text, const Attributes& attributes) {
    if (!text.isEmpty()) {
        runs_.push_back(TextRun{text, attributes});
        length_ = static_cast<int>(text.size());
    }
}

TextDelta TextDelta::fromRuns(std::vector<TextRun> runs) {
    TextDelta delta;
    for (TextRun& run : runs) {
        // The size has to be read before the next line moves the text away.
        delta.length_ += static_cast<int>(run.text.size());
        pushRun(delta.runs_, std::move(run.text), run.attributes);
    }
    return delta;
}

QString TextDelta::plainText() const {
    if (runs_.size() == 1) {
        return runs_.front().text;
    }
    QString text;
    text.reserve(length_);
    for (const TextRun& run : runs_) {
        text += run.text;
    }
    return text;
}

// An offset on the edge between two runs belongs to the later one: with runs "ab" and "cd", 2
// gives {1, 0}. At or past the end the index equals runs_.size(), so callers have to check it
// before use.
std::pair<std::size_t, int> TextDelta::locate(int offset) const {
    int start = 0;
    for (std::size_t i = 0; i < runs_.size(); ++i) {
        const int size = static_cast<int>(runs_[i].text.size());
        if (offset < start + size) {
            return {i, offset - start};
        }
        start += size;
    }
    return {runs_.size(), 0};
}

TextDelta TextDelta::slice(int from, int to) const {
    from = clampOffset(from, length_);
    to = clampOffset(to, length_);
    if (from == 0 && to == length_) {
        return *this;
    }
    TextDelta result;
    int start = 0;
    for (const TextRun& run : runs_) {
        const int size = static_cast<int>(run.text.size());
        // The part of this run inside the range, in offsets of the whole text. For "ab" and "cde",
        // slice(1, 3) takes [1, 2) and [2, 3), so "b" and "c". A reversed range overlaps no run
        // and gives an empty delta.
        const int begin = std::max(from, start);
        const int end = std::min(to, start + size);
        if (begin < end) {
            pushRun(result.runs_, run.text.mid(begin - start, end - begin), run.attributes);
            result.length_ += end - begin;
        }
        start += size;
        if (start >= to) {
            break;
        }
    }
    return result;
}

TextDelta TextDelta::replaced(int from, int to, const TextDelta& other) const {
    from = clampOffset(from, length_);
    // A reversed range becomes an insertion at from, and the length computed at the end cannot go
    // wrong through a negative removal.
    to = std::max(from, clampOffset(to, length_));
    // The common case of typing: one run, plain text into it.
    if (runs_.size() <= 1 && other.runs_.size() == 1 &&
        (runs_.empty() || runs_.front().attributes == other.runs_.front().attributes)) {
        TextDelta result;
        QString text = runs_.empty() ? QString() : runs_.front().text;
        text.replace(from, to - from, other.runs_.front().text);
        result.length_ = static_cast<int>(text.size());
        if (!text.isEmpty()) {
            // The attributes come from other because this delta may have no run to take them from;
            // where it has one, they are equal.
            result.runs_.push_back(TextRun{std::move(text), other.runs_.front().attributes});
        }
        return result;
    }
    TextDelta result;
    result.runs_.reserve(runs_.size() + other.runs_.size() + 1);
    int start = 0;
    bool placed = false;
    auto placeOther = [&] {
        for (const TextRun& run : other.runs_) {
            pushRun(result.runs_, run.text, run.attributes);
        }
        placed = true;
    };
    for (const TextRun& run : runs_) {
        const int size = static_cast<int>(run.text.size());
        const int end = start + size;
        // A run that ends exactly at from is copied whole, so an insertion on an edge goes between
        // the two runs.
        if (end <= from) {
            pushRun(result.runs_, run.text, run.attributes);
        } else {
            if (start < from) {
                pushRun(result.runs_, run.text.left(from - start), run.attributes);
            }
            // Reached first at the run where the range starts. The flag keeps other from being
            // placed again when the range spans several runs. Replacing [1, 3) of "ab" and "cd"
            // with "X" gives "a", "X" and "d".
            if (!placed && end >= from) {
                placeOther();
            }
            if (end > to) {
                // For a run that begins after the range, max gives its own start, so it is kept
                // whole.
                const int keepFrom = std::max(to, start);
                pushRun(result.runs_, run.text.mid(keepFrom - start), run.attributes);
            }
        }
        start = end;
    }
    // Still unplaced when from equals the length, as in appending, or when there are no runs at
    // all.
    if (!placed) {
        placeOther();
    }
    result.length_ = length_ - (to - from) + other.length_;
    return result;
}

TextDelta TextDelta::inserted(int offset, const QString& text, const Attributes& attributes) const {
    return replaced(offset, offset, TextDelta(text, attributes));
}

TextDelta TextDelta::inserted(int offset, const TextDelta& other) const { return replaced(offset, offset, other); }

// An empty delta skips the one-run shortcut, and the general path joins the runs on either side of
// the gap if their attributes agree.
TextDelta TextDelta::removed(int from, int to) const { return replaced(from, to, TextDelta()); }

TextDelta TextDelta::appended(const TextDelta& other) const { return replaced(length_, length_, other); }

TextDelta TextDelta::formatted(int from, int to, const Attributes& patch) const {
    from = clampOffset(from, length_);
    to = clampOffset(to, length_);
    if (from >= to || patch.isEmpty()) {
        return *this;
    }
    TextDelta result;
    // Formatting changes no text, so the length carries over.
    result.length_ = length_;
    int start = 0;
    for (const TextRun& run : runs_) {
        const int size = static_cast<int>(run.text.size());
        const int end = start + size;
        const int begin = std::max(from, start);
        const int stop = std::min(to, end);
        if (begin >= stop) {
            pushRun(result.runs_, run.text, run.attributes);
        } else {
            // Up to three pieces per run: formatting [1, 3) of "hello" gives "h", "el" and "lo".
            // Empty pieces vanish in pushRun, which also joins a piece to its neighbour if the
            // patch made them equal.
            pushRun(result.runs_, run.text.left(begin - start), run.attributes);
            pushRun(result.runs_, run.text.mid(begin - start, stop - begin), run.attributes.merged(patch));
            pushRun(result.runs_, run.text.mid(stop - start), run.attributes);
        }
        start = end;
    }
    return result;
}

Attributes TextDelta::attributesAt(int offset) const {
    const auto [index, inside] = locate(offset);
    Q_UNUSED(inside);
    return index < runs_.size() ? runs_[index].attributes : Attributes();
}

// Looks at the unit left of the offset, so at the end of a bold run it still answers bold. At 0
// there is none, and the first unit is used instead.
Attributes TextDelta::attributesBefore(int offset) const {
    return attributesAt(offset > 0 ? offset - 1 : 0);
}

bool TextDelta::everyUnitHas(int from, int to, const QString& key) const {
    from = clampOffset(from, length_);
    to = clampOffset(to, length_);
    // An empty range answers false, although no unit in it lacks the key.
    if (from >= to) {
        return false;
    }
    int start = 0;
    for (const TextRun& run : runs_) {
        const int end = start + static_cast<int>(run.text.size());
        if (end > from && start < to && !run.attributes.isTrue(key)) {
            return false;
        }
        start = end;
    }
    return true;
}

json::Json TextDelta::firstValueOf(int from, int to, const QString& key) const {
    from = clampOffset(from, length_);
    to = clampOffset(to, length_);
    int start = 0;
    for (const TextRun& run : runs_) {
        const int end = start + static_cast<int>(run.text.size());
        // The caret case is strict on both sides: for a run over [0, 2) a caret at 1 finds its
        // value, while 0 and 2 do not. A reversed range falls into this case too, so callers order
        // the offsets first.
        const bool touches = from < to ? (end > from && start < to) : (start < from && from < end);
        if (touches && run.attributes.contains(key)) {
            return run.attributes.value(key);
        }
        start = end;
    }
    return {};
}

json::Json TextDelta::toJson() const {
    json::Json ops = json::Json::array();
    for (const TextRun& run : runs_) {
        json::Json op = json::Json::object();
        op["insert"] = json::toUtf8(run.text);
        // Plain runs leave the key out, and fromJson reads a missing key as no attributes.
        if (!run.attributes.isEmpty()) {
            op["attributes"] = run.attributes.toJson();
        }
        ops.push_back(std::move(op));
    }
    return ops;
}

// Reads leniently: entries without a string "insert" are skipped, and input that is not an array
// gives an empty delta. Going through fromRuns drops empty texts and joins equal neighbours, so
// the result may have fewer runs than the input had entries.
TextDelta TextDelta::fromJson(const json::Json& ops) {
    std::vector<TextRun> runs;
    if (ops.is_array()) {
        for (const json::Json& op : ops) {
            if (!op.is_object() || !op.contains("insert") || !op["insert"].is_string()) {
                continue;
            }
            runs.push_back(TextRun{json::toQString(op["insert"].get<std::string>()),
                                   op.contains("attributes") ? Attributes::fromJson(op["attributes"]) : Attributes()});
        }
    }
    return fromRuns(std::move(runs));
}

}  // namespace quillory::editor
