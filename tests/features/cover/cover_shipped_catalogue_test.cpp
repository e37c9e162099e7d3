/*
 * Loads the cover catalogue from the built asset folder and checks that its lists are complete,
 * that the files they name exist, and that the layouts can be applied to a default cover. Most
 * tests go through load(), which maps a list name to a catalogue call and waits for its result.
 * Applied drafts are turned into JSON and parsed again, so the checks look at the form that gets
 * stored. The last test runs the library's random cover generator on the same assets.
 */
#include "test_registry.h"

#include "task_runner.h"
#include "test_locations.h"

#include "features/cover/data/cover_legacy_catalog.h"
#include "features/cover/domain/cover_asset_resolver.h"
#include "features/cover/domain/cover_default_draft_factory.h"
#include "features/cover/domain/cover_draft_workflow.h"
#include "features/library/presentation/library_work_cover_generator.h"
#include "shared/assets/app_asset_store.h"

#include <QFileInfo>
#include <QTest>

using namespace quillory;
using namespace quillory::cover;
using quillory::test::run;

namespace cover_shipped_catalogue_test {

// At namespace scope because a Qt message handler is a plain function pointer and can't carry
// captured state.
QStringList loggedLines;

// Takes messages of every severity and passes none on, so even a debug line counts for the test
// that installs it.
void collectLine(QtMsgType, const QMessageLogContext&, const QString& message) { loggedLines << message; }

// Swaps the leading assets/ for the built folder: assets/a/b.png becomes a/b.png below that
// folder. The prefix is cut by length and not checked, so the path must begin with it.
QString shippedFile(const QString& assetPath) {
    return test::builtAssetFolder() + u'/' + assetPath.mid(QStringLiteral("assets/").size());
}

// Returns an empty string when the style is missing, is not an object, or holds no text under the
// key, so callers can test for emptiness where at() would throw.
QString styleText(const json::Json& slot, const char* key) {
    const json::Json& style = slot.contains("style") ? slot.at("style") : json::Json();
    return style.is_object() && style.contains(key) && style.at(key).is_string()
               ? QString::fromStdString(style.at(key).get<std::string>())
               : QString();
}

}  // namespace cover_shipped_catalogue_test

using namespace cover_shipped_catalogue_test;

class CoverShippedCatalogueTest : public QObject {
    Q_OBJECT

    assets::FolderAppAssetStore assets_{test::builtAssetFolder()};
    // Built from assets_, so it must stay declared after it: members are initialised in
    // declaration order.
    CoverLegacyCatalog catalog_{assets_};

