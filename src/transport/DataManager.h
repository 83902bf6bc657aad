#pragma once
// Body building helpers, the fixed-width text fields, and the debug dump of records.
//
// A text field is a byte array holding Korean text followed by zero bytes; readers stop at the
// first zero byte (a field filled to the last byte has none). Writers refuse a text that does
// not fit as a whole, rather than cut it somewhere inside a two-byte character, and clear the
// rest of the field, so a reused record never shows the tail of an older, longer text.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "transport/CMarshal.h"

namespace bac {

enum class TextStatus {
    Ok,
    TooLong,       // the encoded text is longer than the field
    NotEncodable,  // not UTF-8, holds a zero character, or a character the encoding lacks
};

std::string_view to_string(TextStatus status);

class DataManager {
  public:
    static std::vector<uint8_t> getMergePacket(std::span<const uint8_t> byteHeader,
                                               std::span<const uint8_t> byteBody);

    template <Record A, Record B>
    static std::vector<uint8_t> getMergeObjects(const A& obj1, const B& obj2) {
        std::vector<uint8_t> out(wire_size_v<A> + wire_size_v<B>);
        CMarshal::write(obj1, out);
        CMarshal::write(obj2, std::span<uint8_t>(out).subspan(wire_size_v<A>));
        return out;
    }

    // Writes str into the text field; on any status but Ok the field is left untouched.
    static TextStatus StringToByte_Euckr(std::string_view str, std::span<uint8_t> strbyte);
    static std::optional<std::vector<uint8_t>> StringToByte_Euckr(std::string_view str);
    // The text before the first zero byte; empty when those bytes are not valid text.
    static std::optional<std::string> ByteToString_Euckr(std::span<const uint8_t> strbyte);
    // For display: as ByteToString_Euckr, each undecodable byte shown as U+FFFD.
    static std::string ByteToString_Euckr_lossy(std::span<const uint8_t> strbyte);

    // The same in UTF-8.
    static TextStatus StringToByte(std::string_view str, std::span<uint8_t> strbyte);
    static std::vector<uint8_t> StringToByte(std::string_view str);
    static std::size_t GetByteCount(std::string_view str);
    static std::optional<std::string> ByteToString(std::span<const uint8_t> strbyte);

    // The text of a record's fields, one "name = value" line each; byte arrays also get their
    // decoded text. Fields the record lists in secret_fields show as "***".
    template <Record T>
    static std::string dump_record(const T& obj);

    // Writes dump_record to the debug log; a release build builds nothing.
    template <Record T>
    static void PrintObj(const T& obj, int colorIdx = 1) {
#ifndef NDEBUG
        log_dump(dump_record(obj), colorIdx);
#else
        (void)obj;
        (void)colorIdx;
#endif
    }

  private:
    static void log_dump(const std::string& text, int colorIdx);
    static void dump_value(std::string& out, std::string_view name, const auto& value, int depth);
};

// A record that carries secrets names them: static constexpr std::string_view
// secret_fields[] = {...}. They are masked wherever a record is shown.
template <class T>
constexpr bool is_secret_field(std::string_view name) {
    if constexpr (requires { T::secret_fields; }) {
        for (std::string_view s : T::secret_fields)
            if (s == name)
                return true;
    }
    (void)name;
    return false;
}

namespace dump_detail {
template <class T>
struct is_byte_array : std::false_type {};
template <std::size_t N>
struct is_byte_array<std::array<uint8_t, N>> : std::true_type {};
template <class T>
struct is_array : std::false_type {};
template <class E, std::size_t N>
struct is_array<std::array<E, N>> : std::true_type {};
}  // namespace dump_detail

void DataManager::dump_value(std::string& out, std::string_view name, const auto& value,
                             int depth) {
    using V = std::remove_cvref_t<decltype(value)>;
    const std::string indent(static_cast<std::size_t>(depth), '\t');
    if constexpr (Record<V>) {
        out += indent + std::string(name) + " = " + std::string(V::record_name) + "\n";
        for_each_field(value, [&](std::string_view n, const auto& f) {
            if (is_secret_field<V>(n))
                out += indent + "\t" + std::string(n) + " = ***\n";
            else
                dump_value(out, n, f, depth + 1);
        });
    } else if constexpr (dump_detail::is_byte_array<V>::value) {
        out += indent + std::string(name) + " = [";
        for (std::size_t i = 0; i < value.size(); ++i)
            out += (i ? "," : "") + std::to_string(value[i]);
        out += "]\n" + indent + "\t" + ByteToString_Euckr_lossy(value) + "\n";
    } else if constexpr (dump_detail::is_array<V>::value) {
        if constexpr (Record<typename V::value_type>) {
            for (std::size_t i = 0; i < value.size(); ++i)
                dump_value(out, std::string(name) + "[" + std::to_string(i) + "]", value[i], depth);
        } else {
            out += indent + std::string(name) + " = [";
            for (std::size_t i = 0; i < value.size(); ++i)
                out += (i ? "," : "") + std::to_string(value[i]);
            out += "]\n";
        }
    } else {
        out += indent + std::string(name) + " = " + std::to_string(value) + "\n";
    }
}

template <Record T>
std::string DataManager::dump_record(const T& obj) {
    std::string out = "\t----------" + std::string(T::record_name) + "\n";
    for_each_field(obj, [&](std::string_view name, const auto& f) {
        if (is_secret_field<T>(name))
            out += "\t\t" + std::string(name) + " = ***\n";
        else
            dump_value(out, name, f, 2);
    });
    return out;
}

}  // namespace bac
