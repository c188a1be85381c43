#pragma once

// Calls an entry member function of an object at once and an exit member
// function when the scope ends. Either may be null; setExitCall replaces
// the exit call, null meaning that the scope's end calls nothing, so a
// started job can take over the clean-up.
template <typename T>
class MemberCallGuard
{
public:
    using Call = void (T::*)();

    MemberCallGuard(T *object, Call entry, Call exit)
        : m_object(object)
        , m_exit(exit)
    {
        if (m_object && entry)
            (m_object->*entry)();
    }
    ~MemberCallGuard()
    {
        if (m_object && m_exit)
            (m_object->*m_exit)();
    }

    MemberCallGuard(const MemberCallGuard &) = delete;
    MemberCallGuard &operator=(const MemberCallGuard &) = delete;

    void setExitCall(Call exit) { m_exit = exit; }

private:
    T *m_object;
    Call m_exit;
};
