/*
 * Checks that catalogue fonts are loaded at run time on request, once per id, and that text views
 * change over when their font arrives. Each test gets a fresh store, catalogue and loader; a
 * request goes from the loader to the catalogue, from there to the font file in the store, and
 * ends in a family name or an absent value. The store counts reads, which is how the tests tell a
 * shared or remembered answer from a new load. Fonts are registered with the running application,
 * so the tests use real font files.
 */
#include "test_locations.h"
#include "test_registry.h"

#include "counting_asset_store.h"
#include "font_test_assets.h"
#include "shared/appearance/fonts/app_font_catalog.h"
#include "shared/appearance/fonts/runtime_font_loader.h"
#include "shared/appearance/fonts/runtime_font_text.h"
#include "task_runner.h"

#include <QCoroTask>

#include <QFontInfo>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

using namespace quillory::appearance;
using quillory::appearance::test::assetFolder;
using quillory::appearance::test::kCatalog;
using quillory::test::CountingAssetStore;

namespace {

const QString kHandwritingFile = u"assets/fonts/ukai.ttc"_qs;
const QString kSerifFile = u"assets/fonts/DejaVuSerif.ttf"_qs;
// This path gets its content in init(), bytes that can be read but are no font.
const QString kBrokenFile = u"assets/fonts/broken.ttf"_qs;

// The shipped handwriting and serif fonts plus entries that cannot load.
const QByteArray kTestCatalog = R"([
  {"id": "qingsongshouxietiyi", "family": "qingsongshouxietiyi", "asset": "assets/fonts/ukai.ttc"},
  {"id": "dejavuserif", "family": "dejavuserif", "asset": "assets/fonts/DejaVuSerif.ttf"},
  {"id": "broken", "family": "broken", "asset": "assets/fonts/broken.ttf"},
  {"id": "missing", "family": "missing", "asset": "assets/fonts/not-there.ttf"},
  {"id": "system-default", "family": "none", "isSystem": true, "asset": "assets/fonts/DejaVuSerif.ttf"},
  {"id": "no-asset", "family": "no-asset", "asset": ""},
  {"id": "no-family", "family": "none", "asset": "assets/fonts/DejaVuSerif.ttf"}
])";

// A QCoro::Task starts running when it is created, so all three requests are under way before the
// first co_await. Awaiting each call directly would run them one after another and no longer test
// sharing. The id is taken by value because the coroutine frame must own it across suspensions.
QCoro::Task<QList<std::optional<QString>>> askThreeTimes(RuntimeFontLoader& loader, QString id) {
    QCoro::Task<std::optional<QString>> first = loader.ensureFamily(id);
    QCoro::Task<std::optional<QString>> second = loader.ensureFamily(id);
    QCoro::Task<std::optional<QString>> third = loader.ensureFamily(id);
    QList<std::optional<QString>> families;
    families << co_await first;
    families << co_await second;
    families << co_await third;
    co_return families;
}

// One counter can be installed on several widgets; it adds up their paint events without telling
// them apart.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

class RuntimeFontLoaderTest : public QObject {
    Q_OBJECT

private:
    // The three depend on each other from top to bottom: the catalogue is built on the store, the
    // loader on both.
    std::unique_ptr<CountingAssetStore> assets_;
    std::unique_ptr<AppFontCatalog> catalog_;
    std::unique_ptr<RuntimeFontLoader> loader_;

private Q_SLOTS:
    // Qt Test calls this before each test and each data row, so read counts and remembered
    // failures start from nothing.
    void init() {
        assets_ = std::make_unique<CountingAssetStore>(assetFolder());
        assets_->replace(kCatalog, kTestCatalog);
        assets_->replace(kBrokenFile, QByteArray("this is not a font file").repeated(40));
        catalog_ = std::make_unique<AppFontCatalog>(*assets_);
        loader_ = std::make_unique<RuntimeFontLoader>(*catalog_, *assets_);
    }

    // Takes things down in the reverse order of init(), so the loader goes before what it was
    // built on. A test may already have reset the loader; resetting an empty pointer does nothing.
    void cleanup() {
        loader_.reset();
        catalog_.reset();
        assets_.reset();
    }

