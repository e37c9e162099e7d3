/*
 * Checks that commentTargetFor turns the reader's own comment target into the one the comments
 * feature uses, once for a local work and once for a store item. Whole targets are compared, so a
 * swapped or dropped id fails.
 */
#include "test_registry.h"

#include "features/reader/domain/reader_comment_target_mapping.h"

#include <QTest>

using namespace quillory;
using namespace quillory::reader;

class ReaderCommentTargetMappingTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void mapsLocalWorksAndStoreItems() {
        const comments::CommentTarget local =
            commentTargetFor(ReaderCommentTarget::localWork(QStringLiteral("书"), QStringLiteral("w1")));
        QCOMPARE(local, comments::CommentTarget::localWork(QStringLiteral("书"), QStringLiteral("w1")));

        // Every id gets a different value, so two exchanged fields can't cancel out.
        ReaderCommentTarget store;
        store.kind = ReaderCommentTarget::Kind::storeItem;
        store.title = QStringLiteral("书");
        store.workId = QStringLiteral("w1");
        store.ownerId = QStringLiteral("u1");
        store.storeItemId = QStringLiteral("s1");
        store.appId = QStringLiteral("app");
        store.revisionId = QStringLiteral("r1");
        const comments::CommentTarget mapped = commentTargetFor(store);
        // The fifth argument has no source among the fields set above, so it has to stay empty.
        QCOMPARE(mapped, comments::CommentTarget::storeItem(QStringLiteral("u1"), QStringLiteral("s1"),
                                                            QStringLiteral("书"), QStringLiteral("app"), std::nullopt,
                                                            QStringLiteral("r1"), QStringLiteral("w1")));
    }
};

QUILLORY_TEST_CLASS(ReaderCommentTargetMappingTest)
#include "reader_comment_target_mapping_test.moc"
