#pragma once

#include <atomic>

// Thrown as RetExcept(VKR_FAILED) by a call through a holder that holds no
// service (before the first mode switch, or after a switch to an unknown mode).
[[noreturn]] void throwNoDataService();

// Owning holder of the data service of the current mode. The pointer is
// atomic because server connection threads call through the holders while
// the GUI thread switches the mode.
template <class T>
class InterfaceHolder
{
public:
    using Deleter = void (*)(T *);

    InterfaceHolder() = default;
    InterfaceHolder(const InterfaceHolder &) = delete;
    InterfaceHolder &operator=(const InterfaceHolder &) = delete;
    ~InterfaceHolder() { reset(nullptr); }

    T *operator->() const
    {
        T *current = object.load(std::memory_order_acquire);
        if (!current)
            throwNoDataService();
        return current;
    }

    T *get() const { return object.load(std::memory_order_acquire); }

    // Disposes of the old object unless it is the new one. The new pointer is
    // published first, so no caller picks up an object being disposed of.
    void reset(T *newObject)
    {
        T *old = object.exchange(newObject, std::memory_order_acq_rel);
        if (old && old != newObject) {
            if (deleter)
                deleter(old);
            else
                delete old;
        }
    }

    InterfaceHolder &operator=(T *newObject)
    {
        reset(newObject);
        return *this;
    }

    std::atomic<T *> object{nullptr};
    Deleter deleter = nullptr;
};
