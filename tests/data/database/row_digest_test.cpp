/*
 * Checks the SQL function row_digest() on small literal row sets: the order of the rows must not
 * matter, while their values, types and pairing must.
 */
#include "test_registry.h"

#include "database_fixture.h"

#include <QTest>

using namespace quillory::database;
using namespace quillory::database::test;

namespace row_digest_test {

// `rows` is a whole SELECT used as a subquery. It has to provide columns `a` and `b`; in a UNION
// ALL the first SELECT names them.
QString digestOf(AppDatabase& db, const QString& rows) {
    const SqlResult result =
        run(db.select(QStringLiteral("SELECT row_digest(a, b) FROM (%1)").arg(rows)));
    return std::get<QString>(result.rows.at(0).at(0));
}

}  // namespace row_digest_test

using namespace row_digest_test;

class RowDigestTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void digestsRowsWhateverTheirOrder_data() {
        QTest::addColumn<QString>("other");
        QTest::addColumn<bool>("same");
        QTest::newRow("the rows in another order") << "SELECT 2 AS a, 'y' AS b UNION ALL SELECT 1, 'x'" << true;
        QTest::newRow("a value changed") << "SELECT 1 AS a, 'x' AS b UNION ALL SELECT 2, 'z'" << false;
        QTest::newRow("a row more") << "SELECT 1 AS a, 'x' AS b UNION ALL SELECT 2, 'y' UNION ALL SELECT 3, NULL"
                                    << false;
        QTest::newRow("a row fewer") << "SELECT 1 AS a, 'x' AS b" << false;
        // Each column still holds the same values, so a digest taken column by column would miss
        // this change.
        QTest::newRow("values swapped between rows") << "SELECT 1 AS a, 'y' AS b UNION ALL SELECT 2, 'x'" << false;
        // The text '1' must not count as the number 1.
        QTest::newRow("text for a number") << "SELECT '1' AS a, 'x' AS b UNION ALL SELECT 2, 'y'" << false;
    }
    void digestsRowsWhateverTheirOrder() {
        QFETCH(QString, other);
        QFETCH(bool, same);
        TempDatabase temp;
        const QString base = digestOf(*temp.db, QStringLiteral("SELECT 1 AS a, 'x' AS b UNION ALL SELECT 2, 'y'"));
        // Compares the outcome with `same`, so a case marked false fails when the digests are
        // equal.
        QCOMPARE(digestOf(*temp.db, other) == base, same);
    }

    void tellsEmptyValuesApart() {
        TempDatabase temp;
        const QStringList digests{digestOf(*temp.db, QStringLiteral("SELECT NULL AS a, 'x' AS b")),
                                  digestOf(*temp.db, QStringLiteral("SELECT '' AS a, 'x' AS b")),
                                  digestOf(*temp.db, QStringLiteral("SELECT 0 AS a, 'x' AS b")),
                                  digestOf(*temp.db, QStringLiteral("SELECT 'x' AS a, '' AS b"))};
        for (qsizetype i = 0; i < digests.size(); ++i) {
            // Each digest occurring once means that all four differ from each other.
            QCOMPARE(digests.count(digests[i]), 1);
        }
        // An aggregate without GROUP BY returns one row even for no input, so reading the first
        // row is valid here.
        QCOMPARE(digestOf(*temp.db, QStringLiteral("SELECT 1 AS a, 2 AS b LIMIT 0")), QStringLiteral("0"));
    }
};

QUILLORY_TEST_CLASS(RowDigestTest)
#include "row_digest_test.moc"
