#include "app/assets.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

std::optional<fs::path> find_folder(const fs::path& start, const std::string& name, int depth, int parents) {
  std::error_code ec;
  std::vector<fs::path> level{start};
  for (int d = 1; d <= depth && !level.empty(); ++d) {
    std::vector<fs::path> next;
    for (const fs::path& dir : level) {
      std::vector<fs::path> children;
      for (fs::directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec), end;
           !ec && it != end; it.increment(ec)) {
        if (it->is_directory(ec)) children.push_back(it->path());
      }
      ec.clear();
      std::sort(children.begin(), children.end());
      for (const fs::path& child : children) {
        if (child.filename() == name) return child;
      }
      next.insert(next.end(), children.begin(), children.end());
    }
    level = std::move(next);
  }
  fs::path dir = fs::absolute(start, ec);
  for (int p = 0; p < parents && dir.has_parent_path() && dir.parent_path() != dir; ++p) {
    dir = dir.parent_path();
    if (fs::is_directory(dir / name, ec)) return dir / name;
  }
  return std::nullopt;
}

std::variant<std::vector<uint8_t>, std::string> read_file_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return path.string() + ": " + std::strerror(errno);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return path.string() + ": read error";
  return bytes;
}
