#pragma once

#include <mutex>
#include <vector>

#include "camera/kit/kesatypes.h"

// What the camera kit's capture thread hands over to the GUI thread: the
// newest frame, and the newest capture status and kit result not yet taken.
// The capture thread replaces them at every callback; the GUI thread copies
// the frame and takes the status and result under the same lock, so it never
// reads what is being replaced. The kit reports a status only when it
// changes, so a status stays until the GUI thread has taken it, and each is
// seen once. Older frames are freed: memory does not grow with the frame rate.
class FrameHandover
{
public:
    FrameHandover() = default;
    ~FrameHandover();

    FrameHandover(const FrameHandover &) = delete;
    FrameHandover &operator=(const FrameHandover &) = delete;

    // Capture thread. frame, status and result may each be null.
    void store(const KesaImage *frame, const int *status, const int *result);

    struct Taken
    {
        // An owned copy of the newest frame (free it with freeKesaImage), or null.
        KesaImage *frame = nullptr;
        std::vector<int> statuses; // none or one
        std::vector<int> results;  // none or one
    };
    // GUI thread.
    Taken take();
    // Forgets everything; before a capture starts, so nothing of the last
    // one is taken for the new one.
    void reset();

private:
    std::mutex m_lock;
    KesaImage *m_frame = nullptr;
    std::vector<int> m_statuses;
    std::vector<int> m_results;
};
