#!/usr/bin/env python3
"""idlgen: generates C++ from a type library's IDL.

    idlgen.py <file.idl> --out-dir <dir> [--header-prefix typelib] [-I <folder>]...

writes into <dir>, named after the IDL file:
    <stem>.h            interfaces in slot order, IIDs, CLSIDs, LIBID, enums and records
    <stem>Metadata.cpp  the run-time descriptions (bn::com::InterfaceInfo) with call thunks and proxies,
                        registered when the module that compiles them loads
    <stem>TypeLib.rgs   the registration script of the library (also compiled in: registrationScript())
--header-prefix is the folder, below an include root, that holds the headers (the generated one and
those of imported libraries); importlib("X.tlb") reads X.idl from the IDL's folder or an -I folder.
Files are only rewritten when their text changes.
"""

import argparse
import os
import sys

# The generator runs from the source tree during builds: leave no bytecode caches there.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import emit_header  # noqa: E402
import emit_metadata  # noqa: E402
import emit_registration  # noqa: E402
from idlmodel import Builder  # noqa: E402
from idlparse import IdlError  # noqa: E402


def write_if_changed(path, text):
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    except FileNotFoundError:
        pass
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)
    os.replace(tmp, path)


def main(argv):
    ap = argparse.ArgumentParser(description="Generates C++ from a type library's IDL.")
    ap.add_argument("idl")
    ap.add_argument("--out-dir", required=True)
    ap.add_argument("--header-prefix", default="typelib")
    ap.add_argument("-I", dest="include_dirs", action="append", default=[])
    ap.add_argument("--helpdir", default="%MODULEDIR%",
                    help="the HELPDIR value of the registration script")
    args = ap.parse_args(argv)

    try:
        lib = Builder(args.include_dirs, args.header_prefix).load(args.idl)
    except IdlError as e:
        print(e, file=sys.stderr)
        return 1
    idl_name = os.path.basename(args.idl)
    os.makedirs(args.out_dir, exist_ok=True)
    script = emit_registration.emit(lib, args.helpdir)
    write_if_changed(os.path.join(args.out_dir, lib.stem + ".h"), emit_header.emit(lib, idl_name))
    write_if_changed(os.path.join(args.out_dir, lib.stem + "Metadata.cpp"), emit_metadata.emit(lib, idl_name, script))
    write_if_changed(os.path.join(args.out_dir, lib.stem + "TypeLib.rgs"), script)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
