#pragma once
// Generic record marshalling. A record is a plain struct whose fields are declared in wire order
// and that names them once with BAC_RECORD(Name, field, field, ...). Everything here walks that
// one declaration: the byte size (known at compile time), writing, reading, field names. There is
// no per-record byte code anywhere, so a layout can only be wrong in one place.
//
// Wire rules: little-endian integers with no padding or prefixes; bool is one byte (read as true
// when non-zero); char16_t travels as its low byte; std::array<E, N> is N elements in index
// order, E being a value type or a record. Any other field type does not compile.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

// Declares a record's name and its fields in wire order. Use inside the struct, after the fields.
#define BAC_RECORD(Name, ...)                                    \
    static constexpr std::string_view record_name = #Name;       \
    static constexpr std::string_view field_list = #__VA_ARGS__; \
    auto fields() {                                              \
        return std::tie(__VA_ARGS__);                            \
    }                                                            \
    auto fields() const {                                        \
        return std::tie(__VA_ARGS__);                            \
    }                                                            \
    bool operator==(const Name&) const = default;

namespace bac {

namespace marshal_detail {

template <class T, class... U>
inline constexpr bool is_one_of = (std::is_same_v<T, U> || ...);

template <class T>
inline constexpr bool is_scalar = is_one_of<T, uint8_t, int8_t, bool, char16_t, int16_t, uint16_t,
                                            int32_t, uint32_t, int64_t, uint64_t>;

template <class T>
struct is_std_array : std::false_type {};
template <class E, std::size_t N>
struct is_std_array<std::array<E, N>> : std::true_type {};

template <class T>
inline constexpr bool always_false = false;

}  // namespace marshal_detail

// A fixed-width text field (see DataManager for its codec).
template <std::size_t N>
using Text = std::array<uint8_t, N>;

template <class T>
concept Record = requires(T& t, const T& c) {
    { T::record_name } -> std::convertible_to<std::string_view>;
    { T::field_list } -> std::convertible_to<std::string_view>;
    t.fields();
    c.fields();
};

template <class T>
using record_fields_t = decltype(std::declval<const T&>().fields());

template <Record T>
inline constexpr std::size_t field_count_v = std::tuple_size_v<record_fields_t<T>>;

// Bytes a field of type T occupies on the wire.
template <class T>
constexpr std::size_t wire_size() {
    using namespace marshal_detail;
    if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, char16_t>) {
        return 1;
    } else if constexpr (is_scalar<T>) {
        return sizeof(T);
    } else if constexpr (is_std_array<T>::value) {
        return std::tuple_size_v<T> * wire_size<typename T::value_type>();
    } else if constexpr (Record<T>) {
        using Tup = record_fields_t<T>;
        return []<std::size_t... I>(std::index_sequence<I...>) {
            return (std::size_t{0} + ... +
                    wire_size<std::remove_cvref_t<std::tuple_element_t<I, Tup>>>());
        }
        (std::make_index_sequence<std::tuple_size_v<Tup>>{});
    } else {
        static_assert(always_false<T>, "field type outside the wire format");
        return 0;
    }
}

template <class T>
inline constexpr std::size_t wire_size_v = wire_size<T>();

// The field names of a record, split out of its BAC_RECORD declaration.
template <Record T>
constexpr std::array<std::string_view, field_count_v<T>> field_names() {
    std::array<std::string_view, field_count_v<T>> out{};
    std::string_view rest = T::field_list;
    for (std::size_t i = 0; i < out.size(); ++i) {
        std::size_t comma = rest.find(',');
        std::string_view part = rest.substr(0, comma);
        while (!part.empty() && part.front() == ' ')
            part.remove_prefix(1);
        while (!part.empty() && part.back() == ' ')
            part.remove_suffix(1);
        out[i] = part;
        rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
    }
    return out;
}

// Calls f(name, field) for each field of obj in wire order (obj may be const).
template <class R, class F>
requires Record<std::remove_const_t<R>>
void for_each_field(R& obj, F&& f) {
    using T = std::remove_const_t<R>;
    static constexpr auto names = field_names<T>();
    auto refs = obj.fields();
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (f(names[I], std::get<I>(refs)), ...);
    }
    (std::make_index_sequence<field_count_v<T>>{});
}

