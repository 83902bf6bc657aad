#pragma once
// The JSON requests that the QR codes carry to the wallet app. Each is one compact object whose
// keys are the field names in declaration order; every value is a string, empty when unset.

#include <cstdint>
#include <string>
#include <string_view>

#include "login/Myinfo.h"
#include "login/WalletPlatform.h"

namespace bac::login {

// Login.
struct cMetaqdata {
    std::string type = "vxqs";
    std::string qid;
    std::string gcd;
    std::string browser;
    std::string platform;

    static cMetaqdata Make(const Myinfo& info, const WalletPlatform& client);
    std::string Json() const;
};

// Point purchase.
struct cMetachangepoint {
    std::string type = "UseToken";
    std::string gcd;
    std::string num;
    std::string tradeId;
    std::string tokenName = "KVT";
    std::string browser;
    std::string platform;

    static cMetachangepoint Make(const Myinfo& info, const WalletPlatform& client,
                                 int64_t nAmountIn, std::string_view szTradeID);
    std::string Json() const;
};

// NFT mint; the same on every platform kind.
struct cMetaCreateNFT {
    std::string type = "nft-minting";
    std::string gcd;
    std::string browser = "Chrome";
    std::string platform = "web";
    std::string imageHash;
    std::string metaHash;
    std::string name;
    std::string tradeId;

    static cMetaCreateNFT Make(const Myinfo& info, std::string_view szImageHash,
                               std::string_view szMetaHash, std::string_view szName,
                               std::string_view szTradeID);
    std::string Json() const;
};

// NFT burn; the same on every platform kind. appName is never set.
struct cMetaNFTBurn {
    std::string type = "nft-burn";
    std::string gcd;
    std::string browser = "Chrome";
    std::string platform = "web";
    std::string name;
    std::string tokenId;
    std::string appName;

    static cMetaNFTBurn Make(const Myinfo& info, std::string_view szItemName, int64_t nTokenID);
    std::string Json() const;
};

}  // namespace bac::login
