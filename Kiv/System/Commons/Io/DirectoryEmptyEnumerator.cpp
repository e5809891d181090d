#include "Kiv/System/Commons/Io/DirectoryEmptyEnumerator.hpp"

namespace Kiv::System::Commons::Io
{

bool Directory::EmptyEnumerator::MoveNext()
{
    return false;
}

String Directory::EmptyEnumerator::GetCurrent()
{
    return String::Empty;
}

} // namespace Kiv::System::Commons::Io
