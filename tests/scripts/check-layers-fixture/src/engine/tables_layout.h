#pragma once
// Reached from sid by an .inl file.
