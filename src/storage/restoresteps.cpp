/*
 * Keeps one process-wide step observer in a function-local static; passRestoreStep calls it when
 * one is set and does nothing otherwise.
 */
#include "storage/restoresteps.h"

#include <utility>

namespace {

std::function<void(RestoreStep)> &observer()
{
    static std::function<void(RestoreStep)> current;
    return current;
}

} // namespace

void setRestoreStepObserver(std::function<void(RestoreStep)> stepObserver)
{
    observer() = std::move(stepObserver);
}

void passRestoreStep(RestoreStep step)
{
    if (observer())
        observer()(step);
}
