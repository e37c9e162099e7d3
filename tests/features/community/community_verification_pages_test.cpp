#include "test_registry.h"

#include "fake_social_server.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "screenshots.h"
#include "task_runner.h"

#include "features/community/data/quillory_community_repository.h"
#include "features/community/presentation/community_verification_review_page.h"
#include "features/social_core/data/quillory_social_client.h"
#include "features/social_core/domain/social_mock_mode.h"
#include "features/user/application/user_session_controller.h"
#include "l10n/app_localizations.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <deque>

using namespace quillory;
using namespace quillory::community;
using test::FakeSocialServer;

namespace community_verification_pages_test {

struct ReviewRig {
    explicit ReviewRig(bool mock = false)
        : session(server),
          client(std::make_shared<social::QuillorySocialClient>(session.config, session.socialSession, session.tokens)),
          repository(std::make_shared<QuilloryCommunityRepository>(client, social::SocialMockMode{mock})) {
        server.respond(QStringLiteral("GET"), QStringLiteral("/community/verification/requests"),
                       [](const FakeSocialServer::Request&, int) {
                           return FakeSocialServer::items(
                               json::Json::array({json::Json{{"id", "v1"},
                                                             {"subjectName", "南风工作室"},
                                                             {"contact", "nanfeng@example.cn"},
                                                             {"plan", "每月一次共写"},
                                                             {"proofUrl", ""},
                                                             {"note", "  "},
                                                             {"status", "pending"}}}),
                               1, 1, 20);
                       },
                       FakeSocialServer::Access::signedIn);
        server.respond(QStringLiteral("POST"), QStringLiteral("/community/verification/:id/review"),
                       [](const FakeSocialServer::Request&, int) { return FakeSocialServer::item({{"id", "v1"}}); },
                       FakeSocialServer::Access::signedIn);
    }

    void signIn() {
        server.signIn(*session.controller, QStringLiteral("reviewer"));
        server.clearRequests();
    }

    CommunityVerificationReviewPage* open() {
        CommunityVerificationReviewServices services;
        services.page.snack = [this](const QString& text) { snacks.append(text); };
        services.repository = repository;
        services.askNote = [this](QWidget*) -> QCoro::Task<std::optional<QString>> {
            std::optional<QString> answer;
            if (!notes.empty()) {
                answer = notes.front();
                notes.pop_front();
            }
            co_return answer;
        };
        page = std::make_unique<CommunityVerificationReviewPage>(std::move(services));
        page->resize(480, 760);
        return page.get();
    }

    bool settle() {
        return QTest::qWaitFor([this] { return !page->isLoading() && !page->isReviewing(); });
    }

    QList<FakeSocialServer::Request> lists() const {
        return server.requestsTo(QStringLiteral("GET"), QStringLiteral("/community/verification/requests"));
    }

    template <class T = QWidget>
    T* child(const QString& name) const {
        return page->findChild<T*>(name);
    }

    void shoot(const QString& picture) {
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        QTest::qWait(30);
        page->grab().save(test::screenshotPath(QStringLiteral("community/") + picture + QStringLiteral(".png")));
    }

    FakeSocialServer server;
    test::SocialTestSession session;
    std::shared_ptr<social::QuillorySocialClient> client;
    std::shared_ptr<QuilloryCommunityRepository> repository;
    std::deque<std::optional<QString>> notes;
    QStringList snacks;
    std::unique_ptr<CommunityVerificationReviewPage> page;
};

}  // namespace community_verification_pages_test

using namespace community_verification_pages_test;

class CommunityVerificationPagesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { language_.emplace(QStringLiteral("en")); }
    void cleanup() { language_.reset(); }

    void theReviewQueueOpensOnPending() {
        ReviewRig rig;
        rig.signIn();
        rig.open();
        QVERIFY(rig.settle());
        QCOMPARE(rig.page->shownState(), QStringLiteral("list"));
        QCOMPARE(rig.lists().size(), 1);
        QCOMPARE(rig.lists()[0].queryValue(QStringLiteral("status")), std::optional<QString>(QStringLiteral("pending")));
        QVERIFY(rig.child<QAbstractButton>(QStringLiteral("community-review-filter-pending"))->isChecked());
        // A request without a creation time carries the epoch.
        QCOMPARE(rig.child<QLabel>(QStringLiteral("community-review-date"))->text(),
                 l10n::AppLocalizations::of().communityVerificationReviewSubmittedAt(QStringLiteral("1970-01-01")));
        rig.shoot(QStringLiteral("verification-review-pending"));
    }

    void theAllChipSendsNoStatus() {
        ReviewRig rig;
        rig.signIn();
        rig.open();
        QVERIFY(rig.settle());
        QTest::mouseClick(rig.child<QAbstractButton>(QStringLiteral("community-review-filter-all")), Qt::LeftButton);
        QVERIFY(rig.settle());
        QTRY_COMPARE(rig.lists().size(), 2);
        QCOMPARE(rig.lists()[1].queryValue(QStringLiteral("status")), std::nullopt);
        QVERIFY(rig.child<QAbstractButton>(QStringLiteral("community-review-filter-all"))->isChecked());
        QVERIFY(!rig.child<QAbstractButton>(QStringLiteral("community-review-filter-pending"))->isChecked());
        QCOMPARE(rig.page->filter(), std::nullopt);
    }

    void expandedDetailsLeaveOutAnEmptyProofAndABlankNote() {
        ReviewRig rig;
        rig.signIn();
        rig.open();
        QVERIFY(rig.settle());
        QVERIFY(!rig.child(QStringLiteral("community-review-details"))->isVisibleTo(rig.page.get()));
        QTest::mouseClick(rig.child<QPushButton>(QStringLiteral("community-review-toggle")), Qt::LeftButton);
        QVERIFY(rig.child(QStringLiteral("community-review-details"))->isVisibleTo(rig.page.get()));
        QCOMPARE(rig.child<QLabel>(QStringLiteral("community-review-contact"))->text(), QStringLiteral("nanfeng@example.cn"));
        QCOMPARE(rig.child(QStringLiteral("community-review-proof")), nullptr);
        QCOMPARE(rig.child(QStringLiteral("community-review-note-line")), nullptr);
        QCOMPARE(rig.child<QPushButton>(QStringLiteral("community-review-toggle"))->text(),
                 l10n::AppLocalizations::of().communityVerificationReviewHideDetails());
        rig.shoot(QStringLiteral("verification-review-details"));
    }

    void aCancelledNoteRecordsNothingAndAnEmptyOneIsNull() {
        ReviewRig rig;
        rig.signIn();
        rig.open();
        QVERIFY(rig.settle());
        rig.notes = {std::nullopt, QString()};
        const QString review = QStringLiteral("/community/verification/v1/review");
        QTest::mouseClick(rig.child<QPushButton>(QStringLiteral("community-review-rejected")), Qt::LeftButton);
        QVERIFY(rig.settle());
        QVERIFY(rig.server.requestsTo(QStringLiteral("POST"), review).isEmpty());
        QTest::mouseClick(rig.child<QPushButton>(QStringLiteral("community-review-approved")), Qt::LeftButton);
        QTRY_COMPARE(rig.server.requestsTo(QStringLiteral("POST"), review).size(), 1);
        QVERIFY(rig.settle());
        QCOMPARE(json::dumpCompactText(rig.server.requestsTo(QStringLiteral("POST"), review)[0].body),
                 QStringLiteral(R"({"status":"approved","note":null})"));
        QCOMPARE(rig.snacks, QStringList{l10n::AppLocalizations::of().communityVerificationReviewSaved()});
        // The list is loaded again after the decision.
        QTRY_COMPARE(rig.lists().size(), 2);
    }

    void aFailedDecisionShowsItsTextAndKeepsTheList() {
        ReviewRig rig;
        rig.signIn();
        rig.server.failOn(QStringLiteral("POST"), QStringLiteral("/community/verification/:id/review"), 1,
                          FakeSocialServer::error(409, "already_reviewed", "已审核"));
        rig.open();
        QVERIFY(rig.settle());
        rig.notes = {QStringLiteral("材料齐全")};
        QTest::mouseClick(rig.child<QPushButton>(QStringLiteral("community-review-approved")), Qt::LeftButton);
        QTRY_COMPARE(rig.snacks.size(), 1);
        QVERIFY(rig.settle());
        QCOMPARE(rig.snacks[0], QStringLiteral("SocialApiException (409) [already_reviewed]已审核"));
        QCOMPARE(rig.page->shownState(), QStringLiteral("list"));
        QCOMPARE(rig.lists().size(), 1);
        QVERIFY(rig.child<QPushButton>(QStringLiteral("community-review-approved"))->isEnabled());
    }

    void refusedLoadsShowTheRetry_data() {
        QTest::addColumn<int>("kind");
        QTest::newRow("403") << 0;
        QTest::newRow("401 whose refresh fails") << 1;
    }
    void refusedLoadsShowTheRetry() {
        QFETCH(int, kind);
        ReviewRig rig;
        rig.signIn();
        if (kind == 0) {
            rig.server.failOn(QStringLiteral("GET"), QStringLiteral("/community/verification/requests"), 1,
                              FakeSocialServer::error(403, "forbidden", "无权审核"));
        } else {
            rig.server.expireAccessToken();
            rig.server.refuseRefresh(401);
        }
        rig.open();
        QVERIFY(rig.settle());
        QCOMPARE(rig.page->shownState(), QStringLiteral("error"));
        QWidget* error = rig.child(QStringLiteral("community-review-error"));
        QCOMPARE(error->findChild<QLabel*>(QStringLiteral("community-state-description"))->text(),
                 QStringLiteral("Failed to load verification requests."));
        QVERIFY(error->findChild<QWidget*>(QStringLiteral("community-state-action"))->isVisibleTo(rig.page.get()));
        QCOMPARE(rig.child(QStringLiteral("community-review-card-v1")), nullptr);
        if (kind == 0) rig.shoot(QStringLiteral("verification-review-error"));
    }

    void theDevelopmentSeedQueuesWhatWasSubmitted() {
        ReviewRig rig(true);
        rig.signIn();
        rig.open();
        QVERIFY(rig.settle());
        QCOMPARE(rig.page->shownState(), QStringLiteral("empty"));
        rig.shoot(QStringLiteral("verification-review-empty"));
        const CommunityVerificationDraft draft{QStringLiteral("南风工作室"), QStringLiteral("nanfeng@example.cn"),
                                               QStringLiteral("每月组织一次主题共写"), QStringLiteral("https://example.cn/proof")};
        test::run(rig.repository->submitCommunityVerification(QStringLiteral("seed-comm-2"), draft));
        rig.page->reload();
        QVERIFY(rig.settle());
        QCOMPARE(rig.page->shownState(), QStringLiteral("list"));
        rig.shoot(QStringLiteral("verification-review-seed"));
        rig.notes = {QStringLiteral("欢迎加入认证书院")};
        QTest::mouseClick(rig.page->findChildren<QPushButton*>(QStringLiteral("community-review-approved")).value(0),
                          Qt::LeftButton);
        QTRY_COMPARE(rig.snacks.size(), 1);
        QVERIFY(rig.settle());
        QCOMPARE(rig.page->shownState(), QStringLiteral("empty"));
        QCOMPARE(test::run(rig.repository->getCommunity(QStringLiteral("seed-comm-2"))).verificationStatus,
                 QStringLiteral("verified"));
        QVERIFY(rig.server.requests().isEmpty());
    }

private:
    std::optional<test::ScopedLanguage> language_;
    test::ScopedProductLook look_;
};

QUILLORY_TEST_CLASS(CommunityVerificationPagesTest)
#include "community_verification_pages_test.moc"
