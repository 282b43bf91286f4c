#pragma once
// Opened by no source of the build: preprocessed alone.
#include <string>
#include <stdio.h>
