/*
 * Checks how settings are built from an optional TOML file and a list of section.key=value
 * overrides laid over it. The loader returns either the finished settings or an error string, and
 * the tests look at both sides of that variant. Good input goes through a helper that unwraps the
 * settings, while bad input calls the loader directly and inspects the message. Files with made-up
 * content are written to a temporary directory, and the shipped configuration is read from the
 * source tree.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "server/ServerSettings.h"
#include "support/SourcePath.h"
#include "support/TempDir.h"

namespace bac::server {
namespace {

// Unwraps a load that should succeed. A function that returns a value can't use the ASSERT macros,
// so an error is recorded as a failure with its text and default settings are returned; the
// calling test then carries on, and its later mismatches may just follow from that first failure.
ServerSettings load_ok(const std::optional<std::string>& file, std::vector<std::string> sets) {
    auto r = load_settings(file, sets);
    if (auto* err = std::get_if<std::string>(&r)) {
        ADD_FAILURE() << *err;
        return {};
    }
    return std::get<ServerSettings>(r);
}

TEST(ServerSettings, ShippedFileMatchesTheBuiltInDefaults) {
    auto shipped = load_ok(bac::test::source_path("config/server.toml"), {});
    ServerSettings def;
    // A literal pins the value itself, so changing it in the file fails here even if the built-in
    // default is changed along with it. Fields compared with def only have to agree with the
    // default, and may change as long as both sides change together.
    EXPECT_EQ(shipped.listen_game.host, "127.0.0.1");
    EXPECT_EQ(shipped.listen_game.port, 14103);
    EXPECT_EQ(shipped.listen_feeds.port, 7100);
    EXPECT_EQ(shipped.listen_wallet.port, 15092);
    EXPECT_EQ(shipped.scrambler_seed, 0x5A17);
    EXPECT_EQ(shipped.scrambler_multiplier, 0x6D2B);
    EXPECT_EQ(shipped.scrambler_length_factor, 0x3D);
    EXPECT_EQ(shipped.keepalive_seconds, 10);
    EXPECT_EQ(shipped.io_threads, def.io_threads);
    EXPECT_FALSE(shipped.wallet_manual);
    EXPECT_EQ(shipped.approval_delay_seconds, 3.0);
    EXPECT_EQ(shipped.database_path, def.database_path);
    EXPECT_EQ(shipped.store_retry_seconds, def.store_retry_seconds);
    EXPECT_EQ(shipped.wal_limit_mib, def.wal_limit_mib);
    EXPECT_EQ(shipped.max_connections, def.max_connections);
    EXPECT_EQ(shipped.connections_per_address, def.connections_per_address);
    EXPECT_EQ(shipped.login_timeout_seconds, def.login_timeout_seconds);
    EXPECT_EQ(shipped.max_outgoing_kib, def.max_outgoing_kib);
    EXPECT_EQ(shipped.writes_per_second, def.writes_per_second);
    EXPECT_EQ(shipped.write_burst, def.write_burst);
    EXPECT_EQ(shipped.starting_points, def.starting_points);
    EXPECT_EQ(shipped.starting_tokens, def.starting_tokens);
    EXPECT_EQ(shipped.request_expiry_seconds, def.request_expiry_seconds);
    EXPECT_EQ(shipped.events_attendance_points, def.events_attendance_points);
    EXPECT_EQ(shipped.events_bet_mission_points, def.events_bet_mission_points);
    EXPECT_EQ(shipped.events_day_offset_minutes, def.events_day_offset_minutes);
    EXPECT_EQ(shipped.events_period_start, def.events_period_start);
    EXPECT_EQ(shipped.events_period_days, def.events_period_days);
    EXPECT_EQ(shipped.big_win_points, def.big_win_points);
    EXPECT_TRUE(shipped.operator_token.empty());
    EXPECT_EQ(shipped.published_build, def.published_build);
    // The sizes have to match before anything is indexed, hence ASSERT. Reading entry 0 also
    // relies on the defaults holding at least one notice.
    ASSERT_EQ(shipped.notices.size(), def.notices.size());
    EXPECT_EQ(shipped.notices[0].message, def.notices[0].message);
    EXPECT_EQ(shipped.notices[0].ip, def.notices[0].ip);
    EXPECT_TRUE(shipped.blocked.empty());
    EXPECT_FALSE(shipped.tls());
    ASSERT_EQ(shipped.shop_goods.size(), def.shop_goods.size());
    for (size_t i = 0; i < def.shop_goods.size(); ++i) {
        const auto& a = shipped.shop_goods[i];
        const auto& b = def.shop_goods[i];
        EXPECT_EQ(std::tie(a.id, a.price, a.name, a.days), std::tie(b.id, b.price, b.name, b.days));
    }
}

TEST(ServerSettings, OverridesApplyInOrderOverTheFile) {
    test::TempDir dir;
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the load below reads it.
    std::ofstream(dir.file("s.toml")) << "[listen]\ngame = \"127.0.0.1:5000\"\n"
                                         "[wallet]\napproval = \"manual\"\n"
                                         "[[feeds.notice]]\nmessage = \"a/b\"\nip = \"10.1.1.1\"\n"
                                         "flag = false\nstart = \"202401010000\"\n";
    auto s = load_ok(dir.file("s.toml"),
                     {"listen.game=127.0.0.1:0", "listen.feeds=[::1]:0", "wallet.approval=auto",
                      "access.blocked=[\"10.0.0.7\", \"::1\"]", "accounts.starting_points=5",
                      "database.path=/tmp/x y.db", "wallet.approval_delay_seconds=0.25",
                      "scrambler.seed=0x1234"});
    EXPECT_EQ(s.listen_game.port, 0);
    // The brackets only separate the IPv6 address from the port and are not part of the host.
    EXPECT_EQ(s.listen_feeds.host, "::1");
    EXPECT_FALSE(s.wallet_manual);  // the later override wins
    EXPECT_EQ(s.blocked, (std::vector<std::string>{"10.0.0.7", "::1"}));
    EXPECT_EQ(s.starting_points, 5);
    EXPECT_EQ(s.database_path, "/tmp/x y.db");  // a bare word is taken as text
    EXPECT_EQ(s.approval_delay_seconds, 0.25);
    EXPECT_EQ(s.scrambler_seed, 0x1234);
    // No override touches the notices, so the file's single entry has to come through with its own
    // values.
    ASSERT_EQ(s.notices.size(), 1u);
    EXPECT_FALSE(s.notices[0].flag);
    EXPECT_EQ(s.notices[0].start, "202401010000");
    EXPECT_EQ(s.notices[0].message, "a/b");

    // Fifteen Korean letters fill the 30-byte name field exactly.
    auto shop =
        load_ok(std::nullopt, {"shop.goods=[{id = 7, price = 20000, name = \"" +
                               std::string("가나다라마바사아자차카타파하가") + "\", days = 3}]"});
    // In UTF-8 the same name takes 45 bytes, so it passes only if the length is measured after
    // conversion to EUC-KR.
    ASSERT_EQ(shop.shop_goods.size(), 1u);
    EXPECT_EQ(shop.shop_goods[0].price, 20'000);
    // An empty list is a valid catalogue, not an error.
    EXPECT_TRUE(load_ok(std::nullopt, {"shop.goods=[]"}).shop_goods.empty());
}

// Each case holds one mistake, given in the file or in an override, and a fragment the error has
// to contain. Many fragments are just the key, which leaves the rest of the wording free to
// change; a new case should be valid in everything but the point it tests, or another check may
// answer first.
TEST(ServerSettings, BadSettingsStopWithOneLineNamingTheKey) {
    struct Case {
        std::string text;  // file content
        std::vector<std::string> sets;
        std::string expect;  // part of the error line
    };
    auto goods = [](const std::string& list) { return "shop.goods=[" + list + "]"; };
    // The ids run from 1 to 31 without repeats and the other fields are valid, so the count alone
    // can cause the refusal. The doubled braces are fmt's escape for a literal brace.
    std::string thirty_one;
    for (int i = 1; i <= 31; ++i) {
        thirty_one +=
            fmt::format("{}{{id = {}, price = 10, name = \"g\", days = 1}}", i > 1 ? ", " : "", i);
    }
    // Several values sit just past an edge: port 65536, a 31-byte name, a length factor of 256.
    // Others have the right shape but the wrong meaning, such as 30 February, or the wrong type,
    // such as a keepalive of "10" in quotes. Goods are numbered from 1 in messages, so the
    // repeated id is reported at goods 2.
    const Case cases[] = {
        {"", {goods(thirty_one)}, "31 goods, the catalogue holds at most 30"},
        {"",
         {goods("{id = 1, price = 10, name = \"" + std::string(31, 'n') + "\", days = 1}")},
         "a name of 31 bytes, the field holds 30"},
        {"", {goods("{id = 1, price = 10, name = \"\U0001F600\", days = 1}")}, "not EUC-KR"},
        {"", {goods("{id = 1, price = 0, name = \"a\", days = 1}")}, "price must be positive"},
        {"", {goods("{id = 1, price = 10, name = \"a\", days = -3}")}, "days must be"},
        {"", {goods("{id = 1, price = 10, name = \"a\"}")}, "give id, price, name and days"},
        {"",
         {goods("{id = 1, price = 10, name = \"a\", days = 1}, "
                "{id = 1, price = 20, name = \"b\", days = 1}")},
         "goods 2 (id 1, \"b\"): the id of an earlier goods"},
        {"", {"listen.gmae=127.0.0.1:1"}, "listen.gmae: unknown"},
        {"[lisen]\ngame = \"x:1\"\n", {}, "lisen.game: unknown"},
        {"top = 1\n", {}, "top: unknown"},
        {"", {"listen.game=127.0.0.1:65536"}, "listen.game"},
        {"", {"listen.game=localhost"}, "listen.game"},
        {"", {"wallet.approval=sometimes"}, "wallet.approval"},
        {"", {"session.keepalive_seconds=0"}, "session.keepalive_seconds"},
        {"", {"session.keepalive_seconds=\"10\""}, "session.keepalive_seconds"},
        {"", {"session.io_threads=-1"}, "session.io_threads"},
        {"", {"scrambler.length_factor=256"}, "scrambler.length_factor"},
        {"", {"accounts.starting_points=-1"}, "accounts.starting_points"},
        {"", {"access.blocked=[\"not-an-address\"]"}, "access.blocked"},
        {"", {"tls.cert=/a.pem"}, "tls.cert and tls.key"},
        {"", {"nodot=1"}, "section.key=value"},
        {"", {"feeds.channel_name=a<b"}, "feeds.channel_name"},
        {"[[feeds.notice]]\nstart = \"20240101\"\n", {}, "feeds.notice"},
        {"[[feeds.notice]]\nmessage = \"x</NOTICE>\"\n", {}, "feeds.notice"},
        {"[[feeds.notice]]\nmessage = \"two\\nlines\"\n", {}, "feeds.notice"},
        {"[[feeds.notice]]\ncolour = 1\n", {}, "feeds.notice"},
        {"[listen\n", {}, "line 1"},
        {"", {"events.period_start=\"2026-02-30\""}, "events.period_start"},
        {"", {"events.period_days=0"}, "events.period_days"},
        {"", {"events.day_offset_minutes=900"}, "events.day_offset_minutes"},
        {"", {"operator.token=\"two words\""}, "operator.token"},
        {"", {"wallet.request_expiry_seconds=0"}, "wallet.request_expiry_seconds"},
    };
    test::TempDir dir;
    for (const auto& c : cases) {
        // One path serves all the cases, so the previous text must be cut off. Cases that only use
        // overrides leave an empty file, which has to load without complaint for the override's
        // error to show.
        std::ofstream(dir.file("bad.toml"), std::ios::trunc) << c.text;
        auto r = load_settings(dir.file("bad.toml"), c.sets);
        // Stops at the first bad setting that is accepted, because std::get below would throw on a
        // variant holding settings. The file text and the number of overrides tell which case it
        // was.
        ASSERT_TRUE(std::holds_alternative<std::string>(r)) << c.text << " " << c.sets.size();
        const auto& err = std::get<std::string>(r);
        EXPECT_NE(err.find(c.expect), std::string::npos) << err;
        // The message has to stay on one line even when the offending value contains a line break,
        // as one of the notices does.
        EXPECT_EQ(err.find('\n'), std::string::npos) << err;
    }
}

// A path that was given must exist, and the error repeats it. Passing std::nullopt instead means
// no file at all, which loads fine.
TEST(ServerSettings, MissingFileIsAnError) {
    auto r = load_settings("/nonexistent/server.toml", {});
    ASSERT_TRUE(std::holds_alternative<std::string>(r));
    EXPECT_NE(std::get<std::string>(r).find("/nonexistent/server.toml"), std::string::npos);
}

}  // namespace
}  // namespace bac::server
