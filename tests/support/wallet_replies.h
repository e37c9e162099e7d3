#pragma once
// The credit wallet's replies as the account server gives them, for the
// wallet page tests, the start-up tour and the ledger benchmark.

#include "fake_quillory_server.h"

#include "core/json.h"

#include <QString>
#include <QUrlQuery>

namespace quillory::test {

// An overdrawn balance with a reserve, in the server's own currency name.
inline json::Json walletBalanceReply() {
    return json::Json{{"balance", -12.5},  {"totalIn", 1200},   {"totalOut", 1212.5}, {"overdraftUsed", true},
                      {"currencyName", "羽点"}, {"monthSpent", 86.25}, {"reserved", 18}};
}

inline json::Json walletCapabilitiesReply() {
    return json::Json{
        {"items",
         json::Json::array({
             json::Json{{"id", "quillory.ai.chat"}, {"label", "AI chat"}, {"enabled", true}, {"mode", "per_success"},
                        {"unitPrice", 2}},
             json::Json{{"id", "quillory.ai.image"}, {"label", "Cover pictures"}, {"enabled", true},
                        {"mode", "metered_cost"}, {"unitPrice", 1}, {"maxReserveUnits", 40}},
             json::Json{{"id", "quillory.ai.analysis"}, {"label", "Whole-book analysis"}, {"enabled", true},
                        {"mode", "metered_cost"}},
             json::Json{{"id", "quillory.ai.voice"}, {"label", "Reading aloud"}, {"enabled", false}},
             json::Json{{"id", "quillory.parser.chapter"}, {"label", "Chapter parser"}, {"enabled", true}},
         })}};
}

// Entry number n of a ledger, alternating among the sources the page words.
inline json::Json walletLedgerEntry(int n) {
    static const char* const sources[] = {"ai_consume", "checkin_reward", "ai_release", "invite_reward",
                                          "ai_reserve", "admin_award",    "refund",     "partner_bonus"};
    const char* source = sources[n % 8];
    const bool credit = n % 8 == 1 || n % 8 == 2 || n % 8 == 3 || n % 8 == 5 || n % 8 == 6 || n % 8 == 7;
    json::Json entry{{"id", QStringLiteral("entry-%1").arg(n).toStdString()},
                     {"type", n % 8 == 2 ? "release" : (credit ? "credit" : "debit")},
                     {"amount", 5 + (n % 7) * 2.5},
                     {"balanceAfter", 1000 - n},
                     {"source", source},
                     {"createdAt", QStringLiteral("2026-12-%1T0%2:15:00Z").arg(28 - n % 27, 2, 10, QLatin1Char('0'))
                                       .arg(n % 10)
                                       .toStdString()}};
    if (n % 8 == 0) {
        entry["noteCode"] = "ai_consume";
        entry["noteParams"] = json::Json{{"capability", "AI chat"}};
    } else if (n % 8 == 1) {
        entry["noteCode"] = "checkin_reward";
        entry["noteParams"] = json::Json{{"day", 3}, {"streak", 7}};
    } else if (n % 8 == 4) {
        entry["note"] = "为整书分析预留";
    }
    return entry;
}

// Page p (from 1) of a ledger of total entries, pages of 20, with "total".
inline json::Json walletLedgerPageReply(int p, int total) {
    json::Json items = json::Json::array();
    for (int n = (p - 1) * 20; n < std::min(total, p * 20); ++n) items.push_back(walletLedgerEntry(n));
    return json::Json{{"items", items}, {"page", p}, {"pageSize", 20}, {"total", total}};
}

// A filled wallet: the balance, the rules and a ledger of total entries, for every request.
inline void serveFilledWallet(FakeQuilloryServer& server, int ledgerEntries = 45) {
    server.respond(QStringLiteral("GET"), QStringLiteral("/wallet/balance"),
                   [](const FakeQuilloryServer::Request&, int) {
                       return FakeQuilloryServer::answerJson(200, walletBalanceReply());
                   });
    server.respond(QStringLiteral("GET"), QStringLiteral("/credit/capabilities"),
                   [](const FakeQuilloryServer::Request&, int) {
                       return FakeQuilloryServer::answerJson(200, walletCapabilitiesReply());
                   });
    server.respond(QStringLiteral("GET"), QStringLiteral("/wallet/ledger"),
                   [ledgerEntries](const FakeQuilloryServer::Request& request, int) {
                       const int page = std::max(1, QUrlQuery(request.query).queryItemValue(QStringLiteral("page")).toInt());
                       return FakeQuilloryServer::answerJson(200, walletLedgerPageReply(page, ledgerEntries));
                   });
}

}  // namespace quillory::test
