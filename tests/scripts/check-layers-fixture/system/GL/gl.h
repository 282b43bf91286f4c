#pragma once
// GL/gl.h: a library's header, in place of the real one.
