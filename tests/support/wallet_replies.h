/*
 * Builds JSON replies and registers them on a FakeQuilloryServer as answers to GET requests. The
 * entry builders work out entry n from its number alone, mostly by remainders, so a list has a
 * predictable mix of kinds and a page asked for twice comes back the same. The page builders
 * gather the entries of one page, and the two serve functions read the page number from the query
 * and pass it on. Nothing is stored between requests, so changing a remainder or a constant here
 * changes what every test using that entry sees.
 */
#pragma once
// The credit and cash wallets' replies as the account server gives them, for the
// wallet page tests, the start-up tour and the ledger benchmark.

#include "fake_quillory_server.h"

#include "core/json.h"

#include <QDate>
#include <QString>
#include <QUrlQuery>

namespace quillory::test {

// An overdrawn balance with a reserve, in the server's own currency name.
inline json::Json walletBalanceReply() {
    // The figures agree with each other: 1200 in less 1212.5 out leaves the balance of -12.5.
    return json::Json{{"balance", -12.5},  {"totalIn", 1200},   {"totalOut", 1212.5}, {"overdraftUsed", true},
                      {"currencyName", "羽点"}, {"monthSpent", 86.25}, {"reserved", 18}};
}

// The items differ in which optional fields they carry, so a page meets each shape: a fixed price,
// a metered price with a reserve limit, a metered one with neither price nor limit, a disabled
// one, and an enabled one with no mode at all.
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
    // The order matters: the remainders of n by 8 used below for type and notes are positions in
    // this array, so moving or adding a source means changing them too.
    static const char* const sources[] = {"ai_consume", "checkin_reward", "ai_release", "invite_reward",
                                          "ai_reserve", "admin_award",    "refund",     "partner_bonus"};
    const char* source = sources[n % 8];
    // Everything but positions 0 (ai_consume) and 4 (ai_reserve) adds to the balance; position 2
    // is then given the type "release" instead of "credit".
    const bool credit = n % 8 == 1 || n % 8 == 2 || n % 8 == 3 || n % 8 == 5 || n % 8 == 6 || n % 8 == 7;
    // Entry 13, for example, is an admin_award credit of 5 + 6 * 2.5 = 20, with 987 as
    // balanceAfter, at 03:15 on 15 December. The day runs from 28 down to 2 and then starts again
    // at 28, which keeps the date valid for any n from 0. balanceAfter simply falls by one per
    // entry and is not summed from the amounts.
    json::Json entry{{"id", QStringLiteral("entry-%1").arg(n).toStdString()},
                     {"type", n % 8 == 2 ? "release" : (credit ? "credit" : "debit")},
                     {"amount", 5 + (n % 7) * 2.5},
                     {"balanceAfter", 1000 - n},
                     {"source", source},
                     {"createdAt", QStringLiteral("2026-12-%1T0%2:15:00Z").arg(28 - n % 27, 2, 10, QLatin1Char('0'))
                                       .arg(n % 10)
                                       .toStdString()}};
    // Three note shapes are covered: a code with parameters for the page to word, a ready-made
    // text at position 4, and no note for the rest.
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
    // With 45 entries, page 3 holds numbers 40 to 44, and page 4 is an empty list that still
    // reports the total. Page 0 would begin at -20, so callers must pass at least 1.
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
    // The count is captured by value because the handler runs after this function has returned.
    server.respond(QStringLiteral("GET"), QStringLiteral("/wallet/ledger"),
                   [ledgerEntries](const FakeQuilloryServer::Request& request, int) {
                       // A missing or unreadable page number converts to 0, which is raised to 1,
                       // so a request without one gets the first page.
                       const int page = std::max(1, QUrlQuery(request.query).queryItemValue(QStringLiteral("page")).toInt());
                       return FakeQuilloryServer::answerJson(200, walletLedgerPageReply(page, ledgerEntries));
                   });
}

