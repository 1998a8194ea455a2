"""Turns parsed IDL declarations into a checked model: resolved types, directions, vtable slots and
dispatch ids. The emitters only read this model."""

import os
from dataclasses import dataclass, field

import idlparse
from idlparse import IdlError

# Direction bits, as ParamDir in platform/com/Metadata.h.
DIR_NONE, DIR_IN, DIR_OUT, DIR_RETVAL = 0, 1, 2, 4

# name as written -> (C++ type, ParamType, ArgValue member)
SCALARS = {
    "long": ("LONG", "I4", "i4"),
    "int": ("INT", "INT", "i4"),
    "unsigned long": ("ULONG", "UI4", "ui4"),
    "unsigned int": ("UINT", "UINT", "ui4"),
    "short": ("SHORT", "I2", "i2"),
    "unsigned short": ("USHORT", "UI2", "ui2"),
    "unsigned char": ("BYTE", "UI1", "ui1"),
    "byte": ("BYTE", "UI1", "ui1"),
    "small": ("int8_t", "I1", "i1"),
    "hyper": ("int64_t", "I8", "i8"),
    "unsigned hyper": ("uint64_t", "UI8", "ui8"),
    "__int64": ("int64_t", "I8", "i8"),
    "double": ("double", "R8", "r8"),
    "float": ("float", "R4", "r4"),
    "LONG": ("LONG", "I4", "i4"),
    "ULONG": ("ULONG", "UI4", "ui4"),
    "DWORD": ("DWORD", "UI4", "ui4"),
    "INT": ("INT", "INT", "i4"),
    "UINT": ("UINT", "UINT", "ui4"),
    "SHORT": ("SHORT", "I2", "i2"),
    "USHORT": ("USHORT", "UI2", "ui2"),
    "WORD": ("WORD", "UI2", "ui2"),
    "BYTE": ("BYTE", "UI1", "ui1"),
    "BOOL": ("BOOL", "I4", "i4"),
    "SCODE": ("SCODE", "I4", "i4"),
    "LONGLONG": ("int64_t", "I8", "i8"),
    "ULONGLONG": ("uint64_t", "UI8", "ui8"),
    "OLE_COLOR": ("ULONG", "UI4", "ui4"),
    "DATE": ("DATE", "Date", "r8"),
    "VARIANT_BOOL": ("VARIANT_BOOL", "Bool", "vb"),
    "BSTR": ("BSTR", "Bstr", "bstr"),
}

# Sizes of the number types a record may hold.
VALUE_SIZES = {"I1": 1, "UI1": 1, "I2": 2, "UI2": 2, "Bool": 2, "I4": 4, "UI4": 4, "INT": 4, "UINT": 4, "R4": 4,
               "I8": 8, "UI8": 8, "R8": 8, "Date": 8}

# Type libraries every library may import without an IDL of its own: they only supply IUnknown,
# IDispatch and the automation types, which the platform headers declare.
BUILTIN_IMPORTS = {"stdole2.tlb", "stdole32.tlb"}

IGNORED_INTERFACE_ATTRS = {"object", "oleautomation", "nonextensible", "pointer_default", "hidden",
                           "helpcontext", "version", "local", "custom", "restricted"}
IGNORED_MEMBER_ATTRS = {"helpstring", "helpcontext", "hidden", "restricted", "nonbrowsable", "bindable",
                        "requestedit", "displaybind", "defaultbind", "source", "custom", "defaultcollelem",
                        "uidefault", "immediatebind", "usesgetlasterror"}
IGNORED_PARAM_ATTRS = {"unique", "ref", "ptr", "string"}
# Names of the generated proxies' own variables.
RESERVED_NAMES = {"bnArgs", "bnSink", "bnController"}


def guid_parts(text):
    """(Data1, Data2, Data3, [8 bytes]) of a GUID written without braces."""
    h = text.replace("-", "")
    if len(h) != 32:
        raise ValueError(text)
    return (int(h[0:8], 16), int(h[8:12], 16), int(h[12:16], 16),
            [int(h[16 + 2 * i:18 + 2 * i], 16) for i in range(8)])


@dataclass
class Enum:
    name: str
    constants: list
    library: "Library" = None


@dataclass
class Record:
    tag: str
    alias: str
    fields: list      # (C++ type, name, size, alignment)
    size: int
    library: "Library" = None


