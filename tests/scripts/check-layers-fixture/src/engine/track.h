#pragma once
// A header of engine, opened before sid/voice.h includes it.
