/*
 * Chooses the subtitle's language from the cover's own title text, then looks the wording up in
 * that language. The text on the current page goes before the draft's title field.
 */
#include "features/cover/application/cover_template_subtitle.h"

#include "features/ai/domain/writing_output_language.h"
#include "l10n/localized_text.h"

#include <variant>

namespace quillory::cover {
namespace {

// A missing page, a title slot without a text item and an empty text all fall through to the
// draft's title.
QString coverTitleText(const CoverDesignDraft& draft) {
    if (const CoverPageModel* page = draft.currentPage()) {
        const std::optional<CoverLayerModel>& title = page->slot(CoverSlot::title);
        if (title && std::holds_alternative<CoverTextItem>(*title)) {
            const QString text = std::get<CoverTextItem>(*title).text;
            if (!text.isEmpty()) return text;
        }
    }
    return draft.title.value_or(QString());
}

}  // namespace

QString coverTemplateSubtitle(const CoverDesignDraft& draft) {
    const ai::WritingOutputLanguage language =
        ai::detectWritingOutputLanguage(coverTitleText(draft), ai::appWritingOutputLanguage());
    // Any detected language other than Chinese gets the English wording.
    return l10n::textIn(language == ai::WritingOutputLanguage::chinese ? QStringLiteral("zh") : QStringLiteral("en"),
                        QStringLiteral("coverTemplateSubtitle"));
}

}  // namespace quillory::cover
