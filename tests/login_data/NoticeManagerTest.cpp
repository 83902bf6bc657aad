/*
 * Checks how notice, pop-up and version documents are read, kept and selected by time. LineReader
 * splits a document into lines and find_element takes a value from one line; NoticeManager builds
 * records from them and keeps them in maps. Parsing does not select: a separate step compares flag
 * and dates with the local time and fills the valid lists, and the download calls run both steps
 * in order. Helper functions build the documents, and the time comes from a function or a clock
 * that the test controls.
 */
#include "login/NoticeManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "login/LineReader.h"
#include "platform/Clock.h"
#include "platform/HttpClient.h"
#include "support/LogCapture.h"

namespace bac::login {
namespace {

using std::chrono::hours;
using std::chrono::minutes;
using std::chrono::seconds;
using LocalTime = CNoticeInfo::LocalTime;

// Builds a local time without any time zone, in whole seconds, which is how the manager compares
// dates.
LocalTime at(int y, unsigned mo, unsigned d, int h, int mi, int s = 0) {
    return LocalTime{std::chrono::local_days{std::chrono::year{y} / mo / d}} + hours{h} +
           minutes{mi} + seconds{s};
}

// Lies in the middle of kOpenDay, so a notice built with that window is valid at this time.
const LocalTime kNoon = at(2024, 5, 1, 12, 0);

// Both tags stand on lines of their own, because the reader takes no elements from a record's
// start line or its end line.
std::string record(const std::string& body) {
    return "<NOTICE>\n" + body + "</NOTICE>\n";
}

std::string document(const std::string& records) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<user_info>\n" + records + "</user_info>\n";
}

// Covers 1 May 2024 from 00:00 to 23:59, in the yyyyMMddHHmm form that the documents use.
const std::string kOpenDay =
    "<DATESTART>202405010000</DATESTART>\n<DATEEND>202405012359</DATEEND>\n";

// A record that is switched on and open for the whole of 1 May 2024. Without an ip the element is
// left out altogether, so the record does not supply an address.
std::string notice(const std::string& type, const std::string& msg, const std::string& ip = "") {
    return record("<FLAG>true</FLAG>\n<TYPE>" + type + "</TYPE>\n" + kOpenDay + "<MESSAGE>" + msg +
                  "</MESSAGE>\n" + (ip.empty() ? "" : "<IP>" + ip + "</IP>\n"));
}

std::vector<std::string> messages(const std::vector<CNoticeInfo>& list) {
    std::vector<std::string> out;
    for (const auto& info : list) {
        out.push_back(info.m_strMsg);
    }
    return out;
}

// The clock is fixed at now, which the lambda holds by value, so the manager can be returned from
// here.
NoticeManager manager_at(LocalTime now) {
    return NoticeManager([now] { return now; });
}

// LF, CR and CR LF each end a line, and CR LF counts once. A break at the very end opens no
// further empty line, so "a\n" is one line. In "a\n\rb" the order is reversed, which makes two
// breaks with an empty line between them.
TEST(LineReader, BreaksAsATextReaderDoes) {
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\n", {"a"}},
        {"a\nb", {"a", "b"}},
        {"a\r\nb\rc\n\nd", {"a", "b", "c", "", "d"}},
        {"\r\n\r\n", {"", ""}},
        {"a\n\rb", {"a", "", "b"}},
    };
    for (const auto& [text, want] : cases) {
        SCOPED_TRACE(text);
        LineReader reader(text);
        std::vector<std::string> got;
        while (const auto line = reader.read_line()) {
            got.emplace_back(*line);
        }
        EXPECT_EQ(got, want);
        // The number counts lines handed out, empty ones included; the final read that finds
        // nothing does not raise it.
        EXPECT_EQ(reader.line_number(), want.size());
    }
}