// The cash summary of an author with shares in two academies (the role list
// cut at the server's limit), an open refund adjustment and a withdrawal
// rejected this month that may be asked again.
inline json::Json cashSummaryReply() {
    // The second role has no communityName, so a reader must cope with a share that names no
    // academy. The request w-12 is repeated in cashHistoryReply with the same amount, status and
    // time; change both together.
    return json::Json{
        {"balanceFen", 1234567},
        {"lockedFen", 20000},
        {"monthShareFen", 45600},
        {"pendingShareFen", 8800},
        {"lifetimeEarnedFen", 2345678},
        {"openRefundAdjustmentFen", 1234},
        {"attributionTruncated", true},
        {"byRole", json::Json::array({
                       json::Json{{"communityName", "Lantern Academy"}, {"roleLabel", "Editor"}, {"amountFen", 120000}},
                       json::Json{{"roleLabel", "Mentor"}, {"amountFen", 5050}},
                   })},
        {"withdraw",
         json::Json{{"minAmountFen", 10000},
                    {"shortfallFen", 0},
                    {"canSubmit", true},
                    {"blockedReason", "rejected_this_month"},
                    {"monthKey", "2026-12"},
                    {"currentMonthRequest",
                     json::Json{{"id", "w-12"}, {"amountFen", 30000}, {"status", "rejected"},
                                {"reviewNote", "Payee name does not match"}, {"createdAt", "2026-12-03T09:00:00Z"}}}}},
    };
}

inline json::Json cashHistoryReply() {
    // One request for each of three months, newest first, each with a different status. Only w-10
    // carries a reviewNote here, though the summary gives one for w-12.
    return json::Json{{"items", json::Json::array({
                                    json::Json{{"id", "w-12"}, {"amountFen", 30000}, {"status", "rejected"},
                                               {"createdAt", "2026-12-03T09:00:00Z"}},
                                    json::Json{{"id", "w-11"}, {"amountFen", 52000}, {"status", "paid"},
                                               {"createdAt", "2026-11-05T10:00:00Z"}},
                                    json::Json{{"id", "w-10"}, {"amountFen", 15000}, {"status", "approved"},
                                               {"reviewNote", "Paid out next week"},
                                               {"createdAt", "2026-10-06T10:00:00Z"}},
                                })}};
}

// Entry n of a cash ledger, newest first: perDay a day back from 28 December 2026.
inline json::Json cashLedgerEntry(int n, int perDay = 2) {
    // revenue_share stands at positions 0, 1 and 4 so that each can carry a different attribution
    // below; the remainders by 6 depend on this order.
    static const char* const sources[] = {"revenue_share", "revenue_share", "withdraw", "refund_reversal",
                                          "revenue_share", "admin_adjust"};
    const char* source = sources[n % 6];
    // The minus applies before the division, which rounds toward zero: with two a day, entries 0
    // and 1 fall on the 28th and entries 2 and 3 on the 27th. Long ledgers run back into earlier
    // months, entry 56 landing on 30 November. perDay must not be 0.
    const QDate day = QDate(2026, 12, 28).addDays(-n / perDay);
    // Entry 7 is a revenue_share credit of 100 + 7 * 1234 = 8738, dated 25 December at 17:30 when
    // there are two a day. Withdrawals and refund reversals are the debits; the amount itself is
    // positive either way.
    json::Json entry{{"id", QStringLiteral("cash-%1").arg(n).toStdString()},
                     {"type", (n % 6 == 2 || n % 6 == 3) ? "debit" : "credit"},
                     {"amountFen", 100 + (n % 9) * 1234},
                     {"source", source},
                     {"createdAt", QStringLiteral("%1T1%2:30:00Z").arg(day.toString(Qt::ISODate)).arg(n % 10).toStdString()}};
    // Shares at positions 0 and 4 name the academy, role and order, the one at position 1 names
    // the academy alone, and the other sources have only a note.
    if (n % 6 == 0 || n % 6 == 4) {
        entry["communityName"] = "Lantern Academy";
        entry["roleLabel"] = n % 6 == 0 ? "Editor" : "Mentor";
        entry["orderNo"] = QStringLiteral("OR-%1").arg(7000 + n).toStdString();
    } else if (n % 6 == 1) {
        entry["communityName"] = "Quiet Pines";
    } else {
        entry["note"] = "系统调整";
    }
    return entry;
}

// Page p of a cash ledger of total entries, pages of 20, with or without "total".
inline json::Json cashLedgerPageReply(int p, int total, bool withTotal = true, int perDay = 2) {
    json::Json items = json::Json::array();
    for (int n = (p - 1) * 20; n < std::min(total, p * 20); ++n) items.push_back(cashLedgerEntry(n, perDay));
    json::Json reply{{"items", items}, {"page", p}, {"pageSize", 20}};
    // Without the total, a reader can tell the last page only from the items it gets.
    if (withTotal) reply["total"] = total;
    return reply;
}

