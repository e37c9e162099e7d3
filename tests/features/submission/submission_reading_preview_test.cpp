/*
 * Drives the reading preview page with hand-written, sample and very long submission snapshots and
 * checks the view, title and text blocks it ends up with. A snapshot with readable units is shown
 * at once; one without them is downloaded through the repository, for which PreviewRig supplies a
 * signed-in fake server. Tests that need no download pass a null repository. Where a download is
 * expected, the test waits for the settled signal before it looks at the result.
 */
#include "test_registry.h"

#include "fake_social_server.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "screenshots.h"
#include "task_runner.h"
#include "test_locations.h"

#include "core/json.h"
#include "features/social_core/data/quillory_social_client.h"
#include "features/story/domain/nouvra_work.h"
#include "features/story/domain/published_revision.h"
#include "features/submission/data/quillory_submission_repository.h"
#include "features/submission/domain/publication_package.h"
#include "features/submission/domain/submission_snapshot_builder.h"
#include "features/submission/presentation/submission_reading_preview_page.h"
#include "platform/preferences/preference_store.h"

#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QUrl>

using namespace quillory;
using namespace quillory::submission;
using test::FakeSocialServer;

namespace submission_reading_preview_test {

// Ids count from 1 while sortOrder counts from 0: the second chapter becomes unit u2 with chapter
// id c2 and sortOrder 1. wordCount is simply the length of the Markdown in UTF-16 units, so
// "Hello" counts as 5.
story::StoryPublishedRevisionBundle bundleOf(const QList<std::pair<QString, QString>>& chapters) {
    story::StoryPublishedRevisionBundle bundle;
    bundle.revision.id = QStringLiteral("r-1");
    bundle.revision.workId = QStringLiteral("w-1");
    bundle.revision.revisionNumber = 1;
    for (qsizetype at = 0; at < chapters.size(); ++at) {
        story::StoryPublishedUnitRecord unit;
        unit.id = QStringLiteral("u%1").arg(at + 1);
        unit.revisionId = bundle.revision.id;
        unit.chapterId = QStringLiteral("c%1").arg(at + 1);
        unit.kind = QStringLiteral("chapter");
        unit.title = chapters[at].first;
        unit.sortOrder = at;
        unit.contentMarkdown = chapters[at].second;
        unit.wordCount = chapters[at].second.size();
        bundle.units.push_back(std::move(unit));
    }
    return bundle;
}

// The id equals the workId that bundleOf() gives its revision, so that the two describe the same
// work.
library::NouvraWork workOf(const QString& title) {
    library::NouvraWork work;
    work.id = QStringLiteral("w-1");
    work.title = title;
    work.author = QStringLiteral("Quillory Samples");
    return work;
}

// The sample novel's first chapters as the submit page would send them.
json::Json sampleSnapshot(const QString& language) {
    QFile file(test::sourceAssetFolder() + (language == u"zh" ? QStringLiteral("/model_essays/shushan.json")
                                                              : QStringLiteral("/model_essays/shushan_en.json")));
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    const json::Json sample = *json::parse(QByteArrayView(bytes));
    QList<std::pair<QString, QString>> chapters;
    // At most three chapters are taken, and a shorter sample gives as many as it has.
    for (std::size_t at = 0; at < 3 && at < sample["chapters"].size(); ++at) {
        chapters.append({json::toQString(sample["chapters"][at]["title"].get<std::string>()),
                         json::toQString(sample["chapters"][at]["markdown"].get<std::string>())});
    }
    const story::StoryPublishedRevisionBundle bundle = bundleOf(chapters);
    const library::NouvraWork work = workOf(json::toQString(sample["work"]["title"].get<std::string>()));
    // The package and the snapshot come from the same bundle and work, so they agree with each
    // other.
    const PublicationPackage package = PublicationPackageBuilder::build(bundle, std::nullopt, work);
    return SubmissionSnapshotBuilder::buildSnapshot(std::nullopt, bundle, std::nullopt, package, work);
}

// The members are declared in the order they depend on each other: the session needs the server,
// and the client needs the session. The constructor body runs after all the member initialisers,
// so it can already use them.
struct PreviewRig {
    PreviewRig() {
        repository = std::make_shared<QuillorySubmissionRepository>(client, preferences);
        server.respond(QStringLiteral("GET"), QStringLiteral("/social/submission/:id/package"),
                       [this](const FakeSocialServer::Request&, int) {
                           // The package is read when a request arrives, not when the route is set
                           // up, so a test can replace it after constructing the rig.
                           return FakeSocialServer::raw(200, package, "application/octet-stream");
                       }, FakeSocialServer::Access::signedIn);
        server.signIn(*session.controller, QStringLiteral("u1"));
        // Drops whatever signing in sent, so a test sees just the requests it causes itself.
        server.clearRequests();
    }
    // The path names s1, the id that itemWith() gives its items; a submission with another id
    // would not be counted.
    int downloads() const {
        return int(server.requestsTo(QStringLiteral("GET"), QStringLiteral("/social/submission/s1/package")).size());
    }

