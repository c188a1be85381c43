#pragma once

#include <stdexcept>
#include <string>

// A runtime_error that also carries a result code of type T. The code
// survives copying and rethrowing unchanged.
template <class T>
class texcept : public std::runtime_error
{
public:
    texcept(const T &code, const std::string &what)
        : std::runtime_error(what), m_code(code)
    {
    }
    texcept(const texcept &other) = default;
    texcept &operator=(const texcept &other) = default;
    virtual ~texcept() = default;

    T getCode() const { return m_code; }

private:
    T m_code;
};
