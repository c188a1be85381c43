#pragma once

#include <QString>
#include <QTime>

// What the shift editor checks before it saves, in its order: the name, the
// shift's hours (over midnight when start is later than end), the
// registration window min..max around them, the break and the rounding.
struct ShiftInput {
    QString name; // trimmed
    QTime start;
    QTime end;
    QTime min;
    QTime max;
    int breakMinutes = 0;
    int roundTo = 0;
};

// The field a failed check points the user to.
enum class ShiftField { None, Name, Start, End, Min, Max, Break, RoundTo };

struct ShiftCheckResult {
    unsigned code;
    ShiftField field;
};

// The code of the first failing check and its field; VKR_OK and None when
// every check passes. Durations of exactly one hour pass.
ShiftCheckResult checkShiftInput(const ShiftInput &input);
