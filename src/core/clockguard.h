#pragma once

#include <string>

#include <QString>

// The clock guard over the settings ResultApp and HashSave: the clock watch
// stores the clock shift it notes together with a digest of it, so that a
// shift wiped from the file by hand still shows.

// The HashSave value that belongs to a ResultApp of resultApp: the hash of
// its decimal text. clockOffsetDigest(0) is HashSave's default.
std::string clockOffsetDigest(int resultApp);

// True when check-ins must wait for an administrator: the clock watch has
// noted a shift (ResultApp not 0) or HashSave does not match ResultApp.
// Always false while AllowSystemClockChange is on.
bool isClockChangeFlagged();

// Sets ResultApp to offsetMs and HashSave to its digest, and saves the
// settings file, as one step under the settings lock. The clock watch calls
// it with the shift it noted, the administrator's confirmation with 0.
// Empty when the file was written, else why not (the values stay in
// memory, for the next save).
QString storeClockOffset(int offsetMs);
