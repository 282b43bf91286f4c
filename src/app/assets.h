#pragma once
// Finding the "assets" folder and reading the font from it.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

inline constexpr const char* ASSETS_FOLDER = "assets";
inline constexpr const char* FONT_FILE = "fonts/NotoSans/NotoSans-Regular.ttf";

// A folder named `name` among the subfolders of `start` down to `depth`
// levels (shallower ones first, each level in name order), else in one of
// up to `parents` parent directories of `start`, nearest first.
std::optional<std::filesystem::path> find_folder(const std::filesystem::path& start, const std::string& name,
                                                 int depth = 3, int parents = 5);

// The whole file, or the reason it cannot be read.
std::variant<std::vector<uint8_t>, std::string> read_file_bytes(const std::filesystem::path& path);
