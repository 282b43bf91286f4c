#pragma once
// imgui.h: a library's header, in place of the real one.
