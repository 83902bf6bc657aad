/*
 * Turns the game's wire bytes into JSON and back, one subcommand per run. Decoding cuts a hex
 * stream into parts with cut_frames, opens them with JvCrypt if session keys are given, and prints
 * one object per part. Encoding builds the body of a single record from JSON, and framing pushes a
 * body through a real WebGameSocket whose connection only records. Nothing is kept between runs:
 * results go to the output stream, while bad input is thrown as InputError and becomes one line on
 * the error stream in run().
 */
#include "tools/wire/WireTool.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "platform/headless/MemoryWebSocket.h"
#include "protocol/Hex.h"
#include "protocol/RecordJson.h"
#include "transport/FrameReader.h"
#include "transport/JvCrypt.h"
#include "transport/WebGameSocket.h"

namespace bac::wire {

namespace {

// Bad input: reported as one line and status 2.
struct InputError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The flag is shared by the arguments of one run: a second read would find the stream at its end
// and pass off empty text as input.
std::string read_arg(const std::string& value, std::istream& in, bool& stdin_used) {
    if (value != "-")
        return value;
    if (stdin_used)
        throw InputError("standard input can be read only once");
    stdin_used = true;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<uint8_t> parse_hex(const std::string& text) {
    auto bytes = hex_decode(text);
    if (!bytes)
        throw InputError("not hex: an odd number of digits or a character other than 0-9a-f");
    return *bytes;
}

// Trims the ends, since piped text usually closes with a newline, then demands that from_chars use
// up all the rest. So 12x, +5 and empty text are refused, as is 70000 for a uint16_t.
template <class Int>
Int parse_int(std::string_view text, const char* what) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\n'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\n' || text.back() == '\r'))
        text.remove_suffix(1);
    Int v{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc{} || end != text.data() + text.size() || text.empty())
        throw InputError(std::string("bad ") + what + ": " + std::string(text));
    return v;
}

struct Keys {
    int64_t pub = 0;
    int64_t priv = 0;
};

Keys parse_keys(const std::string& text) {
    // The first comma splits the pair: 5,-7 gives 5 and -7. A second comma lands in the private
    // key's text and is refused there.
    auto comma = text.find(',');
    if (comma == std::string::npos)
        throw InputError("keys must be PUB,PRIV");
    return {parse_int<int64_t>(std::string_view(text).substr(0, comma), "public key"),
            parse_int<int64_t>(std::string_view(text).substr(comma + 1), "private key")};
}

// Cuts the stream with the receiver's own frame reader, one byte at a time, so that every frame
// it throws away (a wrong marker, a part overrunning its frame) is seen and reported rather than
// silently skipped, as the client would.
std::vector<std::vector<uint8_t>> cut_frames(std::span<const uint8_t> stream) {
    std::vector<std::vector<uint8_t>> bodies;
    std::size_t cut_bytes = 0;
    transport::FrameReader reader([&](std::span<const uint8_t> part) {
        bodies.emplace_back(part.begin(), part.end());
        // Adds up what the delivered parts account for: each part's bytes and the KEY_SIZE bytes
        // in front of it.
        cut_bytes += part.size() + KEY_SIZE;
    });
    for (std::size_t i = 0; i < stream.size(); ++i) {
        // What the ring will hold once this byte is in, if the reader takes nothing out.
        const int held = reader.ring().GetValidCount() + 1;
        // Reset for each byte, so that it covers only the parts this byte completes.
        cut_bytes = 0;
        reader.feed(stream.subspan(i, 1));
        const int consumed = held - reader.ring().GetValidCount();
        // Zero means that the frame is still incomplete. A good frame takes out exactly its parts
        // and one more KEY_SIZE of its own: parts of 10 and 6 bytes make 16 + 3 * KEY_SIZE. Any
        // other amount means that the reader dropped something.
        if (consumed != 0 && static_cast<std::size_t>(consumed) != cut_bytes + KEY_SIZE)
            throw InputError("bad frame ending at byte " + std::to_string(i) +
                             ": wrong marker or a part overrunning its frame");
    }
    // The stream stops in the middle of a frame. Throwing here discards the parts already cut, so
    // decode prints nothing for such input.
    if (int left = reader.ring().GetValidCount(); left > 0)
        throw InputError("incomplete frame: " + std::to_string(left) + " bytes left over");
    return bodies;
}

