"""Tests of the service generator: refused descriptions, the generated shape,
stable output and the file list the build relies on."""

import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
TOOL = os.path.dirname(HERE)
# The generator runs from the source tree: it leaves no byte code there.
sys.dont_write_bytecode = True
sys.path.insert(0, TOOL)

import rsc_description  # noqa: E402
import rsc_emitter  # noqa: E402

REPO = os.path.dirname(os.path.dirname(TOOL))
ROUND_TRIP = os.path.join(REPO, "Kiv/System/Rsc/Tests/RoundTrip/IRoundTripService.rsc")

HEAD = 'service A::B::IThingService\nprovider "Kiv"\n'


def parse(text):
    return rsc_description.parse("test.rsc", text)


class RefusedDescriptionTest(unittest.TestCase):
    CASES = [
        ("no service line", 'provider "Kiv"\n', "no 'service' line"),
        ("method before service", 'provider "Kiv"\nmethod void A()\n', "'service' comes before the methods"),
        ("no provider", "service A::IThingService\nmethod void A()\n", "no 'provider' line"),
        ("no methods", HEAD, "at least one method"),
        ("unqualified interface", 'service IThing\nprovider ""\nmethod void A()\n', "namespace-qualified"),
        ("interface without I", 'service A::ThingService\nprovider ""\nmethod void A()\n', "I<Name>"),
        ("unknown keyword", HEAD + "methods void A()\n", "unknown keyword 'methods'"),
        ("unknown direction", HEAD + "method void A(inout int32_t x)\n", "unknown parameter direction"),
        ("missing name", HEAD + "method void A(in int32_t)\n", "<direction> <type> <name>"),
        ("duplicate parameter", HEAD + "method void A(in int32_t x, out int32_t x)\n", "appears twice"),
        ("keyword as name", HEAD + "method void A(in int32_t class)\n", "not a C++ identifier"),
        ("reserved prefix", HEAD + "method void A(in int32_t rscValue)\n", "begins with 'rsc'"),
        ("overload", HEAD + "method void A(in int32_t x)\nmethod void A(in bool y)\n", "used twice"),
        ("impl slot clash", HEAD + "method void A(enumerator array in int32_t x)\nmethod void AImpl()\n", "used twice"),
        ("void parameter", HEAD + "method void A(in void x)\n", "only a return type"),
        ("unbalanced template", HEAD + "method void A(in std::vector<int32_t x)\n", "unbalanced"),
        ("unclosed method", HEAD + "method void A(in int32_t x,\n", "without closing"),
        ("input after request stream", HEAD + "method void A(stream in s, in int32_t x)\n", "must be the last input"),
        ("two request enumerators", HEAD + "method void A(enumerator array in int32_t a, enumerator standard in int32_t b)\n",
         "must be the last input"),
        ("output before response stream", HEAD + "method void A(out int32_t x, stream out s)\n", "must come before the output"),
        ("quoted provider", 'service A::IThingService\nprovider Kiv\nmethod void A()\n', "double-quoted"),
        ("bad enumerator mode", HEAD + "method void A(enumerator list in int32_t x)\n", "enumerator array|standard"),
    ]

    def test_each_bad_description_names_its_fault_and_line(self):
        for label, text, expected in self.CASES:
            with self.subTest(label):
                with self.assertRaises(rsc_description.DescriptionError) as raised:
                    parse(text)
                self.assertIn(expected, str(raised.exception))
                self.assertTrue(str(raised.exception).startswith("test.rsc:"))


