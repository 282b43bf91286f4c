#pragma once
// A header of app.
