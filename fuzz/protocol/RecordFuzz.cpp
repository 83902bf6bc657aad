// Decodes arbitrary bodies as every incoming (and outgoing) record: no decode may read past the
// body, a decoded record must write back to exactly the bytes it came from, its JSON must be
// valid UTF-8 and build the record again, and text fields must never yield invalid UTF-8.

#include <cstdint>
#include <cstdlib>
#include <span>

#include "protocol/RecordJson.h"
#include "protocol/RecordRegistry.h"
#include "transport/DataManager.h"
#include "transport/TextCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    using namespace bac;
    const Direction direction = (data[0] & 1) ? Direction::FromClient : Direction::FromServer;
    // The body is copied so that the sanitizer sees any read past its end.
    std::vector<uint8_t> body(data + 1, data + size);

    if (const RecordEntry* entry = find_record(direction, body)) {
        visit_record(entry->type_index, [&]<class T>() {
            auto obj = CMarshal::decode<T>(body);
            if (!obj) {
                if (body.size() >= wire_size_v<T>)
                    std::abort();
                return;
            }
            auto again = CMarshal::getByteFromObject(*obj);
            if (!std::equal(again.begin(), again.end(), body.begin()))
                std::abort();
            std::string error;
            T back{};
            auto json = nlohmann::json::parse(record_to_json(*obj, {.show_secrets = true}).dump());
            if (!record_from_json(back, json, error))
                std::abort();
        });
    }
    // Throws on invalid UTF-8, which libFuzzer reports.
    (void)describe_body(direction, body).dump();

    if (auto text = DataManager::ByteToString_Euckr(body);
        text && !transport::TextCodec::is_utf8(*text))
        std::abort();
    if (!transport::TextCodec::is_utf8(DataManager::ByteToString_Euckr_lossy(body)))
        std::abort();
    return 0;
}
