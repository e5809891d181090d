#include "Kiv/System/Commons/Tests/IoTestEnvironment.hpp"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace Kiv::System::Commons::Io::Tests
{

namespace
{

bool GetCapabilities(__user_cap_data_struct (&data)[2])
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capget, &header, data) == 0;
}

bool SetCapabilities(__user_cap_data_struct (&data)[2])
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capset, &header, data) == 0;
}

constexpr std::uint32_t Bit(int capability)
{
    return 1u << (capability % 32);
}

} // namespace

PermissionBitsApply::PermissionBitsApply()
{
    __user_cap_data_struct data[2]{};
    if (!GetCapabilities(data))
    {
        return;
    }
    this->savedEffective[0] = data[0].effective;
    this->savedEffective[1] = data[1].effective;
    data[0].effective &= ~(Bit(CAP_DAC_OVERRIDE) | Bit(CAP_DAC_READ_SEARCH) | Bit(CAP_FOWNER));
    this->changed = SetCapabilities(data);
}

PermissionBitsApply::~PermissionBitsApply()
{
    __user_cap_data_struct data[2]{};
    if (!this->changed || !GetCapabilities(data))
    {
        return;
    }
    data[0].effective = this->savedEffective[0];
    data[1].effective = this->savedEffective[1];
    SetCapabilities(data);
}

} // namespace Kiv::System::Commons::Io::Tests
