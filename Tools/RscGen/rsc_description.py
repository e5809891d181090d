"""Reads one service description (.rsc) into a checked model.

A description declares one remote service interface: its C++ type, the
provider name its factories carry, whether its factory demands authorisation,
the headers that declare the types of its signatures, and its methods in
declaration order (method number k is the k-th method).

    # comment
    service Kiv::System::Rsc::Tests::IRoundTripService
    provider "Kiv"                  # "" when the provider is chosen at run time
    authorize                       # optional: the factory demands authorisation
    factory                         # optional: generate the service factory;
                                    #   it creates <X>ServiceImpl from
                                    #   "<folder>/<X>ServiceImpl.hpp" unless a
                                    #   header is named: factory "path.hpp"
    include "Kiv/System/Nm/NotificationId.hpp"
    scalar Severity                 # passed by value where it is an input

    method bool Exists(in RscString<512> path)
    method FileSystemError Read(in Traits traits, in RscString<512> path,
                                stream out content, out std::vector<TraitItem> found)
    method void ExistsMany(enumerator array in RscString<512> paths,
                           enumerator array out bool answers)

Parameter directions: "in", "out", "stream in", "stream out",
"enumerator array in|out", "enumerator standard in|out". "in" means the caller
sends the value, "out" that the server answers it; for streams and enumerators
the same words say which side produces the data. A method continues over
several lines until its parentheses close.
"""

import re

CPP_IDENTIFIER = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*$")
QUALIFIED_NAME = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*(::[A-Za-z_][A-Za-z0-9_]*)*$")

CPP_KEYWORDS = frozenset(
    """alignas alignof and and_eq asm auto bitand bitor bool break case catch char char8_t char16_t
    char32_t class compl concept const consteval constexpr constinit const_cast continue co_await
    co_return co_yield decltype default delete do double dynamic_cast else enum explicit export
    extern false float for friend goto if inline int long mutable namespace new noexcept not not_eq
    nullptr operator or or_eq private protected public register reinterpret_cast requires return
    short signed sizeof static static_assert static_cast struct switch template this thread_local
    throw true try typedef typeid typename union unsigned using virtual void volatile wchar_t while
    xor xor_eq""".split()
)


class DescriptionError(Exception):
    """A description that cannot be generated; the text names file and line."""

    def __init__(self, path, line, message):
        super().__init__(f"{path}:{line}: {message}")


class Parameter:
    """kind: "value", "stream" or "enumerator"; direction: "in" or "out";
    mode (enumerators only): "array" or "standard"; cpp_type: the type as the
    description writes it (empty for streams)."""

    def __init__(self, kind, direction, cpp_type, name, mode=None):
        self.kind = kind
        self.direction = direction
        self.cpp_type = cpp_type
        self.name = name
        self.mode = mode

    @property
    def in_request(self):
        return self.direction == "in"

    @property
    def during_call(self):
        """Streams and enumerators travel while the implementation runs."""
        return self.kind in ("stream", "enumerator")


class Method:
    def __init__(self, number, name, return_type, parameters, line):
        self.number = number
        self.name = name
        self.return_type = return_type
        self.parameters = parameters
        self.line = line

    @property
    def has_enumerators(self):
        return any(p.kind == "enumerator" for p in self.parameters)

    @property
    def impl_name(self):
        """The slot that takes enumerators, which the stub calls."""
        return self.name + "Impl"

    @property
    def confirms_before_call(self):
        """The response begins before the call when the implementation writes into it."""
        return any(p.during_call and not p.in_request for p in self.parameters)


class Service:
    def __init__(self, path):
        self.path = path
        self.qualified_name = None
        self.provider = None
        self.authorize = False
        self.factory = False
        self.factory_header = None
        self.includes = []
        self.scalars = set()
        self.methods = []

    @property
    def namespace(self):
        return self.qualified_name.rsplit("::", 1)[0]

    @property
    def interface_name(self):
        return self.qualified_name.rsplit("::", 1)[1]

    @property
    def base_name(self):
        """IFileService2 -> FileService2: the stem of every generated class name."""
        return self.interface_name[1:]

    @property
    def service_name(self):
        """The dotted type name under which callers look the service up."""
        return self.qualified_name.replace("::", ".")

    @property
    def folder(self):
        return self.namespace.replace("::", "/")

    @property
    def impl_header(self):
        return self.factory_header or f"{self.folder}/{self.base_name}Impl.hpp"


