#pragma once
// Keeps a work's cover in step with the work: the default cover of a work
// without a design, and a stored design's title and author slots brought to
// the work's current title and author. A real author name stored on the cover
// stays while the work only carries a placeholder.

#include "features/cover/domain/cover_design_draft.h"

#include <QString>

namespace quillory::cover {

struct CoverWorkAuthorship {
    // "Untitled" for a missing work.
    QString title;
    // Trimmed; may be empty or a placeholder.
    QString workAuthor;
    // The signed-in account's display name, trimmed; empty for a guest.
    QString accountName;
    // The localised anonymous name.
    QString anonymousName;

    // The work author when real, else the account name (may be empty).
    QString authorName() const;
};

// Empty, "匿名", any case of "anonymous" (the account service's default names
// are among these) or the localised anonymous name; tested trimmed.
bool isAnonymousCoverAuthor(const QString& text, const QString& anonymousName);

// The work's default cover with its title and author.
CoverDesignDraft defaultCoverForWork(const CoverWorkAuthorship& work);

// The title slot refitted to a changed title, then the author slot set to the
// author name (the anonymous name when there is none) unless the work's author
// is a placeholder and the slot holds a real name. Works on the current page,
// else the first; a design without a page comes back unchanged.
CoverDesignDraft syncCoverDraftWithWork(const CoverDesignDraft& draft, const CoverWorkAuthorship& work);

}  // namespace quillory::cover
