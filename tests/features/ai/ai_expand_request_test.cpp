/*
 * Checks how a source length and an expansion ratio become a target length with a band around it,
 * all held under a hard maximum. Each data row goes through forRatio() and is compared field by
 * field. fitsWithin() then has to tell a product that was cut down to the maximum from one that
 * meets it exactly.
 */
#include "test_registry.h"

#include "features/ai/domain/ai_domain_errors.h"
#include "features/ai/domain/ai_expand_request.h"

#include <QTest>

using namespace quillory::ai;

class AiExpandRequestTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theTargetAndBandStayUnderTheMaximum_data() {
        QTest::addColumn<qint64>("hardMax");
        QTest::addColumn<qint64>("source");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<qint64>("target");
        QTest::addColumn<qint64>("minimum");
        QTest::addColumn<qint64>("maximum");
        QTest::addColumn<bool>("fits");
        // 1000 × 1.5 = 1500 is cut to 1200, and so is the upper bound. The request still says it
        // does not fit, although its target equals the maximum.
        QTest::newRow("clamped") << qint64(1200) << qint64(1000) << 1.5 << qint64(1200) << qint64(1080)
                                 << qint64(1200) << false;
        // The upper bound is 111, not 110: 100 × 1.1 comes out slightly above 110 in double
        // arithmetic and is rounded up.
        QTest::newRow("target 100") << qint64(1200) << qint64(200) << 0.5 << qint64(100) << qint64(90)
                                    << qint64(111) << true;
        // 5 × 0.5 = 2.5 becomes 3. A tenth either side gives 2.7 and 3.3, which widen to 2 and 4.
        QTest::newRow("half away from zero")
            << qint64(2000) << qint64(5) << 0.5 << qint64(3) << qint64(2) << qint64(4) << true;
        // An empty source still yields a target of one, and the lower bound does not sink to zero.
        QTest::newRow("nothing") << qint64(1200) << qint64(0) << 1.5 << qint64(1) << qint64(1) << qint64(2)
                                 << true;
        // 800 × 1.5 = 1200 fits, so the limit is inclusive; the target alone looks the same as in
        // the first row.
        QTest::newRow("exactly the maximum")
            << qint64(1200) << qint64(800) << 1.5 << qint64(1200) << qint64(1080) << qint64(1200) << true;
    }
    void theTargetAndBandStayUnderTheMaximum() {
        QFETCH(qint64, hardMax);
        QFETCH(qint64, source);
        QFETCH(double, ratio);
        QFETCH(qint64, target);
        QFETCH(qint64, minimum);
        QFETCH(qint64, maximum);
        QFETCH(bool, fits);
        const AiExpandRequest request = AiExpandRequest::forRatio(hardMax, source, ratio);
        QCOMPARE(request.sourceChars, source);
        QCOMPARE(request.ratio, ratio);
        QCOMPARE(request.targetChars, target);
        QCOMPARE(request.minChars, minimum);
        QCOMPARE(request.maxChars, maximum);
        QCOMPARE(request.fitsWithin(hardMax), fits);
    }

    void aMaximumBelowOneIsRefused() {
        QVERIFY_THROWS_EXCEPTION(AiArgumentError, AiExpandRequest::forRatio(0, 100, 1.5));
    }
};

QUILLORY_TEST_CLASS(AiExpandRequestTest)
#include "ai_expand_request_test.moc"
