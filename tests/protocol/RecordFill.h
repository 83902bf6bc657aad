/*
 * Walks a record recursively and draws each value from one seeded generator, so the same type and
 * seed give the same contents again. filled_record starts the walk, and fill_value hands each
 * field's name down because only the "sz" prefix tells a text from an ordinary byte array.
 */
#pragma once
// Fills every field of a record with pseudo-random values, text fields with valid Korean text.

#include <random>
#include <string>

#include "transport/CMarshal.h"
#include "transport/DataManager.h"

namespace bac::test {

template <class V>
void fill_value(std::string_view name, V& v, std::mt19937_64& rng) {
    if constexpr (Record<V>) {
        for_each_field(v, [&](std::string_view n, auto& f) { fill_value(n, f, rng); });
    } else if constexpr (requires {
                             v.size();
                             v[0];
                         }) {
        if constexpr (std::is_same_v<std::remove_cvref_t<decltype(v[0])>, uint8_t>) {
            if (name.starts_with("sz")) {
                static const std::string kPieces[] = {"가", "a", "한", "7", "글", " ", "B"};
                std::string text;
                std::size_t want = rng() % (v.size() + 1), bytes = 0;
                while (true) {
                    const std::string& p = kPieces[rng() % std::size(kPieces)];
                    // Width is counted in EUC-KR bytes, not UTF-8: the Hangul pieces are three
                    // bytes long here but two in the field. With want at 3, a second syllable
                    // would need 4, so the text ends at 2.
                    std::size_t w = p.size() == 1 ? 1 : 2;
                    if (bytes + w > want)
                        break;
                    text += p;
                    bytes += w;
                }
                DataManager::StringToByte_Euckr(text, v);
                return;
            }
        }
        for (auto& e : v)
            fill_value(name, e, rng);
    } else if constexpr (std::is_same_v<V, bool>) {
        v = rng() & 1;
    } else {
        v = static_cast<V>(rng());
    }
}

template <Record T>
T filled_record(uint64_t seed) {
    std::mt19937_64 rng(seed);
    T obj{};
    fill_value(T::record_name, obj, rng);
    return obj;
}

}  // namespace bac::test
