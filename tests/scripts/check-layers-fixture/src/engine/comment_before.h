#pragma once
// Reached from sid by an include after a comment.
