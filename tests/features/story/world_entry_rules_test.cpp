/*
 * Checks two rules for world entries: the message a title and content are refused with, and when a
 * faction gets an edge from its region. Both functions return an optional, and the tests check
 * whether it is set as well as what it holds.
 */
#include "test_registry.h"

#include "story_metatypes.h"

#include "features/story/domain/world_entry_rules.h"

#include <QTest>

using namespace quillory::story;

class WorldEntryRulesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void validation_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("message");
        const QString blank = QStringLiteral("标题和内容不能为空");
        const QString longTitle = QStringLiteral("标题不能超过 20 字");
        const QString longContent = QStringLiteral("内容不能超过 200 字");
        QTest::newRow("valid") << "灵根"
                               << "修行之基"
                               << "";
        // The ideographic space U+3000 counts as blank, just like an ordinary space.
        QTest::newRow("blank title") << " \u3000"
                                     << "修行之基" << blank;
        QTest::newRow("blank content") << "灵根"
                                       << "\n"
                                       << blank;
        // The limit is inclusive: 20 characters pass and the next row's 21 fail.
        QTest::newRow("20 units") << QString(20, QChar(u'灵')) << "x"
                                  << "";
        QTest::newRow("21 units") << QString(21, QChar(u'灵')) << "x" << longTitle;
        // The title is 24 characters long, but the four outer spaces are dropped before counting,
        // which leaves 20.
        QTest::newRow("padding is not counted")
            << QStringLiteral("  ") + QString(20, QChar(u'灵')) + QStringLiteral("  ") << "x"
            << "";
        // Far more than 20 letters, but each unbroken latin run counts once, so this title
        // measures two units.
        QTest::newRow("a latin run is one unit")
            << QStringLiteral("Supercalifragilistic expialidocious") << "x"
            << "";
        QTest::newRow("200 content units") << "t" << QString(200, QChar(u'气')) << "";
        QTest::newRow("201 content units") << "t" << QString(201, QChar(u'气')) << longContent;
        // Both fields are over their limits, and only the title's message is reported.
        QTest::newRow("title checked first")
            << QString(21, QChar(u'灵')) << QString(201, QChar(u'气')) << longTitle;
    }
    void validation() {
        QFETCH(QString, title);
        QFETCH(QString, content);
        QFETCH(QString, message);
        const std::optional<QString> result = validateWorldEntry(title, content);
        QCOMPARE(result.value_or(QString()), message);
        // A valid entry must give no value at all; the comparison above alone would also accept an
        // optional holding an empty string.
        QCOMPARE(result.has_value(), !message.isEmpty());
    }

    void regionEdge_data() {
        QTest::addColumn<std::optional<QString>>("region");
        QTest::addColumn<bool>("edge");
        // The leading space is there on purpose, to show below that the id is not trimmed.
        QTest::newRow("region") << std::optional<QString>(QStringLiteral(" r1")) << true;
        QTest::newRow("spaces") << std::optional<QString>(QStringLiteral("   ")) << false;
        QTest::newRow("empty") << std::optional<QString>(QString()) << false;
        QTest::newRow("absent") << std::optional<QString>() << false;
    }
    void regionEdge() {
        QFETCH(std::optional<QString>, region);
        QFETCH(bool, edge);
        const std::optional<WorldFactionRegionEdge> result =
            worldFactionRegionEdge(QStringLiteral("f1"), QStringLiteral("g1"), region);
        QCOMPARE(result.has_value(), edge);
        if (result) {
            QCOMPARE(result->graphId, QStringLiteral("g1"));
            // Blank ids are rejected, but an accepted one is passed on unchanged, space included.
            // The edge runs from the region to the faction it contains.
            QCOMPARE(result->fromNodeId, QStringLiteral(" r1"));
            QCOMPARE(result->toNodeId, QStringLiteral("f1"));
            QCOMPARE(result->edgeType, QStringLiteral("contains"));
            QVERIFY(result->label.isEmpty());
        }
    }
};

QUILLORY_TEST_CLASS(WorldEntryRulesTest)

#include "world_entry_rules_test.moc"
