#pragma once
// The fields a scene entry may set on a component, declared once in a table per component type.
// Configuring from an entry, the unknown-field check, binding the objects that reference fields
// name, remapping those references in a copied subtree, describe() and the field values of a
// tree dump all walk that one table, so a field is named in one place only.
//
//   const FieldTable& Label::field_table() {
//       static const FieldTable table{
//           field<&Label::text_>("text").shown(),
//           field<&Label::color_>("color").shown(),
//           field<&Label::color_, &Color::a>("alpha").shown(),
//       };
//       return table;
//   }
//
// Fields named like their members, with the defaults, are listed once: BAC_FIELDS(BRoom,
// delRebet, roomTop).
//
// A field whose member is a Ref<Node> or a Ref<SomeComponent> is a reference: the entry gives a
// path ("." this node, "/A/B" from the scene root, anything else below this node), and the node
// there, or the first component of that type on it, is bound just before awake(). When the
// entry sets no path, a reference names the child called like the field, because node names are
// the system's names; .path("...") gives another default and .path("") none.
// Any other member is a plain value of its own type: bool, whole numbers, float, text, a list of
// texts, std::array, Color ([r, g, b(, a)]), Vec3 ([x, y(, z)]) or an enum (its number). An
// element of an array member is a field of its own: field<&C::labels, 2>("label2").
// Fields are read in table order, so a later field refines an earlier one.

#include <array>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Math.h"
#include "platform/Tracked.h"

namespace bac::platform {

class CloneMap;
class Component;
class Node;

struct Field {
    enum class Kind { Value, NodeRef, ComponentRef };

    std::string_view name;
    Kind kind = Kind::Value;
    // References only: the path taken when the entry sets none.
    std::string_view default_path;
    // Reported by describe().
    bool is_shown = false;

    // Values: read an entry's value into the member (false with a reason); the member as JSON.
    bool (*read)(Component&, const nlohmann::json&, std::string&) = nullptr;
    nlohmann::json (*write)(const Component&) = nullptr;
    // References: bind to what a path names (nullptr clears), whether bound, remap in a copy.
    void (*bind)(Component&, Node*) = nullptr;
    bool (*bound)(const Component&) = nullptr;
    void (*remap)(Component&, const CloneMap&) = nullptr;

    constexpr Field shown() const {
        Field f = *this;
        f.is_shown = true;
        return f;
    }
    constexpr Field path(std::string_view p) const {
        Field f = *this;
        f.default_path = p;
        return f;
    }
    bool is_reference() const { return kind != Kind::Value; }
};

class FieldTable {
  public:
    FieldTable() = default;
    FieldTable(std::initializer_list<Field> fields) : fields_(fields) {}
    // A derived component's table: the base's fields first, then its own.
    FieldTable(const FieldTable& base, std::initializer_list<Field> fields)
        : fields_(base.fields_) {
        fields_.insert(fields_.end(), fields.begin(), fields.end());
    }

    const std::vector<Field>& fields() const { return fields_; }
    // Index of the named field, or -1.
    int index_of(std::string_view name) const;