namespace marshal_detail {

template <class T>
inline constexpr bool is_plain_int =
    is_scalar<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char16_t>;

// Pointers go in and come out by value: a byte store through a pointer held by reference may
// alias that pointer and forces a reload after every field.
template <class T>
uint8_t* put(const T& v, uint8_t* p) {
    if constexpr (std::is_same_v<T, bool>) {
        *p = v ? 1 : 0;
        return p + 1;
    } else if constexpr (std::is_same_v<T, char16_t>) {
        *p = static_cast<uint8_t>(v & 0xFF);
        return p + 1;
    } else if constexpr (is_scalar<T>) {
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(p, &v, sizeof(T));
        } else {
            auto u = static_cast<std::make_unsigned_t<T>>(v);
            for (std::size_t i = 0; i < sizeof(T); ++i)
                p[i] = static_cast<uint8_t>(u >> (8 * i));
        }
        return p + sizeof(T);
    } else if constexpr (is_std_array<T>::value) {
        using E = typename T::value_type;
        if constexpr (is_plain_int<E> && std::endian::native == std::endian::little) {
            std::memcpy(p, v.data(), sizeof(E) * v.size());
            return p + sizeof(E) * v.size();
        } else {
            for (const E& e : v)
                p = put(e, p);
            return p;
        }
    } else {
        std::apply([&](const auto&... f) { ((p = put(f, p)), ...); }, v.fields());
        return p;
    }
}

template <class T>
const uint8_t* get(T& v, const uint8_t* p) {
    if constexpr (std::is_same_v<T, bool>) {
        v = *p != 0;
        return p + 1;
    } else if constexpr (std::is_same_v<T, char16_t>) {
        v = static_cast<char16_t>(*p);
        return p + 1;
    } else if constexpr (is_scalar<T>) {
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(&v, p, sizeof(T));
        } else {
            std::make_unsigned_t<T> u = 0;
            for (std::size_t i = 0; i < sizeof(T); ++i)
                u = static_cast<std::make_unsigned_t<T>>(
                    u | (std::make_unsigned_t<T>(p[i]) << (8 * i)));
            v = static_cast<T>(u);
        }
        return p + sizeof(T);
    } else if constexpr (is_std_array<T>::value) {
        using E = typename T::value_type;
        if constexpr (is_plain_int<E> && std::endian::native == std::endian::little) {
            std::memcpy(v.data(), p, sizeof(E) * v.size());
            return p + sizeof(E) * v.size();
        } else {
            for (E& e : v)
                p = get(e, p);
            return p;
        }
    } else {
        std::apply([&](auto&... f) { ((p = get(f, p)), ...); }, v.fields());
        return p;
    }
}

}  // namespace marshal_detail

class CMarshal {
  public:
    // Writes the record's bytes into out, which must hold wire_size_v<T> bytes; returns that size,
    // or 0 (and writes nothing) when out is too small.
    template <Record T>
    static std::size_t write(const T& obj, std::span<uint8_t> out) {
        if (out.size() < wire_size_v<T>)
            return 0;
        marshal_detail::put(obj, out.data());
        return wire_size_v<T>;
    }

    // The body bytes of a record.
    template <Record T>
    static std::vector<uint8_t> getByteFromObject(const T& obj) {
        std::vector<uint8_t> out(wire_size_v<T>);
        write(obj, out);
        return out;
    }

    // Fills obj from pack[startIndex...] and returns the index just after the last byte read.
    // When fewer than wire_size_v<T> bytes remain nothing is read, obj is left exactly as it was,
    // and the result is empty: a record is either taken whole or not at all.
    template <Record T>
    static std::optional<std::size_t> getClassFromByte(T& obj, std::span<const uint8_t> pack,
                                                       std::size_t startIndex = 0) {
        if (startIndex > pack.size() || pack.size() - startIndex < wire_size_v<T>)
            return std::nullopt;
        marshal_detail::get(obj, pack.data() + startIndex);
        return startIndex + wire_size_v<T>;
    }

    // A fresh record read from the start of body; empty when the body is too short.
    template <Record T>
    static std::optional<T> decode(std::span<const uint8_t> body) {
        std::optional<T> obj(std::in_place);
        if (!getClassFromByte(*obj, body))
            return std::nullopt;
        return obj;
    }
};

}  // namespace bac
