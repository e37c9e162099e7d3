/*
 * Checks how the community list models report changes: which rows survive a reset or an append,
 * and which signals follow. Each model test attaches a QAbstractItemModelTester before the first
 * reset, so a breach of the model contract fails the test, and creates its QSignalSpy only after
 * the rows are loaded, so the setup is not counted. The last test counts revision signals on an
 * object reached through a global accessor.
 */
#include "test_registry.h"

#include "features/community/application/community_list_models.h"
#include "features/community/application/community_membership_revision.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace quillory;
using namespace quillory::community;

namespace community_list_models_test {

CommunityListItem academyNamed(const QString& id) {
    CommunityListItem academy;
    academy.id = id;
    academy.name = QStringLiteral("书院 ") + id;
    return academy;
}

CommunityMemberItem memberOf(const QString& id, const QString& userId) {
    CommunityMemberItem member;
    member.id = id;
    member.userId = userId;
    member.nickname = userId;
    return member;
}

// Goes through data() with Qt::UserRole, as a view would, so one comparison covers the row count,
// the order and the stored items.
QStringList academyIds(const CommunityAcademyListModel& model) {
    QStringList ids;
    for (int row = 0; row < model.rowCount(); ++row) {
        ids.append(model.data(model.index(row), Qt::UserRole).value<CommunityListItem>().id);
    }
    return ids;
}

}  // namespace community_list_models_test

using namespace community_list_models_test;

class CommunityListModelsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void academiesAppendOnlyWhatIsNew() {
        CommunityAcademyListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.reset({academyNamed("a"), academyNamed("b"), academyNamed("a")});
        QCOMPARE(academyIds(model), (QStringList{"a", "b"}));
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        // b is already listed and the second c repeats the first, so c and d remain. They must
        // arrive as one insertion: rowsInserted carries parent, first and last, here rows 2 to 3.
        model.appendUnique({academyNamed("b"), academyNamed("c"), academyNamed("c"), academyNamed("d")});
        QCOMPARE(academyIds(model), (QStringList{"a", "b", "c", "d"}));
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(inserted[0][1].toInt(), 2);
        QCOMPARE(inserted[0][2].toInt(), 3);
        model.appendUnique({academyNamed("a")});
        QCOMPARE(inserted.size(), 1);
        CommunityListItem renamed = academyNamed("c");
        renamed.name = QStringLiteral("新名字");
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        model.replace(renamed);
        // An id that is not in the list emits nothing, so the count stays at the one signal for c.
        model.replace(academyNamed("zz"));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed[0][0].toModelIndex().row(), 2);
        QCOMPARE(model.data(model.index(2), Qt::DisplayRole).toString(), QStringLiteral("新名字"));
    }

    void followChangesOnlyThatUsersRows() {
        CommunityMemberListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.reset({memberOf("m1", "u1"), memberOf("m2", "u2"), memberOf("m3", "u1"), memberOf("m4", "u3")});
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        // u1 holds rows 0 and 2, which are not adjacent, so each row gets its own dataChanged.
        model.setFollowed(QStringLiteral("u1"), true);
        QCOMPARE(changed.size(), 2);
        QCOMPARE(changed[0][0].toModelIndex().row(), 0);
        QCOMPARE(changed[1][0].toModelIndex().row(), 2);
        QVERIFY(model.members()[0].isFollowed && model.members()[2].isFollowed);
        QVERIFY(!model.members()[1].isFollowed && !model.members()[3].isFollowed);
        // Setting the same state again, or naming a user without a row, must stay silent.
        model.setFollowed(QStringLiteral("u1"), true);
        model.setFollowed(QStringLiteral("nobody"), true);
        QCOMPARE(changed.size(), 2);
    }

    void membershipRevisionCountsEachChange() {
        CommunityMembershipRevision& revision = communityMembershipRevision();
        // The revision object is shared and may already have counted changes, so the checks are
        // relative to this starting value.
        const qint64 start = revision.value();
        QSignalSpy changed(&revision, &CommunityMembershipRevision::changed);
        notifyCommunityMembershipChanged();
        notifyCommunityMembershipChanged();
        notifyCommunityMembershipChanged();
        QCOMPARE(changed.size(), 3);
        QCOMPARE(changed[2][0].toLongLong(), start + 3);
        QCOMPARE(revision.value(), start + 3);
    }
};

QUILLORY_TEST_CLASS(CommunityListModelsTest)
#include "community_list_models_test.moc"
