/*
 * Builds one flat list of academy categories, novels before e-books, from a chain of requests. The
 * taxonomy list comes first because its titles give the two ids that the term requests need. A
 * taxonomy that is not found just leaves its half of the list empty, whereas malformed data or a
 * failed request fails the whole fetch. The development switch replaces all of this with the seed
 * list.
 */
#include "features/community/data/quillory_community_category_repository.h"

#include "features/community/domain/community_type_error.h"
#include "features/social_core/data/quillory_social_client.h"
#include "features/social_core/domain/community_mock_seed.h"
#include "core/text.h"

#include <QStringList>

#include <optional>

namespace quillory::community {
namespace {

// Sent with the taxonomy request and with both term requests; each list is read in a single
// request.
constexpr int kCategoryListLimit = 50;

// The reply's "data" array; absent is empty.
json::Json categoryData(const json::Json& answer) {
    const json::Json* data = json::presentMember(answer, "data");
    if (data == nullptr) return json::Json::array();
    if (!data->is_array()) throw CommunityTypeError(QStringLiteral("The category data is not a list."));
    // Returns a copy, so the result does not depend on the reply staying alive.
    return *data;
}

// The id of the first taxonomy titled one of titles; the walk ends at the
// first title that matches, except that an id of another kind walks on.
std::optional<qint64> categoryTaxonomyId(const json::Json& taxonomies, const QStringList& titles) {
    // The server's order decides, not the order of titles: if both accepted titles are present,
    // the taxonomy listed first wins.
    for (const json::Json& taxonomy : taxonomies) {
        if (!taxonomy.is_object()) continue;
        const json::Json* title = json::presentMember(taxonomy, "title");
        // Checked before the comparison, so a bad title ahead of the match fails the fetch, while
        // one behind the match is never looked at.
        if (title != nullptr && !title->is_string()) {
            throw CommunityTypeError(QStringLiteral("A taxonomy title is not text."));
        }
        // Trimming lets a title with stray spaces around it still match; the comparison is
        // otherwise exact.
        if (title == nullptr || !titles.contains(text::trimmed(json::toQString(title->get<std::string>())))) continue;
        const json::Json* id = json::presentMember(taxonomy, "id");
        if (id != nullptr && id->is_number_integer()) return id->get<qint64>();
        if (id != nullptr && id->is_string()) {
            bool parsed = false;
            // Text ids must be whole numbers: "12" gives 12, while "12a" gives no id and ends the
            // search, even if a later taxonomy would match.
            const qint64 value = json::toQString(id->get<std::string>()).toLongLong(&parsed);
            if (parsed) return value;
            return std::nullopt;
        }
    }
    return std::nullopt;
}

QCoro::Task<std::vector<CommunityCategoryOption>> categoryTerms(std::shared_ptr<social::QuillorySocialClient> client,
                                                                std::optional<qint64> taxonomyId,
                                                                CommunityCategoryGroup group) {
    std::vector<CommunityCategoryOption> options;
    // Without an id there is nothing to ask for, so no request is sent and this group adds no
    // options.
    if (!taxonomyId) co_return options;
    social::SocialQueryParameters parameters{{QStringLiteral("tid"), *taxonomyId},
                                             {QStringLiteral("limit"), kCategoryListLimit}};
    QCoro::Task<json::Json> reading = client->getJson(QStringLiteral("/term"), std::move(parameters));
    const json::Json answer = co_await reading;
    // The loop keeps the temporary array alive until it ends, so the references to its terms stay
    // valid.
    for (const json::Json& term : categoryData(answer)) {
        if (!term.is_object()) continue;
        CommunityCategoryOption option = CommunityCategoryOption::fromTermJson(term, group);
        // An option with an empty value is dropped, so each option returned has a value to select
        // by.
        if (!option.value.isEmpty()) options.push_back(std::move(option));
    }
    co_return options;
}

// Keeps the order of the seed list; each seed's ebook flag decides its group.
std::vector<CommunityCategoryOption> seedCategoryOptions() {
    std::vector<CommunityCategoryOption> options;
    for (const social::CommunityMockCategorySeed& seed : social::communityMockCategories()) {
        options.push_back({seed.code, seed.title, seed.titleEn,
                           seed.ebook ? CommunityCategoryGroup::ebook : CommunityCategoryGroup::novel});
    }
    return options;
}

}  // namespace

QuilloryCommunityCategoryRepository::QuilloryCommunityCategoryRepository(
    std::shared_ptr<social::QuillorySocialClient> client, social::SocialMockMode mock)
    : client_(std::move(client)), mock_(mock) {}

QCoro::Task<std::vector<CommunityCategoryOption>> QuilloryCommunityCategoryRepository::fetchCategories() {
    if (mock_.enabled) co_return seedCategoryOptions();
    // Held locally because the coroutine waits several times and must not rely on this repository
    // still existing afterwards.
    const std::shared_ptr<social::QuillorySocialClient> client = client_;
    social::SocialQueryParameters parameters{{QStringLiteral("limit"), kCategoryListLimit}};
    QCoro::Task<json::Json> reading = client->getJson(QStringLiteral("/taxonomy"), std::move(parameters));
    const json::Json answer = co_await reading;
    const json::Json taxonomies = categoryData(answer);
    // Both ids are looked up before any term request starts, so a malformed title fails the fetch
    // without sending one.
    const std::optional<qint64> novelId =
        categoryTaxonomyId(taxonomies, {QStringLiteral("文盟分类·小说"), QStringLiteral("分类·小说")});
    const std::optional<qint64> ebookId =
        categoryTaxonomyId(taxonomies, {QStringLiteral("文盟分类·电子书"), QStringLiteral("分类·电子书")});
    // Both lists are asked for before either is awaited (tasks start at once).
    QCoro::Task<std::vector<CommunityCategoryOption>> novels =
        categoryTerms(client, novelId, CommunityCategoryGroup::novel);
    QCoro::Task<std::vector<CommunityCategoryOption>> ebooks =
        categoryTerms(client, ebookId, CommunityCategoryGroup::ebook);
    // The order of these awaits does not delay the e-book request, which is already running. It
    // does fix which failure is reported if both fail: that of the novels.
    std::vector<CommunityCategoryOption> options = co_await novels;
    std::vector<CommunityCategoryOption> ebookOptions = co_await ebooks;
    // Appending after both waits keeps novels first whichever reply came sooner: 3 novels and 2
    // e-books take positions 0 to 2 and 3 to 4. Nothing is merged, so a value found in both groups
    // appears twice.
    options.insert(options.end(), std::make_move_iterator(ebookOptions.begin()),
                   std::make_move_iterator(ebookOptions.end()));
    co_return options;
}

}  // namespace quillory::community
