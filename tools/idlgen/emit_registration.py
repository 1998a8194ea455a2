"""The registration script of a type library: the keys a registered library has (its version key with
the help string, the module that carries it, flags and help folder) and one key per automation
interface naming the library. %MODULE% is the module that carries the library."""

from idlmodel import Interface

# The classes that marshal automation interfaces from their library description, and dispinterfaces.
AUTOMATION_MARSHALLER = "{00020424-0000-0000-C000-000000000046}"
DISPATCH_MARSHALLER = "{00020420-0000-0000-C000-000000000046}"


def quote(text):
    return "'" + text.replace("'", "''") + "'"


def emit(lib, helpdir):
    version = f"{lib.version[0]}.{lib.version[1]}"
    libid = "{" + lib.libid + "}"
    out = []
    w = out.append
    w("HKCR")
    w("{")
    w("\tNoRemove TypeLib")
    w("\t{")
    w(f"\t\t{libid}")
    w("\t\t{")
    w(f"\t\t\tForceRemove {version} = s {quote(lib.helpstring)}")
    w("\t\t\t{")
    w(f"\t\t\t\t{lib.lcid:x}")
    w("\t\t\t\t{")
    w("\t\t\t\t\twin32 = s '%MODULE%'")
    w("\t\t\t\t}")
    w("\t\t\t\tFLAGS = s '0'")
    w(f"\t\t\t\tHELPDIR = s {quote(helpdir)}")
    w("\t\t\t}")
    w("\t\t}")
    w("\t}")
    registered = [t for t in lib.types if isinstance(t, Interface) and t.automation]
    if registered:
        w("\tNoRemove Interface")
        w("\t{")
        for itf in registered:
            marshaller = DISPATCH_MARSHALLER if itf.kind == "dispinterface" else AUTOMATION_MARSHALLER
            w(f"\t\tForceRemove {{{itf.iid}}} = s {quote(itf.name)}")
            w("\t\t{")
            w(f"\t\t\tProxyStubClsid = s '{marshaller}'")
            w(f"\t\t\tProxyStubClsid32 = s '{marshaller}'")
            w(f"\t\t\tTypeLib = s '{libid}'")
            w("\t\t\t{")
            w(f"\t\t\t\tval Version = s '{version}'")
            w("\t\t\t}")
            w("\t\t}")
        w("\t}")
    w("}")
    w("")
    return "\n".join(out)
