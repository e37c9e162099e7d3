/*
 * Runs a table of asset paths through CoverAssetResolver and checks the status, the resolved path
 * and the bundled shortcut for each. The data method fills the rows, and Qt Test calls the test
 * method once per row, which fetches the columns by name. The rows fall into three groups: paths
 * mapped to a bundled file, paths mapped to a place whose file is declared missing, and
 * unsupported paths that map to nothing.
 */
#include "test_registry.h"

#include "features/cover/domain/cover_asset_resolver.h"

#include <QTest>

using quillory::cover::CoverAssetResolutionStatus;
using quillory::cover::CoverAssetResolver;

// Makes the enum known to Qt's meta-type system, which addColumn and QFETCH use to store a
// column's value and check its type.
Q_DECLARE_METATYPE(CoverAssetResolutionStatus)

class CoverAssetResolverTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void resolvesPaths_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<CoverAssetResolutionStatus>("status");
        QTest::addColumn<QString>("resolved");  // empty: none
        const auto bundled = CoverAssetResolutionStatus::Bundled;
        const auto missing = CoverAssetResolutionStatus::DeclaredMissing;
        const auto unsupported = CoverAssetResolutionStatus::Unsupported;
        QTest::newRow("legacy asset as itself")
            << "assets/cover/legacy/images/picture/dawn.png" << bundled << "assets/cover/legacy/images/picture/dawn.png";
        // The blanks and the newline are trimmed before the lookup, so the padding does not keep
        // the path from being found.
        QTest::newRow("padded cover picture")
            << "  assets/images/cover/a.png \n" << bundled << "assets/cover/legacy/images/cover/a.png";
        QTest::newRow("google font list") << "assets/gfonts.json" << bundled << "assets/cover/legacy/data/gfonts.json";
        QTest::newRow("chinese font list") << "assets/zhfonts.json" << bundled << "assets/cover/legacy/data/zhfonts.json";
        QTest::newRow("data folder") << "assets/data/layouts.json" << bundled << "assets/cover/legacy/data/layouts.json";
        QTest::newRow("layout picture") << "assets/images/layout/l1.png" << bundled
                                        << "assets/cover/legacy/images/layout/l1.png";
        QTest::newRow("font preview") << "assets/images/font/kai/font.svg" << bundled
                                      << "assets/cover/legacy/images/font/kai/font.svg";
        // Only the folder changes, from woff2 to ttf; the file name and its extension stay.
        QTest::newRow("other woff2") << "assets/woff2/kai.woff2" << bundled << "assets/cover/legacy/ttf/kai.woff2";
        QTest::newRow("extra picture") << "assets/images/extra.png" << bundled << "assets/cover/legacy/images/extra.png";
        QTest::newRow("empty picture") << "assets/images/empty.png" << bundled << "assets/cover/legacy/images/empty.png";
        // A declared-missing path still resolves to the place the file would have, so these rows
        // expect both the missing status and a path.
        QTest::newRow("known missing picture")
            << "assets/images/picture/pic1.png" << missing << "assets/cover/legacy/images/picture/pic1.png";
        QTest::newRow("known missing woff2")
            << "assets/woff2/zhankuxiaoweilogo.woff2" << missing << "assets/cover/legacy/ttf/zhankuxiaoweilogo.woff2";
        QTest::newRow("font folder") << "assets/font/a.ttf" << missing << "assets/cover/legacy/font/a.ttf";
        QTest::newRow("video folder") << "assets/video/intro.mp4" << missing << "assets/cover/legacy/video/intro.mp4";
        // Shares its folder with pic1.png above but is unsupported, so the folder alone does not
        // decide the status.
        QTest::newRow("other picture") << "assets/images/picture/pic2.png" << unsupported << "";
        QTest::newRow("web address") << "https://example.com/a.png" << unsupported << "";
        QTest::newRow("blank") << "   " << unsupported << "";
        QTest::newRow("empty") << "" << unsupported << "";
    }
    void resolvesPaths() {
        QFETCH(QString, path);
        QFETCH(CoverAssetResolutionStatus, status);
        QFETCH(QString, resolved);
        const auto resolution = CoverAssetResolver::resolve(path);
        // The input is reported trimmed for every status, the unsupported ones included.
        QCOMPARE(resolution.inputPath, path.trimmed());
        QCOMPARE(resolution.status, status);
        // An absent path is compared as an empty string, which is how the table writes it.
        QCOMPARE(resolution.resolvedPath.value_or(QString()), resolved);
        QVERIFY(resolution.reason.has_value());
        const auto bundledPath = CoverAssetResolver::resolveBundledPath(path);
        // The shortcut gives a path for the bundled status alone: a declared-missing row has a
        // resolved path above but none here.
        QCOMPARE(bundledPath.has_value(), status == CoverAssetResolutionStatus::Bundled);
        if (bundledPath) {
            QCOMPARE(*bundledPath, resolved);
        }
    }
};

QUILLORY_TEST_CLASS(CoverAssetResolverTest)
#include "cover_asset_resolver_test.moc"
