#pragma once
// Reached from sid by a spliced #include.
