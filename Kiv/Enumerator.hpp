#pragma once

#include "Kiv/IEnumerator.hpp"

#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace Kiv
{

// The usual base of an enumerator: it keeps the current element, which the
// derived MoveNext sets, and hands it out from GetCurrent (by reference when
// T is a reference type).
//
// Nested helpers: Empty yields nothing; Composite yields a first enumerator's
// elements and then a second's, releasing the first once exhausted;
// StackComposite draws from the enumerator pushed last and drops each when it
// is exhausted. The composites hand out their inner enumerator's current
// element as it is (no copy).
template <class T>
class Enumerator : public IEnumerator<T>
{
public:
    class Empty;
    class Composite;
    class StackComposite;

    T GetCurrent() override
    {
        return this->current;
    }

protected:
    std::remove_cvref_t<T> current{};
};

template <class T>
class Enumerator<T>::Empty : public Enumerator<T>
{
public:
    bool MoveNext() override { return false; }
};

template <class T>
class Enumerator<T>::Composite : public IEnumerator<T>
{
public:
    Composite(std::shared_ptr<IEnumerator<T>> first, std::shared_ptr<IEnumerator<T>> second)
        : first(std::move(first)), second(std::move(second))
    {
    }

    bool MoveNext() override
    {
        if (first != nullptr)
        {
            if (first->MoveNext())
            {
                return true;
            }
            first.reset();
        }
        return second != nullptr && second->MoveNext();
    }
    T GetCurrent() override { return first != nullptr ? first->GetCurrent() : second->GetCurrent(); }

private:
    std::shared_ptr<IEnumerator<T>> first;
    std::shared_ptr<IEnumerator<T>> second;
};

template <class T>
class Enumerator<T>::StackComposite : public IEnumerator<T>
{
public:
    void Push(std::shared_ptr<IEnumerator<T>> enumerator)
    {
        if (enumerator != nullptr)
        {
            stack.push_back(std::move(enumerator));
        }
    }

    bool MoveNext() override
    {
        while (!stack.empty())
        {
            if (stack.back()->MoveNext())
            {
                return true;
            }
            stack.pop_back();
        }
        return false;
    }
    T GetCurrent() override { return stack.back()->GetCurrent(); }

private:
    std::vector<std::shared_ptr<IEnumerator<T>>> stack;
};

} // namespace Kiv
