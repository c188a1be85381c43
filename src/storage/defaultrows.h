#pragma once

namespace soci {
class session;
}

// The rows every database holds: the Admin row (password "default", kept
// when present), the Settings row (kept when present) and the absence kinds
// 1 "Holiday", 2 "Vacation" and 3 "Sickly", put back to their defaults on
// every run. The kinds are updated in place, so their assignments stay.

// Leases a pooled session and runs insertDefaultRows under DatabaseMutex.
void initDefaultRows();

// Writes the rows in one transaction on sql. Database errors reach the
// caller unchanged, after the roll-back.
void insertDefaultRows(soci::session &sql);
