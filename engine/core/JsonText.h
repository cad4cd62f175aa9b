#pragma once
// Parsing JSON text into nlohmann::json, quicker than nlohmann's own parser for
// the files the game ships (pretty-printed, ASCII, number-heavy). The result is
// exactly what nlohmann::json::parse(text, nullptr, false) gives: the same value
// types (unsigned, signed or floating numbers), the same doubles to the bit, the
// last of duplicate keys, and a discarded value for text it rejects.
#include <nlohmann/json.hpp>
#include <string_view>

namespace Engine {

nlohmann::json ParseJsonText(std::string_view text);
// Empties a parsed value, children before parents. nlohmann's own teardown moves
// every value of the tree through a stack first, which a document of ten thousand
// values pays for each time it is freed.
void ReleaseJson(nlohmann::json& value);

}  // namespace Engine