def _strip_comment(text):
    """Removes a # comment outside double quotes."""
    quoted = False
    for index, char in enumerate(text):
        if char == '"':
            quoted = not quoted
        elif char == "#" and not quoted:
            return text[:index]
    return text


def _quoted(path, line, text, what):
    match = re.fullmatch(r'"([^"\\]*)"', text.strip())
    if not match:
        raise DescriptionError(path, line, f"{what} must be one double-quoted text, got: {text.strip()}")
    return match.group(1)


def _split_top_level(text, separator):
    """Splits at separators outside <>, () and []."""
    parts, depth, current = [], 0, []
    for char in text:
        if char in "<([":
            depth += 1
        elif char in ">)]":
            depth -= 1
        if char == separator and depth == 0:
            parts.append("".join(current))
            current = []
        else:
            current.append(char)
    parts.append("".join(current))
    return parts


def _check_identifier(path, line, name, what):
    if not CPP_IDENTIFIER.match(name) or name in CPP_KEYWORDS:
        raise DescriptionError(path, line, f"{what} '{name}' is not a C++ identifier")
    if name.startswith("rsc"):
        raise DescriptionError(path, line, f"{what} '{name}' begins with 'rsc', which the generated code keeps for itself")


def _check_type(path, line, cpp_type):
    if not cpp_type:
        raise DescriptionError(path, line, "a type is missing")
    depth = 0
    for char in cpp_type:
        depth += {"<": 1, ">": -1}.get(char, 0)
        if depth < 0:
            break
    if depth != 0:
        raise DescriptionError(path, line, f"unbalanced '<' and '>' in type '{cpp_type}'")
    if not re.fullmatch(r"[A-Za-z0-9_:<>, ]+", cpp_type):
        raise DescriptionError(path, line, f"type '{cpp_type}' holds characters a type name cannot hold")
    if re.search(r"\bvoid\b", cpp_type):
        raise DescriptionError(path, line, "'void' is only a return type")


def _parse_parameter(path, line, text):
    words = text.split()
    if not words:
        raise DescriptionError(path, line, "empty parameter")
    if words[0] == "stream":
        if len(words) != 3 or words[1] not in ("in", "out"):
            raise DescriptionError(path, line, f"a stream parameter is 'stream in|out <name>', got: {text.strip()}")
        return Parameter("stream", words[1], "", words[2])
    if words[0] == "enumerator":
        if len(words) < 5 or words[1] not in ("array", "standard") or words[2] not in ("in", "out"):
            raise DescriptionError(
                path, line, f"an enumerator parameter is 'enumerator array|standard in|out <type> <name>', got: {text.strip()}"
            )
        return Parameter("enumerator", words[2], " ".join(words[3:-1]), words[-1], mode=words[1])
    if words[0] in ("in", "out"):
        if len(words) < 3:
            raise DescriptionError(path, line, f"a parameter is '<direction> <type> <name>', got: {text.strip()}")
        return Parameter("value", words[0], " ".join(words[1:-1]), words[-1])
    raise DescriptionError(path, line, f"unknown parameter direction '{words[0]}'")


def _check_method(path, method):
    line = method.line
    names = set()
    for parameter in method.parameters:
        _check_identifier(path, line, parameter.name, "parameter name")
        if parameter.name in names:
            raise DescriptionError(path, line, f"parameter '{parameter.name}' appears twice in {method.name}")
        names.add(parameter.name)
        if parameter.kind != "stream":
            _check_type(path, line, parameter.cpp_type)
    # The implementation reads a request stream or enumerator from the wire
    # during its call, so nothing may follow it in the request.
    request = [p for p in method.parameters if p.in_request]
    for index, parameter in enumerate(request):
        if parameter.during_call and index != len(request) - 1:
            raise DescriptionError(
                path, line, f"{method.name}: '{parameter.name}' is read during the call and must be the last input"
            )
    # Data the implementation writes during its call precedes the answers the
    # stub writes after it; the caller reads in declaration order.
    seen_plain_out = None
    for parameter in method.parameters:
        if parameter.in_request:
            continue
        if not parameter.during_call:
            seen_plain_out = parameter.name
        elif seen_plain_out:
            raise DescriptionError(
                path,
                line,
                f"{method.name}: '{parameter.name}' is written during the call and must come before the output '{seen_plain_out}'",
            )


