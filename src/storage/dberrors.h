#pragma once

#include <exception>
#include <utility>

#include "core/retexcept.h"

// Runs body and reports its failures as RetExcept: a RetExcept passes
// unchanged (an argument check or a function's own code), any other exception
// (soci::soci_error above all) becomes RetExcept(failCode). Returns what body
// returns.
//
//     void deleteThing(int id)
//     {
//         withDbErrors(VKR_DB_REMOVE_FAILED, [&] {
//             soci::session sql(getConnectionPool());
//             QMutexLocker lock(DatabaseMutex::instance().mutex());
//             sql << "delete from Things where ID = :ID", soci::use(id);
//         });
//     }
template <class Body>
decltype(auto) withDbErrors(unsigned failCode, Body &&body)
{
    try {
        return std::forward<Body>(body)();
    } catch (const RetExcept &) {
        throw;
    } catch (const std::exception &) {
        throw RetExcept(failCode);
    }
}
