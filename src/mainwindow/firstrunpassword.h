#pragma once

// The first-run step of every start in stand-alone or server mode: when the
// open database holds no administrator password yet, its default rows are
// made and the first-run dialog asks for one. Cancelling that dialog ends
// the process with 0.
void askFirstRunPasswordIfUnset();
