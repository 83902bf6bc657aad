/*
 * Runs the wire tool in-process, with string streams for input, output and errors, and compares
 * exact text and exit status. The tool's commands wrap bodies into frames, decode streams of
 * frames into one JSON line per part, and encode JSON into a body. In the hex here a frame is a
 * little-endian length and ff ff, followed by parts that each have a length and f3 ff; a length
 * counts the bytes after its own four-byte header.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "tools/wire/WireTool.h"

namespace bac {
namespace {

struct Run {
    int status;
    std::string out, err;
};

// The arguments leave out the program name, and input stands for standard input, which the tool
// reads where an argument is "-".
Run wire(std::vector<std::string> args, const std::string& input = "") {
    std::istringstream in(input);
    std::ostringstream out, err;
    int status = wire::run(args, in, out, err);
    return {status, out.str(), err.str()};
}

// The two reference frames of the scrambled send path.
const std::string kFrame1 = "0d00ffff0900f3ff7fc9c60975bae5b55a";
// Made from a 22-byte body with kKeys2 and sequence 5. The keyed form is six bytes longer than its
// body, so the part length is 28 (1c) and the frame length 32 (20).
const std::string kFrame2 =
    "2000ffff1c00f3ff77d359351f20c2e3c492d198385fa6df133d3fddddae274f61ab5adf";
const std::string kKeys2 = "1234567890123,-987654321";

TEST(WireTool, FramesAsTheClientSends) {
    // Keys of 0,0 are not the same as no keys: the body 010203 does not appear readably in the
    // frame.
    EXPECT_EQ(wire({"frame", "--keys", "0,0", "010203"}).out, kFrame1 + "\n");
    EXPECT_EQ(wire({"frame", "--keys", kKeys2, "--seq", "5",
                    "cd030000000000000000000000000000000000000000"})
                  .out,
              kFrame2 + "\n");
    // Without keys the body goes in as it is: part length 3, frame length 3 + 4 = 7.
    EXPECT_EQ(wire({"frame", "cdb203"}).out, "0700ffff0300f3ffcdb203\n");
    EXPECT_EQ(wire({"frame", "--keys", "-"}, "0,0\n").status, 2);  // no body given
}

TEST(WireTool, DecodesServerStreamsOfManyFramesAndParts) {
    // One frame of two parts (bet start, unknown code 4), then a frame with a ticker text.
    const std::string stream =
        "0f00ffff"
        "0500f3ff"
        "d00402983a"
        "0200f3ff"
        "04aa"
        "cf00ffff"
        "cb00f3ff"
        "bf0000"
        "c7d1b1db" +
        std::string(392, '0');
    // The first frame length is 0f, 15 = (4 + 5) + (4 + 2), covering both parts. In the second, cb
    // is 203: the code, two bytes of type and a 200-byte text field, of which the two syllables
    // use four.
    auto r = wire({"decode", "--from", "server", stream});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(
        r.out,
        R"({"code":208,"game_code":4,"record":"PTGAME_PLAY_BET_START","fields":{"byCode":208,"byGameCode":4,"byTableNo":2,"sRemainTime":15000}})"
        "\n"
        R"({"code":4,"record":null,"hex":"04aa"})"
        "\n"
        R"({"code":191,"record":"PTS_MARQUEE_NOTIFY_T","fields":{"byCode":191,"type":0,"szMessage":"한글"}})"
        "\n");
}

TEST(WireTool, DecodesClientFramesWithAndWithoutKeys) {
    // The same frame twice gives the same line twice; a repeated sequence number is no error to
    // the decoder.
    auto r = wire({"decode", "--from", "client", "--keys", kKeys2, kFrame2 + kFrame2});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string line =
        R"({"seq":5,"crc_ok":true,"code":205,"request_code":3,"record":"PTQID_REQ","fields":{"byCode":205,"bySubCode":3,"szIP":""}})"
        "\n";
    EXPECT_EQ(r.out, line + line);

    auto wrong = wire({"decode", "--from", "client", "--keys", "1,2", kFrame2});
    // Wrong keys do not count as bad input: the frame is still printed with status 0, and only
    // crc_ok tells that it did not match.
    EXPECT_EQ(wrong.status, 0);
    EXPECT_NE(wrong.out.find(R"("crc_ok":false)"), std::string::npos);

    // A frame decoded without keys has no seq or crc_ok in its line.
    auto plain = wire({"decode", "--from", "client", "0700ffff0300f3ffcdb203"});
    EXPECT_EQ(
        plain.out,
        R"({"code":205,"request_code":178,"record":"PTTABLE_IN","fields":{"byCode":205,"bySubCode":178,"byTableNo":3}})"
        "\n");

    // Keys from standard input.
    EXPECT_EQ(wire({"decode", "--from", "client", "--keys", "-", kFrame2}, kKeys2 + "\n").out,
              line);
}

TEST(WireTool, MasksSessionKeysUnlessAsked) {
    const std::string key_msg =
        "1500ffff1100f3ff01"
        "0100000000000000"
        "ffffffffffffffff";
    // The part length 11 is 17: one code byte and two eight-byte keys, here 1 and, as all ff, -1.
    EXPECT_NE(wire({"decode", "--from", "server", key_msg}).out.find(R"("nPublicKey":"***")"),
              std::string::npos);
    EXPECT_NE(wire({"decode", "--from", "server", "--show-secrets", key_msg})
                  .out.find(R"("nPublicKey":1,"nPrivateKey":-1)"),
              std::string::npos);
}

TEST(WireTool, EncodesRecordsFromJson) {
    // encode prints the bare body, without the frame and part headers that the frame command adds.
    EXPECT_EQ(
        wire({"encode", "PTGAME_PLAY_BET_START", R"({"byTableNo":2,"sRemainTime":15000})"}).out,
        "d00402983a\n");
    EXPECT_EQ(wire({"encode", "PTTABLE_OUT", "-"}, R"({"byTableNo":9})").out, "cdb309\n");
}

struct BadCase {
    std::vector<std::string> args;
    std::string input;
};

TEST(WireTool, BadInputIsOneLineAndStatusTwo) {
    // Options must also fit together: keys are refused for server streams, and a sequence number
    // without keys. Sequence 65536 is one more than 16 bits hold. The last case is valid hex with
    // an even digit count, so its 4084 bytes are refused for their size.
    const BadCase cases[] = {
        {{}, ""},
        {{"decode", "0100"}, ""},  // --from missing
        {{"decode", "--from", "moon", "00"}, ""},
        {{"decode", "--from", "server", "xyz"}, ""},
        {{"decode", "--from", "server", "123"}, ""},                 // odd digit count
        {{"decode", "--from", "server", "0600ffff0100f3ff01"}, ""},  // frame cut short
        {{"decode", "--from", "server", "0500fff10100f3ff01"}, ""},  // wrong main marker
        {{"decode", "--from", "server", "0500ffff0100f3f101"}, ""},  // wrong part marker
        {{"decode", "--from", "server", "0500ffff0900f3ff01"}, ""},  // part overruns frame
        // A good frame, then a bad one: nothing is printed for either.
        {{"decode", "--from", "server",
          "0500ffff0100f3ff01"
          "0500ffff0100f3f101"},
         ""},
        {{"decode", "--from", "server", "--keys", "1,2", "00"}, ""},
        {{"decode", "--from", "client", "--keys", "1", "00"}, ""},
        {{"decode", "--from", "client", "--keys", "1,x", "00"}, ""},
        {{"decode", "--from", "client", "--keys", "-", "-"}, "1,2\n"},  // stdin read twice
        {{"encode", "PTNOPE", "{}"}, ""},
        {{"encode", "PTTABLE_IN", "{bad"}, ""},
        {{"encode", "PTTABLE_IN", R"({"byTableNo":999})"}, ""},
        {{"frame", "--seq", "1", "00"}, ""},
        {{"frame", "--keys", "0,0", "--seq", "65536", "00"}, ""},
        {{"frame", std::string(2 * 4084, 'a')}, ""},
    };
    for (const auto& c : cases) {
        std::string joined;
        // Arguments are clipped to 40 characters so that the 8168-digit body does not flood the
        // failure message.
        for (const auto& a : c.args)
            joined += a.substr(0, 40) + " ";
        SCOPED_TRACE(joined);
        auto r = wire(c.args, c.input);
        EXPECT_EQ(r.status, 2);
        // Output has to wait until the whole input has proved good, or the first frame of the
        // good-then-bad stream would already be printed.
        EXPECT_EQ(r.out, "");
        ASSERT_FALSE(r.err.empty());
        // The first newline must also be the last character, which means exactly one line. For an
        // empty text both sides would be npos and the check would pass, hence the ASSERT before
        // it.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1);
    }
}

TEST(WireTool, HelpListsTheCommands) {
    auto r = wire({"--help"});
    EXPECT_EQ(r.status, 0);
    for (const char* word : {"decode", "encode", "frame"})
        EXPECT_NE(r.out.find(word), std::string::npos) << word;
    // Help after a command describes that command's options, also on standard output.
    EXPECT_NE(wire({"decode", "--help"}).out.find("--keys"), std::string::npos);
}

}  // namespace
}  // namespace bac
