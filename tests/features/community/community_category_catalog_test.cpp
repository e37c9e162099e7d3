/*
 * Drives the category catalog with a clock set by hand and a fake repository, to fix when it
 * loads, when it answers from the list it has and what a failed load leaves behind. The fake
 * counts its fetches, which is how the tests tell a reload from a kept list, and its gate can hold
 * a load open while a second caller arrives. The last slots cover title lookup and how an option
 * is built from a JSON term.
 */
#include "test_registry.h"

#include "core/app_error.h"
#include "core/clock.h"
#include "core/json.h"
#include "features/community/application/community_category_catalog.h"
#include "features/community/data/community_category_repository.h"
#include "latch.h"
#include "task_runner.h"

#include <QTest>

#include <memory>

using namespace quillory;
using namespace quillory::community;
using quillory::test::run;

namespace community_catalog_test {

// Time moves only when a test changes now, so the tests can land on an exact millisecond without
// waiting. The catalog has to see those changes, so the clock is declared before it and outlives
// it.
class ManualClock final : public Clock {
public:
    qint64 nowMs() const override { return now; }
    qint64 now = 1'700'000'000'000;
};

// Counts fetches; while a gate is set, each fetch waits for its release.
class FakeCategoryRepository final : public CommunityCategoryRepository {
public:
    // The count goes up before the gate, so a fetch that is still waiting is already counted.
    // fails and answer are read after the gate and can still be changed while the fetch is held.
    // The result is a copy, so the same answer can be served again.
    QCoro::Task<std::vector<CommunityCategoryOption>> fetchCategories() override {
        ++fetches;
        if (gate) co_await gate->wait();
        if (fails) throw AppError(QStringLiteral("network"), QStringLiteral("offline"));
        std::vector<CommunityCategoryOption> result = answer;
        co_return result;
    }

    int fetches = 0;
    bool fails = false;
    std::vector<CommunityCategoryOption> answer;
    // Null means that fetches do not wait. It is looked at once per fetch, so it must be set
    // before the call.
    std::unique_ptr<test::Latch> gate;
};

// The parse result is dereferenced directly, so jsonText must be valid JSON.
CommunityCategoryOption term(const char* jsonText, CommunityCategoryGroup group = CommunityCategoryGroup::novel) {
    return CommunityCategoryOption::fromTermJson(*json::parse(QByteArrayView(jsonText)), group);
}

std::vector<CommunityCategoryOption> someOptions() {
    return {term(R"({"name":"fantasy","title":"奇幻","titleEn":"Fantasy"})")};
}

}  // namespace community_catalog_test

using namespace community_catalog_test;

class CommunityCategoryCatalogTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void callersDuringALoadShareIt() {
        ManualClock clock;
        CommunityCategoryCatalog catalog(clock);
        auto repository = std::make_shared<FakeCategoryRepository>();
        repository->answer = someOptions();
        repository->gate = std::make_unique<test::Latch>();

        // QCoro tasks start running when called, not when awaited. The first call is therefore
        // already waiting at the gate when the second is made, and the count can be checked before
        // either task is run to its end.
        QCoro::Task<std::vector<CommunityCategoryOption>> first = catalog.ensureLoaded(repository);
        QCoro::Task<std::vector<CommunityCategoryOption>> second = catalog.ensureLoaded(repository);
        QCOMPARE(repository->fetches, 1);
        QVERIFY(catalog.categories().empty());

