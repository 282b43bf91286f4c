#include "platform/files/files.h"
#include <unistd.h>
#include <windows.h>
#include "../../project/project_files.h"
#include "../../sid/registers.h"
#include "../../../outside.h"
