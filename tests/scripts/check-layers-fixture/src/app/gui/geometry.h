#pragma once
// A header of app, reached from engine.
