/*
 * Works out which title and author a cover should carry and writes them into a copy of the draft.
 * The title is handled first and the author is applied on top of that result, so both changes
 * survive. Slots are read from the unchanged input draft, which keeps the page pointer valid while
 * the copy is replaced.
 */
#include "features/cover/application/cover_work_draft_sync.h"

#include "core/json.h"
#include "core/text.h"
#include "features/cover/application/cover_designer_layers.h"
#include "features/cover/domain/cover_default_draft_factory.h"
#include "features/cover/domain/cover_draft_workflow.h"

#include <variant>

namespace quillory::cover {
namespace {

constexpr double kSyncFallbackWidth = 300;
constexpr double kSyncFallbackHeight = 400;
constexpr double kSyncFallbackLineHeight = 1.1;

// Null both for an empty slot and for a layer that is not text, so callers need only one test.
const CoverTextItem* syncTextSlot(const CoverPageModel& page, CoverSlot slot) {
    const std::optional<CoverLayerModel>& layer = page.slot(slot);
    return layer ? std::get_if<CoverTextItem>(&*layer) : nullptr;
}

QString syncStyleText(const json::Json& style, const char* key, const QString& fallback) {
    if (!style.is_object()) return fallback;
    const auto found = style.find(key);
    return found != style.end() && found->is_string() ? json::toQString(found->get<std::string>()) : fallback;
}

}  // namespace

QString CoverWorkAuthorship::authorName() const {
    return isAnonymousCoverAuthor(workAuthor, anonymousName) ? accountName : workAuthor;
}

bool isAnonymousCoverAuthor(const QString& text, const QString& anonymousName) {
    // The two fixed words are tested besides the localised name, so a placeholder written in
    // another interface language is still recognised.
    const QString trimmed = text::trimmed(text);
    return trimmed.isEmpty() || trimmed == u"匿名" || trimmed.toLower() == u"anonymous" ||
           trimmed == text::trimmed(anonymousName);
}

CoverDesignDraft defaultCoverForWork(const CoverWorkAuthorship& work) {
    return CoverDefaultDraftFactory::create(work.authorName(), work.title, work.anonymousName);
}

CoverDesignDraft syncCoverDraftWithWork(const CoverDesignDraft& draft, const CoverWorkAuthorship& work) {
    const CoverPageModel* page = draft.currentPage();
    if (page == nullptr) return draft;
    QString author = work.authorName();
    // Reached when the work has no real author and the account name is empty too.
    if (author.isEmpty()) author = work.anonymousName;

    CoverDesignDraft next = draft;
    // An unchanged title skips the refit, so the stored font size stays as it is.
    if (const CoverTextItem* title = syncTextSlot(*page, CoverSlot::title); title != nullptr && title->text != work.title) {
        // Width and height fall back separately; a design with only a width is measured against a
        // height of 400.
        const double width = draft.design && draft.design->width ? *draft.design->width : kSyncFallbackWidth;
        const double height = draft.design && draft.design->height ? *draft.design->height : kSyncFallbackHeight;
        const double size = CoverDefaultDraftFactory::calcTitleFontSizeForBounds(
            work.title, coverDesignerStyleNumber(title->style, "fontSize"), height, width,
            syncStyleText(title->style, "layoutPreset", QStringLiteral("horizontal")),
            coverDesignerStyleNumber(title->style, "lineHeight").value_or(kSyncFallbackLineHeight));
        next = CoverDraftWorkflow::updateNodeText(next, QStringLiteral("title"), work.title, size);
    }
    const CoverTextItem* stored = syncTextSlot(*page, CoverSlot::author);
    if (stored == nullptr) return next;
    const QString storedName = text::trimmed(stored->text);
    // With "匿名" as the work's author, a slot holding "Pen Name" is kept, while one holding
    // "Anonymous" is replaced by the account name or, without one, the anonymous name.
    const bool keepsStoredName = isAnonymousCoverAuthor(work.workAuthor, work.anonymousName) && !storedName.isEmpty() &&
                                 !isAnonymousCoverAuthor(storedName, work.anonymousName);
    // Compares the untrimmed text, so a slot that differs only by surrounding spaces is rewritten.
    if (keepsStoredName || stored->text == author) return next;
    return CoverDraftWorkflow::updateNodeText(next, QStringLiteral("author"), author);
}

}  // namespace quillory::cover
