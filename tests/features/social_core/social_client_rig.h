#pragma once
// A social client against a FakeSocialServer, and a way to run a request
// to its end while firing the fake timer's waits and limits as they come.

#include "fake_single_shot_timer.h"
#include "fake_social_server.h"

#include "features/social_core/data/quillory_social_client.h"

#include <QTest>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

namespace social_client_rig {

using namespace quillory;
using test::FakeSocialServer;

template <class T>
struct Outcome {
    std::optional<T> value;
    std::exception_ptr error;
    bool done = false;
};

template <class T>
QCoro::Task<void> collectOutcome(QCoro::Task<T> task, std::shared_ptr<Outcome<T>> outcome) {
    try {
        outcome->value = co_await task;
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->done = true;
}

struct SocialClientRig {
    SocialClientRig()
        : session(server),
          client(std::make_unique<social::QuillorySocialClient>(session.config, session.socialSession, session.tokens,
                                                                session.timers)) {}

    void signIn(const QString& userId = QStringLiteral("u1")) {
        server.signIn(*session.controller, userId, json::Json{{"nickname", "Ann"}});
        server.clearRequests();
    }

    // Runs the task to its end; every retry wait is fired and recorded as
    // it is asked for, and with fireLimits the first limit of an attempt once
    // the server saw its request.
    template <class T>
    Outcome<T> settle(QCoro::Task<T> task, bool fireLimits = false) {
        auto outcome = std::make_shared<Outcome<T>>();
        [[maybe_unused]] QCoro::Task<void> collecting = collectOutcome<T>(std::move(task), outcome);
        qsizetype seen = server.requests().size();
        while (!outcome->done) {
            std::optional<std::size_t> due;
            const auto findDue = [&] {
                auto& pending = session.timers->pending;
                for (std::size_t i = 0; i < pending.size(); ++i) {
                    if (!pending[i].context) continue;
                    const bool limit = isLimit(pending[i].delay);
                    if (!limit || (fireLimits && server.requests().size() > seen)) {
                        due = i;
                        return true;
                    }
                }
                return false;
            };
            if (!QTest::qWaitFor([&] { return outcome->done || findDue(); }, 20000)) break;
            if (outcome->done) break;
            test::FakeSingleShotTimer::Pending timer = std::move(session.timers->pending[*due]);
            session.timers->pending.erase(session.timers->pending.begin() + std::ptrdiff_t(*due));
            if (isLimit(timer.delay)) {
                seen = server.requests().size();
            } else {
                waits.push_back(int(timer.delay.count()));
            }
            timer.callback();
        }
        return *outcome;
    }

    // An attempt's limit or a read's wait for its answer, not a retry's wait.
    static bool isLimit(std::chrono::milliseconds delay) {
        return delay == social::QuillorySocialClient::kAttemptLimit ||
               delay == social::QuillorySocialClient::kReadAnswerWait;
    }

    FakeSocialServer server;
    test::SocialTestSession session;
    std::unique_ptr<social::QuillorySocialClient> client;
    std::vector<int> waits;
};

// The failure's SocialApiException; fails the test for another outcome.
template <class T>
std::optional<social::SocialApiException> socialFailure(const Outcome<T>& outcome) {
    if (!outcome.error) return std::nullopt;
    try {
        std::rethrow_exception(outcome.error);
    } catch (const social::SocialApiException& error) {
        return error;
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace social_client_rig
