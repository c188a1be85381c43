#pragma once

#include <QDialog>

#include "core/resultcode.h"
#include "core/retexcept.h"

// The result of a dialog whose save or delete another program's write on the
// same file refused (268): nothing was written, and the opener tells so and
// shows the rows as stored.
constexpr int rowChangedResult = 2;

// Ends dialog with rowChangedResult for a 268; false, with the dialog left
// open, for any other failure, which the dialog shows itself.
inline bool endWhenRowChanged(QDialog &dialog, const RetExcept &failure)
{
    if (failure.getCode() != VKR_DB_ROW_CHANGED)
        return false;
    dialog.done(rowChangedResult);
    return true;
}