void print(std::ostream& out, const ordered_json& j) {
    // An indent of -1 keeps each object on one line. Bytes that are not valid UTF-8 become the
    // replacement character, where the default handler would throw.
    out << j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}

int decode(const std::string& from, const std::optional<std::string>& keys_arg,
           const std::string& hex_arg, bool show_secrets, std::istream& in, std::ostream& out) {
    bool stdin_used = false;
    std::optional<Keys> keys;
    // Keys are read before the hex text, so if both are given as - the hex argument is the one
    // refused.
    if (keys_arg)
        keys = parse_keys(read_arg(*keys_arg, in, stdin_used));
    const auto stream = parse_hex(read_arg(hex_arg, in, stdin_used));
    const JsonOptions opt{show_secrets};
    if (from == "server") {
        if (keys)
            throw InputError("--keys belongs to --from client: server frames are plain");
        const auto bodies = cut_frames(stream);
        for (const auto& body : bodies)
            print(out, describe_body(Direction::FromServer, body, opt));
        return 0;
    }
    const auto parts = cut_frames(stream);
    // Without keys the client's parts are described as they stand, with no sequence number or
    // checksum result.
    if (!keys) {
        for (const auto& body : parts)
            print(out, describe_body(Direction::FromClient, body, opt));
        return 0;
    }
    JvCrypt crypt;
    crypt.Init(keys->pub, keys->priv);
    // One buffer serves all parts, so each result is printed before the next part is opened.
    std::vector<uint8_t> scratch(MAX_PACKET_WITHCRC + 1);
    for (const auto& part : parts) {
        auto opened = crypt.open(part, scratch);
        ordered_json j = ordered_json::object();
        // Such a part has no sequence or checksum to show. It gets an object of its own and the
        // loop goes on, so one bad part does not hide those after it.
        if (opened.status == JvCrypt::OpenStatus::TooShort ||
            opened.status == JvCrypt::OpenStatus::TooLong) {
            j["error"] = opened.status == JvCrypt::OpenStatus::TooShort
                             ? "part too short for sequence and checksum"
                             : "part too long";
            j["hex"] = hex_encode(part);
            print(out, j);
            continue;
        }
        j["seq"] = opened.sequence;
        j["crc_ok"] = opened.status == JvCrypt::OpenStatus::Ok;
        if (opened.status == JvCrypt::OpenStatus::Ok) {
            // The fields join the same object, and ordered_json keeps insertion order, so seq and
            // crc_ok stay in front.
            j.update(describe_body(Direction::FromClient, opened.body, opt));
        } else {
            // Wrong keys or damaged bytes: show what was sent.
            j["hex"] = hex_encode(part);
        }
        print(out, j);
    }
    return 0;
}

int encode(const std::string& record, const std::string& json_arg, std::istream& in,
           std::ostream& out) {
    bool stdin_used = false;
    const std::string text = read_arg(json_arg, in, stdin_used);
    nlohmann::json fields;
    try {
        fields = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        // Rethrown as InputError to say which input was at fault.
        throw InputError(std::string("bad JSON: ") + e.what());
    }
    std::string error;
    auto body = encode_record_json(record, fields, error);
    if (!body)
        throw InputError(error);
    out << hex_encode(*body) << '\n';
    return 0;
}