    void concurrentRequestsShareOneLoadAndTheIdResolves() {
        const QString id = u"qingsongshouxietiyi"_qs;
        // Before loading, the id names no font the text engine knows.
        QVERIFY(!QFontInfo(QFont(id)).family().startsWith(u"AR PL UKai"));
        QSignalSpy changes(loader_.get(), &RuntimeFontLoader::changed);

        const QList<std::optional<QString>> families = quillory::test::run(askThreeTimes(*loader_, id));
        QCOMPARE(families, (QList<std::optional<QString>>(3, id)));
        QCOMPARE(assets_->reads(kHandwritingFile), 1);
        QCOMPARE(assets_->reads(kCatalog), 1);
        // Three waiters, but a single announcement, since one font arrived.
        QCOMPARE(changes.count(), 1);
        QCOMPARE(loader_->familyFor(id), std::optional(id));
        // Text asking for the catalogue family draws with the registered font.
        QCOMPARE(QFontInfo(QFont(id)).family(), u"AR PL UKai CN"_qs);

        // Loaded once per id: old ids share the entry, and later calls read nothing.
        QCOMPARE(quillory::test::run(loader_->ensureFamily(u" QingSongShouxie1.ttf "_qs)), std::optional(id));
        QCOMPARE(assets_->reads(kHandwritingFile), 1);
        QCOMPARE(changes.count(), 1);
    }

