#pragma once

#include "Kiv/IEnumerator.hpp"

#include <type_traits>

namespace Kiv
{

// The usual base of an enumerator: it keeps the current element, which the
// derived MoveNext sets, and hands it out from GetCurrent (by reference when
// T is a reference type).
template <class T>
class Enumerator : public IEnumerator<T>
{
public:
    T GetCurrent() override
    {
        return this->current;
    }

protected:
    std::remove_cvref_t<T> current{};
};

} // namespace Kiv
