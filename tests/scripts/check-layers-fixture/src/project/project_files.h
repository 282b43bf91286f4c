#pragma once
// Reached from lower layers by relative includes.
