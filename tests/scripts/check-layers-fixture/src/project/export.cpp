#include <GL/gl.h>
#include <imgui.h>
#include <filesystem>
#include "platform/files/files.h"
#include "../platform/sdl/audio_output_sdl.h"
#include "../app/main.h"
#include "export.h"
