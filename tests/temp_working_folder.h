#pragma once
// A fresh temporary folder of the test's own as the working folder, for the
// object's lifetime; afterwards the old working folder is back and the
// temporary one is removed with everything in it.

#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>

class TempWorkingFolder {
 public:
  TempWorkingFolder() : old_(std::filesystem::current_path()) {
    // create_directory makes the folder only if nothing is there: no other
    // test, process or earlier run shares it.
    std::random_device random;
    for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
      const auto candidate = std::filesystem::temp_directory_path() / ("chiptrek-test-" + std::to_string(random()));
      if (std::filesystem::create_directory(candidate)) path_ = candidate;
    }
    if (path_.empty()) throw std::runtime_error("no fresh temporary folder");
    std::filesystem::current_path(path_);
  }
  ~TempWorkingFolder() {
    std::error_code ec;
    std::filesystem::current_path(old_, ec);
    std::filesystem::remove_all(path_, ec);
  }
  TempWorkingFolder(const TempWorkingFolder&) = delete;
  TempWorkingFolder& operator=(const TempWorkingFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path old_;
  std::filesystem::path path_;
};
