#pragma once

#include <map>

// Map from an application mode to the creator of the data service for that
// mode. Registry is the named registry deriving from this, so that each has
// its own function-local instance; its constructor registers the creators.
template <class Registry, class T>
class InterfaceRegistry
{
public:
    using Creator = T *(*)();

    static Registry &getInstance()
    {
        static Registry instance;
        return instance;
    }

    // Null for a mode nobody registered.
    T *create(int mode) const
    {
        const auto it = m_creators.find(mode);
        return it == m_creators.end() ? nullptr : it->second();
    }

protected:
    void registerCreator(int mode, Creator creator) { m_creators[mode] = creator; }

private:
    std::map<int, Creator> m_creators;
};
