#pragma once
// A fresh temporary folder of the test's own as the working folder, for the
// object's lifetime; afterwards the old working folder is back and the
// temporary one is removed with everything in it. The removal goes through
// the program's own file layer, which also removes paths longer than
// std::filesystem can on Windows; a removal that fails fails the test.

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>

#include "platform/files/files.h"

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
    const std::u8string utf8 = path_.u8string();
    if (const std::error_code removed = remove_tree(std::string(utf8.begin(), utf8.end()))) {
      ADD_FAILURE() << "cannot remove " << path_ << ": " << removed.message();
    }
  }
  TempWorkingFolder(const TempWorkingFolder&) = delete;
  TempWorkingFolder& operator=(const TempWorkingFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path old_;
  std::filesystem::path path_;
};
