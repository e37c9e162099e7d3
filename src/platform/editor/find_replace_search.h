#pragma once
// Find and replace over an editor state: the matches of a query inside each
// text block (case-insensitive, never across blocks), the current match,
// moving to the next or previous one with wrap-around, and replacing one or
// all of them. The matches follow every change of the document.

#include "platform/editor/selection.h"

#include <QObject>
#include <QString>

#include <vector>

namespace quillory::editor {

class Document;
class EditorState;

struct SearchMatch {
    Path path;
    int offset = 0;
    int length = 0;

    Selection selection() const { return Selection::single(path, offset, offset + length); }
    friend bool operator==(const SearchMatch&, const SearchMatch&) = default;
};

// Non-overlapping matches in document order; none for an empty query.
std::vector<SearchMatch> findTextMatches(const Document& document, const QString& query);

class FindReplaceSearch : public QObject {
    Q_OBJECT

public:
    // The state must outlive the search.
    explicit FindReplaceSearch(EditorState& state, QObject* parent = nullptr);

    // The current match becomes the first one at or after the selection.
    void setQuery(const QString& query);
    const QString& query() const { return query_; }
    EditorState& state() const { return state_; }
    const std::vector<SearchMatch>& matches() const { return matches_; }
    // -1 while there is no current match.
    int currentIndex() const { return current_; }

    // Each selects the match it moves to and answers false when there is none.
    bool next();
    bool previous();
    // Replaces the current match (keeping the style of its first character)
    // and moves on to the match after it.
    bool replaceCurrent(const QString& replacement);
    // Replaces every match in one transaction (one undo step); answers how many.
    int replaceAll(const QString& replacement);

Q_SIGNALS:
    // The matches or the current match changed.
    void changed();

private:
    void recompute(const Position& from);
    void selectCurrent();
    int firstMatchFrom(const Position& position) const;

    EditorState& state_;
    QString query_;
    std::vector<SearchMatch> matches_;
    int current_ = -1;
};

}  // namespace quillory::editor