  private:
    std::vector<Field> fields_;
};

namespace field_detail {

template <class T>
struct ref_target {
    using type = void;
};
template <class T>
struct ref_target<Ref<T>> {
    using type = T;
};

template <class M>
struct member_pointer;
template <class M, class C>
struct member_pointer<M C::*> {
    using owner = C;
};

// obj.*First.*Rest..., where a step that is a number picks an element: obj.*a[2].
template <auto First, auto... Rest, class Obj>
auto& member_at(Obj& obj) {
    auto& m = [&]() -> auto& {
        if constexpr (std::is_integral_v<decltype(First)>)
            return obj[First];
        else
            return obj.*First;
    }
    ();
    if constexpr (sizeof...(Rest) == 0)
        return m;
    else
        return member_at<Rest...>(m);
}

// Each read leaves the member alone and says why ("has the wrong type") on bad input.
bool read_value(const nlohmann::json& v, Color& out, std::string& error);
bool read_value(const nlohmann::json& v, Vec3& out, std::string& error);

template <class T>
bool read_value(const nlohmann::json& v, T& out, std::string& error) {
    try {
        out = v.template get<T>();
        return true;
    } catch (const nlohmann::json::exception&) {
        error = "has the wrong type";
        return false;
    }
}

template <class E>
requires std::is_enum_v<E>
bool read_value(const nlohmann::json& v, E& out, std::string& error) {
    std::underlying_type_t<E> n{};
    if (!read_value(v, n, error))
        return false;
    out = static_cast<E>(n);
    return true;
}

// Exactly N: callers index the elements.
template <class E, std::size_t N>
bool read_value(const nlohmann::json& v, std::array<E, N>& out, std::string& error) {
    if (!v.is_array() || v.size() != N) {
        error = "must list exactly " + std::to_string(N);
        return false;
    }
    std::array<E, N> next = out;
    for (std::size_t i = 0; i < v.size(); ++i)
        if (!read_value(v[i], next[i], error))
            return false;
    out = next;
    return true;
}

nlohmann::json write_value(const Color& c);
nlohmann::json write_value(const Vec3& v);
template <class T>
nlohmann::json write_value(const T& v) {
    if constexpr (std::is_enum_v<T>)
        return static_cast<std::underlying_type_t<T>>(v);
    else
        return v;
}

// Spelled as templates so that Node and CloneMap need to be complete only where a table is
// built, not here.
template <class T, class N>
T* component_on(N* n) {
    return n ? n->template get<T>() : nullptr;
}
template <class Map, class R>
void remap_in(const Map& map, R& ref) {
    map.remap(ref);
}

}  // namespace field_detail

// Fields named like their members, each with the defaults: BAC_FIELDS(BRoom, delRebet, roomTop)
// stands for field<&BRoom::delRebet>("delRebet"), field<&BRoom::roomTop>("roomTop").
#define BAC_FIELDS(Class, ...) __VA_OPT__(BAC_FIELDS_EXPAND(BAC_FIELDS_EACH(Class, __VA_ARGS__)))
#define BAC_FIELDS_EACH(Class, member, ...)         \
    ::bac::platform::field<&Class::member>(#member) \
        __VA_OPT__(, BAC_FIELDS_AGAIN BAC_FIELDS_PARENS(Class, __VA_ARGS__))
#define BAC_FIELDS_PARENS ()
#define BAC_FIELDS_AGAIN() BAC_FIELDS_EACH
// Rescans enough for 64 members.
#define BAC_FIELDS_EXPAND(...) \
    BAC_FIELDS_EXPAND3(BAC_FIELDS_EXPAND3(BAC_FIELDS_EXPAND3(BAC_FIELDS_EXPAND3(__VA_ARGS__))))
#define BAC_FIELDS_EXPAND3(...) \
    BAC_FIELDS_EXPAND2(BAC_FIELDS_EXPAND2(BAC_FIELDS_EXPAND2(BAC_FIELDS_EXPAND2(__VA_ARGS__))))
#define BAC_FIELDS_EXPAND2(...) \
    BAC_FIELDS_EXPAND1(BAC_FIELDS_EXPAND1(BAC_FIELDS_EXPAND1(BAC_FIELDS_EXPAND1(__VA_ARGS__))))
#define BAC_FIELDS_EXPAND1(...) __VA_ARGS__

// A field on the member that Path names: field<&C::m>("m"), a member of a member,
// field<&C::color_, &Color::a>("alpha"), or an element, field<&C::chips, 0>("chip1").
template <auto First, auto... Rest>
Field field(std::string_view name) {
    using Owner = typename field_detail::member_pointer<decltype(First)>::owner;
    using M = std::remove_cvref_t<decltype(field_detail::member_at<First, Rest...>(
        std::declval<Owner&>()))>;
    using Target = typename field_detail::ref_target<M>::type;
    Field f;
    f.name = name;
    if constexpr (!std::is_void_v<Target>) {
        f.kind = std::is_same_v<Target, Node> ? Field::Kind::NodeRef : Field::Kind::ComponentRef;
        f.default_path = name;
        f.bind = [](Component& c, Node* n) {
            M& ref = field_detail::member_at<First, Rest...>(static_cast<Owner&>(c));
            if constexpr (std::is_same_v<Target, Node>)
                ref = M(n);
            else
                ref = M(field_detail::component_on<Target>(n));
        };
        f.bound = [](const Component& c) {
            return static_cast<bool>(
                field_detail::member_at<First, Rest...>(static_cast<const Owner&>(c)));
        };
        f.remap = [](Component& c, const CloneMap& map) {
            field_detail::remap_in(map,
                                   field_detail::member_at<First, Rest...>(static_cast<Owner&>(c)));
        };
    } else {
        f.read = [](Component& c, const nlohmann::json& v, std::string& error) {
            return field_detail::read_value(
                v, field_detail::member_at<First, Rest...>(static_cast<Owner&>(c)), error);
        };
        f.write = [](const Component& c) {
            return field_detail::write_value(
                field_detail::member_at<First, Rest...>(static_cast<const Owner&>(c)));
        };
    }
    return f;
}

}  // namespace bac::platform