    FakeSocialServer server;
    test::SocialTestSession session{server};
    std::shared_ptr<social::QuillorySocialClient> client =
        std::make_shared<social::QuillorySocialClient>(session.config, session.socialSession, session.tokens);
    std::shared_ptr<platform::PreferenceStore> preferences = std::make_shared<platform::MemoryPreferenceStore>();
    std::shared_ptr<SubmissionRepository> repository;
    // Served as it stands; set before the page opens.
    QByteArray package = PublicationPackageBuilder::build(
        bundleOf({{QStringLiteral("Downloaded"), QStringLiteral("From the *server*.")}}), std::nullopt, workOf("W")).bytes;
};

// The text has to be valid JSON, as the parse result is used directly. The work title is what the
// tests expect the page to show when the snapshot offers no usable title.
SubmissionItem itemWith(const QByteArray& snapshot) {
    SubmissionItem item;
    item.id = QStringLiteral("s1");
    item.work.title = QStringLiteral("Work title");
    item.snapshot = *json::parse(QByteArrayView(snapshot));
    return item;
}

// Empty blocks are left out, so an index in this list matches the document's block number only as
// long as no empty block comes before it.
QStringList blocksOf(const SubmissionReadingPreviewPage& page) {
    QStringList blocks;
    for (QTextBlock block = page.reader()->document()->begin(); block.isValid(); block = block.next()) {
        if (!block.text().isEmpty()) blocks << block.text();
    }
    return blocks;
}

}  // namespace submission_reading_preview_test

using namespace submission_reading_preview_test;

class SubmissionReadingPreviewTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readableUnitsShowAtOnceWithNoRequest() {
        PreviewRig rig;
        SubmissionReadingPreviewPage page(
            itemWith(R"({"title":"  ","publishedRevision":{"units":[{"title":"One","content":{"body":"Hello"}}]}})"),
            rig.repository, {});
        QCOMPARE(page.view(), SubmissionReadingPreviewPage::View::reading);
        // The snapshot's title is two spaces, which counts as no title, so the work's own title is
        // shown.
        QCOMPARE(page.title(), QStringLiteral("Work title"));
        QCOMPARE(blocksOf(page), (QStringList{"One", "Hello"}));
        // Gives a wrongly started download time to reach the server before the count is taken.
        QTest::qWait(20);
        QCOMPARE(rig.downloads(), 0);
    }

    void aSnapshotWithoutUnitsDownloadsOnce() {
        PreviewRig rig;
        // Here publishedRevision is an array where an object with units is expected, so the page
        // finds nothing to read and turns to the download.
        SubmissionReadingPreviewPage page(itemWith(R"({"publishedRevision":[{"title":"x"}]})"), rig.repository, {});
        QCOMPARE(page.view(), SubmissionReadingPreviewPage::View::loading);
        // The spy is attached before the event loop runs again, while the page is still loading,
        // so the signal is not missed.
        QSignalSpy settled(&page, &SubmissionReadingPreviewPage::settled);
        QVERIFY(settled.wait());
        QCOMPARE(page.view(), SubmissionReadingPreviewPage::View::reading);
        // The downloaded Markdown is rendered: the asterisks around "server" are gone from the
        // block's text.
        QCOMPARE(blocksOf(page), (QStringList{"Downloaded", "From the server."}));
        QCOMPARE(rig.downloads(), 1);
    }

    void aFailedDownloadSaysSo_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("message");
        QTest::newRow("en") << "en" << "Unable to load the submitted manuscript. Check network and review permissions.";
        QTest::newRow("zh") << "zh" << "无法读取投稿原稿，请检查网络或书院审核权限后重试。";
    }
    void aFailedDownloadSaysSo() {
        QFETCH(QString, language);
        QFETCH(QString, message);
        const test::ScopedLanguage scoped(language);
        PreviewRig rig;
        // Only the first download is refused. The item's snapshot is an empty object, so the page
        // has to ask for the package and meets the refusal.
        rig.server.failOn(QStringLiteral("GET"), QStringLiteral("/social/submission/:id/package"), 1,
                          FakeSocialServer::error(403, QStringLiteral("forbidden"), QStringLiteral("no")));
        SubmissionReadingPreviewPage page(itemWith("{}"), rig.repository, {});
        QSignalSpy settled(&page, &SubmissionReadingPreviewPage::settled);
        QVERIFY(settled.wait());
        QCOMPARE(page.view(), SubmissionReadingPreviewPage::View::message);
        QCOMPARE(page.message(), message);
        QCOMPARE(page.title(), QStringLiteral("Work title"));
    }

    void headingsAndEmptyBodiesFallBack_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("blocks");
        // The string "skipped" is no unit and is dropped. " B " is trimmed, and its numeric body
        // counts as missing, so the placeholder appears. The unit with a null title is the fourth
        // entry of the array but the third one kept, hence "Chapter 3".
        QTest::newRow("en") << "en" << QStringList{"A", "a", "B", "This chapter has no text", "Chapter 3", "c"};
        QTest::newRow("zh") << "zh" << QStringList{"A", "a", "B", "此章节暂无正文", "第3章", "c"};
    }
    void headingsAndEmptyBodiesFallBack() {
        QFETCH(QString, language);
        QFETCH(QStringList, blocks);
        const test::ScopedLanguage scoped(language);
        SubmissionReadingPreviewPage page(
            itemWith(R"({"revision":{"units":[{"title":"A","content":{"body":"a"}},"skipped",
                     {"title":" B ","content":{"body":12}},{"title":null,"content":{"body":"c"}}]}})"),
            nullptr, {});
        QCOMPARE(page.unitCount(), 3);
        QCOMPARE(blocksOf(page), blocks);
    }

    void noUnitsShowTheMessage() {
        const test::ScopedLanguage scoped(QStringLiteral("en"));
        // The units value is a string, and there is no repository to download from, so the message
        // is there as soon as the page is constructed.
        SubmissionReadingPreviewPage page(itemWith(R"({"readRevision":{"units":"none"}})"), nullptr, {});
        QCOMPARE(page.view(), SubmissionReadingPreviewPage::View::message);
        QCOMPARE(page.message(), QStringLiteral("No readable chapters in this submission"));
    }

    void markupFetchesNothingAndLinksGoNowhere() {
        // An address the view would ask for, were it to fetch anything.
        FakeSocialServer probe;
        // The address belongs to the fake server, so an attempt to load the image would show up
        // among its requests.
        const QString remote = probe.apiBaseUrl() + QStringLiteral("/pixel.png");
        // arg() replaces each %1 with the same address, so the raw tag, the Markdown image and the
        // link all point at the server.
        const QString body = QStringLiteral("<script>alert(1)</script>\n\nSee <img src=\"%1\"> and ![the harbour](%1) "
                                            "or [a link](%1).\n")
                                 .arg(remote);
        json::Json snapshot = {{"publishedRevision", {{"units", json::Json::array({{{"title", "One"}, {"content", {{"body", json::toUtf8(body)}}}}})}}}};
        SubmissionItem item = itemWith("{}");
        item.snapshot = snapshot;
        // Qt calls the handler by its slot name. With it in place an opened http link is counted
        // and no browser starts.
        QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "countOpened");
        SubmissionReadingPreviewPage page(item, nullptr, {});
        page.resize(480, 600);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        const QStringList blocks = blocksOf(page);
        // Block 0 is the heading "One", block 1 the script line kept as plain text, and block 2
        // the paragraph with the image and the link.
        QCOMPARE(blocks.at(1), QStringLiteral("<script>alert(1)</script>"));
        QVERIFY(blocks.at(2).contains(QStringLiteral("<img src=\"%1\">").arg(remote)));
        QVERIFY(blocks.at(2).contains(QStringLiteral("[the harbour]")));
        QVERIFY(blocks.at(2).contains(QStringLiteral("a link")));
        QVERIFY(!page.reader()->toHtml().contains(QStringLiteral("<a ")));
        // A click on the link's text selects; it opens nothing.
        const QTextBlock linkBlock = page.reader()->document()->findBlockByNumber(2);
        // The paragraph ends in "a link.", so three steps left from its end land between the "i"
        // and the "n" of "link", inside the link's text.
        QTextCursor at(linkBlock);
        at.movePosition(QTextCursor::EndOfBlock);
        at.movePosition(QTextCursor::Left, QTextCursor::MoveAnchor, 3);
        QTest::mouseClick(page.reader()->viewport(), Qt::LeftButton, {}, page.reader()->cursorRect(at).center());
        QTest::qWait(50);
        // The handler is removed before the last two checks, so a failure in them does not leave
        // it registered.
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        QCOMPARE(opened_, 0);
        QVERIFY(probe.requests().isEmpty());
    }

    void aLongManuscriptIsWrittenAsItIsReached() {
        QList<std::pair<QString, QString>> chapters;
        // The 400 units of 2000 characters make 800,000 characters in all, far more than the
        // window can show.
        for (int at = 0; at < 400; ++at) chapters.append({QStringLiteral("Unit %1").arg(at + 1), QString(2000, u'字')});
        const story::StoryPublishedRevisionBundle bundle = bundleOf(chapters);
        const library::NouvraWork work = workOf(QStringLiteral("Long"));
        const PublicationPackage package = PublicationPackageBuilder::build(bundle, std::nullopt, work);
        SubmissionItem item = itemWith("{}");
        item.snapshot = SubmissionSnapshotBuilder::buildSnapshot(std::nullopt, bundle, std::nullopt, package, work);
        SubmissionReadingPreviewPage page(item, nullptr, {});
        page.resize(480, 700);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QCOMPARE(page.unitCount(), 400);
        const int first = page.writtenUnits();
        // At least one unit has to be written to have something to read, and fewer than 40, a
        // tenth of the whole, shows that the rest was put off.
        QVERIFY(first >= 1 && first < 40);
        // It opens at the first unit's heading, however much was written ahead.
        QScrollBar* bar = page.reader()->verticalScrollBar();
        QCOMPARE(bar->value(), 0);
        // Jumping to the end of what is written so far has to make the page write more; the wait
        // allows for this happening later in the event loop.
        bar->setValue(bar->maximum());
        QTRY_VERIFY(page.writtenUnits() > first);
    }

    void screenshots_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("zh") << "zh";
    }
    void screenshots() {
        QFETCH(QString, language);
        const test::ScopedLanguage scoped(language);
        // Both guards are declared before the page, so they are still in force when the page is
        // destroyed.
        const test::ScopedProductLook look;
        SubmissionItem item = itemWith("{}");
        item.snapshot = sampleSnapshot(language);
        SubmissionReadingPreviewPage page(item, nullptr, [] {});
        QCOMPARE(page.view(), SubmissionReadingPreviewPage::View::reading);
        page.resize(520, 820);
        page.show();
        QTest::qWait(50);
        // The language is part of the name, so the two rows do not overwrite each other's picture.
        test::saveProductScreenshot(page, QStringLiteral("submission/reading-preview-") + language);
    }

public Q_SLOTS:
    // This slot is public because Qt Test runs private slots as tests; a public one can still be
    // called by name from the URL handler.
    void countOpened(const QUrl&) { ++opened_; }

private:
    // Qt Test uses one object for all the test functions, so this count is not reset between them.
    // Only the link test looks at it.
    int opened_ = 0;
};

QUILLORY_TEST_CLASS(SubmissionReadingPreviewTest)
#include "submission_reading_preview_test.moc"
