// The NFT page: the zero-state view or one entry per NFT, the market pages, and taking an NFT
// back into the inventory.
#include "ShopFixture.h"
#include "login/WalletLinkData.h"

namespace bac::test {
namespace {

// Checks the NFT page, which shows either a zero-state view or entries named by their position
// from "00". A list that arrives while the page is open switches between the two at once. Taking
// an NFT back goes through a question before a request with its token is sent, while the market
// buttons open addresses that the headless environment records.
const std::string kNftTable = std::string(kNfts) + "mScrool/gTable";

NFT_INFO nft(std::int32_t id, const std::string& name, std::int64_t token) {
    NFT_INFO n;
    n.nItemID = id;
    n.szItemName = euckr<bp::DEF_NFT_NAME_MAX>(name);
    n.nTokenID = token;
    return n;
}

struct Nfts : ShopScene {
    void serve_nfts(const std::vector<NFT_INFO>& list) {
        PTNFT_LIST_RESULT r;
        r.nNFTCount = static_cast<std::int32_t>(list.size());
        // The list must be no longer than the record's item array.
        std::copy(list.begin(), list.end(), r.items.begin());
        serve(r);
    }
    void open() {
        open_shop();
        tap("PanelShop/m_togleNFT");
    }
};

TEST(NftList, NoNftShowsTheZeroStateAndALaterListItsEntriesWithTheirPictures) {
    Nfts s;
    s.open();
    const std::string zero = std::string(kNfts) + "objZeroNFT";
    EXPECT_TRUE(s.shown(zero));
    EXPECT_TRUE(s.entries(kNftTable).empty());

    s.serve_nfts({nft(1101, "Quella", 3), nft(1009, "Zarel", 4)});
    EXPECT_FALSE(s.shown(zero));
    // The names count positions and carry neither the item id nor the token.
    EXPECT_EQ(s.entries(kNftTable), (std::vector<std::string>{"00", "01"}));
    EXPECT_EQ(s.sprite(kNftTable + "/00/m_skinSpr"), "마켓_quella 320");
    // Only the skins sold in the shop have an NFT picture: the rest keep the template's.
    EXPECT_EQ(s.sprite(kNftTable + "/01/m_skinSpr"), "nft_card");

    // The way back matters as well: an empty list must remove the old entries and not merely show
    // the view over them.
    s.serve_nfts({});
    EXPECT_TRUE(s.shown(zero));
    EXPECT_TRUE(s.entries(kNftTable).empty());
}

TEST(NftList, TakingBackAsksAndThenSendsThatEntrysToken) {
    Nfts s;
    s.serve_nfts({nft(1100, "Mirvo", 11), nft(1102, "Oxa", 12)});
    s.open();
    const std::string dlg = std::string(kNfts) + "objAcquiredDlg";
    s.tap(kNftTable + "/00/delAcquired");
    EXPECT_TRUE(s.shown(dlg));
    s.tap(dlg + "/delNo");
    EXPECT_FALSE(s.shown(dlg));
    s.tap(kNftTable + "/01/delAcquired");
    EXPECT_TRUE(s.host->sent.empty());
    s.tap(dlg + "/delYes");
    EXPECT_FALSE(s.shown(dlg));
    PTNFT_BURN_QR_REQ burn;
    // The first entry, token 11, was asked about and refused. Expecting 12 shows that the question
    // takes its token from the latest tap.
    burn.nTokenID = 12;
    EXPECT_EQ(s.take_sent_one(), CMarshal::getByteFromObject(burn));
}

TEST(NftList, SellOpensTheMarketAndTheZeroStateTheGamesPageThere) {
    Nfts s;
    // Set before the taps, since both addresses are built from this origin.
    login::WalletLinkData::Inst(s.env.scene).settings.market_origin = "https://market.test";
    s.open();
    s.tap(std::string(kNfts) + "objZeroNFT/delMarket");
    // The sell button sits on an entry, so one NFT has to arrive to replace the zero-state view.
    s.serve_nfts({nft(1100, "Mirvo", 11)});
    s.tap(kNftTable + "/00/delBtnSell");
    EXPECT_EQ(s.env.urls.urls(),
              (std::vector<std::string>{"https://market.test/games/vazovarovozez",
                                        "https://market.test/"}));
}

}  // namespace
}  // namespace bac::test
