#pragma once
// The editor data built into the program (content/data/*.json) and its start-up loading.

#include <cstddef>
#include <span>
#include <string_view>

namespace Plumvale::Content {

struct EmbeddedFile {
    std::string_view name;  // file name, "game_config.json"
    const unsigned char* bytes;
    std::size_t size;
    std::string_view text() const { return {reinterpret_cast<const char*>(bytes), size}; }
};

// Every data file, by file name in name order.
std::span<const EmbeddedFile> EmbeddedData();
// The text of one file; empty when there is no such file.
std::string_view EmbeddedText(std::string_view fileName);

// Registers the data with the current engine: each file as JSON under its file name, each
// skeleton of skeletons.json under its own name, the click sound group "ui_click"; then loads
// the four configuration assets (tuning, roster, food items, party themes), which makes each its
// type's instance, and registers each food icon address as the sprite of that name. A file that
// does not parse logs one error line; the rest still loads.
void RegisterAssets();

}  // namespace Plumvale::Content
