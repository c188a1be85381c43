/*
 * Validates the shift editor's input in a fixed order and stops at the first failure, returning
 * its result code with the field to point at. The name comes first. Next come the hours, split by
 * whether start is later than end (over midnight) between two helpers, and then the break and
 * rounding. Equal start and end are refused before either helper runs.
 */
#include "ui/schedule/shiftchecks.h"

#include "core/resultcode.h"

namespace {

const int hourSecs = 3600;
const int daySecs = 86400;
const int maxNameBytes = 128;

ShiftCheckResult fail(unsigned code, ShiftField field)
{
    return {code, field};
}

ShiftCheckResult checkOvernight(const ShiftInput &in)
{
    // Length over midnight: 22:00 to 06:00 gives end.secsTo(start) = 57600, so 86400 - 57600 =
    // 28800 seconds, eight hours. Anything under one hour is refused.
    if (daySecs - in.end.secsTo(in.start) < hourSecs)
        return fail(VKR_SHIFT_DURATION_INVALID, ShiftField::End);
    // An overnight shift needs a window over midnight too.
    if (in.max >= in.min)
        return fail(VKR_SHIFT_REGISTRATION_DURATION_INVALID, ShiftField::Min);
    if (in.max < in.end)
        return fail(VKR_SHIFT_OVERNIGHT_MAX_BEFORE_END, ShiftField::Max);
    if (in.min > in.start)
        return fail(VKR_SHIFT_MIN_AFTER_START, ShiftField::Min);
    return fail(VKR_OK, ShiftField::None);
}

ShiftCheckResult checkDayShift(const ShiftInput &in)
{
    if (in.start.secsTo(in.end) < hourSecs)
        return fail(VKR_SHIFT_DURATION_INVALID, ShiftField::End);
    if (in.max > in.start && in.max < in.end)
        return fail(VKR_SHIFT_MAX_BEFORE_END, ShiftField::Max);
    if (in.min > in.start && in.min < in.end)
        return fail(VKR_SHIFT_MIN_AFTER_START, ShiftField::Min);
    if (in.max >= in.end && in.min > in.end && in.min < in.max)
        return fail(VKR_SHIFT_REGISTRATION_DURATION_INVALID, ShiftField::Min);
    if (in.max < in.end && in.min < in.start && in.min < in.max)
        return fail(VKR_SHIFT_REGISTRATION_DURATION_INVALID, ShiftField::Min);
    return fail(VKR_OK, ShiftField::None);
}

} // namespace

ShiftCheckResult checkShiftInput(const ShiftInput &in)
{
    if (in.name.isEmpty())
        return fail(VKR_SHIFT_NAME_EMPTY, ShiftField::Name);
    // The limit counts UTF-8 bytes, not characters, so a name of non-ASCII letters reaches it
    // sooner.
    if (in.name.toUtf8().size() > maxNameBytes)
        return fail(VKR_SHIFT_NAME_TOO_LONG, ShiftField::Name);
    if (in.start == in.end)
        return fail(VKR_SHIFT_DURATION_INVALID, ShiftField::Start);

    const bool overnight = in.start > in.end;
    const ShiftCheckResult hours = overnight ? checkOvernight(in) : checkDayShift(in);
    if (hours.code != VKR_OK)
        return hours;

    const int duration = overnight ? daySecs - in.end.secsTo(in.start) : in.start.secsTo(in.end);
    // A break as long as the whole shift is refused too.
    if (in.breakMinutes * 60 >= duration)
        return fail(VKR_SHIFT_BREAK_TOO_LONG, ShiftField::Break);
    if (in.roundTo < 0 || in.roundTo > 30)
        return fail(VKR_ROUNDING_VALUE_OUT_OF_RANGE, ShiftField::RoundTo);
    return fail(VKR_OK, ShiftField::None);
}
