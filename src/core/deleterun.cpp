/*
 * Tracks a delete of several rows as it runs: run calls deleteOne once per row and counts each
 * success and each VKR_DB_ROW_CHANGED refusal, and message later builds the status text from those
 * two counts and the caller's failure text.
 */
#include "core/deleterun.h"

#include <QStringList>

#include "core/errorhelper.h"
#include "core/eventpump.h"
#include "core/resultcode.h"
#include "core/retexcept.h"

void DeleteRun::run(int count, const std::function<void(int)> &deleteOne)
{
    EventPump pump;
    for (int row = 0; row < count; ++row) {
        try {
            deleteOne(row);
            ++m_deleted;
        } catch (const RetExcept &failure) {
            if (failure.getCode() != VKR_DB_ROW_CHANGED)
                throw;
            ++m_refused;
        }
        pump.processEvents();
    }
}

QString DeleteRun::refusedText() const
{
    return tr("%1 were not deleted because another program changed them meanwhile; the page now shows them as "
              "they are stored.")
        .arg(m_refused);
}

QString DeleteRun::message(const QString &doneText, const QString &failure) const
{
    if (!isError(failure))
        return doneText;
    if (m_deleted == 0 && m_refused == 0)
        return failure;
    if (m_deleted == 0 && failure.isEmpty())
        return ErrorHelper::getErrorMessage(VKR_DB_ROW_CHANGED);
    // For example, 3 deleted, 1 refused and no failure give doneText, then refusedText, joined by
    // one space.
    QStringList parts;
    if (m_deleted > 0)
        parts << doneText.trimmed();
    if (m_refused > 0)
        parts << refusedText();
    if (!failure.isEmpty())
        parts << tr("The rest were not deleted: %1").arg(failure);
    return parts.join(QLatin1Char(' '));
}
