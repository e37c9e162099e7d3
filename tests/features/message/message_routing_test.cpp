#include "test_registry.h"

#include "features/community/application/community_message_route_resolver.h"
#include "features/message/domain/composite_message_action_provider.h"
#include "features/message/domain/composite_message_route_resolver.h"
#include "features/message/domain/private_message_route_resolver.h"
#include "features/reader/domain/reader_message_route_resolver.h"

#include <QTest>

#include <algorithm>

using namespace quillory::message;

namespace message_routing_test {

// "route id=7 ?communityId=3", parameters in name order; "none" for none.
QString describe(const std::optional<MessageRouteTarget>& target) {
    if (!target) return QStringLiteral("none");
    const auto pairs = [](const QHash<QString, QString>& values) {
        QStringList items;
        for (auto it = values.cbegin(); it != values.cend(); ++it) items.append(it.key() + u'=' + it.value());
        // QHash gives no fixed iteration order, so without the sort a route with two parameters,
        // such as revisionId=r2&storeItemId=s1, could compare equal in one run and differ in the
        // next.
        std::sort(items.begin(), items.end());
        return items.join(u'&');
    };
    QString text = target->routeName;
    if (!target->pathParameters.isEmpty()) text += QStringLiteral(" ") + pairs(target->pathParameters);
    if (!target->queryParameters.isEmpty()) text += QStringLiteral(" ?") + pairs(target->queryParameters);
    return text;
}

// Answers whatever message it is given with its own name as the route, so the resolved route name
// tells which contribution was reached.
struct NamedResolver final : MessageRouteResolver {
    explicit NamedResolver(QString name) : name(std::move(name)) {}
    std::optional<MessageRouteTarget> resolve(const MessageItem&) const override {
        return MessageRouteTarget{name, {}, {}};
    }
    QString name;
};

// Offers one action per kind it was built with and leaves the rest of each spec at its default. An
// empty list of kinds stands for a provider that has nothing to offer.
struct NamedProvider final : MessageActionProvider {
    explicit NamedProvider(QList<MessageActionKind> kinds) : kinds(std::move(kinds)) {}
    QList<MessageActionSpec> actionsFor(const MessageItem&) const override {
        QList<MessageActionSpec> actions;
        for (const MessageActionKind kind : kinds) actions.append({kind, {}});
        return actions;
    }
    QList<MessageActionKind> kinds;
};

}  // namespace message_routing_test

using namespace message_routing_test;

class MessageRoutingTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void resolvesMessagesToInAppRoutes_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("fromId");
        QTest::addColumn<QString>("refer");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("target");
        // The values must stay in the order of the columns above. As they are all QString, QtTest
        // would not notice two of them swapped. fromUtf8 is needed for the row whose expected id
        // is not ASCII.
        const auto row = [](const char* name, const char* type, const char* event, const char* fromId,
                            const char* refer, const char* subject, const char* target) {
            QTest::newRow(name) << QString::fromUtf8(type) << QString::fromUtf8(event) << QString::fromUtf8(fromId)
                                << QString::fromUtf8(refer) << QString::fromUtf8(subject) << QString::fromUtf8(target);
        };
        const char* joined = "social.community.member.joined";
        // The blanks around the link are dropped before it is read, and the name comes from the
        // link's own query, not from the sender name " Mo " that the test puts into the JSON.
        row("trend linking a conversation", "trend", "", "", " /messages/private/u9?peerName=x ", "",
            "message-private-conversation peerId=u9 ?peerName=x");
        // With no link the sender is the peer: " u3 " is trimmed to u3, and the trimmed sender
        // name becomes peerName.
        row("private from its sender", "private", "", " u3 ", "", "", "message-private-conversation peerId=u3 ?peerName=Mo");
        // A sender of blanks counts as no sender. The private resolver then declines, and the
        // event with its bare id c5 decides the route.
        row("private without sender falls through", "private", joined, "  ", "c5", "", "community-detail id=c5");
        row("work with two segments", "system", "", "", "/work/1", "", "online-work-detail storeItemId=1");
        // The work path must match in length, so one extra segment ends in no route, while the
        // community path in the next row takes its id and ignores what follows.
        row("work with three segments", "system", "", "", "/work/1/2", "", "none");
        row("community with more segments", "system", "", "", "/community/7/x", "", "community-detail id=7");
        row("forum article", "system", "", "", "/community-forum-article/a1", "", "community-forum-article articleId=a1");
        row("review with academy", "system", "", "", "/social/review-community/c2", "",
            "social-review-community communityId=c2");
        row("review alone", "system", "", "", "/social/review-community", "", "none");
        row("submissions keep their query", "system", "", "", "/social/my-submissions?communityId=3", "",
            "social-my-submissions ?communityId=3");
        row("member event", "system", joined, "", " c1 ", "", "community-detail id=c1");
        // The sender u2 plays no part here: the console belongs to the community named by refer.
        row("join requested", "system", "social.community.join.requested", "u2", "c1", "",
            "community-console id=c1");
        row("submission created", "system", "social.submission.created", "", "c1", "",
            "social-review-community communityId=c1");
        // The community goes into the query for one's own submissions but into the path for the
        // review page above, which is why the expected text has a question mark here.
        row("submission approved", "system", "social.submission.approved", "", "c3", "",
            "social-my-submissions ?communityId=c3");
        // The event name alone is ambiguous, so the test function adds a module field to the JSON
        // for this event.
        row("forum comment", "trend", "comment", "", "a7", "", "community-forum-article articleId=a7");
        // The subject type is matched without regard to case or surrounding blanks, so "STORE_ITEM
        // " still leads to the store item. An unknown type such as chapter gives no route, even
        // though the id is present.
        row("comment on a store item", "trend", "social.work.commented", "", "w3", "STORE_ITEM ",
            "online-work-detail storeItemId=w3");
        row("reply on an article", "trend", "social.comment.replied", "", "a2", "article",
            "community-forum-article articleId=a2");
        row("comment on something else", "trend", "social.work.commented", "", "w3", "chapter", "none");
        row("other event", "system", "wallet.credit_granted", "", "c1", "", "none");
        row("no link", "system", joined, "", "  ", "", "none");
        // A link wins over the event: the member event alone would have led to a community. Both
        // ids come from the path, and the link's query is passed on.
        row("reader revision", "system", joined, "", "/reader/online/s1/revision/r2?from=inbox", "",
            "reader-online-revision revisionId=r2&storeItemId=s1 ?from=inbox");
        row("decoded segment", "system", "", "", "/community/%E4%B9%A6", "", "community-detail id=书");
        // The link is outside input: only in-app paths a resolver names.
        row("https link", "system", joined, "", "https://evil.example/community/7", "", "none");
        // This link starts with a slash like an in-app path, but two slashes introduce a host, so
        // testing the first character would not be enough to tell them apart.
        row("authority link", "system", joined, "", "//evil.example/community/7", "", "none");
        row("scheme only", "system", "", "", "javascript:alert(1)", "", "none");
        row("private link with host", "trend", "", "", "//evil.example/messages/private/u9", "", "none");
        // Split before decoding, this is one segment after community, yet it decodes to
        // a/../console. An id that contains a slash once decoded is refused.
        row("encoded slash", "system", "", "", "/community/a%2F..%2Fconsole", "", "none");
        row("dot segment", "system", "", "", "/community/../x", "", "none");
        row("bare id with a slash", "system", joined, "", "c1/console", "", "none");
    }
    void resolvesMessagesToInAppRoutes() {
        QFETCH(QString, type);
        QFETCH(QString, event);
        QFETCH(QString, fromId);
        QFETCH(QString, refer);
        QFETCH(QString, subject);
        QFETCH(QString, target);
        // The message goes through the JSON parser instead of being filled in by hand, so the
        // table also covers how the wire fields are read and trimmed.
        quillory::json::Json json{{"type", quillory::json::toUtf8(type)},
                                  {"event", quillory::json::toUtf8(event)},
                                  {"fromid", quillory::json::toUtf8(fromId)},
                                  {"fromname", " Mo "},
                                  {"refer", quillory::json::toUtf8(refer)}};
        if (event == u"comment") json["module"] = "grouparticle";
        // The payload is left out altogether when a row has no subject, so those rows cover
        // messages without one.
        if (!subject.isEmpty()) {
            json["payload"] = quillory::json::Json{{"subject", {{"id", "s"}, {"type", quillory::json::toUtf8(subject)}}}};
        }
        const MessageItem message = MessageItem::fromJson(json);
        // The contributions in the module order: reader, then community.
        const CompositeMessageRouteResolver resolver([] {
            return std::vector<std::shared_ptr<MessageRouteResolver>>{
                std::make_shared<quillory::reader::ReaderMessageRouteResolver>(),
                std::make_shared<quillory::community::CommunityMessageRouteResolver>()};
        });
        QCOMPARE(describe(resolver.resolve(message)), target);
    }

    void asksThePrivateResolverFirstThenTheContributionsAsTheyAreNow() {
        std::vector<std::shared_ptr<MessageRouteResolver>> contributions;
        // The function captures the vector by reference and returns its present content. The
        // vector is declared first and therefore outlives the resolver.
        const CompositeMessageRouteResolver resolver([&contributions] { return contributions; });
        MessageItem message;
        message.referId = QStringLiteral("/messages/private/u9");
        QCOMPARE(describe(resolver.resolve(message)), u"message-private-conversation peerId=u9"_qs);
        message.referId = QStringLiteral("c1");
        // A bare id with no event means nothing to the private resolver, and the list is still
        // empty, so no route is found.
        QCOMPARE(describe(resolver.resolve(message)), u"none"_qs);
        // Registered after the composite was made, as the wallet's is.
        contributions.push_back(std::make_shared<NamedResolver>(QStringLiteral("first")));
        // The second resolver would answer as well; it is here to show that the first answer ends
        // the search.
        contributions.push_back(std::make_shared<NamedResolver>(QStringLiteral("second")));
        QCOMPARE(describe(resolver.resolve(message)), u"first"_qs);
    }

    void offersTheFirstNonEmptyListOfActions() {
        std::vector<std::shared_ptr<MessageActionProvider>> contributions;
        const CompositeMessageActionProvider provider([&contributions] { return contributions; });
        const MessageItem message;
        QVERIFY(provider.actionsFor(message).isEmpty());
        // The empty provider comes first, so it has to be skipped and not taken as the answer. The
        // lists are not merged either: Reject is returned alone although Approve follows.
        contributions.push_back(std::make_shared<NamedProvider>(QList<MessageActionKind>{}));
        contributions.push_back(std::make_shared<NamedProvider>(QList<MessageActionKind>{MessageActionKind::Reject}));
        contributions.push_back(std::make_shared<NamedProvider>(QList<MessageActionKind>{MessageActionKind::Approve}));
        const QList<MessageActionSpec> actions = provider.actionsFor(message);
        QCOMPARE(actions.size(), 1);
        QCOMPARE(actions.first().kind, MessageActionKind::Reject);
    }
};

QUILLORY_TEST_CLASS(MessageRoutingTest)
#include "message_routing_test.moc"
