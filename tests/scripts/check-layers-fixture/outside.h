#pragma once
// A header outside src/ and on no system include path.
