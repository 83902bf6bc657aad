#pragma once
// The part of the programs' settings files that does not depend on their keys: read the TOML
// file, then lay each "section.key=value" override of the command line over it. A value is read
// as a TOML value when it parses as one, else taken as a plain string. Each program then walks
// the resulting table against its own list of keys.
//
// Header only, so that only the programs that read settings see toml++.

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include <toml++/toml.h>

namespace bac::platform {

inline std::optional<std::string> apply_toml_override(toml::table& root, const std::string& text) {
    auto eq = text.find('=');
    auto dot = text.find('.');
    if (eq == std::string::npos || dot == std::string::npos || dot > eq || dot == 0 ||
        dot + 1 == eq) {
        return fmt::format("--set \"{}\": expected section.key=value", text);
    }
    std::string section = text.substr(0, dot);
    std::string key = text.substr(dot + 1, eq - dot - 1);
    std::string value = text.substr(eq + 1);
    toml::table* sec = root[section].as_table();
    if (!sec) {
        if (root.contains(section)) {
            return fmt::format("--set \"{}\": {} is not a section", text, section);
        }
        root.insert(section, toml::table{});
        sec = root[section].as_table();
    }
    try {
        toml::table parsed = toml::parse("v = " + value);
        sec->insert_or_assign(key, *parsed.get("v"));
    } catch (const toml::parse_error&) {
        sec->insert_or_assign(key, value);
    }
    return std::nullopt;
}

// The file (when given) with the overrides laid over it, or one line that says what is wrong.
inline std::variant<toml::table, std::string> read_toml_settings(
    const std::optional<std::string>& file, const std::vector<std::string>& overrides) {
    toml::table root;
    if (file) {
        try {
            root = toml::parse_file(*file);
        } catch (const toml::parse_error& e) {
            return fmt::format("{}: {} (line {})", *file, e.description(), e.source().begin.line);
        }
    }
    for (const auto& o : overrides) {
        if (auto err = apply_toml_override(root, o)) {
            return *err;
        }
    }
    return root;
}

}  // namespace bac::platform
