/*
 * Checks the strings the login code exchanges with a web wallet: JSON request records, wallet page
 * addresses, and links that come back to the app. The tests build their input from one shared
 * player and one platform helper, so cases differ in platform kind or in the arguments passed.
 * Expected values are written out in full, which pins key order, segment order and encoding as
 * well as content. Table rows run in a loop under a scoped trace, so a failure names its row.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "login/DeepLink.h"
#include "login/MetaRequest.h"
#include "login/WalletAddress.h"

namespace bac::login {
namespace {

using Kind = platform::PlatformKind;

// Spliced raw into both JSON and addresses, so the default must hold no character that either of
// them would escape or drop.
const std::string G = Myinfo::kDefaultGCD;

// Sets just the id and the e-mail. The other fields keep their Myinfo defaults, which is how G
// reaches the output.
Myinfo player() {
    Myinfo info;
    info.strQid = "Q1";
    info.strEmail = "p@x.io";
    return info;
}

// The browser and platform texts are the same for every kind, so a difference between rows comes
// from the kind. In the JSON, "Chrome 1" is expected for Web alone; Android gives "chrome" and
// Desktop "Other".
WalletPlatform on(Kind kind) {
    // The web page's own words; a space in them is the page's, not ours.
    return {kind, "Chrome 1", "mobileweb"};
}

// Amounts are written as JSON strings, so -5 becomes "-5". Spaces in "Chrome 1" and "T 1" survive
// here, whereas the path segments of an address lose them.
TEST(MetaRequest, LoginAndPurchaseFollowThePlatformKind) {
    const struct {
        Kind kind;
        std::string login;
        std::string purchase;
    } cases[] = {
        {Kind::Android,
         R"({"type":"vxqs","qid":"Q1","gcd":")" + G +
             R"(","browser":"chrome","platform":"mobileweb"})",
         R"({"type":"UseToken","gcd":")" + G +
             R"(","num":"-5","tradeId":"T 1","tokenName":"KVT","browser":"chrome","platform":"mobileweb"})"},
        {Kind::Desktop,
         R"({"type":"vxqs","qid":"Q1","gcd":")" + G + R"(","browser":"Other","platform":"web"})",
         R"({"type":"UseToken","gcd":")" + G +
             R"(","num":"-5","tradeId":"T 1","tokenName":"KVT","browser":"Other","platform":"web"})"},
        {Kind::Web,
         R"({"type":"vxqs","qid":"Q1","gcd":")" + G +
             R"(","browser":"Chrome 1","platform":"mobileweb"})",
         R"({"type":"UseToken","gcd":")" + G +
             R"(","num":"-5","tradeId":"T 1","tokenName":"KVT","browser":"Chrome 1","platform":"mobileweb"})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        EXPECT_EQ(cMetaqdata::Make(player(), on(c.kind)).Json(), c.login);
        EXPECT_EQ(cMetachangepoint::Make(player(), on(c.kind), -5, "T 1").Json(), c.purchase);
    }
    // A record never filled still writes every key, each as an empty string.
    EXPECT_EQ(cMetaqdata{}.Json(),
              R"({"type":"vxqs","qid":"","gcd":"","browser":"","platform":""})");
}

// Mint and burn take no platform argument, so "Chrome" and "web" are fixed values in these two
// records.
TEST(MetaRequest, MintAndBurn) {
    EXPECT_EQ(
        cMetaCreateNFT::Make(player(), "ih", "mh", "Red Dealer \"1\"", "M1").Json(),
        R"({"type":"nft-minting","gcd":")" + G +
            R"(","browser":"Chrome","platform":"web","imageHash":"ih","metaHash":"mh","name":"Red Dealer \"1\"","tradeId":"M1"})");
    EXPECT_EQ(
        cMetaNFTBurn::Make(player(), "딜러", 9223372036854775807).Json(),
        R"({"type":"nft-burn","gcd":")" + G +
            R"(","browser":"Chrome","platform":"web","name":"딜러","tokenId":"9223372036854775807","appName":""})");
    // A server text that is not UTF-8 is written with replacement characters, not thrown on.
    EXPECT_EQ(cMetaNFTBurn::Make(player(), "a\xff", 1).name, "a\xff");
    // The record keeps the raw byte FF, as the check above shows; the swap to EF BF BD, which is
    // U+FFFD in UTF-8, happens when the JSON is written.
    EXPECT_NE(cMetaNFTBurn::Make(player(), "a\xff", 1).Json().find("\"name\":\"a\xEF\xBF\xBD\""),
              std::string::npos);
}

TEST(WalletAddress, EveryRowOnEveryPlatformKind) {
    // The first base serves all the table rows. The second and third are used by the two checks
    // after the loop.
    const WalletAddress address({"https://wallet.test", "https://qr.test:15092", "https://store"});
    const Myinfo info = player();
    using Build = std::function<std::optional<std::string>(const WalletPlatform&)>;
    const struct {
        const char* row;
        Build build;
        // Expected paths for Desktop, Android and Web, in that order, without the host. An empty
        // optional means that no address exists for that kind, as with the QR login on Desktop.
        // Segment order can depend on the kind too: the mint row puts the name after both hashes
        // on Android and before them elsewhere.
        std::optional<std::string> editor, android, web;
    } rows[] = {
        {"QR login", [&](auto& p) { return address.qr_login(info, p); }, std::nullopt,
         "/login/" + G + "/mobile/chrome/Q1", "/login/" + G + "/mobileweb/Chrome1/Q1"},
        {"direct login", [&](auto&) { return address.direct_login(info); },
         "/login/" + G + "/mobile/other/Q1", "/login/" + G + "/mobile/other/Q1",
         "/login/" + G + "/mobile/other/Q1"},
        {"point purchase", [&](auto& p) { return address.point_purchase(info, p, 500, "T 1"); },
         "/buy-point/" + G + "/web/Other/KVT/500/T1",
         "/buy-point/" + G + "/mobile/chrome/KVT/500/T1",
         "/buy-point/" + G + "/mobileweb/Chrome1/KVT/500/T1"},
        {"NFT mint",
         [&](auto& p) { return address.nft_mint(info, p, "M1", "Red Dealer", "i h", "mh"); },
         "/nft-minting/KVT/M1/RedDealer/ih/mh",
         "/nft-minting/" + G + "/mobile/chrome/M1/ih/mh/RedDealer/baccarat",
         "/nft-minting/KVT/M1/RedDealer/ih/mh"},
        {"NFT burn", [&](auto& p) { return address.nft_burn(info, p, 77); },
         "/nft-burn/baccarat/77", "/nft-burn/" + G + "/mobile/chrome/77/baccarat",
         "/nft-burn/baccarat/77"},
        {"wallet creation", [&](auto&) { return address.create_wallet(info); },
         "/m/createWallet/gcd=" + G + "&email=p%40x.io",
         "/m/createWallet/gcd=" + G + "&email=p%40x.io",
         "/m/createWallet/gcd=" + G + "&email=p%40x.io"},
        {"token use", [&](auto&) { return address.use_token(info, 500, "T1"); },
         "/m/useToken/win/gcd=" + G + "&num=500&tradeId=T1&email=p%40x.io",
         "/m/useToken/win/gcd=" + G + "&num=500&tradeId=T1&email=p%40x.io",
         "/m/useToken/win/gcd=" + G + "&num=500&tradeId=T1&email=p%40x.io"},
    };
    // Keeps "no address" as an empty optional, so it can't be mistaken for an address that is just
    // the host.
    const auto full = [](const std::optional<std::string>& path) -> std::optional<std::string> {
        return path ? std::optional("https://wallet.test" + *path) : std::nullopt;
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        EXPECT_EQ(r.build(on(Kind::Desktop)), full(r.editor));
        EXPECT_EQ(r.build(on(Kind::Android)), full(r.android));
        EXPECT_EQ(r.build(on(Kind::Web)), full(r.web));
    }
    EXPECT_EQ(address.qr_wallet_login(), "https://qr.test:15092/api/users/login/qr");
    EXPECT_EQ(address.wallet_store_page(),
              "https://store/store/apps/details?id=com.tovana.zelmora.v3&pli=1");
}

// Each value comes from outside the address builder, so it must stay inside its own segment or
// parameter whatever characters it holds.
TEST(WalletAddress, ValuesCannotChangeTheAddressShape) {
    const WalletAddress address({"https://wallet.test", "", ""});
    Myinfo info = player();
    // Left unencoded, this would add a second num parameter and start a fragment.
    info.strEmail = "a b&num=9#x";
    const WalletPlatform android = on(Kind::Android);

    // The slashes, "?" and "#" are encoded, so the id stays one segment. Its leading dots may
    // remain because the segment holds more than dots.
    EXPECT_EQ(address.point_purchase(info, android, 1, "../x/y?z#w"),
              "https://wallet.test/buy-point/" + G + "/mobile/chrome/KVT/1/..%2Fx%2Fy%3Fz%23w");
    // Rows that keep spaces encode them.
    EXPECT_EQ(address.create_wallet(info),
              "https://wallet.test/m/createWallet/gcd=" + G + "&email=a%20b%26num%3D9%23x");
    // The space is dropped, not encoded. The two syllables take three UTF-8 bytes each, hence six
    // escapes before the "A".
    EXPECT_EQ(address.nft_mint(info, on(Kind::Desktop), "M", "딜러 A", "i", "m"),
              "https://wallet.test/nft-minting/KVT/M/%EB%94%9C%EB%9F%ACA/i/m");

    // A whole segment of dots would climb the path: no address. Inside a segment dots are text.
    EXPECT_EQ(address.point_purchase(info, android, 1, ".."), std::nullopt);
    // Removing the space turns ". " into a lone dot, so the dot check has to look at the segment
    // after spaces are gone.
    EXPECT_EQ(address.nft_mint(info, android, "M", ". ", "i", "m"), std::nullopt);
    // The id is a path segment in both login addresses, so both must refuse it.
    info.strQid = "..";
    EXPECT_EQ(address.qr_login(info, android), std::nullopt);
    EXPECT_EQ(address.direct_login(info), std::nullopt);
    // Here the id follows "tradeId=" within a longer segment, so two dots can't climb and the
    // address is still built.
    EXPECT_EQ(address.use_token(info, 1, ".."), "https://wallet.test/m/useToken/win/gcd=" + G +
                                                    "&num=1&tradeId=..&email=a%20b%26num%3D9%23x");
    // Three dots are an ordinary name; just "." and ".." have a special meaning in a path.
    EXPECT_EQ(address.point_purchase(info, android, 1, "..."),
              "https://wallet.test/buy-point/" + G + "/mobile/chrome/KVT/1/...");
}

// The link is cut at each "?", "=" and "&", and the kind follows from the first part. A useToken
// link takes its trade id from the third part whatever the key is called, so "?=T1" also yields
// T1. Without a third part it is Ignored.
TEST(DeepLink, Parse) {
    using K = DeepLink::Kind;
    // Forty characters is the longest trade id taken. With one more the link is Ignored and the id
    // is left empty, not cut short.
    const std::string forty(40, 'a');
    const struct {
        std::string url;
        K kind;
        std::string trade;
        size_t parts;
    } cases[] = {
        {"baccarat://gameClient/useToken?tradeId=T1", K::UseToken, "T1", 3},
        {"baccarat://gameClient/useToken?tradeId=T1&x=2", K::UseToken, "T1", 5},
        {"baccarat://gameClient/useToken?=T1", K::UseToken, "T1", 3},
        {"baccarat://gameClient/useToken?tradeId=", K::UseToken, "", 3},
        {"baccarat://gameClient/useToken?tradeId=" + forty, K::UseToken, forty, 3},
        {"baccarat://gameClient/useToken?tradeId=" + forty + "b", K::Ignored, "", 3},
        {"baccarat://gameClient/useToken?tradeId", K::Ignored, "", 2},
        {"baccarat://gameClient/useToken", K::Ignored, "", 1},
        {"baccarat://gameClient?cmd=walletCreated", K::GameClient, "", 3},
        {"baccarat://gameClient", K::GameClient, "", 1},
        {"baccarat://gameClient/useTokens?tradeId=T1", K::Unknown, "", 3},
        {"BACCARAT://gameClient/useToken?tradeId=T1", K::Unknown, "", 3},
        {"other://x?a=&&b", K::Unknown, "", 5},
        {"", K::Unknown, "", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // The second argument is the scheme to accept. It is compared with case, so the BACCARAT
        // row is Unknown.
        const DeepLink link = DeepLink::Parse(c.url, "baccarat");
        EXPECT_EQ(link.kind, c.kind);
        EXPECT_EQ(link.trade_id, c.trade);
        EXPECT_EQ(link.parts.size(), c.parts);
    }
    // Empty parts are kept: "=&&" holds three separators in a row and so gives two empty strings.
    // Dropping them would shift the positions that the trade id relies on.
    EXPECT_EQ(DeepLink::Parse("other://x?a=&&b", "baccarat").parts,
              (std::vector<std::string>{"other://x", "a", "", "", "b"}));
}

}  // namespace
}  // namespace bac::login
