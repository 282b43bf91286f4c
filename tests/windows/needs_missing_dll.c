// A Windows program that cannot start: the DLL it imports lies in a folder
// where Windows does not look for it (tests/windows/CMakeLists.txt).
#include <stdio.h>

int chiptrek_function_in_a_missing_dll(void);

int main(void) {
  printf("started\n");
  return chiptrek_function_in_a_missing_dll();
}
