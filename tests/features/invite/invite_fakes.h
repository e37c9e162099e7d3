/*
 * Stands in for the clipboard and the server in first launch tests, answering from preset fields
 * and recording what was asked. A test sets the fields before it runs the controller, then reads
 * the counters and lists to see how far the run got. Requests are recorded before a preset failure
 * is thrown, so failed attempts count too.
 */
#pragma once
// The clipboard and the invitation client as the first launch uses them.

#include "shell/app_clipboard_service.h"
#include "features/invite/data/invite_repository.h"
#include "core/app_error.h"

#include <QStringList>

#include <optional>

namespace quillory::invite::test {

inline QCoro::Task<void> ready() {
    co_return;
}

class FakeClipboard final : public app::AppClipboardService {
public:
    explicit FakeClipboard(std::optional<QString> text) : text_(std::move(text)) {}
    QCoro::Task<std::optional<QString>> readText() override {
        // Counts readText() alone; readContent() leaves the counter as it is.
        ++reads;
        std::optional<QString> text = text_;
        co_return text;
    }
    QCoro::Task<app::AppClipboardContent> readContent() override {
        app::AppClipboardContent content{text_, std::nullopt};
        co_return content;
    }
    QCoro::Task<void> copyText(QString) override { return ready(); }

    int reads = 0;

private:
    std::optional<QString> text_;
};

// Answers the two calls the first launch makes; every other call is a fault.
class FakeInviteRepository final : public InviteRepository {
public:
    QCoro::Task<InviteMeData> fetchInviteMe(QString accessToken) override {
        tokens << accessToken;
        if (offline) {
            throw InviteRequestError(InviteRequestError::Kind::network, QStringLiteral("offline"));
        }
        InviteMeData me = meData;
        co_return me;
    }
    QCoro::Task<InviteMeData> setInviter(QString accessToken, QString identifier,
                                         std::optional<QString> source) override {
        // A missing source is stored as an empty string, so an entry has three parts: token,
        // identifier, source.
        bindings << QStringList{accessToken, identifier, source.value_or(QString())};
        if (bindingFails) {
            throw InviteRequestError(InviteRequestError::Kind::status, QStringLiteral("inviter_not_found"), 404);
        }
        InviteMeData me = meData;
        co_return me;
    }
    // These overrides have no co_await or co_return and so are plain functions: the exception
    // leaves at the call itself. In fetchInviteMe() and setInviter(), which are coroutines, it
    // surfaces when the task is awaited.
    QCoro::Task<std::optional<InviteRewardSummary>> fetchRewardSummary(QString) override { throw unused(); }
    QCoro::Task<InviteRewardProgressData> fetchRewardProgress(QString) override { throw unused(); }
    QCoro::Task<InviteRewardPolicy> fetchRewardPolicy() override { throw unused(); }
    QCoro::Task<InviteRelationsPageData> fetchInviteRelations(QString, int) override { throw unused(); }
    QCoro::Task<QString> retryInviteRewardSettlement(QString) override { throw unused(); }
    QCoro::Task<InviteResolveData> resolveInvite(QString) override { throw unused(); }
    QCoro::Task<InviteCodeValidationResult> validateInviteCode(QString) override { throw unused(); }
    QCoro::Task<std::optional<QString>> probeFirstLaunch(QString) override {
        // Counted before the throw, so a test can detect the call even where the caller swallows
        // the exception.
        ++probes;
        throw unused();
    }
    QCoro::Task<CommunityShareCodeData> fetchCommunityShareCode(QString, QString) override { throw unused(); }

    InviteMeData meData{QStringLiteral("MINE22"), {}, InviteCodeStatus::active, 0, std::nullopt, std::nullopt};
    bool offline = false;
    bool bindingFails = false;
    QStringList tokens;
    QList<QStringList> bindings;
    int probes = 0;

private:
    static StateError unused() { return StateError(QStringLiteral("not part of the first launch")); }
};

}  // namespace quillory::invite::test
