#pragma once

// The user text of a camera kit result, ending in a line feed; for a code
// without one "Unlisted device error 0x..." without a line feed, in a buffer
// that the next such call overwrites. Not translated.
const char *kitErrorText(int result);
