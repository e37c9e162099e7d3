/*
 * Plays the server and the signed-in session for page tests, with replies, failures and delays set
 * by the test. A repository call can be logged, held at a gate, made to fail and then answered
 * from a public field; which of these steps a call has, and in what order, differs from call to
 * call. Gates poll on a timer, so a held call moves on only while the event loop runs. Session
 * changes reach the pages through registered listeners.
 */
#pragma once
// A scripted invitation client and session for the binder and the pages.

#include "features/invite/application/invite_session.h"
#include "features/invite/data/invite_repository.h"

#include <QCoroTimer>
#include <QList>
#include <QMap>
#include <QStringList>

#include <functional>
#include <map>

namespace quillory::invite::test {

// Keeps the session state in public fields. Writing a field directly is silent; change() is the
// way to alter the state and have the listeners told.
class ScriptedInviteSession final : public InviteSession {
public:
    bool isAuthenticated() const override { return token.has_value(); }
    std::optional<QString> accessToken() const override { return token; }
    bool isRestoring() const override { return restoring; }
    std::optional<QString> displayName() const override { return name; }
    std::optional<QString> posterAvatarUrl() const override { return std::nullopt; }
    int addListener(std::function<void()> listener) override {
        // Ids start at 1 and count upward without reuse, so removing a listener twice cannot hit a
        // later one.
        listeners.emplace(next, std::move(listener));
        return next++;
    }
    void removeListener(int id) override { listeners.erase(id); }

    void change(std::optional<QString> newToken, bool nowRestoring = false) {
        // Both fields are set before the first listener runs, so no listener sees a new token
        // beside an old restoring flag.
        token = std::move(newToken);
        restoring = nowRestoring;
        // Walking a copy lets a listener add or remove listeners while it is being called, which
        // would otherwise disturb the map under the loop.
        const auto copy = listeners;
        for (const auto& [id, listener] : copy) listener();
    }

    std::optional<QString> token;
    bool restoring = false;
    std::optional<QString> name;
    std::map<int, std::function<void()>> listeners;
    int next = 1;
};

// Each call is logged as "name token args"; a failure text set for a call throws it.
class ScriptedInviteRepository final : public InviteRepository {
public:
    QCoro::Task<InviteMeData> fetchInviteMe(QString token) override {
        // Logged ahead of the gate: the entry shows that the request was made, even while its
        // answer is held.
        log << QStringLiteral("me ") + token;
        co_await gate("me");
        fail("me");
        InviteMeData data = me;
        co_return data;
    }
    QCoro::Task<InviteMeData> setInviter(QString token, QString code, std::optional<QString> source) override {
        log << QStringLiteral("bind %1 %2 %3").arg(token, code, source.value_or(QStringLiteral("-")));
        co_await gate("bind");
        fail("bind");
        InviteMeData data = bound;
        co_return data;
    }
    // Has no log entry, gate or failure, so tests that compare the whole log need not reckon with
    // it.
    QCoro::Task<std::optional<InviteRewardSummary>> fetchRewardSummary(QString) override {
        std::optional<InviteRewardSummary> value = summary;
        co_return value;
    }
    QCoro::Task<InviteRewardProgressData> fetchRewardProgress(QString) override {
        // Unlike the other held calls, this one logs after its gate. An entry therefore means that
        // the answer was let go, not merely requested.
        co_await gate("progress");
        log << QStringLiteral("progress");
        fail("progress");
        InviteRewardProgressData data{progressPolicy};
        co_return data;
    }
    QCoro::Task<InviteRewardPolicy> fetchRewardPolicy() override {
        log << QStringLiteral("policy");
        co_await gate("policy");
        fail("policy");
        InviteRewardPolicy value = policy;
        co_return value;
    }
    QCoro::Task<InviteRelationsPageData> fetchInviteRelations(QString token, int page) override {
        log << QStringLiteral("relations %1 %2").arg(token).arg(page);
        co_await gate("relations");
        // Counted past the gate but before a failure is thrown, so it covers failed answers and
        // leaves out those still held.
        ++relationsAnswered;
        fail("relations");
        // A page number with no entry gives a default-built page, which tests use for an empty
        // list.
        InviteRelationsPageData data = pages.value(page);
        co_return data;
    }
    QCoro::Task<QString> retryInviteRewardSettlement(QString) override {
        log << QStringLiteral("settle");
        fail("settle");
        QString value = settlement;
        co_return value;
    }
    QCoro::Task<InviteResolveData> resolveInvite(QString code) override {
        log << QStringLiteral("resolve ") + code;
        fail("resolve");
        InviteResolveData data = resolved;
        co_return data;
    }
    QCoro::Task<InviteCodeValidationResult> validateInviteCode(QString) override {
        InviteCodeValidationResult result{true, std::nullopt};
        co_return result;
    }
    QCoro::Task<std::optional<QString>> probeFirstLaunch(QString) override {
        std::optional<QString> none;
        co_return none;
    }
    QCoro::Task<CommunityShareCodeData> fetchCommunityShareCode(QString, QString) override {
        fail("share");
        CommunityShareCodeData data{QStringLiteral("ACAD22"), std::nullopt};
        co_return data;
    }

    // A gate holds a call until open() is called for it.
    void hold(const char* call) { held[QString::fromLatin1(call)] = std::make_shared<bool>(false); }
    // Needs an earlier hold() for the same name, as the flag it sets is created there. The flag
    // stays true, so later calls pass straight through.
    void open(const char* call) { *held[QString::fromLatin1(call)] = true; }

    InviteMeData me{QStringLiteral("MINE22"), QStringLiteral("https://example.test/i/MINE22"), InviteCodeStatus::active,
                    3, std::nullopt, std::nullopt};
    // Differs from me on purpose-visible points: it has an inviter and no link, which lets a test
    // tell from the page which of the two replies is shown.
    InviteMeData bound{QStringLiteral("MINE22"), std::nullopt, InviteCodeStatus::active, 3,
                       InviterInfo{QStringLiteral("inviter-1"), QStringLiteral("Lin"), std::nullopt, std::nullopt},
                       QStringLiteral("settled")};
    std::optional<InviteRewardSummary> summary;
    InviteRewardPolicy policy;
    InviteRewardPolicy progressPolicy;
    QMap<int, InviteRelationsPageData> pages;
    QString settlement = QStringLiteral("settled");
    InviteResolveData resolved{true, QStringLiteral("personal"), std::nullopt, std::nullopt};
    // Keyed by the short name given to fail(), such as "me", "bind" or "policy". An entry keeps
    // failing its call until the test removes it.
    std::map<QString, InviteRequestError> failures;
    QMap<QString, std::shared_ptr<bool>> held;
    QStringList log;
    int relationsAnswered = 0;

private:
    void fail(const char* call) {
        const auto found = failures.find(QString::fromLatin1(call));
        if (found != failures.end()) throw found->second;
    }
    // Returns at once for a call that was not held, as the lookup then gives a null pointer.
    // Otherwise it checks the flag every 5 ms; its own shared copy keeps the flag alive even if
    // the map entry is replaced.
    QCoro::Task<void> gate(const char* call) {
        const std::shared_ptr<bool> open = held.value(QString::fromLatin1(call));
        while (open && !*open) {
            QCoro::Task<void> turn = QCoro::sleepFor(std::chrono::milliseconds(5));
            co_await turn;
        }
    }
};

}  // namespace quillory::invite::test
