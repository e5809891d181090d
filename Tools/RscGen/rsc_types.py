"""How the generator writes the C++ types of a description.

Descriptions name the types as a service's developer writes them in the
interface; the generated files live in the service's namespace and qualify the
well-known names of the framework so that no using-declaration leaks into that
namespace. Every other name is taken as written (resolved in the service's
namespace) and is declared by the description's include lines.
"""

import re

RSC = "::Kiv::System::Rsc::Services"

# name -> (qualified C++ name, header)
WELL_KNOWN = {
    "RscString": (f"{RSC}::RscString", "Kiv/System/Rsc/Services/RscString.hpp"),
    "RscVariant": (f"{RSC}::RscVariant", "Kiv/System/Rsc/Services/RscVariant.hpp"),
    "RscGuid": (f"{RSC}::RscGuid", "Kiv/System/Rsc/Services/RscGuid.hpp"),
    "RscVersion": (f"{RSC}::RscVersion", "Kiv/System/Rsc/Services/RscVersion.hpp"),
    "DateTime": ("::Kiv::DateTime", "Kiv/DateTime.hpp"),
    "SecurityToken": ("::Kiv::System::Security::SecurityToken", "Kiv/System/Security/SecurityToken.hpp"),
    "String": ("::Kiv::String", "Kiv/BasicString.hpp"),
    "vector": ("std::vector", "vector"),
}

FIXED_WIDTH = {
    f"{prefix}int{bits}_t" for prefix in ("", "u") for bits in (8, 16, 32, 64)
}

BUILTIN_SCALARS = {"bool", "float", "double", "char16_t"} | FIXED_WIDTH | {"std::" + name for name in FIXED_WIDTH}

SECURITY_TOKEN_NAMES = {"SecurityToken", "Kiv::System::Security::SecurityToken", "::Kiv::System::Security::SecurityToken"}

_NAME = re.compile(r"(?<![A-Za-z0-9_:])(?:std::)?([A-Za-z_][A-Za-z0-9_]*)")


def qualify(cpp_type):
    """RscString<512> -> ::Kiv::System::Rsc::Services::RscString<512>;
    uint32_t -> std::uint32_t; other names stay as written."""

    def replace(match):
        whole, name = match.group(0), match.group(1)
        if whole.startswith("std::") and name != "vector":
            return whole
        if name in FIXED_WIDTH:
            return "std::" + name
        if name in WELL_KNOWN:
            return WELL_KNOWN[name][0]
        return whole

    return _NAME.sub(replace, " ".join(cpp_type.split()))


def headers(cpp_type):
    """The framework headers a type needs."""
    found = set()
    for match in _NAME.finditer(cpp_type):
        name = match.group(1)
        if name in FIXED_WIDTH:
            found.add("cstdint")
        elif name in WELL_KNOWN:
            found.add(WELL_KNOWN[name][1])
    return found


def is_scalar(cpp_type, declared_scalars):
    text = " ".join(cpp_type.split())
    return text in BUILTIN_SCALARS or text in SECURITY_TOKEN_NAMES or text in declared_scalars


def is_security_token(cpp_type):
    return " ".join(cpp_type.split()) in SECURITY_TOKEN_NAMES


def write_value(writer, cpp_type, expression):
    """The statement that puts one value on the wire through its hand-written
    codec. SecurityToken is an alias of a 32-bit integer with a form of its
    own, so the generator names that form instead of the type's codec."""
    if is_security_token(cpp_type):
        return f"{writer}.WriteSecurityToken({expression});"
    return f"{RSC}::RscCodec<{qualify(cpp_type)}>::Write({writer}, {expression});"


def read_value(reader, cpp_type, expression):
    if is_security_token(cpp_type):
        return f"{expression} = {reader}.ReadSecurityToken();"
    return f"{RSC}::RscCodec<{qualify(cpp_type)}>::Read({reader}, {expression});"
