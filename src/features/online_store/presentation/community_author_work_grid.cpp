/*
 * Builds the three-column card grid for an author's works or favourites. The cards carry just an
 * id, so the callbacks find the full work again by comparing that id with storeIdentity. The
 * favorites flag decides which badge, subtitle and meta texts the cards get.
 */
#include "features/online_store/presentation/community_author_work_grid.h"

#include "core/text.h"
#include "features/online_store/domain/online_store_work_card.h"
#include "features/online_store/presentation/community_author_texts.h"
#include "l10n/app_localizations.h"
#include "shared/cards/card_grid_metrics.h"
#include "shared/cards/shared_work_card_list.h"

#include <memory>

namespace quillory::online_store {

QWidget* buildAuthorWorkGrid(AuthorWorkGridInputs inputs) {
    // The callbacks run long after this function has returned, so they share ownership of one
    // constant list. The pointers workOf hands out stay valid as long as one of them holds it.
    auto works = std::make_shared<const QList<OnlineStoreWorkItem>>(std::move(inputs.works));
    // The card's work; with no match the covers and badges take the first one.
    const auto workOf = [works](const cards::WorkCardData& card) -> const OnlineStoreWorkItem* {
        for (const OnlineStoreWorkItem& work : *works) {
            if (storeIdentity(work) == card.id) return &work;
        }
        return works->isEmpty() ? nullptr : &works->first();
    };
    const bool favorites = inputs.favorites;
    cards::SharedWorkCardListOptions options;
    options.mode = cards::WorkCardMode::Grid;
    options.caption = cards::WorkCardGridCaption::Titled;
    options.gridColumns = 3;
    options.communityStyle = true;
    options.emptyText = inputs.emptyText;
    options.imageLoader = inputs.imageLoader;
    // The cover art builder is optional; it receives the lookup, so it can draw from the full work
    // and not just the card.
    if (inputs.coverArt) options.coverArt = inputs.coverArt(workOf);
    if (!favorites) {
        options.badgeBuilder = [workOf](const cards::WorkCardData& card) -> std::optional<QString> {
            const OnlineStoreWorkItem* work = workOf(card);
            const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
            // A status other than "completed", an empty one included, reads as ongoing.
            return work != nullptr && work->serialStatus == u"completed" ? texts.communityWorksCompleted()
                                                                         : texts.communityWorksOngoing();
        };
    }
    options.subtitleBuilder = [workOf, favorites](const cards::WorkCardData& card) -> std::optional<QString> {
        const QString author = text::trimmed(card.authorName.value_or(QString()));
        if (favorites) {
            const OnlineStoreWorkItem* work = workOf(card);
            return author + QStringLiteral(" · ") + (work != nullptr ? work->communityName : QString());
        }
        // None, not an empty string, marks a card without an author line.
        if (author.isEmpty()) return std::nullopt;
        return author;
    };
    options.metaTextBuilder = [workOf, favorites](const cards::WorkCardData& card) -> std::optional<QString> {
        const OnlineStoreWorkItem* work = workOf(card);
        if (favorites)
            return l10n::AppLocalizations::of().communityWorkViewCount(work != nullptr ? work->viewCount : 0);
        if (work == nullptr) return std::nullopt;
        return authorWorkMetaLine(*work);
    };
    // Searches by itself and not through workOf, whose fallback to the first work would open the
    // wrong one for an unmatched card. Without a match the tap does nothing.
    options.onTap = [works, open = inputs.onOpen](const cards::WorkCardData& card) {
        for (const OnlineStoreWorkItem& work : *works) {
            if (storeIdentity(work) == card.id) {
                if (open) open(work);
                return;
            }
        }
    };
    auto* list = new cards::SharedWorkCardList(std::move(options));
    list->setContentsMargins(16, 8, 16, 0);
    constexpr int kColumns = 3;
    // Three cards at their widest, two gaps and the side margins of 16. A column gap of 12 would
    // give 600 + 24 + 32 = 656.
    list->setMaximumWidth(kColumns * AuthorWorkGridInputs::kMaxCardWidth +
                          (kColumns - 1) * int(cards::CardGridMetrics{}.columnGap) + 16 + 16);
    QList<cards::WorkCardData> shown;
    // Every lookup above relies on workCardData giving a card the id that storeIdentity returns
    // for its work.
    for (const OnlineStoreWorkItem& work : *works) shown.append(workCardData(work));
    list->setItems(shown);
    return list;
}

}  // namespace quillory::online_store