@dataclass
class Param:
    name: str
    dir: int
    ptype: str             # ParamType enumerator
    cpp_type: str          # as it stands in the member's signature
    value_cpp: str         # the value's own C++ type (ITask*, LONG, BNPriority, tagRECT, BYTE*)
    mode: str              # "value": [in] by value; "variant_ptr": [in] VARIANT*; "ptr": anything passed by pointer
    field: str = ""        # ArgValue member of a "value" parameter
    iid_expr: str = "nullptr"
    record: Record = None
    size_param: int = -1
    optional: bool = False


@dataclass
class Member:
    name: str
    kind: str              # Method, PropGet, PropPut, PropPutRef
    params: list
    dispid: int = 0
    slot: int = 0

    @property
    def cpp_name(self):
        prefix = {"Method": "", "PropGet": "get_", "PropPut": "put_", "PropPutRef": "putref_"}[self.kind]
        return prefix + self.name


@dataclass
class Interface:
    name: str
    iid: str
    helpstring: str
    kind: str              # "dual", "plain" (IUnknown-derived, may sit on IDispatch without being dual), "dispinterface"
    root: str              # "IUnknown" or "IDispatch": what the chain of described interfaces stands on
    base: "Interface"      # a described base interface, or None
    members: list
    automation: bool       # registered with the library (dual, oleautomation or dispinterface)
    library: "Library" = None
    depth: int = 0         # inheritance level: IUnknown is 0, IDispatch 1
    first_slot: int = 0
    decl: object = None

    def chain(self):
        """The described interfaces from the root down to this one."""
        return (self.base.chain() if self.base else []) + [self]


@dataclass
class BuiltinInterface:
    name: str
    iid_expr: str
    dispatch: bool


BUILTIN_INTERFACES = {
    "IUnknown": BuiltinInterface("IUnknown", "IID_IUnknown", False),
    "IDispatch": BuiltinInterface("IDispatch", "IID_IDispatch", True),
}


@dataclass
class Coclass:
    name: str
    clsid: str
    helpstring: str
    interfaces: list       # (set of attribute names, interface)
    library: "Library" = None


@dataclass
class Library:
    name: str
    stem: str
    libid: str
    version: tuple
    lcid: int
    helpstring: str
    header: str            # include path of the generated header
    imports: list = field(default_factory=list)
    types: list = field(default_factory=list)   # Interface, Enum, Record, Coclass in library order
    names: dict = field(default_factory=dict)   # type name -> Interface/Enum/Record/alias (type_name, stars)


def elaborate_hidden_types(interfaces):
    """Inside an interface (and the proxies and classes deriving from it) a member's name hides a type
    of the same name, as Document.Range returning a Range would: parameters of such a type are written
    'struct Range*', which names the type wherever it stands."""
    names = {m.cpp_name for itf in interfaces for owner in itf.chain() for m in owner.members}
    for itf in interfaces:
        for m in itf.members:
            for p in m.params:
                if p.ptype in ("Unknown", "Dispatch") and p.value_cpp.rstrip("*") in names:
                    p.cpp_type = "struct " + p.cpp_type
                    p.value_cpp = "struct " + p.value_cpp


def attr_map(attrs):
    return {a.name: a.args for a in attrs}


def string_arg(args, path, line, what):
    if len(args) != 1 or not args[0].startswith('"'):
        raise IdlError(path, line, f"{what} takes one string")
    return idlparse.unquote(args[0])


