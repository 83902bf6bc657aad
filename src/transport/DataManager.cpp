/*
 * Converts strings to zero-padded byte fields and back, in EUC-KR or UTF-8, and joins byte runs.
 * Field writers encode or validate the whole text before store() touches the field, which is why a
 * refused text leaves it unchanged. Field readers cut at the first zero byte before decoding, so
 * padding never reaches the codec. No state is kept between calls.
 */
#include "transport/DataManager.h"

#include <spdlog/spdlog.h>
#include <algorithm>

#include "transport/TextCodec.h"

namespace bac {

namespace {

// Without a zero byte the search ends at field.end() and the whole field is returned. The result
// is a view into the field, not a copy.
std::span<const uint8_t> before_zero(std::span<const uint8_t> field) {
    auto end = std::find(field.begin(), field.end(), uint8_t{0});
    return field.first(static_cast<std::size_t>(end - field.begin()));
}

// The size test comes before any write. Three bytes in a five-byte field are followed by two
// zeros; a text of exactly five gets no terminator.
TextStatus store(std::span<const uint8_t> bytes, std::span<uint8_t> field) {
    if (bytes.size() > field.size())
        return TextStatus::TooLong;
    std::copy(bytes.begin(), bytes.end(), field.begin());
    std::fill(field.begin() + static_cast<std::ptrdiff_t>(bytes.size()), field.end(), uint8_t{0});
    return TextStatus::Ok;
}

}  // namespace

std::string_view to_string(TextStatus status) {
    switch (status) {
        case TextStatus::Ok:
            return "ok";
        case TextStatus::TooLong:
            return "text longer than its field";
        case TextStatus::NotEncodable:
            return "text not encodable";
    }
    return "unknown";
}

std::vector<uint8_t> DataManager::getMergePacket(std::span<const uint8_t> byteHeader,
                                                 std::span<const uint8_t> byteBody) {
    std::vector<uint8_t> out;
    out.reserve(byteHeader.size() + byteBody.size());
    out.insert(out.end(), byteHeader.begin(), byteHeader.end());
    out.insert(out.end(), byteBody.begin(), byteBody.end());
    return out;
}

// The length that counts is the encoded one: four Hangul syllables take 12 bytes in UTF-8 but fit
// an eight-byte field in EUC-KR.
TextStatus DataManager::StringToByte_Euckr(std::string_view str, std::span<uint8_t> strbyte) {
    auto bytes = transport::TextCodec::utf8_to_euckr(str);
    if (!bytes)
        return TextStatus::NotEncodable;
    return store(*bytes, strbyte);
}

std::optional<std::vector<uint8_t>> DataManager::StringToByte_Euckr(std::string_view str) {
    return transport::TextCodec::utf8_to_euckr(str);
}

std::optional<std::string> DataManager::ByteToString_Euckr(std::span<const uint8_t> strbyte) {
    return transport::TextCodec::euckr_to_utf8(before_zero(strbyte));
}

std::string DataManager::ByteToString_Euckr_lossy(std::span<const uint8_t> strbyte) {
    return transport::TextCodec::euckr_to_utf8_lossy(before_zero(strbyte));
}

TextStatus DataManager::StringToByte(std::string_view str, std::span<uint8_t> strbyte) {
    // An embedded zero is refused because readers would stop there and lose the rest.
    if (str.find('\0') != std::string_view::npos || !transport::TextCodec::is_utf8(str))
        return TextStatus::NotEncodable;
    return store({reinterpret_cast<const uint8_t*>(str.data()), str.size()}, strbyte);
}

// Copies the bytes as they are, without the zero and UTF-8 checks of the field version.
std::vector<uint8_t> DataManager::StringToByte(std::string_view str) {
    return {str.begin(), str.end()};
}

// Counts bytes, not characters: one Hangul syllable in UTF-8 counts as 3.
std::size_t DataManager::GetByteCount(std::string_view str) {
    return str.size();
}

std::optional<std::string> DataManager::ByteToString(std::span<const uint8_t> strbyte) {
    auto text = before_zero(strbyte);
    std::string out(text.begin(), text.end());
    if (!transport::TextCodec::is_utf8(out))
        return std::nullopt;
    return out;
}

void DataManager::log_dump(const std::string& text, int colorIdx) {
    spdlog::debug("[{}]{}", colorIdx, text);
}

}  // namespace bac
