#pragma once

#include <string>

namespace soci {
class session;
}

struct StartDateCleanup;

// The clean-up before a start date moved later, inside the employee save's
// write transaction: the dated shift and absence rows give way to their
// trimmed copies and the counted events go, each only where still stored as
// read. VKR_DB_ROW_CHANGED when one is not, when an event was stored meanwhile
// at or before the last counted one, or when the event after a counted last
// IN is no longer the one read (its OUT would stay beside the deleted IN);
// VKR_START_WORKING_DATE_UPDATE_FAILED when an event cannot be deleted.
void removeBeforeStartOn(soci::session &sql, const StartDateCleanup &cleanup, const std::string &employeeId);
