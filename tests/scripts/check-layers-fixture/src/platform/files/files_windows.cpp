// Not in the Linux build's compile commands, so not checked.
#include <windows.h>
#include "platform/files/files.h"
