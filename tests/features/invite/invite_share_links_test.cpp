// The public links that carry an invite code: the invitation link and the
// four kinds of community page, with the paths they refuse.

#include "test_registry.h"

#include "features/invite/domain/invite_share_links.h"

#include <QTest>

using namespace quillory::invite;

namespace {

// Ends in a slash, and the expected links still have just one after the host, so joining the path
// must not double it.
const QUrl kSite(QStringLiteral("https://quillory.example/"));

}  // namespace

// The rows pin whole link strings, so the order of the query items and their encoding count as
// much as the path.
class InviteShareLinksTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void links_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("link");
        QTest::newRow("blank code, no query") << "   " << QString() << "https://quillory.example/invite/entry";
        QTest::newRow("trimmed, case kept") << " ab12 " << QString() << "https://quillory.example/invite/entry?invite=ab12";
        QTest::newRow("path without its slash") << "X7" << "work/12" << "https://quillory.example/work/12?invite=X7";
        // The blank in "c 1" comes out as a plus sign, and without a code no invite item is added.
        QTest::newRow("forum query kept, no code")
            << "" << "/community-forum-article/9?communityId=c 1&forumId=f2"
            << "https://quillory.example/community-forum-article/9?communityId=c+1&forumId=f2";
        QTest::newRow("forum query kept, code appended")
            << "K2" << "/community-forum-article/9?communityId=c1&forumId=f2"
            << "https://quillory.example/community-forum-article/9?communityId=c1&forumId=f2&invite=K2";
        // The new code takes the place of the old one, ahead of x, and is not appended at the end.
        QTest::newRow("invite replaced") << "K2" << "/community/a?invite=OLD&x=1"
                                         << "https://quillory.example/community/a?invite=K2&x=1";
        QTest::newRow("dot segments removed") << "" << "/work/a/../7" << "https://quillory.example/work/7";
    }
    void links() {
        QFETCH(QString, code);
        QFETCH(QString, path);
        QFETCH(QString, link);
        // An empty path column becomes no path at all, which leads to the invitation entry page.
        const ShareContext context{path.isEmpty() ? std::nullopt : std::optional<QString>(path), code, {}, {}, {}};
        QCOMPARE(context.publicUrl(kSite), link);
    }

    void refusedPaths_data() {
        QTest::addColumn<QString>("path");
        // With the dots resolved this is /x, outside the community-author prefix, so a prefix
        // check on the raw text would let it through.
        QTest::newRow("dots out of the prefix") << "/community-author/../x";
        QTest::newRow("fragment") << "/work/1#top";
        // Two leading slashes make "other" a host name, so resolving this against the site would
        // leave the site.
        QTest::newRow("authority") << "//other/work/1";
        QTest::newRow("other prefix") << "/store/1";
    }
    void refusedPaths() {
        QFETCH(QString, path);
        try {
            buildEntityShareLink(kSite, QStringLiteral("K2"), path);
            // QFAIL records the failure and returns, so an accepted path cannot slip past. The
            // error reports the path as it was passed in, not a normalised form.
            QFAIL("accepted");
        } catch (const UnsupportedSharePathError& error) {
            QCOMPARE(error.message(), QStringLiteral("Unsupported shared entity path"));
            QCOMPARE(error.path(), path);
            QCOMPARE(UnsupportedSharePathError::parameterName(), QStringLiteral("path"));
        }
    }
};

QUILLORY_TEST_CLASS(InviteShareLinksTest)
#include "invite_share_links_test.moc"
