/*
 * Keeps a list of the query's matches and the index of the current one, rebuilding both when the
 * query is set or a transaction changes the document. Stepping moves the index and selects that
 * match in the editor state. Replacing goes through the state's apply(), whose signal triggers the
 * rebuild before the call returns, so matches and indexes held from before it are stale.
 */
#include "platform/editor/find_replace_search.h"

#include "platform/editor/editor_state.h"

namespace quillory::editor {
namespace {

// A revealed match shows no floating toolbar and leaves the text input alone.
Attributes findReplaceHighlightExtra() {
    return {{selection_extra::disableFloatingToolbar, true}, {selection_extra::doNotAttachTextService, true}};
}

}  // namespace

std::vector<SearchMatch> findTextMatches(const Document& document, const QString& query) {
    std::vector<SearchMatch> found;
    // An empty query is found at every position and would never advance the loop below.
    if (query.isEmpty()) {
        return found;
    }
    for (const Path& path : document.textNodePaths()) {
        const QString text = document.nodeAt(path).plainText();
        // The search resumes after the whole match, so matches never overlap: "aa" in "aaaa" is
        // found at 0 and 2, not at 1.
        for (qsizetype at = text.indexOf(query, 0, Qt::CaseInsensitive); at >= 0;
             at = text.indexOf(query, at + query.size(), Qt::CaseInsensitive)) {
            found.push_back({path, static_cast<int>(at), static_cast<int>(query.size())});
        }
    }
    return found;
}

FindReplaceSearch::FindReplaceSearch(EditorState& state, QObject* parent) : QObject(parent), state_(state) {
    connect(&state_, &EditorState::transactionApplied, this, [this] {
        // Stay at the match that was current, or the one that took its place.
        const Position from = current_ >= 0 ? Position{matches_[current_].path, matches_[current_].offset}
                                            : Position{};
        recompute(state_.selection() ? state_.selection()->first() : from);
    });
}

void FindReplaceSearch::setQuery(const QString& query) {
    query_ = query;
    recompute(state_.selection() ? state_.selection()->first() : Position{});
}

void FindReplaceSearch::recompute(const Position& from) {
    matches_ = findTextMatches(state_.document(), query_);
    current_ = firstMatchFrom(from);
    Q_EMIT changed();
}

// Answers the first match starting at or after the position, wrapping to the first of all when
// none follows. With matches at 2, 8 and 14 in one block, offset 8 gives index 1 and offset 15
// gives 0. No matches gives -1.
int FindReplaceSearch::firstMatchFrom(const Position& position) const {
    if (matches_.empty()) {
        return -1;
    }
    for (std::size_t i = 0; i < matches_.size(); ++i) {
        if (!(Position{matches_[i].path, matches_[i].offset} < position)) {
            return static_cast<int>(i);
        }
    }
    return 0;
}

bool FindReplaceSearch::next() {
    if (matches_.empty()) {
        return false;
    }
    const bool onMatch = current_ >= 0 && state_.selection() == matches_[current_].selection();
    // The first step lands on the current match itself unless it is already shown.
    if (onMatch || current_ < 0) {
        // The remainder wraps from the last match to the first: with three matches, index 2 goes
        // to 0.
        current_ = (current_ + 1) % static_cast<int>(matches_.size());
    }
    selectCurrent();
    return true;
}

bool FindReplaceSearch::previous() {
    if (matches_.empty()) {
        return false;
    }
    const int count = static_cast<int>(matches_.size());
    // Adding count before the remainder keeps the index from going negative: at index 0 of three,
    // (0 + 3 - 1) % 3 gives 2.
    current_ = current_ < 0 ? count - 1 : (current_ + count - 1) % count;
    selectCurrent();
    return true;
}

// Needs a valid current_, which callers check first. The SearchHighlight reason, unlike UiEvent,
// does not end the current typing step.
void FindReplaceSearch::selectCurrent() {
    state_.setSelection(matches_[current_].selection(), SelectionReason::SearchHighlight, findReplaceHighlightExtra());
    Q_EMIT changed();
}

bool FindReplaceSearch::replaceCurrent(const QString& replacement) {
    if (current_ < 0) {
        return false;
    }
    const SearchMatch match = matches_[current_];
    const TextDelta& delta = state_.document().nodeAt(match.path).delta();
    Transaction transaction;
    transaction.replaceText(match.path, match.offset, match.length,
                            TextDelta(replacement, delta.attributesAt(match.offset)));
    transaction.selectionAfter = Selection::collapsed(match.path, match.offset + static_cast<int>(replacement.size()));
    state_.apply(transaction);
    // The list was rebuilt during apply(), so current_ now indexes the new matches and is -1 when
    // none are left.
    if (current_ >= 0) {
        selectCurrent();
    }
    return true;
}

int FindReplaceSearch::replaceAll(const QString& replacement) {
    if (matches_.empty()) {
        return 0;
    }
    // One transaction holds all replacements, so a single undo takes them back together.
    Transaction transaction;
    // From the last match back, so the offsets of earlier matches stay valid.
    for (auto it = matches_.rbegin(); it != matches_.rend(); ++it) {
        const TextDelta& delta = state_.document().nodeAt(it->path).delta();
        transaction.replaceText(it->path, it->offset, it->length,
                                TextDelta(replacement, delta.attributesAt(it->offset)));
    }
    const SearchMatch& last = matches_.back();
    transaction.selectionAfter = Selection::collapsed(last.path, last.offset + static_cast<int>(replacement.size()));
    // Counted before apply(), which rebuilds matches_ and also ends the life of the reference
    // above.
    const int count = static_cast<int>(matches_.size());
    state_.apply(transaction);
    return count;
}

}  // namespace quillory::editor

#include "moc_find_replace_search.cpp"
