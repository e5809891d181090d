#pragma once

#include "CommonRemoting/RemotingServiceBase.hpp"

#include <cstdint>

namespace CommonRemoting
{

// Test service of the transport: streams, enumerators of objects, integers,
// strings and structures, dictionaries, and simple arguments, in both
// directions. Wrong values in what a client sends are answered with the
// marshalling error 0x2000000f once the whole request has been read.
// Stateless; every session gets its own instance.
class CDataMarshallingTestService : public RemotingServiceBase
{
public:
    static constexpr const char* ServiceName = "Ubo.CommonRemoting.Zorl.Test.Services.IDataMarshallingTestService";

    enum Method : int
    {
        WriteStreamTest = 1,
        GetStreamTest = 2,
        ReadStreamTest = 3,
        WriteEnumeratorTest = 4,
        GetEnumeratorTest = 5,
        CopyEnumeratorTest = 6,
        WriteIntEnumeratorTest = 7,
        GetIntEnumeratorTest = 8,
        CopyIntEnumeratorTest = 9,
        WriteStringEnumeratorTest = 10,
        GetStringEnumeratorTest = 11,
        CopyStringEnumeratorTest = 12,
        WriteComplexEnumeratorTest = 13,
        GetComplexEnumeratorTest = 14,
        CopyComplexEnumeratorTest = 15,
        WriteDictionaryTest = 16,
        GetDictionaryTest = 17,
        CopyDictionaryTest = 18,
        SimpleArgumentTest = 19,
        SimpleStructTest = 20
    };

    static RemotingServiceBase* CreateInstance();

    using RemotingServiceBase::Invoke;
    // A method number outside the table aborts the request with 0x40000003.
    void Invoke(int methodHandle, RemotingServerContext& context) override;

private:
    static void WriteStream(RemotingServerContext& context);
    static void GetStream(RemotingServerContext& context);
    static void WriteEnumerator(RemotingServerContext& context);
    static void GetEnumerator(RemotingServerContext& context);
    static void CopyEnumerator(RemotingServerContext& context);
    static void WriteIntEnumerator(RemotingServerContext& context);
    static void GetIntEnumerator(RemotingServerContext& context);
    static void CopyIntEnumerator(RemotingServerContext& context);
    static void WriteStringEnumerator(RemotingServerContext& context);
    static void GetStringEnumerator(RemotingServerContext& context);
    static void CopyStringEnumerator(RemotingServerContext& context);
    static void WriteComplexEnumerator(RemotingServerContext& context, bool dictionary);
    static void GetComplexEnumerator(RemotingServerContext& context, bool dictionary);
    static void CopyComplexEnumerator(RemotingServerContext& context, bool dictionary);
    static void SimpleArgument(RemotingServerContext& context, bool withStruct);
};

} // namespace CommonRemoting