inline json::Json cashSettlementEntry(int n) {
    // Entries 0 to 4 show each status once and entry 5 is a refund adjustment, so six settlements
    // are enough to cover every case.
    static const char* const statuses[] = {"pending_settlement", "partial", "settled", "reversed", "on_hold"};
    json::Json entry{{"id", QStringLiteral("set-%1").arg(n).toStdString()},
                     {"orderNo", QStringLiteral("OR-%1").arg(9000 + n).toStdString()},
                     {"createdAt", QStringLiteral("2026-12-%1T08:00:00Z").arg(20 - n % 19, 2, 10, QLatin1Char('0')).toStdString()}};
    // This test comes first and wins over the status cycle: entry 11 would be "partial" by its
    // remainder by 5, but is a refund adjustment. Its amount is negative while remainingFen is
    // positive, and it has no academy, role or eligible date.
    if (n % 6 == 5) {
        entry["kind"] = "refund_adjustment";
        entry["status"] = "open";
        entry["amountFen"] = -1234;
        entry["remainingFen"] = 600;
    } else {
        entry["kind"] = "share";
        entry["status"] = statuses[n % 5];
        entry["amountFen"] = 2500 + n * 100;
        entry["communityName"] = "Lantern Academy";
        entry["roleLabel"] = "Editor";
        entry["eligibleAt"] = "2027-01-15T00:00:00Z";
        // For entry 1 this reads 2600 less 500, leaving 2100 payable. Both figures are constants
        // and do not follow the amount of later entries.
        if (n % 5 == 1) {
            entry["adjustmentFen"] = 500;
            entry["payableFen"] = 2100;
        }
    }
    return entry;
}

// The truncated flag is only passed through; it neither shortens the items nor changes the total.
inline json::Json cashSettlementPageReply(int p, int total, bool truncated = false) {
    json::Json items = json::Json::array();
    for (int n = (p - 1) * 20; n < std::min(total, p * 20); ++n) items.push_back(cashSettlementEntry(n));
    return json::Json{{"items", items}, {"page", p}, {"pageSize", 20}, {"total", total}, {"truncated", truncated}};
}

// A filled cash wallet for every request: the summary, the history, and the
// settlements and the ledger page by page.
inline void serveFilledCashWallet(FakeQuilloryServer& server, int ledgerEntries = 45, int settlements = 6,
                                  int ledgerPerDay = 2) {
    // Captures nothing, so each paged handler can hold its own copy; a missing page number again
    // means page 1.
    const auto pageOf = [](const FakeQuilloryServer::Request& request) {
        return std::max(1, QUrlQuery(request.query).queryItemValue(QStringLiteral("page")).toInt());
    };
    server.respond(QStringLiteral("GET"), QStringLiteral("/cash/summary"), [](const FakeQuilloryServer::Request&, int) {
        return FakeQuilloryServer::answerJson(200, cashSummaryReply());
    });
    server.respond(QStringLiteral("GET"), QStringLiteral("/cash/withdraw"), [](const FakeQuilloryServer::Request&, int) {
        return FakeQuilloryServer::answerJson(200, cashHistoryReply());
    });
    // Always marked as truncated, even when all the settlements fit on one page, so the page's
    // notice of a cut list can be seen with few entries.
    server.respond(QStringLiteral("GET"), QStringLiteral("/cash/settlements"),
                   [pageOf, settlements](const FakeQuilloryServer::Request& request, int) {
                       return FakeQuilloryServer::answerJson(200, cashSettlementPageReply(pageOf(request), settlements, true));
                   });
    // The default 45 entries make three pages of 20, 20 and 5; a larger ledgerPerDay packs the
    // same entries into fewer days.
    server.respond(QStringLiteral("GET"), QStringLiteral("/cash/ledger"),
                   [pageOf, ledgerEntries, ledgerPerDay](const FakeQuilloryServer::Request& request, int) {
                       return FakeQuilloryServer::answerJson(
                           200, cashLedgerPageReply(pageOf(request), ledgerEntries, true, ledgerPerDay));
                   });
}

}  // namespace quillory::test
