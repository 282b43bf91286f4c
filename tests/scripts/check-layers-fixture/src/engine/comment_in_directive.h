#pragma once
// Reached from sid through #/**/include.
