// The project folder against what only POSIX systems make easy to set up:
// FIFOs and devices where a project file belongs.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>

#include "project_files_support.h"

namespace {

using namespace project_files_test;
using namespace std::chrono_literals;

// Anything but a regular file where a project file belongs is refused at
// once, with the file named: the load never waits for a FIFO's writer.
TEST_F(ProjectFiles, NonRegularFilesAreRefusedAtOnce) {
  const struct {
    const char* file;
    const char* kind;
    std::string error;
  } cases[] = {
      {"instruments.json", "fifo", "cannot read \"./ctk/p/instruments.json\": not a regular file"},
      {"track.json", "fifo", "cannot read \"./ctk/p/track.json\": not a regular file"},
      {"project.json", "device", "cannot read \"./ctk/p/project.json\": not a regular file"},
      {"instruments.json", "directory", "cannot read \"./ctk/p/instruments.json\": Is a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.kind);
    fs::remove_all("ctk/p");
    auto p = make_player();
    p->name = "p";
    ASSERT_EQ(save_project(*p), std::nullopt);
    const std::string path = std::string("ctk/p/") + c.file;
    fs::remove(path);
    const std::string kind = c.kind;
    if (kind == "fifo") {
      ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    } else if (kind == "device") {
      fs::create_symlink("/dev/zero", path);
    } else {
      fs::create_directory(path);
    }

    const ProjectState before = state_of(*p);
    auto loading = std::async(std::launch::async, [&] { return load_error(*p); });
    if (loading.wait_for(1s) != std::future_status::ready) {
      // A writer that comes and goes gives a waiting reader the end of the
      // file, so the load can return and the test can end.
      const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) ::close(fd);
      ADD_FAILURE() << "the load was still waiting after 1 s";
    }
    EXPECT_EQ(loading.get(), c.error);
    EXPECT_TRUE(state_of(*p) == before);
  }
}

}  // namespace
