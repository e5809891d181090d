#!/usr/bin/python3
"""Generates the interface, proxy, proxy factory, stub, security stub and (on
request) service factory of remote services from their descriptions.

    rscgen.py --output-dir DIR [--list | --check] DESCRIPTION...

--list prints the files that would be written, one per line, and writes
nothing; --check produces every file in memory and writes nothing. A file whose text is unchanged is left alone, so its dependents are
not rebuilt. Needs the Python standard library only.
"""

import argparse
import os
import sys

# The generator runs from the source tree: it leaves no byte code there.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import rsc_description  # noqa: E402
import rsc_emitter  # noqa: E402


def load(path):
    service = rsc_description.parse_file(path)
    service.source_name = os.path.basename(path)
    return service


def write_if_changed(path, text):
    try:
        with open(path, encoding="utf-8") as handle:
            if handle.read() == text:
                return
    except FileNotFoundError:
        pass
    os.makedirs(os.path.dirname(path), exist_ok=True)
    temporary = path + ".tmp"
    with open(temporary, "w", encoding="utf-8") as handle:
        handle.write(text)
    os.replace(temporary, path)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--output-dir", required=True)
    mode = parser.add_mutually_exclusive_group()
    mode.add_argument("--list", action="store_true")
    mode.add_argument("--check", action="store_true")
    parser.add_argument("descriptions", nargs="+")
    arguments = parser.parse_args(argv)
    try:
        services = [load(path) for path in arguments.descriptions]
    except (rsc_description.DescriptionError, OSError) as error:
        print(f"rscgen: {error}", file=sys.stderr)
        return 1
    seen = {}
    for service in services:
        if service.qualified_name in seen:
            print(f"rscgen: {service.path}: service {service.qualified_name} is also described by {seen[service.qualified_name]}",
                  file=sys.stderr)
            return 1
        seen[service.qualified_name] = service.path
    for service in services:
        for relative, produce in rsc_emitter.outputs(service).items():
            path = os.path.join(arguments.output_dir, relative)
            if arguments.list:
                print(path)
            elif arguments.check:
                produce(service)
            else:
                write_if_changed(path, produce(service))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
