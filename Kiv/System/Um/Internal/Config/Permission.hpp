#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Xml/IXmlSerializable.hpp"
#include "Kiv/System/Um.Commons/Operation.hpp"

#include <cstdint>

namespace Kiv::System::Um::Internal::Config
{

// Grants one operation value on every object whose name matches a pattern (a
// name, or a prefix followed by "*"), through one gateway or all of them.
class Permission : public System::Commons::Xml::IXmlSerializable
{
public:
    using Operation = Um::Commons::Operation;
    // The gateway id that holds through every gateway.
    static constexpr std::uint32_t DefaultGatewayId = 0;

    Permission() = default;
    Permission(const String& object, Operation operation, std::uint32_t gatewayId = DefaultGatewayId);
    Permission(const Permission&) = default;
    Permission& operator=(const Permission&) = default;
    ~Permission() override = default;

    const String& GetObject() const noexcept { return object; }
    Operation GetOperation() const noexcept { return operation; }
    std::uint32_t GetGatewayId() const noexcept { return gatewayId; }

    // CheckOperation, then CheckGatewayId, then CheckObject.
    bool Matches(const String& objectName, Operation asked, std::uint32_t gateway) const
    {
        return CheckOperation(asked) && CheckGatewayId(gateway) && CheckObject(objectName);
    }
    // The asked value must equal the granted one as a whole.
    bool CheckOperation(Operation asked) const noexcept { return asked == operation; }
    bool CheckGatewayId(std::uint32_t gateway) const noexcept
    {
        return gatewayId == DefaultGatewayId || gatewayId == gateway;
    }
    // Only a trailing "*" is special: the name must then begin with the rest.
    bool CheckObject(const String& objectName) const;

    static bool EndsWith(char c, const String& text) { return !text.empty() && text.back() == c; }
    static bool StartWith(const String& pattern, const String& name, std::size_t count)
    {
        return name.size() >= count && pattern.size() >= count &&
               pattern.GetStdString().compare(0, count, name.GetStdString(), 0, count) == 0;
    }

    friend bool operator==(const Permission& a, const Permission& b)
    {
        return a.object == b.object && a.operation == b.operation && a.gatewayId == b.gatewayId;
    }

    void ReadXml(System::Commons::Xml::XmlReader& reader, System::Commons::Xml::XmlSerializationContext& context) override;
    void WriteXml(System::Commons::Xml::XmlWriter& writer, System::Commons::Xml::XmlSerializationContext& context) override;

private:
    String object;
    Operation operation = Operation::None;
    std::uint32_t gatewayId = DefaultGatewayId;
};

} // namespace Kiv::System::Um::Internal::Config
