#pragma once

#include "Kiv/System/Rsc/Services/IRscReadEnumerator.hpp"
#include "Kiv/System/Rsc/Services/IRscWriteEnumerator.hpp"
#include "Kiv/System/Rsc/Services/RscEnumeratorMode.hpp"

namespace Kiv::System::Rsc::Services
{

// Passes the elements of one enumerator on into another, so that a proxy can
// serve the enumerator slot of its interface through its delegate form.
template <class T>
struct RscEnumeratorForwarding
{
    // Begins the target with the source's length in array mode, copies every
    // element, then ends the source and the target.
    static void Copy(IRscReadEnumerator<T>& source, IRscWriteEnumerator<T>& target, RscEnumeratorMode mode)
    {
        const auto length = source.BeginRead();
        if (mode == RscEnumeratorMode::Array)
        {
            target.BeginWrite(length);
        }
        else
        {
            target.BeginWrite();
        }
        T element{};
        while (source.ReadNext(element))
        {
            target.WriteNext(element);
            element = T{};
        }
        source.EndRead();
        target.EndWrite();
    }
};

} // namespace Kiv::System::Rsc::Services
