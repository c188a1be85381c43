#pragma once

#include <exception>
#include <utility>

#include "core/resultcode.h"
#include "core/retexcept.h"
#include "services/argumentchecks.h"

// The report assemblies check their arguments first (RetExcept 2; a single
// one with requireOut), then run their body through withReportFailure:
// whatever fails inside, a statement, a storage code or a lookup of the
// department service, reaches the report page as one code, VKR_DB_FAILED.

inline void requireReportArguments(const void *out, const void *from, const void *to)
{
    requireOut(out);
    requireOut(from);
    requireOut(to);
}

template <class Body>
void withReportFailure(Body &&body)
{
    try {
        std::forward<Body>(body)();
    } catch (const std::exception &) {
        throw RetExcept(VKR_DB_FAILED);
    }
}