    // The last column tells a failure found in the file from one found in the entry. A missing
    // file still costs one attempt to read, while a system entry, an empty asset, an absent family
    // or an unknown id is turned down before the store is asked for a font.
    void failuresAreRememberedWithoutRetrying_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("reads");
        QTest::newRow("corrupt file") << "broken" << kBrokenFile << 1;
        QTest::newRow("missing file") << "missing" << u"assets/fonts/not-there.ttf"_qs << 1;
        QTest::newRow("system entry") << "system-default" << kSerifFile << 0;
        QTest::newRow("empty asset") << "no-asset" << QString() << 0;
        QTest::newRow("no family") << "no-family" << kSerifFile << 0;
        QTest::newRow("not in the catalogue") << "unknown" << QString() << 0;
    }

    void failuresAreRememberedWithoutRetrying() {
        QFETCH(QString, id);
        QFETCH(QString, file);
        QFETCH(int, reads);
        QSignalSpy changes(loader_.get(), &RuntimeFontLoader::changed);
        QCOMPARE(quillory::test::run(loader_->ensureFamily(id)), std::nullopt);
        QCOMPARE(assets_->reads(file), reads);
        QCOMPARE(loader_->familyFor(id), std::nullopt);

        // The second request completes at once: no catalogue read, no file read.
        QCoro::Task<std::optional<QString>> again = loader_->ensureFamily(id);
        // Being ready without any turn of the event loop shows that the answer was remembered.
        QVERIFY(again.isReady());
        QCOMPARE(quillory::test::run(std::move(again)), std::nullopt);
        QCOMPARE(assets_->reads(file), reads);
        QCOMPARE(assets_->reads(kCatalog), 1);
        // A failure changes no family, so nobody is told to redraw.
        QCOMPARE(changes.count(), 0);
    }

    // The parser's exception must not reach the caller; it becomes an absent family. The catalogue
    // does not keep failures, so the single read after two requests shows that the loader
    // remembers this one itself.
    void unreadableCatalogueFailsTheFont() {
        assets_->replace(kCatalog, "not json");
        QCOMPARE(quillory::test::run(loader_->ensureFamily(u"dejavuserif"_qs)), std::nullopt);
        QCOMPARE(quillory::test::run(loader_->ensureFamily(u"dejavuserif"_qs)), std::nullopt);
        QCOMPARE(assets_->reads(kCatalog), 1);
        QCOMPARE(assets_->reads(kSerifFile), 0);
    }

    void applicationFontAndBlankIdsNeedNoLoad_data() {
        QTest::addColumn<std::optional<QString>>("id");
        QTest::addColumn<std::optional<QString>>("family");
        // The test catalogue has no such id, so a lookup there would end in an absent family. The
        // application font has to be recognised before the catalogue is asked.
        QTest::newRow("application font") << std::optional(u"lxgwwenkai"_qs) << std::optional(u"lxgwwenkai"_qs);
        QTest::newRow("its old id") << std::optional(u"alibabapuhuiti"_qs) << std::optional(u"lxgwwenkai"_qs);
        QTest::newRow("absent") << std::optional<QString>() << std::optional<QString>();
        QTest::newRow("blank") << std::optional(u"  "_qs) << std::optional<QString>();
    }

    void applicationFontAndBlankIdsNeedNoLoad() {
        QFETCH(std::optional<QString>, id);
        QFETCH(std::optional<QString>, family);
        QCoro::Task<std::optional<QString>> task = loader_->ensureFamily(id);
        QVERIFY(task.isReady());
        QCOMPARE(quillory::test::run(std::move(task)), family);
        QCOMPARE(loader_->familyFor(id), family);
        QCOMPARE(assets_->reads(kCatalog), 0);
    }

    void waitersGetAbsentWhenTheLoaderGoesAway() {
        // The spy is set up before the request starts. Its wait() at the end counts a signal that
        // arrives during the wait, so the waiter must be released before the font is registered.
        QSignalSpy registered(qApp, &QGuiApplication::fontDatabaseChanged);
        QCoro::Task<std::optional<QString>> pending = loader_->ensureFamily(u"dejavuserif"_qs);
        QVERIFY(!pending.isReady());
        // Destroying the loader has to answer the open request; otherwise run() on the next line
        // would wait for a result that nobody delivers.
        loader_.reset();
        QCOMPARE(quillory::test::run(std::move(pending)), std::nullopt);
        // The orphaned load still finishes on the catalogue and store, which outlive it.
        QVERIFY(registered.wait());
    }

    void textViewsRedrawWhenTheirFontArrives() {
        const QString id = u"dejavuserif"_qs;
        QFont style;
        style.setPixelSize(12);
        style.setWeight(QFont::DemiBold);
        // Declared before the views, so it is destroyed after them.
        PaintCounter counter;
        std::vector<std::unique_ptr<RuntimeFontText>> views;
        for (int i = 0; i < 3; ++i) {
            auto view = std::make_unique<RuntimeFontText>(
                *loader_, RuntimeFontTextOptions{.text = u"DejaVu 衬线 serif preview that is long enough"_qs,
                                                 .fontId = id,
                                                 .style = style,
                                                 .fallbackFamily = u"sans-serif"_qs});
            view->resize(120, 40);
            view->installEventFilter(&counter);
            // Nothing is loaded yet, so the view has to draw with its fallback in the meantime.
            QCOMPARE(view->currentFamily(), std::optional(u"sans-serif"_qs));
            views.push_back(std::move(view));
        }
        QSignalSpy changes(loader_.get(), &RuntimeFontLoader::changed);
        for (const auto& view : views) {
            view->show();
        }
        QVERIFY(changes.wait());
        // Taken after the change was announced, so paints from the first showing that are already
        // counted do not help to reach the target.
        const int paintsBefore = counter.paints;
        // Repaints come through the event loop, hence the repeated check. The sum of 3 stands for
        // one paint per view; the loop below checks the views one by one.
        QTRY_COMPARE_GE(counter.paints, paintsBefore + 3);
        for (const auto& view : views) {
            QCOMPARE(view->currentFamily(), std::optional(id));
            QCOMPARE(QFontInfo(view->drawingFont()).family(), u"DejaVu Serif"_qs);
        }
        // Three views with the same id share one load and one announcement.
        QCOMPARE(changes.count(), 1);
        QCOMPARE(assets_->reads(kSerifFile), 1);

        // A changed id asks the loader again; an unknown one keeps the fallback.
        views.front()->setFontId(u"unknown"_qs);
        // Checked without running the event loop: the old family has to be dropped at once, not
        // when the new request ends.
        QCOMPARE(views.front()->currentFamily(), std::optional(u"sans-serif"_qs));
    }
};

QUILLORY_TEST_CLASS(RuntimeFontLoaderTest)
#include "runtime_font_loader_test.moc"