// The first start tag with an end tag after it gives the value, with blanks and entities left as
// they are. An end tag ahead of the start tag is passed over, and tag names are case-sensitive. A
// start tag without an end tag is reported apart from a missing element, so that the caller can
// reject the document.
TEST(LineReader, ElementIsReadFromOneLine) {
    using State = LineElement::State;
    const struct {
        const char* line;
        State state;
        const char* value;
    } cases[] = {
        {"<IP>10.0.0.1</IP>", State::Found, "10.0.0.1"},
        {"  <IP> a &amp; b </IP> <IP>second</IP>", State::Found, " a &amp; b "},
        {"<IP></IP>", State::Found, ""},
        {"</IP><IP>x</IP>", State::Found, "x"},
        {"<IP>open", State::Unterminated, ""},
        {"<ip>x</ip>", State::Absent, ""},
        {"<TYPE>1</TYPE>", State::Absent, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const LineElement e = find_element(c.line, "IP");
        EXPECT_EQ(e.state, c.state);
        EXPECT_EQ(e.value, c.value);
    }
}

// One record body together with the time at which it is judged.
struct ValidityCase {
    const char* what;
    std::string body;
    LocalTime now;
    bool valid;
};

// Dates are exact to the minute while the time is compared to the second, and both ends are
// included. An end of 23:59 therefore means 23:59:00: that second is valid, 23:59:30 is not. A
// missing start counts as already begun, a missing end as already over. The flag may be in any
// letter case, and a record without one is off.
TEST(NoticeManager, ValidityWindowAndFlag) {
    const std::string on = "<FLAG>true</FLAG>\n";
    const ValidityCase cases[] = {
        {"first minute", on + kOpenDay, at(2024, 5, 1, 0, 0), true},
        {"last minute", on + kOpenDay, at(2024, 5, 1, 23, 59), true},
        {"inside the last minute", on + kOpenDay, at(2024, 5, 1, 23, 59, 30), false},
        {"day after", on + kOpenDay, at(2024, 5, 2, 0, 0), false},
        {"just before", on + kOpenDay, at(2024, 4, 30, 23, 59, 59), false},
        {"True", "<FLAG>True</FLAG>\n" + kOpenDay, kNoon, true},
        {"TRUE", "<FLAG>TRUE</FLAG>\n" + kOpenDay, kNoon, true},
        {"tRuE", "<FLAG>tRuE</FLAG>\n" + kOpenDay, kNoon, true},
        {"false", "<FLAG>false</FLAG>\n" + kOpenDay, kNoon, false},
        {"no flag", kOpenDay, kNoon, false},
        {"no DATEEND", on + "<DATESTART>202405010000</DATESTART>\n", kNoon, false},
        {"no DATESTART", on + "<DATEEND>202405012359</DATEEND>\n", kNoon, true},
        {"later DATEEND wins", on + kOpenDay + "<DATEEND>202405011100</DATEEND>\n", kNoon, false},
        {"one line",
         "<FLAG>true</FLAG><DATESTART>202405010000</DATESTART><DATEEND>202405012359</DATEEND>\n",
         kNoon, true},
        {"end in the same minute",
         on + "<DATESTART>202405011200</DATESTART><DATEEND>202405011200</DATEEND>\n",
         at(2024, 5, 1, 12, 0), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        NoticeManager manager = manager_at(c.now);
        ASSERT_TRUE(manager.ParseNoticeData(document(record(c.body))));
        // Parsing just fills mapNotice; the selection for a given time is a step of its own.
        manager.ValidNiticeList(c.now);
        // An invalid record stays in the map and is merely left out of the selection, so a later
        // time can judge it again.
        ASSERT_EQ(manager.mapNotice.size(), 1u);
        EXPECT_EQ(manager.IsNotice(), c.valid);
    }
}

TEST(NoticeManager, NoticeDocumentRecords) {
    NoticeManager manager = manager_at(kNoon);
    // The start line carries elements that must not be read; the first record is switched off
    // yet still gives the address.
    const std::string doc = document(
        "<NOTICE><MESSAGE>on the start line</MESSAGE><IP>9.9.9.9</IP>\n"
        "<FLAG>false</FLAG>\n<VERSION>7</VERSION>\n<INDEX>3</INDEX>\n<IP>1.2.3.4</IP>\n"
        "<LINK>http://l</LINK><IMAGE>http://i/a.png</IMAGE>\n</NOTICE>\n" +
        notice("0", "first/second") + "stray <MESSAGE>outside</MESSAGE>\n" + notice("2", "stop") +
        notice("0", "last") + notice("12", "listed"));
    // The document gives five records: the switched-off one and the four made by notice(). The
    // stray line between records belongs to none of them.
    ASSERT_TRUE(manager.ParseNoticeData(doc));
    manager.ValidNiticeList(kNoon);

    ASSERT_EQ(manager.mapNotice.size(), 5u);
    const CNoticeInfo& first = manager.mapNotice.at(0);
    // The one MESSAGE of this record stood on its start line, so the text stays empty.
    EXPECT_EQ(first.m_strMsg, "");
    EXPECT_EQ(first.m_strVersion, "7");
    EXPECT_EQ(first.m_iIndex, 3);
    EXPECT_EQ(first.m_strLink, "http://l");
    EXPECT_EQ(first.m_strImage, "http://i/a.png");
    EXPECT_EQ(manager.GetNoticeIP(), "1.2.3.4");

    EXPECT_TRUE(manager.IsNotice());
    // The selection keeps document order, and the slash is still in the text: turning it into a
    // line break is left to the page that shows it.
    EXPECT_EQ(messages(manager.ValidNotice),
              (std::vector<std::string>{"first/second", "stop", "last", "listed"}));
    // Index 1 is stop with type 2, index 2 is last with type 0 and index 3 is listed with type 12.
    EXPECT_EQ(manager.ValidNotice[1].m_eType, CNoticeInfo::TYPE_NOTICE_TXT_EXIT);
    EXPECT_EQ(manager.ValidNotice[2].m_eType, CNoticeInfo::TYPE_NOTICE_TXT);
    EXPECT_EQ(manager.ValidNotice[3].m_eType, CNoticeInfo::TYPE_POPUP_LIST);
}

// The reader goes by lines that contain a tag and does not match pairs as an XML parser would. Any
// of the closing lines tried here ends an open record, and a line that merely contains the start
// of the tag, such as NOTICE_LIST, opens one.
TEST(NoticeManager, RecordBoundaries) {
    const struct {
        const char* what;
        std::string doc;
        std::vector<std::string> records;
    } cases[] = {
        {"user_info end closes an open record",
         "<user_info>\r\n<NOTICE>\r\n<MESSAGE>a</MESSAGE>\r\n</user_info>\r\n",
         {"a"}},
        {"POPUP end closes a notice; its line is not read",
         "<NOTICE>\n<MESSAGE>a</MESSAGE>\n<MESSAGE>b</MESSAGE></POPUP>\n",
         {"a"}},
        {"a line naming NOTICE starts a record", "<NOTICE_LIST>\n</NOTICE>\n", {""}},
        {"CR breaks", "<NOTICE>\r<MESSAGE>a</MESSAGE>\r</NOTICE>\r<NOTICE>\r</NOTICE>", {"a", ""}},
        {"empty document", "", {}},
        {"no records", "<user_info>\n</user_info>\n", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        NoticeManager manager = manager_at(kNoon);
        ASSERT_TRUE(manager.ParseNoticeData(c.doc));
        std::vector<std::string> got;
        // The map is ordered by key and keys follow the document, so this gives the records in
        // reading order.
        for (const auto& [key, info] : manager.mapNotice) {
            got.push_back(info.m_strMsg);
        }
        EXPECT_EQ(got, c.records);
    }
    NoticeManager empty = manager_at(kNoon);
    // An empty document counts as a good one with no records, not as a failure.
    ASSERT_TRUE(empty.ParseNoticeData(""));
    empty.ValidNiticeList(kNoon);
    EXPECT_FALSE(empty.IsNotice());
    EXPECT_EQ(empty.GetNoticeIP(), "");
}

// One bad value rejects the whole document. The bad record stands between two good ones, so a
// parser that stored records as it went would leave traces. The values fail for different reasons:
// 4294967296 is 2 to the power 32 and does not fit 32 bits, 20240501235 has 11 digits instead of
// 12, and 30 February does not exist.
TEST(NoticeManager, MalformedDocumentChangesNothing) {
    bac::test::LogCapture log{spdlog::level::info};

    const std::pair<const char*, std::string> cases[] = {
        {"flag word", "<FLAG>yes</FLAG>\n"},
        {"type", "<TYPE>two</TYPE>\n"},
        {"type out of range", "<TYPE>4294967296</TYPE>\n"},
        {"index", "<INDEX>1.5</INDEX>\n"},
        {"short date", "<DATEEND>20240501235</DATEEND>\n"},
        {"no such day", "<DATEEND>202402302359</DATEEND>\n"},
        {"hour 24", "<DATEEND>202405012400</DATEEND>\n"},
        {"year 0", "<DATEEND>000005012300</DATEEND>\n"},
        {"sign in a date", "<DATEEND>2024-5012300</DATEEND>\n"},
        {"end tag on the next line", "<MESSAGE>two\nlines</MESSAGE>\n"},
    };
    for (const auto& [what, body] : cases) {
        SCOPED_TRACE(what);
        NoticeManager manager = manager_at(kNoon);
        // Gives the manager something to lose: one record, its selection and its address.
        ASSERT_TRUE(manager.ParseNoticeData(document(notice("0", "kept", "5.6.7.8"))));
        manager.ValidNiticeList(kNoon);

        EXPECT_FALSE(manager.ParseNoticeData(
            document(notice("0", "new", "1.1.1.1") + record(body) + notice("0", "after"))));
        EXPECT_EQ(manager.mapNotice.size(), 1u);
        EXPECT_EQ(messages(manager.ValidNotice), std::vector<std::string>{"kept"});
        EXPECT_EQ(manager.GetNoticeIP(), "5.6.7.8");
    }
    // The document may stop inside a record only by being cut short.
    NoticeManager manager = manager_at(kNoon);
    EXPECT_FALSE(manager.ParseNoticeData("<NOTICE>\n<MESSAGE>cut</MESSAGE>\n"));
    EXPECT_TRUE(manager.mapNotice.empty());

    const auto lines = log.lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("notice document ignored: line 2: the text ends inside a record"),
              std::string::npos);
}

// A pop-up document may hold both kinds of record. Its NOTICE records are added to the notice map,
// while its POPUP records replace the pop-ups of the document before.
TEST(NoticeManager, PopupDocumentAddsNoticesAndReplacesPopups) {
    NoticeManager manager = manager_at(kNoon);
    ASSERT_TRUE(manager.ParseNoticeData(notice("0", "n0")));
    const std::string popups = record("<FLAG>true</FLAG><TYPE>11</TYPE>\n" + kOpenDay) +
                               "<POPUP>\n<FLAG>true</FLAG><TYPE>11</TYPE>\n" + kOpenDay +
                               "<MESSAGE>banner</MESSAGE>\n</POPUP>\n";
    ASSERT_TRUE(manager.ParsePopupData(popups));
    // The second document repeats the first and adds a type-10 pop-up. Notices grow by one for
    // each document, from 1 to 3, while the pop-ups end at 2, not 3, because the earlier banner is
    // replaced.
    ASSERT_TRUE(manager.ParsePopupData(popups + "<POPUP>\n<FLAG>TRUE</FLAG><TYPE>10</TYPE>\n" +
                                       kOpenDay + "<MESSAGE>full</MESSAGE>\n</POPUP>\n"));
    manager.ValidPopupList(kNoon);

    EXPECT_EQ(manager.mapNotice.size(), 3u);
    // Added notices get keys behind the existing ones, so key 0 still holds the first notice.
    EXPECT_EQ(manager.mapNotice.at(0).m_strMsg, "n0");
    EXPECT_EQ(messages(manager.ValidPopup), (std::vector<std::string>{"banner", "full"}));
    EXPECT_TRUE(manager.IsPopup());
    EXPECT_TRUE(manager.IsFullPopup());
    EXPECT_TRUE(manager.IsLobbyBanner());

    // A type-10 record in the notice map is no full-size pop-up; a broken pop-up document keeps
    // the last pop-ups and notices.
    EXPECT_FALSE(manager.ParsePopupData("<POPUP>\n<TYPE>x</TYPE>\n</POPUP>\n"));
    EXPECT_EQ(manager.mapPopup.size(), 2u);
    EXPECT_EQ(manager.mapNotice.size(), 3u);
    // By 2030 the windows have closed. The maps keep their records, but all three questions answer
    // no, since they look at the selection.
    manager.ValidPopupList(at(2030, 1, 1, 0, 0));
    EXPECT_FALSE(manager.IsPopup());
    EXPECT_FALSE(manager.IsFullPopup());
    EXPECT_FALSE(manager.IsLobbyBanner());
}

// The meaning of a tag depends on its line. On the version line the values are numbers, and blanks
// around them are allowed, so " 6 " is read as 6. On the channel line GOOGLE is the server address
// and SK the port. A GOOGLE on a line of its own is ignored.
TEST(NoticeManager, VersionDocument) {
    NoticeManager manager = manager_at(kNoon);
    EXPECT_EQ(manager.GetVerSionData(), 0);
    EXPECT_EQ(manager.GetChannelServerIP(), "");
    // A missing port is nullopt and not 0, whereas a missing version reads as 0.
    EXPECT_EQ(manager.GetChannelServerPort(), std::nullopt);

    ASSERT_TRUE(manager.ParseVersionData(
        "<VERSIONS>\n"
        "<VERSION><GOOGLE>27</GOOGLE><SK>3</SK><KT>4</KT><LG>5</LG><IOS> 6 </IOS></VERSION>\n"
        "<GOOGLE>99</GOOGLE> is not read here\n"
        "<CHANNEL><NAVER>nv</NAVER><GOOGLE>10.1.2.3</GOOGLE><SK>7200</SK></CHANNEL>\n"
        "</VERSIONS>\n"));
    EXPECT_EQ(manager.GetVerSionData(), 27);
    EXPECT_EQ(manager.mapVersion,
              (std::map<std::string, int32_t>{
                  {"GOOGLE", 27}, {"SK", 3}, {"KT", 4}, {"LG", 5}, {"IOS", 6}}));
    EXPECT_EQ(manager.GetChannelServerIP(), "10.1.2.3");
    EXPECT_EQ(manager.GetChannelServerPort(), 7200);

    // The version map is rebuilt, the channel values stay until a channel line replaces them.
    ASSERT_TRUE(manager.ParseVersionData("<VERSION><KT>8</KT></VERSION>\n"));
    // The new document names KT alone, so the 27 from the one before is gone.
    EXPECT_EQ(manager.GetVerSionData(), 0);
    EXPECT_EQ(manager.mapVersion.at("KT"), 8);
    EXPECT_EQ(manager.GetChannelServerIP(), "10.1.2.3");
    // Channel values are kept as text: a port that is not a number does not reject the document,
    // and just reading it as a port gives nothing.
    ASSERT_TRUE(manager.ParseVersionData("<CHANNEL><SK>port</SK></CHANNEL>\n"));
    EXPECT_EQ(manager.GetChannelServerPort(), std::nullopt);

    // A version that is not a number and a tag left open on either line each reject the document.
    // The version map is empty afterwards, while the channel text from the last good document
    // survives.
    for (const char* bad : {"<VERSION><GOOGLE>NULL</GOOGLE></VERSION>", "<VERSION><SK>1</VERSION>",
                            "<CHANNEL><GOOGLE>h</CHANNEL>"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(manager.ParseVersionData(bad));
        EXPECT_EQ(manager.mapVersion.size(), 0u);
        EXPECT_EQ(manager.mapInfo.at("SK"), "port");
    }
}

// Holds a request back until the test answers it by calling pending, so the state between request
// and answer can be checked. It has room for one callback: a second get replaces the first.
class FakeHttp : public platform::HttpClient {
  public:
    void get(const std::string& url, Callback done) override {
        urls.push_back(url);
        pending = std::move(done);
    }
    void post_form(const std::string&, const Form&, Callback) override {}
    void poll() override {}

    std::vector<std::string> urls;
    Callback pending;
};

TEST(NoticeManager, DownloadsRunTheSelectionOnTheInjectedClock) {
    LocalTime now = kNoon;
    // The clock reads now by reference, so assigning to now later moves the manager's time.
    NoticeManager manager([&now] { return now; });
    manager.Init("mobile_bacara", "https://feed:7100/notice", "");
    // The pop-up file name is made from the name given to Init and a fixed ending.
    EXPECT_EQ(manager.m_strFileName, "mobile_bacara_banner_pop.xml");

    FakeHttp http;
    int done = 0;
    manager.LoadNoticeXmlData(http, [&done] { ++done; });
    ASSERT_EQ(http.urls, std::vector<std::string>{"https://feed:7100/notice"});
    // The answer is delivered here, within the test: the manager parses it, selects for the
    // current time and then calls done.
    http.pending({true, 200, document(notice("0", "hello", "4.4.4.4")), ""});
    EXPECT_EQ(done, 1);
    EXPECT_EQ(messages(manager.ValidNotice), std::vector<std::string>{"hello"});

    // A failed download keeps what the last one brought.
    now = at(2024, 5, 3, 0, 0);
    manager.LoadNoticeXmlData(http, [&done] { ++done; });
    http.pending({false, 404, "", "HTTP 404"});
    EXPECT_EQ(done, 2);
    EXPECT_TRUE(manager.IsNotice());
    EXPECT_EQ(manager.GetNoticeIP(), "4.4.4.4");

    // The version download reselects notices on the clock too.
    manager.LoadVersionXmlData(http, "https://feed:7100/version", [&done] { ++done; });
    EXPECT_EQ(http.urls.back(), "https://feed:7100/version");
    http.pending({true, 200, "<VERSION><GOOGLE>28</GOOGLE></VERSION>", ""});
    EXPECT_EQ(done, 3);
    EXPECT_EQ(manager.GetVerSionData(), 28);
    // The successful version download selected again for 3 May, and hello ended on 1 May.
    EXPECT_FALSE(manager.IsNotice());

    // The callback may be null; the answer is parsed all the same.
    manager.LoadPopupXmlData(http, nullptr);
    EXPECT_EQ(http.urls.back(), "");
    http.pending({true, 200, "<POPUP>\n<FLAG>true</FLAG>\n</POPUP>\n", ""});
    EXPECT_EQ(manager.mapPopup.size(), 1u);
}

// Local time as the platform hands it out: 100-ns ticks counted from 0001-01-01.
class FixedClock : public platform::Clock {
  public:
    // The other two times are fixed at 0: these tests depend on local_ticks alone.
    double monotonic_seconds() const override { return 0; }
    std::int64_t local_ticks() const override { return ticks; }
    std::int64_t utc_unix_seconds() const override { return 0; }

    // Takes the local wall time as if it were UTC, so the time zone of the machine has no
    // influence.
    void set(std::chrono::sys_seconds local) {
        // The count starts in 1970 and has to be moved to the year 1. The extra 1234 ticks, about
        // 0.12 milliseconds, make sure that the manager drops fractions of a second: otherwise
        // 23:59:00 would already lie after an end of 23:59.
        ticks = kUnixEpochTicks + local.time_since_epoch().count() * kTicksPerSecond + 1234;
    }
    std::int64_t ticks = 0;
};

TEST(NoticeManager, ReadsTheLocalTimeOfThePlatformClock) {
    using std::chrono::sys_days;
    FixedClock clock;
    // The manager is built before the clock is set, so it has to read the clock anew at each
    // download.
    NoticeManager manager(clock);
    manager.Init("mobile_bacara", "n", "");
    FakeHttp http;
    const struct {
        std::chrono::sys_seconds local;
        bool valid;
    } cases[] = {
        {sys_days{std::chrono::year{2024} / 5 / 1} + hours{23} + minutes{59}, true},
        {sys_days{std::chrono::year{2024} / 5 / 1} + hours{23} + minutes{59} + seconds{30}, false},
        {sys_days{std::chrono::year{2024} / 5 / 1}, true},
        {sys_days{std::chrono::year{2024} / 4 / 30} + hours{23} + minutes{59} + seconds{59}, false},
    };
    for (const auto& c : cases) {
        clock.set(c.local);
        // The request, its answer and the selection all happen within one pass, so IsNotice below
        // reflects the time just set.
        manager.LoadNoticeXmlData(http, nullptr);
        http.pending({true, 200, document(notice("0", "m")), ""});
        EXPECT_EQ(manager.IsNotice(), c.valid) << c.local.time_since_epoch().count();
    }
}

// The name is whatever follows the last slash: the whole text if there is none, and nothing if the
// address ends in one.
TEST(NoticeManager, GetFileName) {
    const std::pair<const char*, const char*> cases[] = {
        {"https://cdn/a/b/banner.png", "banner.png"},
        {"banner.png", "banner.png"},
        {"https://cdn/dir/", ""},
        {"", ""},
    };
    for (const auto& [url, name] : cases) {
        EXPECT_EQ(NoticeManager::GetFileName(url), name) << url;
    }
}

}  // namespace
}  // namespace bac::login
