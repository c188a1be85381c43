/*
 * Turns result codes into text for the user. ErrorHelper::getErrorMessage maps VKR_ codes to
 * sentences translated at call time, with "Unknown error." for any code it has no case for.
 * EventErrorHelper keeps its own numbered table of event-check texts, marked for translation under
 * the EventErrorHelper context but translated only when asked. throwEventError and
 * throwRuntimeError wrap such texts in std::runtime_error, so they travel as exception messages.
 */
#include "core/errorhelper.h"

#include <stdexcept>

#include "core/resultcode.h"

// Each tr call runs only when asked, so the text follows whatever translator is installed at that
// moment; the function checks nothing and only picks a sentence.
QString ErrorHelper::getErrorMessage(unsigned code)
{
    switch (code) {
    // VKR_OK has a text too, so a caller that shows a message for every outcome still gets one for
    // success.
    case VKR_OK:
        return tr("Ok");
    case VKR_FAILED:
        return tr("Failed.");
    case VKR_INVALID_PARAMETER:
        return tr("Invalid parameter.");
    case VKR_OUT_OF_MEMORY:
        return tr("Failed to allocate memory.");
    case VKR_OBJECT_NOT_FOUND:
        return tr("Object was not found.");
    case VKR_DEVICE_START_FAILED:
        return tr("Failed to start device.");
    case VKR_ENROLL_ALL_NO_CAMERA:
        return tr("Failed to enroll all. Lumavisor was not found.");
    case VKR_IDENTIFY_FAILED:
        return tr("Failed to identify employee.");
    case VKR_ENROLL_FAILED:
        return tr("Failed to enroll employee's irises.");
    case VKR_UNENROLL_FAILED:
        return tr("Failed to unenroll employee's irises.");
    // The password codes pair each form field with an empty-field prompt and a mismatch or rule
    // text, so the caller picks the code by which field failed: old, new, retyped new, plain,
    // confirm or retyped.
    case VKR_PASSWORD_WRONG:
        return tr("Password was wrong.");
    case VKR_FILE_EXISTS:
        return tr("File already exists.");
    case VKR_DB_NOT_FOUND:
        return tr("Database was not found.");
    case VKR_DB_OPEN_FAILED:
        return tr("Failed to open the database file.");
    case VKR_DB_CORRUPTED:
        return tr("Database was corrupted.");
    case VKR_DB_VERSION_NOT_SUPPORTED:
        return tr("Database version is not supported.");
    case VKR_PASSWORD_HAS_SPACES:
        return tr("Password should not contain spaces.");
    case VKR_OLD_PASSWORD_EMPTY:
        return tr("Please input the old password!");
    case VKR_NEW_PASSWORD_EMPTY:
        return tr("Please input the new password!");
    case VKR_NEW_PASSWORD_SAME_AS_OLD:
        return tr("New password and old password are the same.");
    // The minimum of 4 exists here only as words, so it has to be kept in step with whatever
    // length check produces this code.
    case VKR_PASSWORD_TOO_SHORT:
        return tr("Password must be at least 4 characters long.");
    case VKR_RETYPED_NEW_PASSWORD_EMPTY:
        return tr("Please input the retyped new password!");
    case VKR_RETYPED_NEW_PASSWORD_MISMATCH:
        return tr("Retyped new password does not match the new password.");
    case VKR_PASSWORD_EMPTY:
        return tr("Please input the password!");
    case VKR_CONFIRM_PASSWORD_EMPTY:
        return tr("Please input the confirm password!");
    case VKR_CONFIRM_PASSWORD_MISMATCH:
        return tr("Confirm password does not match the password.");
    case VKR_RETYPED_PASSWORD_EMPTY:
        return tr("Please input the retyped password!");
    case VKR_RETYPED_PASSWORD_MISMATCH:
        return tr("Password and retyped password must be the same.");
    // The database codes below separate the kind of operation that failed (add, select, update,
    // remove, restore) from the general VKR_DB_FAILED.
    case VKR_DB_FAILED:
        return tr("Failed to operate database.");
    case VKR_DB_ADD_FAILED:
        return tr("Failed to add database.");
    case VKR_DB_SELECT_FAILED:
        return tr("Failed to select from database.");
    case VKR_DB_UPDATE_FAILED:
        return tr("Failed to update database.");
    case VKR_DB_REMOVE_FAILED:
        return tr("Failed to remove database.");
    case VKR_DB_RESTORE_FAILED:
        return tr("Failed to restore database.");
    case VKR_DB_PATH_INVALID:
        return tr("The path is invalid.");
    case VKR_DB_IN_USE:
        return tr("Database already exists and being used. Cannot overwrite it.");
    case VKR_DB_PATH_EMPTY:
        return tr("Please select specific path!");
    case VKR_DB_NAME_EMPTY:
        return tr("Please input the database name!");
    // This is the only text that says nothing was changed. DeleteRun::message returns it only when
    // no row was deleted, some were refused and no other failure stopped the run; otherwise it
    // builds a combined text.
    case VKR_DB_ROW_CHANGED:
        return tr("This item was changed by another program meanwhile. Nothing was changed; the page now shows it as it is stored.");
    case VKR_DEPARTMENT_NAME_INVALID:
        return tr("Department name is invalid.");
    case VKR_DEPARTMENT_NAME_EXISTS:
        return tr("Department name already exists.");
    case VKR_EMPLOYEE_PASSWORD_WRONG:
        return tr("Employee password was wrong.");
    case VKR_EMPLOYEE_ID_INVALID:
        return tr("Employee ID is invalid.");
    case VKR_EMPLOYEE_AVATAR_INVALID:
        return tr("Employee avatar is invalid.");
    case VKR_EMPLOYEE_ID_EMPTY:
        return tr("Please input the employee ID!");
    // The limit of 16 appears only in this text and must match the limit of the check that raises
    // the code.
    case VKR_EMPLOYEE_ID_TOO_LONG:
        return tr("Employee ID cannot exceed 16 characters.");
    case VKR_FIRST_NAME_EMPTY:
        return tr("Please input the first name!");
    case VKR_LAST_NAME_EMPTY:
        return tr("Please input the last name!");
    case VKR_START_WORKING_DATE_IN_FUTURE:
        return tr("The start of working day cannot add in a future time.");
    case VKR_BIRTH_DATE_NOT_BEFORE_START:
        return tr("The date of birth must be before the start of working date.");
    case VKR_FIRST_NAME_TOO_LONG:
        return tr("First name is too long.");
    case VKR_LAST_NAME_TOO_LONG:
        return tr("Last name is too long.");
    case VKR_EMAIL_TOO_LONG:
        return tr("Email address is too long.");
    case VKR_EMAIL_INVALID:
        return tr("Email address is invalid.");
    case VKR_ADDRESS_TOO_LONG:
        return tr("Address is too long.");
    case VKR_HOME_PHONE_TOO_LONG:
        return tr("Home phone is too long.");
    case VKR_CELL_PHONE_TOO_LONG:
        return tr("Cell phone is too long.");
    case VKR_EMPLOYEE_NO_PASSWORD:
        return tr("Employee does not use password.");
    case VKR_EMPLOYEE_NOT_EXIST:
        return tr("Employee does not exist.");
    case VKR_EMPLOYEE_DISABLED:
        return tr("Employee was disabled.");
    case VKR_START_WORKING_DATE_UPDATE_FAILED:
        return tr("Failed to delete events. Cannot update start working date.");
    case VKR_EMPLOYEE_DISABLED_CHECKIN:
        return tr("Employee was disabled and is not allowed to check in/out.");
    // The event codes from here are ErrorHelper's own; the numbered event texts of
    // EventErrorHelper below are a separate table with a separate translation context.
    case VKR_TOO_MANY_IRISES:
        return tr("It exceeds the maximum number of irises.");
    case VKR_EVENT_OVERLAPPED:
        return tr("Event time is overlapped with other events.");
    case VKR_EVENT_IN_AFTER_OUT:
        return tr("The \"IN\" event must be before the \"OUT\" event.");
    // The same sentence is used by EventErrorHelper for its codes 2 and 4, but under another
    // context, so each copy needs its own translation.
    case VKR_EVENT_PAIR_TOO_LONG:
        return tr("Time between \"IN\" and \"OUT\" cannot be more than 24 hours.");
    case VKR_EVENT_TIME_DUPLICATED:
        return tr("Time duplicates with other event.");
    case VKR_EVENT_TIME_INVALID:
        return tr("Event time is invalid.");
    case VKR_SERVER_BUSY:
        return tr("Server is busy, please wait for a minute.");
    case VKR_CLOCK_CHANGED:
        return tr("The system clock has been changed! Please contact Administrator to correct it!");
    case VKR_SERVER_START_FAILED:
        return tr("Cannot start server.");
    // The server and client versions of the no-employee text differ only in their advice: the
    // server asks for an Administrator login, the client for contacting one. "\n\n" puts a blank
    // line between the problem and the advice.
    case VKR_NO_EMPLOYEE_SERVER:
        return tr("There is no employee in the system.\n\nPlease log in as Administrator to add employees first!");
    // These texts name the ServerAddress and ServerPort keys of settings.ini, the settingsFileName
    // file in the data folder; VKR_SERVER_SETTINGS_INVALID covers both keys failing at once, so
    // the caller picks one of the three by which checks failed.
    case VKR_SERVER_ADDRESS_SETTING_INVALID:
        return tr("Cannot start server.\n\nServerAddress in settings.ini is not an IP address.");
    case VKR_SERVER_PORT_SETTING_INVALID:
        return tr("Cannot start server.\n\nServerPort in settings.ini is not a port from 1 to 65535.");
    case VKR_SERVER_SETTINGS_INVALID:
        return tr("Cannot start server.\n\nServerAddress in settings.ini is not an IP address,\n"
                  "and ServerPort is not a port from 1 to 65535.");
    case VKR_SERVER_ADDRESS_NOT_ON_PC:
        return tr("Cannot start server.\n\nServerAddress in settings.ini is not an address of this PC.");
    case VKR_SERVER_ADDRESS_IPV4_IN_IPV6_FORM:
        return tr("Cannot start server.\n\nServerAddress in settings.ini is an IPv4 address in IPv6 form, "
                  "which cannot be listened on:\nwrite it as an IPv4 address, such as 192.168.1.10.");
    case VKR_SERVER_ADDRESS_NOT_LISTENABLE:
        return tr("Cannot start server.\n\nServerAddress in settings.ini is an address this PC cannot listen on.");
    case VKR_SERVER_PORT_NOT_PERMITTED:
        return tr("Cannot start server.\n\nServerPort in settings.ini is a port this program may not open.");
    // VKR_CONNECTING and VKR_WAIT_SERVER_RESPONSE are progress or wait texts rather than failures,
    // even though they come from the same table.
    case VKR_CONNECTING:
        return tr("Connecting to server ...");
    case VKR_CANNOT_CONNECT:
        return tr("Cannot connect to server, please check server's IP!");
    case VKR_TOO_MANY_CONNECTIONS:
        return tr("Server is too many connections.");
    case VKR_WAIT_SERVER_RESPONSE:
        return tr("Please wait for server response!");
    case VKR_NO_EMPLOYEE_CLIENT:
        return tr("There is no employee in the system.\n\nPlease contact Administrator to add employees first!");
    case VKR_ALL_CAMERAS_BUSY:
        return tr("All cameras are busied.");
    // The two low-quality texts describe a capture that can still be used and only advise a
    // retake, unlike VKR_IMAGE_NOT_ENROLLABLE and the two not-matchable codes below.
    case VKR_IMAGE_ENROLLABLE_LOW_QUALITY:
        return tr("The captured image is enrollable but not in sufficient quality to warrant the best accuracy.\nThe subject is recommended to have his/her iris image recaptured with the eye opened widely and moved slowly towards to camera.");
    case VKR_IMAGE_MATCHABLE_LOW_QUALITY:
        return tr("The captured image is matchable but not in sufficient quality to warrant the best accuracy.\nThe subject is recommended to have his/her iris image recaptured with the eye opened widely and moved slowly towards to camera.");
    case VKR_IMAGE_NOT_ENROLLABLE:
        return tr("The captured image's quality is not sufficient for enrollment.");
    case VKR_IMAGE_QUALITY_NOT_MATCHABLE:
        return tr("The captured image's quality is not sufficient for matching.");
    case VKR_IMAGE_NOT_MATCHABLE:
        return tr("The image is not matchable due to, e.g., occlusion, reflection, side-gazing, or blurriness.");
    // The %1 comes back unfilled, so the caller must fill it with the count of shifts, for example
    // with arg(3), or the user sees a literal "%1".
    case VKR_SHIFT_DELETE_ASSIGNED:
        return tr("Failed to delete %1 shift(s) because they have been assigned.");
    case VKR_SHIFT_DELETE_NONE_SELECTED:
        return tr("Please select one shift to delete!");
    case VKR_SHIFT_EDIT_MANY_SELECTED:
        return tr("You can only edit one shift at a time.");
    case VKR_SHIFT_EDIT_NONE_SELECTED:
        return tr("Please select one shift to edit!");
    case VKR_SHIFT_VIEW_NONE_SELECTED:
        return tr("Please select one shift to view assignment!");
    case VKR_SHIFT_NAME_EMPTY:
        return tr("Please input the shift name!");
    case VKR_SHIFT_NAME_TOO_LONG:
        return tr("Shift name is too long.");
    // The two duration texts give the same bounds, over 1 and under 24 hours, one for start to end
    // and one for the registration minimum to maximum.
    case VKR_SHIFT_DURATION_INVALID:
        return tr("Duration between the start time and the end time of a shift must be greater than 1 and less than 24 hours.");
    case VKR_SHIFT_REGISTRATION_DURATION_INVALID:
        return tr("Duration between the minimum time and the maximum time of a shift must be greater than 1 and less than 24 hours.");
    // The overnight and normal cases return the same sentence, so the user cannot tell them apart
    // from the message alone.
    case VKR_SHIFT_OVERNIGHT_MAX_BEFORE_END:
        return tr("The maximum registration shift cannot be earlier than the end shift.");
    case VKR_SHIFT_MIN_AFTER_START:
        return tr("The minimum registration shift cannot be later than the start shift.");
    case VKR_SHIFT_MAX_BEFORE_END:
        return tr("The maximum registration shift cannot be earlier than the end shift.");
    // The break must stay below the start-to-end span; equal already counts as too long.
    case VKR_SHIFT_BREAK_TOO_LONG:
        return tr("The break time cannot be greater or equal to the duration between the start shift and the end shift.");
    case VKR_SHIFT_NAME_EXISTS:
        return tr("Shift name exists.");
    case VKR_ASSIGN_NO_SHIFT_SELECTED:
        return tr("Please select one shift to assign!");
    case VKR_ASSIGN_NO_EMPLOYEE_SELECTED:
        return tr("Please select at least one employee to assign!");
    // The assignment codes cover the selection prompts of the assign page, its date rules (FROM
    // before TO, at most one year, not before the start working date) and the weekday choice.
    case VKR_ASSIGN_FROM_NOT_BEFORE_TO:
        return tr("The [FROM] date must be earlier than the [TO] date!");
    case VKR_ASSIGN_VIEW_NO_EMPLOYEE_SELECTED:
        return tr("Please select one employee to view assignment!");
    case VKR_ASSIGN_VIEW_MANY_EMPLOYEES:
        return tr("You can only view assignment for one employee at a time.");
    case VKR_ASSIGN_PERIOD_TOO_LONG:
        return tr("Assignment time cannot exceed one year.");
    case VKR_ASSIGN_NO_EXCEPTION_SELECTED:
        return tr("Please select one exception to assign!");
    case VKR_ASSIGN_DEPARTMENT_EMPTY:
        return tr("There is no any employee who in selected department.");
    case VKR_ASSIGN_NO_DEPARTMENT_SELECTED:
        return tr("Please select at least one department to assign!");
    case VKR_ASSIGN_WEEKDAYS_INVALID:
        return tr("Selected day of week(s) is invalid.");
    case VKR_ASSIGN_BEFORE_START_WORKING_DATE:
        return tr("Assignment time cannot earlier than the start working date.");
    // The rounding value range [0, 30] is stated only in this text.
    case VKR_ROUNDING_VALUE_OUT_OF_RANGE:
        return tr("Please input rounding value in range [0, 30]!");
    case VKR_ROUNDING_DELETE_NONE_SELECTED:
        return tr("Please select one rounding rule to delete!");
    case VKR_ROUNDING_EDIT_MANY_SELECTED:
        return tr("You can only edit one rounding rule at a time.");
    case VKR_ROUNDING_EDIT_NONE_SELECTED:
        return tr("Please select one rounding rule to edit!");
    // The rounding texts measure Time From, Time To and Rounded Time against each other and
    // against the shift's minimum and maximum registration times.
    case VKR_ROUNDING_FROM_BEFORE_MIN:
        return tr("[Time From] cannot be earlier than the minimum registration shift.");
    case VKR_ROUNDING_FROM_NOT_BEFORE_TO:
        return tr("[Time From] must be earlier than [Time To].");
    case VKR_ROUNDING_TO_OUTSIDE_REGISTRATION:
        return tr("[Time To] cannot be earlier than the minimum registration shift and later than the maximum registration shift.");
    case VKR_ROUNDING_TO_AFTER_MAX:
        return tr("[Time To] cannot be later than the maximum registration shift.");
    case VKR_ROUNDING_ROUNDED_OUTSIDE_INTERVAL:
        return tr("[Rounded Time] cannot be earlier than [Time From] and later than [Time To].");
    case VKR_ROUNDING_INTERVALS_OVERLAP:
        return tr("Time intervals cannot duplicate to each other.");
    case VKR_ROUNDING_FROM_AFTER_MAX:
        return tr("[Time From] cannot be later than the maximum registration shift.");
    case VKR_EXCEPTION_DELETE_NONE_SELECTED:
        return tr("Please select one exception to delete!");
    case VKR_EXCEPTION_NAME_EMPTY:
        return tr("Please input the exception name!");
    case VKR_EXCEPTION_NAME_TOO_LONG:
        return tr("Exception name is too long.");
    case VKR_EXCEPTION_NAME_EXISTS:
        return tr("Exception name exists.");
    case VKR_EXCEPTION_EDIT_MANY_SELECTED:
        return tr("You can only edit one exception at a time.");
    case VKR_EXCEPTION_EDIT_NONE_SELECTED:
        return tr("Please select one exception to edit!");
    // The exception-in-use text explains why a delete was refused, unlike the selection prompts
    // around it.
    case VKR_EXCEPTION_IN_USE:
        return tr("Cannot delete this exception because employee assignments exist for it.");
    // Two report limits exist, one year and three months; which one applies is chosen by the code
    // the caller raises.
    case VKR_REPORT_PERIOD_OVER_YEAR:
        return tr("Report time cannot exceed one year.");
    case VKR_REPORT_PERIOD_OVER_THREE_MONTHS:
        return tr("Report time cannot exceed three months.");
    case VKR_REPORT_START_NOT_BEFORE_END:
        return tr("The start date must be before the end date.");
    // The three timeout settings share the range [1, 60], while the weekly hours use [1, 99].
    case VKR_WELCOME_TIMEOUT_OUT_OF_RANGE:
        return tr("Please select welcome message timeout value in range [1, 60]!");
    case VKR_CAMERA_TIMEOUT_OUT_OF_RANGE:
        return tr("Please select shutdown camera timeout value in range [1, 60]!");
    case VKR_BULLETIN_TIMEOUT_OUT_OF_RANGE:
        return tr("Please select show bulletin timeout value in range [1, 60]!");
    case VKR_WEEKLY_HOURS_OUT_OF_RANGE:
        return tr("Please select min. weekly working hours value in range [1, 99]!");
    case VKR_PERIOD_TIME_INVALID:
        return tr("Period time is invalid.");
    default:
        break;
    }
    // Any code with no case, such as a code added later or a raw number, ends here with the
    // period-ended text, unlike EventErrorHelper's "Unknown error".
    return tr("Unknown error.");
}