        // This has to come before run, which would otherwise wait for a load that nothing lets
        // finish.
        repository->gate->release();
        QCOMPARE(run(std::move(first)), someOptions());
        QCOMPARE(run(std::move(second)), someOptions());
        QCOMPARE(catalog.categories(), someOptions());
        // Checked again after both tasks end, to show that the second caller did not start a late
        // fetch of its own.
        QCOMPARE(repository->fetches, 1);
    }

    void anEmptyListIsLoadedAgain() {
        ManualClock clock;
        CommunityCategoryCatalog catalog(clock);
        auto repository = std::make_shared<FakeCategoryRepository>();

        QVERIFY(run(catalog.ensureLoaded(repository)).empty());
        // The clock has not moved, yet the second call fetches: an empty list never counts as
        // fresh.
        QVERIFY(run(catalog.ensureLoaded(repository)).empty());
        QCOMPARE(repository->fetches, 2);
    }

    void aFreshListAnswersUntilSixHoursPass() {
        ManualClock clock;
        CommunityCategoryCatalog catalog(clock);
        auto repository = std::make_shared<FakeCategoryRepository>();
        repository->answer = someOptions();
        run(catalog.ensureLoaded(repository));

        // The repository now answers with something else, so the returned list shows whether it
        // was kept or loaded anew.
        repository->answer.clear();
        // One millisecond short of the limit the list is still fresh. The further millisecond
        // below makes its age exactly kFreshForMs, which already counts as stale.
        clock.now += CommunityCategoryCatalog::kFreshForMs - 1;
        QCOMPARE(run(catalog.ensureLoaded(repository)), someOptions());
        QCOMPARE(repository->fetches, 1);

        clock.now += 1;
        QVERIFY(run(catalog.ensureLoaded(repository)).empty());
        QCOMPARE(repository->fetches, 2);
    }

    void aFailureKeepsTheEarlierListAndTime() {
        ManualClock clock;
        CommunityCategoryCatalog catalog(clock);
        auto repository = std::make_shared<FakeCategoryRepository>();
        repository->answer = someOptions();
        run(catalog.ensureLoaded(repository));

        clock.now += CommunityCategoryCatalog::kFreshForMs;
        repository->fails = true;
        // Must be set up before the call that logs. Qt Test also fails the slot if the warning
        // never comes, so this checks that the failure is logged with the error's message. The
        // caller itself sees no exception, just the earlier list.
        QTest::ignoreMessage(QtWarningMsg, "[CommunityCategoryCatalog] load failed: offline");
        QCOMPARE(run(catalog.ensureLoaded(repository)), someOptions());
        QCOMPARE(catalog.categories(), someOptions());
        QCOMPARE(repository->fetches, 2);

        // Still stale: the failure stamped no time, so the next call loads.
        repository->fails = false;
        repository->answer = {term(R"({"name":"urban","title":"都市"})")};
        // The clock stands where it stood at the failure, so this load can only come from the list
        // still being stale. The count of 3 is the first load, the failed one and this one.
        QCOMPARE(run(catalog.ensureLoaded(repository)), repository->answer);
        QCOMPARE(repository->fetches, 3);
    }

    void titleForPrefersEnglishOnlyWhenGiven() {
        ManualClock clock;
        CommunityCategoryCatalog catalog(clock);
        auto repository = std::make_shared<FakeCategoryRepository>();
        // The blank English title of xuanhuan counts as none, so its Chinese title is used even
        // when English is wanted. urban is in both groups, and the earlier entry, from the novel
        // group, gives the title.
        repository->answer = {term(R"({"name":"xuanhuan","title":"玄幻","titleEn":"  "})"),
                              term(R"({"name":"urban","title":"都市","titleEn":"Urban"})"),
                              term(R"({"name":"urban","title":"都市电子书"})", CommunityCategoryGroup::ebook)};
        run(catalog.ensureLoaded(repository));

        QCOMPARE(catalog.titleFor(QStringLiteral("xuanhuan"), true), std::optional<QString>(QStringLiteral("玄幻")));
        QCOMPARE(catalog.titleFor(QStringLiteral("urban"), true), std::optional<QString>(QStringLiteral("Urban")));
        QCOMPARE(catalog.titleFor(QStringLiteral("urban"), false), std::optional<QString>(QStringLiteral("都市")));
        // An unknown value gives no title rather than the value itself, so the caller has to
        // choose what to show.
        QCOMPARE(catalog.titleFor(QStringLiteral("unknown"), true), std::nullopt);
    }

    void optionFromTerm_data() {
        QTest::addColumn<QByteArray>("term");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("title");
        // Empty: no English title.
        QTest::addColumn<QString>("titleEn");

        QTest::newRow("trimmed") << QByteArray(R"({"name":" scifi ","title":"\u3000科幻 ","titleEn":" Sci-fi "})")
                                 << QStringLiteral("scifi") << QStringLiteral("科幻") << QStringLiteral("Sci-fi");
        QTest::newRow("missing") << QByteArray(R"({"id":7})") << QString() << QString() << QString();
        // Values of the wrong type read as missing: the number 12 does not become the text "12",
        // and nothing is thrown.
        QTest::newRow("not text") << QByteArray(R"({"name":12,"title":null,"titleEn":["x"]})") << QString()
                                  << QString() << QString();
        QTest::newRow("blank english") << QByteArray(R"({"name":"war","title":"军事","titleEn":" "})")
                                       << QStringLiteral("war") << QStringLiteral("军事") << QString();
    }

    void optionFromTerm() {
        QFETCH(QByteArray, term);
        QFETCH(QString, value);
        QFETCH(QString, title);
        QFETCH(QString, titleEn);

        const CommunityCategoryOption option =
            CommunityCategoryOption::fromTermJson(*json::parse(QByteArrayView(term)), CommunityCategoryGroup::ebook);
        QCOMPARE(option.value, value);
        QCOMPARE(option.title, title);
        QCOMPARE(option.titleEn, titleEn.isEmpty() ? std::nullopt : std::optional<QString>(titleEn));
        // The group comes from the argument, since the term's JSON does not carry it.
        QCOMPARE(option.group, CommunityCategoryGroup::ebook);
    }
};

QUILLORY_TEST_CLASS(CommunityCategoryCatalogTest)
#include "community_category_catalog_test.moc"