def _parse_method(path, line, text, number):
    match = re.fullmatch(r"\s*(.+?)\s+([A-Za-z_][A-Za-z0-9_]*)\s*\((.*)\)\s*", text, re.S)
    if not match:
        raise DescriptionError(path, line, f"a method is 'method <return type> <Name>(<parameters>)', got: {text.strip()}")
    return_type, name, parameter_text = match.groups()
    return_type = " ".join(return_type.split())
    _check_identifier(path, line, name, "method name")
    if return_type != "void":
        _check_type(path, line, return_type)
    parameters = []
    if parameter_text.strip():
        parameters = [_parse_parameter(path, line, part) for part in _split_top_level(parameter_text, ",")]
    method = Method(number, name, return_type, parameters, line)
    _check_method(path, method)
    return method


def _logical_lines(path, text):
    """Joins the lines of one method until its parentheses close."""
    pending, start, depth = None, 0, 0
    for number, raw in enumerate(text.splitlines(), start=1):
        content = _strip_comment(raw).strip()
        if not content and pending is None:
            continue
        if pending is None:
            pending, start, depth = content, number, 0
        else:
            pending += " " + content
        depth += content.count("(") - content.count(")")
        if depth < 0:
            raise DescriptionError(path, number, "')' without '('")
        if depth == 0:
            yield start, pending
            pending = None
    if pending is not None:
        raise DescriptionError(path, start, "method without closing ')'")


def parse(path, text):
    service = Service(path)
    for line, content in _logical_lines(path, text):
        keyword, _, rest = content.partition(" ")
        rest = rest.strip()
        if keyword == "service":
            if service.qualified_name is not None:
                raise DescriptionError(path, line, "one description declares one service")
            if not QUALIFIED_NAME.match(rest) or "::" not in rest:
                raise DescriptionError(path, line, f"'{rest}' is not a namespace-qualified interface name")
            interface = rest.rsplit("::", 1)[1]
            if not re.match(r"^I[A-Z]", interface):
                raise DescriptionError(path, line, f"interface '{interface}' must be named I<Name>")
            service.qualified_name = rest
        elif keyword == "provider":
            service.provider = _quoted(path, line, rest, "provider")
        elif keyword == "authorize":
            if rest:
                raise DescriptionError(path, line, "'authorize' takes no value")
            service.authorize = True
        elif keyword == "factory":
            service.factory = True
            if rest:
                service.factory_header = _quoted(path, line, rest, "factory header")
        elif keyword == "include":
            service.includes.append(_quoted(path, line, rest, "include"))
        elif keyword == "scalar":
            for name in rest.split():
                if not QUALIFIED_NAME.match(name):
                    raise DescriptionError(path, line, f"scalar '{name}' is not a type name")
                service.scalars.add(name)
        elif keyword == "method":
            if service.qualified_name is None:
                raise DescriptionError(path, line, "'service' comes before the methods")
            service.methods.append(_parse_method(path, line, rest, len(service.methods) + 1))
        else:
            raise DescriptionError(path, line, f"unknown keyword '{keyword}'")
    if service.qualified_name is None:
        raise DescriptionError(path, 1, "no 'service' line")
    if service.provider is None:
        raise DescriptionError(path, 1, "no 'provider' line")
    if not service.methods:
        raise DescriptionError(path, 1, "a service has at least one method")
    slots = {}
    for method in service.methods:
        for slot in [method.name] + ([method.impl_name] if method.has_enumerators else []):
            if slot in slots:
                raise DescriptionError(path, method.line, f"slot name '{slot}' is used twice (overloads are not supported)")
            slots[slot] = method
    return service


def parse_file(path):
    with open(path, encoding="utf-8") as handle:
        return parse(path, handle.read())
