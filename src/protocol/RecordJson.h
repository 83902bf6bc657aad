#pragma once
// Records as JSON objects, walking the same field declaration as the marshaller. Field names are
// the keys, in wire order; numbers are JSON integers (64-bit values included); arrays are JSON
// arrays; text fields (names beginning with "sz") are strings, or {"hex": "..."} when their
// bytes are not valid text. Secret fields show as "***" unless asked for.

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "protocol/Hex.h"
#include "protocol/RecordRegistry.h"
#include "transport/CMarshal.h"
#include "transport/DataManager.h"
#include "transport/TextCodec.h"

namespace bac {

using ordered_json = nlohmann::ordered_json;

struct JsonOptions {
    bool show_secrets = false;
};

namespace json_detail {

template <class T>
struct array_traits : std::false_type {};
template <class E, std::size_t N>
struct array_traits<std::array<E, N>> : std::true_type {
    using element = E;
};

inline bool is_text_name(std::string_view name) {
    return name.starts_with("sz");
}

template <class V>
ordered_json value_to_json(std::string_view name, const V& v, const JsonOptions& opt);

template <Record T>
ordered_json object_to_json(const T& obj, const JsonOptions& opt) {
    ordered_json out = ordered_json::object();
    for_each_field(obj, [&](std::string_view name, const auto& f) {
        if (!opt.show_secrets && is_secret_field<T>(name))
            out[std::string(name)] = "***";
        else
            out[std::string(name)] = value_to_json(name, f, opt);
    });
    return out;
}

template <class V>
ordered_json value_to_json(std::string_view name, const V& v, const JsonOptions& opt) {
    if constexpr (Record<V>) {
        return object_to_json(v, opt);
    } else if constexpr (array_traits<V>::value) {
        using E = typename array_traits<V>::element;
        if constexpr (std::is_same_v<E, uint8_t>) {
            if (is_text_name(name)) {
                if (auto text = DataManager::ByteToString_Euckr(v))
                    return *text;
                auto end = std::find(v.begin(), v.end(), uint8_t{0});
                return ordered_json{
                    {"hex", hex_encode({v.data(), static_cast<std::size_t>(end - v.begin())})}};
            }
        }
        ordered_json arr = ordered_json::array();
        for (const E& e : v)
            arr.push_back(value_to_json(name, e, opt));
        return arr;
    } else if constexpr (std::is_same_v<V, bool>) {
        return v;
    } else {
        return static_cast<std::conditional_t<std::is_signed_v<V>, int64_t, uint64_t>>(v);
    }
}

template <class V>
bool value_from_json(std::string_view name, V& v, const nlohmann::json& j, std::string& error);

template <Record T>
bool object_from_json(T& obj, const nlohmann::json& j, std::string& error) {
    if (!j.is_object()) {
        error = std::string(T::record_name) + ": expected a JSON object";
        return false;
    }
    static constexpr auto names = field_names<T>();
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (std::find(names.begin(), names.end(), it.key()) == names.end()) {
            error = std::string(T::record_name) + " has no field " + it.key();
            return false;
        }
    }
    bool ok = true;
    for_each_field(obj, [&](std::string_view name, auto& f) {
        if (!ok)
            return;
        auto it = j.find(std::string(name));
        if (it == j.end())
            return;
        ok = value_from_json(name, f, *it, error);
    });
    return ok;
}

template <class V>
bool value_from_json(std::string_view name, V& v, const nlohmann::json& j, std::string& error) {
    const std::string field(name);
    if constexpr (Record<V>) {
        return object_from_json(v, j, error);
    } else if constexpr (array_traits<V>::value) {
        using E = typename array_traits<V>::element;
        if constexpr (std::is_same_v<E, uint8_t>) {
            if (is_text_name(name)) {
                if (j.is_string()) {
                    TextStatus st = DataManager::StringToByte_Euckr(j.get<std::string>(), v);
                    if (st != TextStatus::Ok)
                        error = field + ": " + std::string(to_string(st));
                    return st == TextStatus::Ok;
                }
                if (j.is_object() && j.size() == 1 && j.contains("hex") && j["hex"].is_string()) {
                    auto bytes = hex_decode(j["hex"].get<std::string>());
                    if (!bytes || bytes->size() > v.size()) {
                        error = field + ": bad or over-long hex";
                        return false;
                    }
                    std::fill(v.begin(), v.end(), uint8_t{0});
                    std::copy(bytes->begin(), bytes->end(), v.begin());
                    return true;
                }
                error = field + ": expected a string or {\"hex\": ...}";
                return false;
            }
        }
        if (!j.is_array() || j.size() > v.size()) {
            error = field + ": expected an array of at most " + std::to_string(v.size());
            return false;
        }
        for (std::size_t i = 0; i < j.size(); ++i)
            if (!value_from_json(name, v[i], j[i], error))
                return false;
        return true;
    } else if constexpr (std::is_same_v<V, bool>) {
        if (!j.is_boolean()) {
            error = field + ": expected true or false";
            return false;
        }
        v = j.get<bool>();
        return true;
    } else {
        bool fits = false;
        if (j.is_number_unsigned()) {
            uint64_t u = j.get<uint64_t>();
            fits = u <= static_cast<uint64_t>(std::numeric_limits<V>::max());
            if (fits)
                v = static_cast<V>(u);
        } else if (j.is_number_integer()) {
            int64_t s = j.get<int64_t>();
            fits = s >= static_cast<int64_t>(std::numeric_limits<V>::min()) &&
                   (s < 0 || static_cast<uint64_t>(s) <=
                                 static_cast<uint64_t>(std::numeric_limits<V>::max()));
            if (fits)
                v = static_cast<V>(s);
        }
        if (!fits)
            error = field + ": expected an integer that fits the field";
        return fits;
    }
}

}  // namespace json_detail

template <Record T>
ordered_json record_to_json(const T& obj, const JsonOptions& opt = {}) {
    return json_detail::object_to_json(obj, opt);
}

// Sets the fields the object names (the others keep their values); false with a one-line
// reason on an unknown field, a wrong type, a number out of range or a text that does not fit.
template <Record T>
bool record_from_json(T& obj, const nlohmann::json& j, std::string& error) {
    return json_detail::object_from_json(obj, j, error);
}

// One body as the protocol tools show it: {"code", ["game_code" | "request_code"], "record",
// "fields"}; an unknown code gives "record": null and the body's "hex"; a body too short for its
// record gives "error" and "hex"; bytes after the record are counted in "extra_bytes".
ordered_json describe_body(Direction direction, std::span<const uint8_t> body,
                           const JsonOptions& opt = {});

// The body bytes of the named record built from a JSON object of its fields (fields left out
// keep the record's defaults); empty with a one-line reason in error.
std::optional<std::vector<uint8_t>> encode_record_json(std::string_view record,
                                                       const nlohmann::json& fields,
                                                       std::string& error);

}  // namespace bac