class DescriptionModelTest(unittest.TestCase):
    def test_methods_are_numbered_in_declaration_order_over_continued_lines(self):
        service = parse(HEAD + "method bool First(in int32_t a,\n   # a comment inside\n   out int32_t b)\nmethod void Second()\n")
        self.assertEqual([(m.number, m.name) for m in service.methods], [(1, "First"), (2, "Second")])
        self.assertEqual([(p.direction, p.cpp_type, p.name) for p in service.methods[0].parameters],
                         [("in", "int32_t", "a"), ("out", "int32_t", "b")])

    def test_names_follow_the_interface(self):
        service = parse('service Kiv::System::Commons::Services::Io::IFileService2\nprovider "Kiv"\nmethod void A()\n')
        self.assertEqual(service.service_name, "Kiv.System.Commons.Services.Io.IFileService2")
        self.assertEqual(service.base_name, "FileService2")
        self.assertEqual(sorted(os.path.basename(p) for p in rsc_emitter.outputs(service)),
                         ["FileService2Proxy.cpp", "FileService2Proxy.hpp", "FileService2ProxyFactory.cpp",
                          "FileService2ProxyFactory.hpp", "FileService2SecurityStub.hpp", "FileService2Stub.cpp",
                          "FileService2Stub.hpp", "IFileService2.hpp"])

    def test_factory_is_generated_only_on_request(self):
        service = parse(HEAD + "factory\nmethod void A()\n")
        self.assertIn("A/B/ThingServiceFactory.cpp", rsc_emitter.outputs(service))
        self.assertEqual(service.impl_header, "A/B/ThingServiceImpl.hpp")

    def test_enumerator_methods_get_a_second_slot_after_all_methods(self):
        service = parse(HEAD + "method void Many(enumerator array in int32_t a, enumerator array out bool b)\n"
                        "method void Other()\n")
        service.source_name = "test.rsc"
        slots = [(m.name, impl) for m, impl in rsc_emitter.slots(service)]
        self.assertEqual(slots, [("Many", False), ("Other", False), ("Many", True)])
        text = rsc_emitter.interface(service)
        self.assertIn("IRscWriteEnumerator<std::int32_t>&)>& a", text)
        self.assertIn("ManyImpl(::Kiv::System::Rsc::Services::IRscReadEnumerator<std::int32_t>& a", text)

    def test_security_token_uses_its_own_form(self):
        service = parse(HEAD + "method SecurityToken Next(in SecurityToken token)\n")
        service.source_name = "test.rsc"
        stub = rsc_emitter.stub_source(service)
        self.assertIn("token = rscReader.ReadSecurityToken();", stub)
        self.assertIn("namespace KivRsc = ::Kiv::System::Rsc::Services;", stub)
        self.assertIn("rscWriter.WriteSecurityToken(rscResult);", stub)

    def test_scalars_are_passed_by_value_other_inputs_by_const_reference(self):
        service = parse(HEAD + "scalar Level\nmethod void A(in Level level, in Info info, in uint16_t n, out Info back)\n")
        service.source_name = "test.rsc"
        self.assertIn("virtual void A(Level level, const Info& info, std::uint16_t n, Info& back) = 0;",
                      rsc_emitter.interface(service))

    def test_proxy_keeps_the_reconnect_count_its_service_handle_belongs_to(self):
        # Handles are numbered per session: a proxy whose handle is of an older
        # connection than the client's must be able to tell, and its re-resolve
        # must record the count it resolved for.
        service = parse(HEAD + "method void A()\n")
        service.source_name = "test.rsc"
        header = rsc_emitter.proxy_header(service)
        self.assertIn("std::uint32_t GetServiceHandleReconnectCount() const override;", header)
        self.assertIn("std::uint32_t serviceHandleReconnectCount;", header)
        source = rsc_emitter.proxy_source(service)
        self.assertIn("serviceHandleReconnectCount(client.GetReconnectCount())", source)
        resolve = source[source.index("void ThingServiceProxy::ResolveServiceHandle()"):]
        resolve = resolve[:resolve.index("\n}\n")]
        self.assertLess(resolve.index("client->GetReconnectCount()"), resolve.index("client->GetServiceHandle("))
        self.assertTrue(resolve.rstrip().endswith("this->serviceHandleReconnectCount = reconnectCount;"))
        self.assertIn("return this->serviceHandleReconnectCount;", source)

    def test_proxy_pins_its_client_for_each_call(self):
        # Pins: proxies held a bare reference to their client, which the
        # service manager frees when it closes its connections.
        service = parse(HEAD + "method void A()\n")
        service.source_name = "test.rsc"
        header = rsc_emitter.proxy_header(service)
        self.assertIn("RscClientReference client;", header)
        self.assertNotIn("RscClient& client;", header)
        source = rsc_emitter.proxy_source(service)
        self.assertIn("ProxyTransaction rscTransaction(this->client.Lock(), *this);", source)


class StubDrainTest(unittest.TestCase):
    def test_stub_drains_request_input_the_implementation_left(self):
        # Pins: an unread request stream or enumerator stayed on the
        # connection, which then dropped.
        service = parse(HEAD + "method void A(stream in data)\nmethod void B(enumerator array in int32_t values)\n")
        service.source_name = "test.rsc"
        source = rsc_emitter.stub_source(service)
        for name, drain in (("A", "data.GetRscStreamInternal().DrainUnread("),
                            ("B", "values.DrainUnread(values.MaxUnreadDrain);")):
            body = source[source.index(f"void ThingServiceStub::Invoke{name}("):]
            body = body[:body.index("\n}\n")]
            self.assertLess(body.index("this->GetImplementation()."), body.index(drain))


class GeneratorRunTest(unittest.TestCase):
    @staticmethod
    def read(path):
        with open(path, encoding="utf-8") as handle:
            return handle.read()

    def run_tool(self, *arguments):
        return subprocess.run([sys.executable, os.path.join(TOOL, "rscgen.py"), *arguments],
                              capture_output=True, text=True, check=False)

    def test_list_names_exactly_the_files_written_and_output_is_stable(self):
        with tempfile.TemporaryDirectory() as folder:
            listed = self.run_tool("--list", "--output-dir", folder, ROUND_TRIP)
            self.assertEqual(listed.returncode, 0, listed.stderr)
            self.assertEqual(os.listdir(folder), [])
            first = self.run_tool("--output-dir", folder, ROUND_TRIP)
            self.assertEqual(first.returncode, 0, first.stderr)
            written = sorted(os.path.join(root, name) for root, _, names in os.walk(folder) for name in names)
            self.assertEqual(written, sorted(listed.stdout.split()))
            texts = {path: self.read(path) for path in written}
            self.run_tool("--output-dir", folder, ROUND_TRIP)
            self.assertEqual(texts, {path: self.read(path) for path in written})

    def test_bad_description_fails_with_file_and_line(self):
        with tempfile.TemporaryDirectory() as folder:
            bad = os.path.join(folder, "Bad.rsc")
            with open(bad, "w", encoding="utf-8") as handle:
                handle.write(HEAD + "method void A(in int32_t)\n")
            result = self.run_tool("--output-dir", folder, bad)
            self.assertEqual(result.returncode, 1)
            self.assertIn("Bad.rsc:3:", result.stderr)

    def test_one_service_described_twice_is_refused(self):
        result = self.run_tool("--list", "--output-dir", "unused", ROUND_TRIP, ROUND_TRIP)
        self.assertEqual(result.returncode, 1)
        self.assertIn("also described by", result.stderr)


if __name__ == "__main__":
    unittest.main()
