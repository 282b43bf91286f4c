#pragma once
// Reached from sid by a relative include.