int frame(const std::optional<std::string>& keys_arg, const std::optional<std::string>& seq_arg,
          const std::string& hex_arg, std::istream& in, std::ostream& out) {
    bool stdin_used = false;
    std::optional<Keys> keys;
    if (keys_arg)
        keys = parse_keys(read_arg(*keys_arg, in, stdin_used));
    // Refused rather than ignored, so that nobody takes a plain frame for a numbered one.
    if (seq_arg && !keys)
        throw InputError("--seq needs --keys: plain frames carry no sequence");
    const uint16_t seq = seq_arg ? parse_int<uint16_t>(*seq_arg, "sequence number") : 0;
    const auto body = parse_hex(read_arg(hex_arg, in, stdin_used));
    // Tested ahead of Send(), so that the message can give the size and the limit.
    if (body.size() > static_cast<std::size_t>(MAX_SEND_BODY))
        throw InputError("body of " + std::to_string(body.size()) +
                         " bytes; the client sends at most " + std::to_string(MAX_SEND_BODY));

    // The client's own send path, on a socket that only records.
    WebGameSocket socket;
    auto memory = std::make_unique<platform::MemoryWebSocket>();
    // Taken before the move; the socket owns the object from then on, and this pointer only
    // observes it.
    platform::MemoryWebSocket* ws = memory.get();
    socket.set_socket(std::move(memory));
    // Set by hand, as no handshake will ever open this connection.
    ws->set_state(platform::WebSocketClient::State::Open);
    if (keys) {
        socket.start_scrambling(keys->pub, keys->priv);
        // The counter is stepped forward one at a time after scrambling starts: --seq 3 steps it
        // three times before the body is sent.
        for (uint16_t i = 0; i < seq; ++i)
            socket.crypt().IncSequence();
    }
    if (!socket.Send(body))
        throw InputError("the client would not send this body");
    auto sent = ws->take_sent();
    // One body must yield exactly one message; anything else is reported instead of printing a
    // part of it.
    if (sent.size() != 1)
        throw InputError("the client sent no frame");
    out << hex_encode(sent.front()) << '\n';
    return 0;
}

}  // namespace

int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
        std::ostream& err) {
    CLI::App app{
        "Dissects and builds the game's wire bytes: frames, scrambled client parts and "
        "message records.\nHEX, JSON and KEYS may be given as - to read standard input "
        "(one of them per run).",
        "baccarat-wire"};
    // Exactly one subcommand is demanded, so a run that is neither decode nor encode must be
    // frame; the dispatch at the end relies on it.
    app.require_subcommand(1);

    std::string from, hex_arg, record, json_arg;
    // Optional, so that an option left out can be told from one given as empty text.
    std::optional<std::string> keys, seq;
    bool show_secrets = false;

    auto* dec = app.add_subcommand(
        "decode", "Print one JSON object per message body of a captured byte stream");
    dec->add_option("--from", from, "Who sent the bytes: server (plain frames) or client")
        ->required()
        ->check(CLI::IsMember({"server", "client"}));
    dec->add_option("--keys", keys,
                    "Session keys PUB,PRIV (decimal) of the key message: descramble client "
                    "frames, check each CRC and show the sequence number");
    dec->add_flag("--show-secrets", show_secrets,
                  "Show the session keys of a key message instead of ***");
    dec->add_option("HEX", hex_arg, "The bytes, as hex (white space allowed)")->required();

    auto* enc = app.add_subcommand("encode", "Print the body bytes of a record built from JSON");
    enc->add_option("RECORD", record, "Record name, e.g. PTGAME_BET")->required();
    enc->add_option("JSON", json_arg,
                    "Object of field values; fields left out keep their defaults (the code "
                    "bytes are preset); text fields take a string or {\"hex\": ...}")
        ->required();

    auto* frm = app.add_subcommand("frame", "Print the frame the client would send for a body");
    frm->add_option("--keys", keys, "Session keys PUB,PRIV: build a scrambled frame");
    frm->add_option("--seq", seq, "Sequence number of the scrambled frame (default 0)");
    frm->add_option("HEX", hex_arg, "The body, as hex")->required();

    // CLI11 takes the arguments of its vector overload from the back, so they are passed in
    // reverse.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        // CLI11 reports a call for help as an exception derived from ParseError, so the two help
        // handlers have to stand before the general one, or help would end with status 2.
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        out << app.help();
        return 0;
    } catch (const CLI::CallForAllHelp&) {
        out << app.help("", CLI::AppFormatMode::All);
        return 0;
    } catch (const CLI::ParseError& e) {
        err << "baccarat-wire: " << e.what() << '\n';
        return 2;
    }

    try {
        if (dec->parsed())
            return decode(from, keys, hex_arg, show_secrets, in, out);
        if (enc->parsed())
            return encode(record, json_arg, in, out);
        return frame(keys, seq, hex_arg, in, out);
    } catch (const InputError& e) {
        err << "baccarat-wire: " << e.what() << '\n';
        return 2;
    } catch (const std::exception& e) {
        // Failures thrown by the libraries end like bad input, with one line and status 2.
        err << "baccarat-wire: " << e.what() << '\n';
        return 2;
    }
}

}  // namespace bac::wire
