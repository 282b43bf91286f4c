// Windows paths in the extended form: made absolute and normal first, UNC
// paths in their own form, and what stays as it is.

#include "platform/files/extended_path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

struct Case {
  std::wstring path;
  std::wstring extended;
};

TEST(ExtendedPath, AbsoluteNormalAndExtended) {
  const std::wstring here = std::filesystem::current_path().wstring();
  const std::wstring long_name(300, L'n');
  const Case cases[] = {
      {L"a\\b", L"\\\\?\\" + here + L"\\a\\b"},
      {L"ctk/" + long_name + L"/x.json", L"\\\\?\\" + here + L"\\ctk\\" + long_name + L"\\x.json"},
      {L"C:\\x", L"\\\\?\\C:\\x"},
      {L"C:/x/y", L"\\\\?\\C:\\x\\y"},
      {L"C:\\x\\..\\y\\.\\z", L"\\\\?\\C:\\y\\z"},
      // Windows drops them from every other path; kept, they would make
      // names other programs cannot open.
      {L"C:\\x\\name. .", L"\\\\?\\C:\\x\\name"},
      {L"\\\\server\\share\\f", L"\\\\?\\UNC\\server\\share\\f"},
      {L"//server/share/d/../f", L"\\\\?\\UNC\\server\\share\\f"},
      // As they are.
      {L"\\\\?\\C:\\x", L"\\\\?\\C:\\x"},
      {L"\\\\?\\UNC\\server\\share\\f", L"\\\\?\\UNC\\server\\share\\f"},
      {L"\\\\.\\pipe\\p", L"\\\\.\\pipe\\p"},
      {L"NUL", L"NUL"},  // a device's reserved name
      {L"", L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::filesystem::path(c.path).string());
    std::error_code error;
    EXPECT_EQ(extended_path(c.path, error), c.extended);
    EXPECT_FALSE(error) << error.message();
  }
}

}  // namespace
