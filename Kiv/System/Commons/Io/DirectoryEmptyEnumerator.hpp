#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/IEnumerator.hpp"
#include "Kiv/System/Commons/Io/Directory.hpp"

namespace Kiv::System::Commons::Io
{

// What the Try factories give for a directory that cannot be opened.
class Directory::EmptyEnumerator : public Kiv::IEnumerator<String>
{
public:
    EmptyEnumerator() = default;
    ~EmptyEnumerator() override = default;

    // Always false.
    bool MoveNext() override;
    // Always the empty string.
    String GetCurrent() override;
};

} // namespace Kiv::System::Commons::Io