    // A name that matches no branch loads the novel layouts, so a new list needs its own branch
    // here as well as a data row.
    QList<CoverLegacyCatalogItem> load(const QString& name) const {
        if (name == u"pictures") return run(catalog_.loadPictures());
        if (name == u"gradients") return run(catalog_.loadGradients());
        if (name == u"fonts") return run(catalog_.loadFonts());
        if (name == u"icons") return run(catalog_.loadIcons());
        if (name == u"layouts") return run(catalog_.loadLayouts());
        return run(catalog_.loadNovelLayouts());
    }

private Q_SLOTS:
    // The numbers are lower bounds, so lists may grow without a change here, but a list that loses
    // entries below its bound fails.
    void everyListLoads_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("minimum");
        QTest::newRow("pictures") << "pictures" << 8;
        QTest::newRow("gradients") << "gradients" << 24;
        QTest::newRow("fonts") << "fonts" << 4;
        QTest::newRow("icons") << "icons" << 100;
        QTest::newRow("layouts") << "layouts" << 4;
        QTest::newRow("novel layouts") << "novelLayouts" << 28;
    }
    void everyListLoads() {
        QFETCH(QString, name);
        QFETCH(int, minimum);
        const QList<CoverLegacyCatalogItem> items = load(name);
        QVERIFY2(items.size() >= minimum, qPrintable(QString::number(items.size())));
        QSet<QString> ids;
        for (const CoverLegacyCatalogItem& item : items) {
            // Ids must be unique within one list; the message names the repeated one.
            QVERIFY2(!ids.contains(item.id), qPrintable(item.id));
            ids.insert(item.id);
            // A preview is optional, but one that is named must exist as a file.
            if (item.previewAssetPath) {
                QVERIFY2(QFileInfo::exists(shippedFile(*item.previewAssetPath)), qPrintable(*item.previewAssetPath));
            }
        }
    }

    void gradientPresetsLoadStrictly() {
        const QList<GradientPreset> presets = run(catalog_.loadGradientPresets());
        QSet<QString> types;
        for (const GradientPreset& preset : presets) {
            types.insert(preset.type);
            QVERIFY(!preset.gradients.isEmpty());
        }
        // Compares whole sets, so a missing type and an additional one both fail.
        QCOMPARE(types, (QSet<QString>{"linear", "radial", "composite"}));
    }

    void fontsStartWithTheDefaultAndUseTheCatalogueIds() {
        const QList<CoverLegacyCatalogItem> fonts = load(QStringLiteral("fonts"));
        QCOMPARE(fonts.first().name, QStringLiteral("Font"));
        // The default entry has no id in its raw data, which is why the loop below starts at index
        // 1.
        QVERIFY(!fonts.first().raw.contains("id"));
        QStringList ids;
        for (qsizetype i = 1; i < fonts.size(); ++i) ids << fonts.at(i).id;
        // Order matters here: the list must match exactly, not just contain these ids.
        QCOMPARE(ids, (QStringList{"lxgwwenkai", "qingsongshouxietiyi", "dejavuserif"}));
    }

    void everyPicturePathShips() {
        for (const CoverLegacyCatalogItem& item : load(QStringLiteral("novelLayouts"))) {
            const json::Json& background = item.raw.at("pages").at(0).at("background");
            const QString picture = QString::fromStdString(
                background.at("style").value("image", json::Json::object()).value("image", std::string()));
            if (picture.isEmpty()) continue;
            const std::optional<QString> resolved = CoverAssetResolver::resolveBundledPath(picture);
            QVERIFY2(resolved && QFileInfo::exists(shippedFile(*resolved)), qPrintable(picture));
        }
    }

    void novelLayoutsHaveBothKindsForEveryName() {
        int images = 0;
        int vectors = 0;
        for (const CoverLegacyCatalogItem& item : load(QStringLiteral("novelLayouts"))) {
            const bool image = item.raw.value("templateKind", std::string()) == "image";
            (image ? images : vectors) += 1;
            if (image) QVERIFY(item.name.startsWith(QStringLiteral("图片·")));
        }
        // The two kinds have exact counts, 14 + 14 = 28, whereas the list test above only asks for
        // at least 28. Adding a layout means changing these numbers.
        QCOMPARE(images, 14);
        QCOMPARE(vectors, 14);
    }

    void everyNovelLayoutAppliesToTheDefaultCover() {
        // The factory takes the author first and the title second, as the checks below show.
        const CoverDesignDraft base = CoverDefaultDraftFactory::create(QStringLiteral("林岚"), QStringLiteral("长夜"));
        for (const CoverLegacyCatalogItem& item : load(QStringLiteral("novelLayouts"))) {
            // A template may restyle the cover but must keep the user's words: title and author
            // stay those of the base, while the title must end up with a fill.
            const CoverDesignDraft applied = CoverDraftWorkflow::applyNovelTemplate(base, item.raw);
            const json::Json page = json::Json::parse(
                CoverLegacyJsonAdapter::toJsonString(applied).toStdString()).at("currentCover");
            QCOMPARE(QString::fromStdString(page.at("title").at("text").get<std::string>()), QStringLiteral("长夜"));
            QCOMPARE(QString::fromStdString(page.at("author").at("text").get<std::string>()), QStringLiteral("林岚"));
            QVERIFY2(!styleText(page.at("title"), "fill").isEmpty(), qPrintable(item.id));
        }
    }

    void everyLayoutAppliesToTheDefaultCover() {
        const CoverDesignDraft base = CoverDefaultDraftFactory::create(QStringLiteral("林岚"), QStringLiteral("长夜"));
        for (const CoverLegacyCatalogItem& item : load(QStringLiteral("layouts"))) {
            const CoverDesignDraft applied = CoverDraftWorkflow::applyLayout(base, item.raw);
            const json::Json page = json::Json::parse(
                CoverLegacyJsonAdapter::toJsonString(applied).toStdString()).at("currentCover");
            const double authorY = page.at("author").at("layout").at("transform").at("y").get<double>();
            // The expected position is read from the layout itself, so the test follows changes to
            // the shipped values. It shows that the author's vertical position is carried over and
            // not left at the default.
            const double wanted = item.raw.at("layout").at("author").at("layout").at("transform").at("y").get<double>();
            QCOMPARE(authorY, wanted);
        }
    }

    // The pick is random, so the checks hold for whichever template is chosen: nothing logged, a
    // picture that exists, and the given title.
    void randomImageTemplateUsesAPicture() {
        auto catalog = std::make_shared<const CoverLegacyCatalog>(assets_);
        library::LibraryWorkCoverGenerator generator{nullptr, catalog, [] { return QStringLiteral("匿名"); }};
        // Cleared before the handler goes in, so that only lines from this build are counted.
        loggedLines.clear();
        const QtMessageHandler previous = qInstallMessageHandler(collectLine);
        const CoverDesignDraft draft = run(generator.buildRandomImageTemplateCoverDraft(QStringLiteral("长夜")));
        // Restored before the first check, because a failing QVERIFY returns at once and would
        // leave the collector installed for later tests.
        qInstallMessageHandler(previous);
        QVERIFY2(loggedLines.isEmpty(), qPrintable(loggedLines.join(u'\n')));
        const json::Json page =
            json::Json::parse(CoverLegacyJsonAdapter::toJsonString(draft).toStdString()).at("currentCover");
        const std::string picture = page.at("background").at("style").at("image").at("image").get<std::string>();
        // The draft's path goes straight to shippedFile without the resolver, so it must already
        // start with assets/.
        QVERIFY(QFileInfo::exists(shippedFile(QString::fromStdString(picture))));
        QCOMPARE(QString::fromStdString(page.at("title").at("text").get<std::string>()), QStringLiteral("长夜"));
    }
};

QUILLORY_TEST_CLASS(CoverShippedCatalogueTest)
#include "cover_shipped_catalogue_test.moc"