class Builder:
    def __init__(self, include_dirs, header_prefix):
        self.include_dirs = include_dirs
        self.header_prefix = header_prefix
        self.loaded = {}

    def load(self, path):
        path = os.path.abspath(path)
        if path in self.loaded:
            return self.loaded[path]
        decl = idlparse.parse_file(path)
        lib = self.build(path, decl)
        self.loaded[path] = lib
        return lib

    def find_import(self, path, line, tlb):
        stem = os.path.splitext(os.path.basename(tlb))[0]
        for d in [os.path.dirname(path)] + self.include_dirs:
            candidate = os.path.join(d, stem + ".idl")
            if os.path.exists(candidate):
                return candidate
        raise IdlError(path, line, f"importlib(\"{tlb}\"): no {stem}.idl in the include folders")

    # -- library
    def build(self, path, decl):
        attrs = attr_map(decl.attrs)
        if "uuid" not in attrs:
            raise IdlError(path, decl.line, "the library needs a uuid")
        version = attrs.get("version", ["1.0"])[0]
        major, _, minor = version.partition(".")
        stem = os.path.splitext(os.path.basename(path))[0]
        lib = Library(
            name=decl.name,
            stem=stem,
            libid=attrs["uuid"][0].upper(),
            version=(int(major), int(minor or 0)),
            lcid=int(attrs["lcid"][0], 0) if "lcid" in attrs else 0,
            helpstring=string_arg(attrs["helpstring"], path, decl.line, "helpstring") if "helpstring" in attrs else "",
            header=f"{self.header_prefix}/{stem}.h" if self.header_prefix else f"{stem}.h",
        )
        for tlb in decl.importlibs:
            if tlb.lower() in BUILTIN_IMPORTS:
                continue
            lib.imports.append(self.load(self.find_import(path, decl.line, tlb)))

        # Names first, so a declaration may use a type declared further down, as the library order requires.
        for d in decl.decls:
            key = d.name
            if key in lib.names or self.lookup_imported(lib, key) is not None:
                raise IdlError(path, d.line, f"'{key}' is declared twice")
            lib.names[key] = d
            if isinstance(d, idlparse.StructDecl) and d.tag != d.name:
                lib.names[d.tag] = d
        self.path = path
        self.lib = lib
        built = {}
        for d in decl.decls:
            if isinstance(d, idlparse.EnumDecl):
                built[d.name] = Enum(d.name, d.constants, lib)
            elif isinstance(d, idlparse.StructDecl):
                built[d.name] = self.record(d)
            elif isinstance(d, idlparse.AliasDecl):
                built[d.name] = ("alias", d.type_name, d.stars)
        for name, value in built.items():
            lib.names[name] = value
            if isinstance(value, Record):
                lib.names[value.tag] = value
        # Interfaces in two passes: first what a parameter of their type needs to know (id, root), bases
        # before the interfaces deriving from them; then the members, which may name any interface.
        building = set()

        def interface(name, line):
            value = lib.names.get(name)
            if isinstance(value, Interface):
                return value
            if isinstance(value, (idlparse.InterfaceDecl, idlparse.DispInterfaceDecl)):
                if name in building:
                    raise IdlError(path, line, f"'{name}' derives from itself")
                building.add(name)
                built_itf = self.interface(value, interface)
                built_itf.decl = value
                lib.names[name] = built_itf
                return built_itf
            return None

        self.resolve_interface = interface
        for d in decl.decls:
            if isinstance(d, (idlparse.InterfaceDecl, idlparse.DispInterfaceDecl)):
                interface(d.name, d.line)
        with_members = set()

        def members(itf):
            if itf.name in with_members or itf.library is not lib:
                return
            with_members.add(itf.name)
            if itf.kind == "dispinterface":
                itf.members = self.dispinterface_members(itf.decl)
                return
            if itf.base:
                members(itf.base)
                itf.first_slot = itf.base.first_slot + len(itf.base.members)
            itf.members = self.interface_members(itf, itf.decl)

        for d in decl.decls:
            if isinstance(d, (idlparse.InterfaceDecl, idlparse.DispInterfaceDecl)):
                members(lib.names[d.name])
        elaborate_hidden_types([lib.names[d.name] for d in decl.decls
                                if isinstance(d, (idlparse.InterfaceDecl, idlparse.DispInterfaceDecl))])
        for d in decl.decls:
            if isinstance(d, idlparse.CoclassDecl):
                lib.names[d.name] = self.coclass(d)
        for d in decl.decls:
            lib.types.append(lib.names[d.name])
        return lib

    def lookup_imported(self, lib, name):
        for imp in lib.imports:
            if name in imp.names:
                return imp.names[name]
            found = self.lookup_imported(imp, name)
            if found is not None:
                return found
        return None

    def lookup(self, name):
        if name in self.lib.names:
            return self.lib.names[name]
        return self.lookup_imported(self.lib, name)

    # -- types
    def record(self, d):
        """A record of numbers, laid out with natural alignment as the C++ compiler lays out the struct."""
        fields, offset, align = [], 0, 1
        for f in d.fields:
            info = SCALARS.get(f.type_name)
            if f.stars or not info or info[1] not in VALUE_SIZES:
                raise IdlError(self.path, f.line, "record fields are plain numbers")
            size = VALUE_SIZES[info[1]]
            offset = (offset + size - 1) // size * size
            fields.append((info[0], f.name, offset, size))
            offset += size
            align = max(align, size)
        size = (offset + align - 1) // align * align
        return Record(d.tag, d.name if d.name != d.tag else None, fields, size, self.lib)

    def value_type(self, type_name, stars, line):
        """Resolves a type name to (category, info, value_stars): the category of its value and the
        number of stars that belong to the value itself (1 for interface pointers)."""
        if type_name in SCALARS:
            return "scalar", SCALARS[type_name], stars
        if type_name == "VARIANT":
            return "variant", None, stars
        if type_name == "SAFEARRAY(VARIANT)":
            return "array", None, stars
        if type_name in ("GUID", "REFGUID", "IID", "CLSID", "REFIID", "REFCLSID"):
            return "guid", None, stars
        if type_name in BUILTIN_INTERFACES:
            return "iface", BUILTIN_INTERFACES[type_name], stars - 1
        found = self.lookup(type_name)
        if found is None:
            raise IdlError(self.path, line, f"unknown type '{type_name}'")
        if isinstance(found, tuple) and found[0] == "alias":
            return self.value_type(found[1], found[2] + stars, line)
        if isinstance(found, idlparse.AliasDecl):
            return self.value_type(found.type_name, found.stars + stars, line)
        if isinstance(found, Enum):
            return "enum", found, stars
        if isinstance(found, Record):
            return "record", found, stars
        if isinstance(found, (idlparse.InterfaceDecl, idlparse.DispInterfaceDecl)):
            found = self.resolve_interface(type_name, line)
        if isinstance(found, Interface):
            return "iface", found, stars - 1
        raise IdlError(self.path, line, f"'{type_name}' is not a parameter type")

    def param(self, p, index, count):
        attrs = attr_map(p.attrs)
        for a in attrs:
            if a not in ("in", "out", "retval", "optional", "size_is") and a not in IGNORED_PARAM_ATTRS:
                raise IdlError(self.path, p.line, f"parameter attribute '{a}' is not supported")
        category, info, extra = self.value_type(p.type_name, p.stars, p.line)
        if extra < 0:
            raise IdlError(self.path, p.line, f"an interface is passed by pointer: '{p.type_name}*'")
        d = (DIR_IN if "in" in attrs else 0) | (DIR_OUT if "out" in attrs else 0) | (DIR_RETVAL if "retval" in attrs else 0)
        if d & DIR_RETVAL and not d & DIR_OUT:
            raise IdlError(self.path, p.line, "retval needs out")
        if d & DIR_RETVAL and index != count - 1:
            raise IdlError(self.path, p.line, "the retval parameter comes last")
        if d == 0 and extra == 0:
            d = DIR_IN   # no direction on a value: an input, as the IDL compiler reads it
        written = p.type_name + "*" * p.stars

        if category == "scalar":
            value_cpp, ptype, fld = info
            iid, record = "nullptr", None
        elif category == "variant":
            value_cpp, ptype, fld, iid, record = "VARIANT", "Variant", "var", "nullptr", None
        elif category == "array":
            value_cpp, ptype, fld, iid, record = "SAFEARRAY*", "Array", "array", "nullptr", None
        elif category == "guid":
            value_cpp, ptype, fld, iid, record = "GUID", "Guid", "guid", "nullptr", None
        elif category == "enum":
            value_cpp, ptype, fld, iid, record = info.name, "Enum", "i4", "nullptr", None
        elif category == "record":
            value_cpp, ptype, fld, iid, record = info.tag, "Record", "record", "nullptr", info
        else:
            dispatch = info.dispatch if isinstance(info, BuiltinInterface) else info.root == "IDispatch"
            iid = info.iid_expr if isinstance(info, BuiltinInterface) else f"IID_{info.name}"
            value_cpp, ptype, fld, record = info.name + "*", "Dispatch" if dispatch else "Unknown", "unk", None

        size_is = attrs.get("size_is")
        optional = "optional" in attrs
        if optional and (category != "variant" or not d & DIR_IN or d & DIR_OUT):
            raise IdlError(self.path, p.line, "only [in] VARIANT parameters can be optional")
        if size_is is not None:
            if len(size_is) != 1 or not size_is[0].isidentifier():
                raise IdlError(self.path, p.line, "size_is names one parameter")
            if not (category == "scalar" and ptype == "UI1"):
                raise IdlError(self.path, p.line, "size_is is for unsigned char blocks")
            if d == DIR_IN and extra == 1:
                return Param(p.name, d, "Bytes", "BYTE*", "BYTE*", "ptr", "ptr", size_param=size_is[0])
            if d == DIR_OUT and extra == 2:
                return Param(p.name, d, "Bytes", "BYTE**", "BYTE*", "ptr", "ptr", size_param=size_is[0])
            raise IdlError(self.path, p.line, "a block is [in] unsigned char* or [out] unsigned char**")

        if extra == 0:
            if d != DIR_IN:
                raise IdlError(self.path, p.line, f"'{written} {p.name}': an [out] parameter is a pointer")
            # REFIID and its kin keep their name: the member takes the id by reference, as callers expect.
            cpp = p.type_name if category == "guid" and p.type_name.startswith("REF") else value_cpp
            return Param(p.name, d, ptype, cpp, value_cpp, "value", fld, iid, record, optional=optional)
        if extra == 1:
            if d == DIR_IN and category == "array":
                return Param(p.name, d, ptype, "SAFEARRAY**", value_cpp, "array_ptr", fld)
            if d == DIR_IN:
                if category != "variant":
                    raise IdlError(self.path, p.line, f"'[in] {written}': only VARIANT is passed in by pointer")
                return Param(p.name, d, ptype, "VARIANT*", "VARIANT", "variant_ptr", "var", optional=optional)
            return Param(p.name, d, ptype, value_cpp + "*", value_cpp, "ptr", "ptr", iid, record)
        raise IdlError(self.path, p.line, f"'{written}': too many pointer levels")

    def params(self, decls, member_line):
        params = [self.param(p, i, len(decls)) for i, p in enumerate(decls)]
        names = [p.name for p in params]
        if len(set(names)) != len(names):
            raise IdlError(self.path, member_line, "two parameters share a name")
        for name in names:
            if name in RESERVED_NAMES:
                raise IdlError(self.path, member_line, f"'{name}' is a name the generated code uses")
        for p in params:
            if p.ptype == "Bytes":
                if p.size_param not in names:
                    raise IdlError(self.path, member_line, f"size_is({p.size_param}): no such parameter")
                index = names.index(p.size_param)
                size = params[index]
                if size.ptype not in ("UI4", "I4", "UINT", "INT") or size.ptype == "Bytes":
                    raise IdlError(self.path, member_line, "a block's size is a 32-bit integer")
                if (p.dir == DIR_IN) != (size.mode == "value"):
                    raise IdlError(self.path, member_line, "a block and its size go the same direction")
                p.size_param = index
        return params

    # -- interfaces
    def interface(self, d, resolve):
        attrs = attr_map(d.attrs)
        for a in attrs:
            if a not in ("uuid", "dual", "helpstring") and a not in IGNORED_INTERFACE_ATTRS:
                raise IdlError(self.path, d.line, f"interface attribute '{a}' is not supported")
        if "uuid" not in attrs:
            raise IdlError(self.path, d.line, f"'{d.name}' needs a uuid")
        helpstring = string_arg(attrs["helpstring"], self.path, d.line, "helpstring") if "helpstring" in attrs else ""
        iid = attrs["uuid"][0].upper()
        if isinstance(d, idlparse.DispInterfaceDecl):
            return Interface(d.name, iid, helpstring, "dispinterface", "IDispatch", None, [], True, self.lib, 1, 7)

        if d.base in BUILTIN_INTERFACES:
            base, root = None, d.base
            depth, first_slot = (1, 7) if root == "IDispatch" else (0, 3)
        else:
            base = resolve(d.base, d.line) or self.lookup(d.base)
            if not isinstance(base, Interface) or base.kind == "dispinterface":
                raise IdlError(self.path, d.line, f"'{d.name}' derives from '{d.base}', which is no interface")
            root, depth = base.root, base.depth
            first_slot = 0  # known once the base has its members
        dual = "dual" in attrs
        if dual and root != "IDispatch":
            raise IdlError(self.path, d.line, f"dual interface '{d.name}' must derive from IDispatch")
        kind = "dual" if dual or (base is not None and base.kind == "dual") else "plain"
        return Interface(d.name, iid, helpstring, kind, root, base, [], dual or "oleautomation" in attrs, self.lib,
                         depth + 1, first_slot)

    def interface_members(self, itf, d):
        members, ids_by_name = [], {}
        taken = {"QueryInterface", "AddRef", "Release"}
        if itf.root == "IDispatch":
            taken |= {"GetTypeInfoCount", "GetTypeInfo", "GetIDsOfNames", "Invoke"}
        for base in itf.chain()[:-1]:
            taken |= {m.cpp_name for m in base.members}
        for index, m in enumerate(d.members):
            attrs = attr_map(m.attrs)
            for a in attrs:
                if a not in ("propget", "propput", "propputref", "id", "vararg") and a not in IGNORED_MEMBER_ATTRS:
                    raise IdlError(self.path, m.line, f"member attribute '{a}' is not supported")
            if "vararg" in attrs:
                raise IdlError(self.path, m.line, "vararg members are not supported")
            if m.return_type != "HRESULT" or m.return_stars:
                raise IdlError(self.path, m.line, f"'{m.name}' must return HRESULT")
            kinds = [k for k in ("propget", "propput", "propputref") if k in attrs]
            if len(kinds) > 1:
                raise IdlError(self.path, m.line, f"'{m.name}' is two kinds of accessor")
            kind = {"propget": "PropGet", "propput": "PropPut", "propputref": "PropPutRef"}.get(
                kinds[0] if kinds else "", "Method")
            member = Member(m.name, kind, self.params(m.params, m.line))
            if member.cpp_name in taken:
                raise IdlError(self.path, m.line, f"'{member.cpp_name}' is declared twice: overloads shift the vtable")
            taken.add(member.cpp_name)
            if kind == "PropPut" or kind == "PropPutRef":
                if not member.params or member.params[-1].dir != DIR_IN:
                    raise IdlError(self.path, m.line, f"put '{m.name}' takes its value as the last [in] parameter")
            if kind == "PropGet" and member.params and not member.params[-1].dir & DIR_OUT and member.params[-1].dir:
                raise IdlError(self.path, m.line, f"get '{m.name}' returns its value through the last parameter")
            # A property's accessors share one id: the id of the first one declared.
            if "id" in attrs:
                member.dispid = int(attrs["id"][0], 0)
            elif kind != "Method" and m.name in ids_by_name:
                member.dispid = ids_by_name[m.name]
            else:
                member.dispid = 0x60000000 | (itf.depth << 16) | index
            if kind != "Method":
                ids_by_name.setdefault(m.name, member.dispid)
            member.slot = itf.first_slot + index
            members.append(member)
        return members

    def dispinterface_members(self, d):
        members = []
        for p in d.properties:
            attrs = attr_map(p.attrs)
            if "id" not in attrs:
                raise IdlError(self.path, p.line, f"dispinterface property '{p.name}' needs an id")
            dispid = int(attrs["id"][0], 0)
            get_param = idlparse.ParamDecl([idlparse.Attr("out", []), idlparse.Attr("retval", [])],
                                           p.type_name, p.stars + 1, "value", p.line)
            members.append(Member(p.name, "PropGet", self.params([get_param], p.line), dispid))
            if "readonly" not in attrs:
                put_param = idlparse.ParamDecl([idlparse.Attr("in", [])], p.type_name, p.stars, "value", p.line)
                members.append(Member(p.name, "PropPut", self.params([put_param], p.line), dispid))
        for m in d.methods:
            attrs = attr_map(m.attrs)
            if "id" not in attrs:
                raise IdlError(self.path, m.line, f"dispinterface method '{m.name}' needs an id")
            kind = "PropGet" if "propget" in attrs else "PropPut" if "propput" in attrs else \
                "PropPutRef" if "propputref" in attrs else "Method"
            decls = list(m.params)
            if m.return_type not in ("void", "HRESULT") or m.return_stars:
                decls.append(idlparse.ParamDecl([idlparse.Attr("out", []), idlparse.Attr("retval", [])],
                                                m.return_type, m.return_stars + 1, "result", m.line))
            members.append(Member(m.name, kind, self.params(decls, m.line), int(attrs["id"][0], 0)))
        return members

    def coclass(self, d):
        attrs = attr_map(d.attrs)
        if "uuid" not in attrs:
            raise IdlError(self.path, d.line, f"coclass '{d.name}' needs a uuid")
        items = []
        for item_attrs, _, name in d.interfaces:
            # A class may name IDispatch itself as its default (a class MindManager drives late-bound).
            itf = BUILTIN_INTERFACES.get(name) or self.lookup(name)
            if not isinstance(itf, (Interface, BuiltinInterface)):
                raise IdlError(self.path, d.line, f"coclass '{d.name}': unknown interface '{name}'")
            items.append(({a.name for a in item_attrs}, itf))
        helpstring = string_arg(attrs["helpstring"], self.path, d.line, "helpstring") if "helpstring" in attrs else ""
        return Coclass(d.name, attrs["uuid"][0].upper(), helpstring, items, self.lib)