// The source text is returned untranslated; QT_TRANSLATE_NOOP only marks each literal under the
// "EventErrorHelper" context, and string literals keep the returned pointer valid for the whole
// run.
const char *EventErrorHelper::errorText(unsigned code)
{
    switch (code) {
    case 0:
        return QT_TRANSLATE_NOOP("EventErrorHelper", "Event time must be later than the start of working date.");
    case 1:
        return QT_TRANSLATE_NOOP("EventErrorHelper", "The \"IN\" event must be followed by \"OUT\" event.");
    case 2:
    // Codes 2 and 4 share one sentence, so a caller cannot tell them apart from the text.
    case 4:
        return QT_TRANSLATE_NOOP("EventErrorHelper", "Time between \"IN\" and \"OUT\" cannot be more than 24 hours.");
    case 3:
        return QT_TRANSLATE_NOOP("EventErrorHelper", "The current event should be later than the previous normal event.");
    case 5:
        return QT_TRANSLATE_NOOP("EventErrorHelper", "Cannot add this event. The \"IN\" event must be followed by \"OUT\" event.");
    case 6:
        return QT_TRANSLATE_NOOP("EventErrorHelper", "Cannot add this event. The \"IN\" event must be followed by \"OUT\" event of the same event classification.");
    case 7:
        return QT_TRANSLATE_NOOP("EventErrorHelper", "Cannot add this event. The \"IN\" event exists.");
    case 8:
        return QT_TRANSLATE_NOOP("EventErrorHelper", "Cannot add event in a future time.");
    case 9:
        return QT_TRANSLATE_NOOP("EventErrorHelper", "Cannot update event in a future time.");
    case 10:
        return QT_TRANSLATE_NOOP("EventErrorHelper", "Only allowed to add both \"IN\" - \"OUT\" events.");
    // Any number outside 0 to 10 gets this text.
    default:
        return QT_TRANSLATE_NOOP("EventErrorHelper", "Unknown error");
    }
}

std::string EventErrorHelper::getErrorMessage(int code)
{
    // The int is cast to unsigned, so a negative code such as -1 becomes a very large value and
    // reaches the default text. tr has to look in the "EventErrorHelper" context for the marked
    // strings to be found. The result leaves as UTF-8 through toStdString.
    return tr(errorText(unsigned(code))).toStdString();
}

void throwEventError(int code)
{
    // The message is already translated, so whoever catches the exception can show what()
    // directly.
    throw std::runtime_error(EventErrorHelper::getErrorMessage(code));
}

void throwRuntimeError(const QString &text)
{
    // The caller passes text it has already translated; QString::toStdString encodes it as UTF-8
    // for the exception message.
    throw std::runtime_error(text.toStdString());
}
