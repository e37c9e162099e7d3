/*
 * Gives WalletWatch its out-of-line destructor and its generated meta-object code.
 */
#include "features/wallet/presentation/wallet_watch.h"

namespace quillory::wallet {

WalletWatch::~WalletWatch() = default;

}  // namespace quillory::wallet

#include "moc_wallet_watch.cpp"
