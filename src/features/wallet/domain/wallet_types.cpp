/*
 * Maps a ledger direction to its wire text; the unfiltered direction falls out of the switch and
 * gives an empty string.
 */
#include "features/wallet/domain/wallet_types.h"

namespace quillory::wallet {

QString wireValue(WalletLedgerDirection direction) {
    switch (direction) {
    case WalletLedgerDirection::income:
        return QStringLiteral("income");
    case WalletLedgerDirection::expense:
        return QStringLiteral("expense");
    case WalletLedgerDirection::all:
        break;
    }
    return {};
}

}  // namespace quillory::wallet
