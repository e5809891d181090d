#pragma once

#include "Kiv/Enumerator.hpp"

#include <memory>
#include <utility>

namespace Kiv::Plc::Commons::Internal::Meta
{

// Walks the live entries of an ordered map and hands out what project makes
// of each (a copy held as the current value). The map must not change while
// the walk goes on.
template <class T, class Map, class Projection>
class MapEnumerator : public Kiv::Enumerator<T>
{
public:
    MapEnumerator(const Map& map, Projection projection) : map(map), projection(std::move(projection)) {}

    bool MoveNext() override
    {
        if (!started)
        {
            started = true;
            position = map.begin();
        }
        else if (position != map.end())
        {
            ++position;
        }
        if (position == map.end())
        {
            return false;
        }
        this->current = projection(position->second);
        return true;
    }

private:
    const Map& map;
    Projection projection;
    typename Map::const_iterator position;
    bool started = false;
};

template <class T, class Map, class Projection>
std::shared_ptr<Kiv::IEnumerator<T>> MakeMapEnumerator(const Map& map, Projection projection)
{
    return std::make_shared<MapEnumerator<T, Map, Projection>>(map, std::move(projection));
}

} // namespace Kiv::Plc::Commons::Internal::Meta
