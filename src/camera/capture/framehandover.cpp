/*
 * Passes the newest frame and at most one status and one result from the capture thread to the GUI
 * thread under one mutex. store overwrites them, take copies the frame and swaps out the rest, and
 * reset drops all three.
 */
#include "camera/capture/framehandover.h"

#include <new>

#include "camera/kesacopy.h"

FrameHandover::~FrameHandover()
{
    freeKesaImage(m_frame);
}

void FrameHandover::store(const KesaImage *frame, const int *status, const int *result)
{
    std::lock_guard lock(m_lock);
    // assign(1, ...) keeps a single value. A null pointer leaves an untaken value in place.
    if (status)
        m_statuses.assign(1, *status);
    if (result)
        m_results.assign(1, *result);
    try {
        copyKesaImage(frame, m_frame);
    } catch (const std::bad_alloc &) {
        // No memory on the capture thread: no frame this time; the next
        // callback brings a newer one.
        freeKesaImage(m_frame);
    }
}

FrameHandover::Taken FrameHandover::take()
{
    std::lock_guard lock(m_lock);
    Taken taken;
    copyKesaImage(m_frame, taken.frame);
    // Swapping leaves the held vectors empty, so a later take sees each status and result only
    // once.
    taken.statuses.swap(m_statuses);
    taken.results.swap(m_results);
    return taken;
}

void FrameHandover::reset()
{
    std::lock_guard lock(m_lock);
    freeKesaImage(m_frame);
    m_statuses.clear();
    m_results.clear();
}
