#pragma once

namespace Kiv
{

// A forward-only walk over a sequence, handed out through a shared pointer.
// MoveNext advances and tells whether there is a current element; GetCurrent
// is valid only after MoveNext returned true.
template <class T>
class IEnumerator
{
public:
    virtual ~IEnumerator() = default;

    virtual bool MoveNext() = 0;
    virtual T GetCurrent() = 0;
};

} // namespace Kiv
