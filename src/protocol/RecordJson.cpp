/*
 * Shows a body as JSON and builds a body from JSON. describe_body finds the record type by
 * direction and code bytes, encode_record_json by name; both then use visit_record to run a
 * generic lambda with the concrete type.
 */
#include "protocol/RecordJson.h"

#include <fmt/format.h>

namespace bac {

ordered_json describe_body(Direction direction, std::span<const uint8_t> body,
                           const JsonOptions& opt) {
    ordered_json out = ordered_json::object();
    if (body.empty()) {
        out["code"] = nullptr;
        out["record"] = nullptr;
        out["hex"] = "";
        return out;
    }
    out["code"] = body[0];
    // The second code byte is reported even when no record is found, which helps to identify
    // unknown messages.
    if (body.size() >= 2) {
        if (body[0] == BetProtocol::PTS_GAME_BCR_PROTOCOL)
            out["game_code"] = body[1];
        else if (body[0] == BetProtocol::BCR && direction == Direction::FromClient)
            out["request_code"] = body[1];
    }
    const RecordEntry* entry = find_record(direction, body);
    if (!entry) {
        out["record"] = nullptr;
        out["hex"] = hex_encode(body);
        return out;
    }
    out["record"] = entry->name;
    visit_record(entry->type_index, [&]<class T>() {
        auto obj = CMarshal::decode<T>(body);
        if (!obj) {
            out["error"] =
                fmt::format("body of {} bytes, the record needs {}", body.size(), wire_size_v<T>);
            out["hex"] = hex_encode(body);
            return;
        }
        out["fields"] = record_to_json(*obj, opt);
        if (body.size() > wire_size_v<T>)
            out["extra_bytes"] = body.size() - wire_size_v<T>;
    });
    return out;
}

std::optional<std::vector<uint8_t>> encode_record_json(std::string_view record,
                                                       const nlohmann::json& fields,
                                                       std::string& error) {
    const int type = find_record_type(record);
    // Must come before the cast: -1 as a size_t matches no type index, so visit_record would do
    // nothing and the caller would get no reason.
    if (type < 0) {
        error = fmt::format("unknown record {}", record);
        return std::nullopt;
    }
    std::optional<std::vector<uint8_t>> out;
    // When record_from_json refuses a field, out stays empty and error already holds the reason.
    visit_record(static_cast<std::size_t>(type), [&]<class T>() {
        T obj{};
        if (record_from_json(obj, fields, error))
            out = CMarshal::getByteFromObject(obj);
    });
    return out;
}

}  // namespace bac
