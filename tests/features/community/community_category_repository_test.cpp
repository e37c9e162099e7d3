/*
 * Runs the category repository through the social client against a fake server, from the taxonomy
 * listing to the term lists it leads to. The tests look at the options that come back and also at
 * the requests the server saw, because the chosen taxonomy ids show up there. One test puts the
 * catalog on top, to check that two callers cause a single round of requests.
 */
#include "test_registry.h"

#include "fake_social_server.h"
#include "task_runner.h"

#include "core/clock.h"
#include "features/community/application/community_category_catalog.h"
#include "features/community/data/quillory_community_category_repository.h"
#include "features/community/domain/community_type_error.h"
#include "features/social_core/data/quillory_social_client.h"

#include <QTest>

using namespace quillory;
using namespace quillory::community;
using test::FakeSocialServer;

namespace community_category_repository_test {

// Members are built in the order they are declared, and each later one uses an earlier one:
// session needs server, client needs session, repository needs client. Keep that order when adding
// fields. The /term handler holds this, so a rig must stay where it was built.
struct CategoryRig {
    explicit CategoryRig(const QString& taxonomies)
        : session(server),
          client(std::make_shared<social::QuillorySocialClient>(session.config, session.socialSession, session.tokens)),
          repository(client) {
        const json::Json data = json::parse(taxonomies).value();
        // The handler runs long after the constructor has returned, so it captures its own copy of
        // data.
        server.respond(QStringLiteral("GET"), QStringLiteral("/taxonomy"),
                       [data](const FakeSocialServer::Request&, int) { return FakeSocialServer::ok(data); });
        server.respond(QStringLiteral("GET"), QStringLiteral("/term"), [this](const FakeSocialServer::Request& request, int) {
            const QString tid = request.queryValue(QStringLiteral("tid")).value_or(QString());
            // Id 7 gets one usable term, one with a blank name and one that is not an object; just
            // fantasy may come through. Any other id gets the comic list, so a request for a wrong
            // id is answered too and is noticed by looking at termRequests.
            const json::Json terms = tid == u"7"
                                         ? json::Json::array({json::Json{{"name", "fantasy"}, {"title", " 奇幻 "}, {"titleEn", "  "}},
                                                              json::Json{{"name", "  "}, {"title", "无名"}}, "odd"})
                                         : json::Json::array({json::Json{{"name", "comic"}, {"title", "漫画"}, {"titleEn", "Comics"}}});
            const FakeSocialServer::Reply reply = FakeSocialServer::ok({{"data", terms}});
            // holdNovels is read per request, so a test can set it after building the rig. A held
            // reply waits until releaseHeld.
            return tid == u"7" && holdNovels ? FakeSocialServer::held(reply) : reply;
        });
    }

    // Writes an option as value/title/English title/group, with "-" for a missing English title,
    // for example fantasy/奇幻/-/novel. No options give an empty string.
    QString fetched() {
        QStringList options;
        for (const CommunityCategoryOption& option : test::run(repository.fetchCategories())) {
            options.append(option.value + u'/' + option.title + u'/' + option.titleEn.value_or(QStringLiteral("-")) + u'/' +
                           communityGroupName(option.group));
        }
        return options.join(u' ');
    }

    static QString communityGroupName(CommunityCategoryGroup group) {
        return group == CommunityCategoryGroup::novel ? QStringLiteral("novel") : QStringLiteral("ebook");
    }

    QStringList termRequests() const {
        QStringList sent;
        for (const FakeSocialServer::Request& request : server.requestsTo(QStringLiteral("GET"), QStringLiteral("/term"))) {
            sent.append(request.queryValue(QStringLiteral("tid")).value_or(QString()) + u':' +
                        request.queryValue(QStringLiteral("limit")).value_or(QString()));
        }
        // Both term lists are asked for at once, so their arrival order is not fixed. The sort is
        // by text, which puts "12:50" before "7:50"; expected lists must be written that way.
        sent.sort();
        return sent;
    }

    bool holdNovels = false;
    FakeSocialServer server;
    test::SocialTestSession session;
    std::shared_ptr<social::QuillorySocialClient> client;
    QuilloryCommunityCategoryRepository repository;
};

}  // namespace community_category_repository_test

using namespace community_category_repository_test;

class CommunityCategoryRepositoryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsBothTaxonomies_data() {
        QTest::addColumn<QString>("taxonomies");
        QTest::addColumn<QString>("options");
        QTest::addColumn<QStringList>("terms");
        const QString both = QStringLiteral("fantasy/奇幻/-/novel comic/漫画/Comics/ebook");
        // Titles match with or without the 文盟 prefix and with blanks around them, and an id may be
        // a number or numeric text.
        QTest::newRow("titles trimmed, id as text")
            << R"({"data":[{"id":7,"title":" 分类·小说 "},{"id":"12","title":"文盟分类·电子书"}]})" << both
            << QStringList{"12:50", "7:50"};
        // Titles must match in full: the added "!" rules out id 3, which is never asked for. The
        // entry that is not an object is passed over.
        QTest::newRow("a further character is another title")
            << R"({"data":[{"id":3,"title":"分类·小说!"},"odd",{"id":7,"title":"文盟分类·小说"}]})"
            << "fantasy/奇幻/-/novel" << QStringList{"7:50"};
        QTest::newRow("an id of another kind walks on")
            << R"({"data":[{"id":[1],"title":"分类·小说"},{"id":7,"title":"分类·小说"}]})" << "fantasy/奇幻/-/novel"
            << QStringList{"7:50"};
        // Unlike the array id above, the text "x" settles the novel search without a usable id, so
        // id 7 further on is not tried. The e-book search is separate and still finds 12.
        QTest::newRow("an id text that is no number ends the walk")
            << R"({"data":[{"id":"x","title":"分类·小说"},{"id":7,"title":"分类·小说"},{"id":12,"title":"分类·电子书"}]})"
            << "comic/漫画/Comics/ebook" << QStringList{"12:50"};
        QTest::newRow("no data") << "{}" << "" << QStringList{};
        QTest::newRow("null title skipped") << R"({"data":[{"id":7,"title":null}]})" << "" << QStringList{};
    }
    void readsBothTaxonomies() {
        QFETCH(QString, taxonomies);
        QFETCH(QString, options);
        QFETCH(QStringList, terms);
        CategoryRig rig(taxonomies);
        QCOMPARE(rig.fetched(), options);
        const QList<FakeSocialServer::Request> listing = rig.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/taxonomy"));
        // The listing is requested once and serves the search for both taxonomies.
        QCOMPARE(listing.size(), 1);
        QCOMPARE(listing[0].queryValue(QStringLiteral("limit")), std::optional<QString>(QStringLiteral("50")));
        QCOMPARE(rig.termRequests(), terms);
    }

    void asksForBothTermListsAtOnce() {
        CategoryRig rig(QStringLiteral(R"({"data":[{"id":7,"title":"分类·小说"},{"id":12,"title":"分类·电子书"}]})"));
        // Must be set before the fetch starts, or the novel reply could go out at once.
        rig.holdNovels = true;
        QCoro::Task<std::vector<CommunityCategoryOption>> fetching = rig.repository.fetchCategories();
        // The e-book list is asked for while the novel list is still unanswered.
        QVERIFY(rig.server.waitForRequests(QStringLiteral("GET"), QStringLiteral("/term"), 2));
        rig.server.releaseHeld();
        const std::vector<CommunityCategoryOption> options = test::run(std::move(fetching));
        QCOMPARE(options.size(), size_t(2));
        // Novels come first even though their reply arrived last, so the order of the result does
        // not depend on which answer is quicker.
        QCOMPARE(options[0].group, CommunityCategoryGroup::novel);
    }

    void twoCallersShareOneLoadOverHttp() {
        CategoryRig rig(QStringLiteral(R"({"data":[{"id":7,"title":"分类·小说"},{"id":12,"title":"分类·电子书"}]})"));
        CommunityCategoryCatalog catalog(SystemClock::instance());
        // A second repository on the rig's client, so its requests reach the same server and are
        // counted there. The catalog takes a shared pointer, which the rig's own member is not.
        const auto repository = std::make_shared<QuilloryCommunityCategoryRepository>(rig.client);
        QCoro::Task<std::vector<CommunityCategoryOption>> first = catalog.ensureLoaded(repository);
        QCoro::Task<std::vector<CommunityCategoryOption>> second = catalog.ensureLoaded(repository);
        const std::vector<CommunityCategoryOption> firstOptions = test::run(std::move(first));
        QCOMPARE(test::run(std::move(second)), firstOptions);
        QCOMPARE(firstOptions.size(), size_t(2));
        QCOMPARE(rig.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/taxonomy")).size(), 1);
        // Two term requests are what one load needs, one per group; a second load would double
        // them.
        QCOMPARE(rig.termRequests().size(), 2);
        // Blank English title: the Chinese one even when English is wanted.
        QCOMPARE(catalog.titleFor(QStringLiteral("fantasy"), true), std::optional<QString>(QStringLiteral("奇幻")));
        QCOMPARE(catalog.titleFor(QStringLiteral("comic"), true), std::optional<QString>(QStringLiteral("Comics")));
    }

    void malformedRepliesFailTheFetch_data() {
        QTest::addColumn<QString>("taxonomies");
        // Missing data gives an empty result, as tested above, but data of the wrong type is an
        // error. Titles differ in the same way: null is skipped, a number throws.
        QTest::newRow("data an object") << R"({"data":{}})";
        QTest::newRow("title a number") << R"({"data":[{"id":7,"title":5}]})";
    }
    void malformedRepliesFailTheFetch() {
        QFETCH(QString, taxonomies);
        CategoryRig rig(taxonomies);
        QVERIFY_THROWS_EXCEPTION(CommunityTypeError, rig.fetched());
        // The error comes up while the listing is being read, before any term list is asked for.
        QVERIFY(rig.termRequests().isEmpty());
    }
};

QUILLORY_TEST_CLASS(CommunityCategoryRepositoryTest)
#include "community_category_repository_test.moc"
