/*
 * Checks how a settlement policy's rates become the percentage texts shown for an academy, and
 * which copy versions count as publishing a policy. Each test takes its rows from the _data
 * function of the same name and calls a free function on plain data, so nothing here needs a
 * window, a server or a clock.
 */
#include "test_registry.h"

#include "features/community/domain/community_money_format.h"

#include <QTest>

using namespace quillory;
using community::CommunityCooperationData;
using community::CommunitySettlementPolicy;

class CommunityShareFiguresTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The dean's and a mentor seat's parts are shares of the academy's pool, not of the sale.
    void theFiguresOfAPolicy_data() {
        QTest::addColumn<double>("pool");
        QTest::addColumn<double>("owner");
        QTest::addColumn<double>("seat");
        QTest::addColumn<double>("master");
        QTest::addColumn<qint64>("mentors");
        QTest::addColumn<QStringList>("figures");
        // The pool is 30%, so the dean gets 0.3 * 0.5 = 15% and a seat 0.3 * 0.1 = 3%. The
        // master's 5% is not multiplied by the pool.
        QTest::newRow("whole percents") << 0.3 << 0.5 << 0.1 << 0.05 << qint64(3)
                                        << QStringList{"30%", "15%", "3%", "3", "5%"};
        // 0.25 * 0.5 = 0.125 must read "12.5%", with the decimal kept, not rounded to a whole
        // percent.
        QTest::newRow("a half percent") << 0.25 << 0.5 << 0.1 << 0.125 << qint64(0)
                                        << QStringList{"25%", "12.5%", "2.5%", "0", "12.5%"};
        // An empty pool brings the dean's and the seat's parts to 0%, yet the mentor count stays
        // 2.
        QTest::newRow("nothing shared") << 0.0 << 0.5 << 0.1 << 0.0 << qint64(2)
                                        << QStringList{"0%", "0%", "0%", "2", "0%"};
    }
    void theFiguresOfAPolicy() {
        QFETCH(double, pool);
        QFETCH(double, owner);
        QFETCH(double, seat);
        QFETCH(double, master);
        QFETCH(qint64, mentors);
        QFETCH(QStringList, figures);
        CommunitySettlementPolicy policy;
        policy.communityShareRate = pool;
        policy.ownerShareRate = owner;
        policy.mentorSeatRate = seat;
        policy.masterShareRate = master;
        policy.maxMentors = mentors;
        const community::CommunityShareFigures shares = community::communityShareFigures(policy);
        QCOMPARE((QStringList{shares.pool, shares.dean, shares.mentor, shares.mentors, shares.master}), figures);
    }

    void onlyTheCooperationTermsPublishAPolicy_data() {
        QTest::addColumn<QString>("copyVersion");
        QTest::addColumn<bool>("published");
        QTest::newRow("the terms") << "academy-cooperation-2026-01" << true;
        QTest::newRow("none") << "" << false;
        QTest::newRow("another copy") << "academy-intro-1" << false;
        // The terms are known by how the version begins, so the same words further on do not
        // count.
        QTest::newRow("the prefix later on") << "v2-academy-cooperation-1" << false;
    }
    void onlyTheCooperationTermsPublishAPolicy() {
        QFETCH(QString, copyVersion);
        QFETCH(bool, published);
        CommunityCooperationData data;
        data.copyVersion = copyVersion;
        QCOMPARE(community::communityPolicyPublished(data), published);
    }
};

QUILLORY_TEST_CLASS(CommunityShareFiguresTest)
#include "community_share_figures_test.moc"
