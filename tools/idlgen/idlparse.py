"""Reads the IDL subset our type libraries are written in into plain declarations.

Accepted: `import`, one `library` block with `importlib`, forward declarations, interfaces (dual or plain,
derived from IUnknown, IDispatch or another interface), dispinterfaces with `properties:` and `methods:`,
`typedef enum`, `typedef struct`, plain typedefs of a type, `SAFEARRAY(VARIANT)` (the only array type), and
coclasses. Declarations may stand inside the library block or before it; their order in the file is their
order in the library.
"""

import re
from dataclasses import dataclass, field


class IdlError(Exception):
    def __init__(self, path, line, message):
        super().__init__(f"{path}:{line}: error: {message}")


_TOKEN = re.compile(r"""
    (?P<space>\s+)
  | (?P<comment>//[^\n]*|/\*.*?\*/)
  | (?P<cpp>\#[^\n]*)
  | (?P<guid>[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12})
  | (?P<version>\d+\.\d+(?![\dxX]))
  | (?P<number>0[xX][0-9A-Fa-f]+|\d+)
  | (?P<string>"(?:[^"\\\n]|\\.)*")
  | (?P<ident>[A-Za-z_][A-Za-z0-9_]*)
  | (?P<punct>[\[\](){};,*=:<>\-|])
""", re.VERBOSE | re.DOTALL)


@dataclass
class Token:
    kind: str
    text: str
    line: int


def tokenize(path, text):
    tokens = []
    pos, line = 0, 1
    while pos < len(text):
        m = _TOKEN.match(text, pos)
        if not m:
            raise IdlError(path, line, f"unexpected character {text[pos]!r}")
        kind = m.lastgroup
        value = m.group(kind)
        if kind not in ("space", "comment", "cpp"):
            tokens.append(Token(kind, value, line))
        line += value.count("\n")
        pos = m.end()
    tokens.append(Token("end", "", line))
    return tokens


@dataclass
class Attr:
    name: str
    args: list  # raw argument texts


@dataclass
class ParamDecl:
    attrs: list
    type_name: str   # "unsigned long", "ITask", "VARIANT"...
    stars: int
    name: str
    line: int


@dataclass
class MemberDecl:
    attrs: list
    return_type: str
    return_stars: int
    name: str
    params: list
    line: int


@dataclass
class InterfaceDecl:
    attrs: list
    name: str
    base: str
    members: list
    line: int


@dataclass
class DispPropertyDecl:
    attrs: list
    type_name: str
    stars: int
    name: str
    line: int


@dataclass
class DispInterfaceDecl:
    attrs: list
    name: str
    properties: list
    methods: list
    line: int


@dataclass
class EnumDecl:
    attrs: list
    name: str
    tag: str
    constants: list  # (name, value)
    line: int


@dataclass
class FieldDecl:
    type_name: str
    stars: int
    name: str
    line: int


@dataclass
class StructDecl:
    attrs: list
    tag: str
    name: str        # typedef name, or the tag itself
    fields: list
    line: int


@dataclass
class AliasDecl:
    name: str
    type_name: str
    stars: int
    line: int


@dataclass
class CoclassDecl:
    attrs: list
    name: str
    interfaces: list  # (attrs, kind "interface"/"dispinterface", name)
    line: int


@dataclass
class LibraryDecl:
    attrs: list = field(default_factory=list)
    name: str = ""
    importlibs: list = field(default_factory=list)
    decls: list = field(default_factory=list)   # in file order
    line: int = 0


_TYPE_WORDS = {"unsigned", "signed", "long", "int", "short", "char", "hyper", "small", "double", "float"}


class Parser:
    def __init__(self, path, text):
        self.path = path
        self.tokens = tokenize(path, text)
        self.pos = 0

    # -- token helpers
    def peek(self, offset=0):
        return self.tokens[min(self.pos + offset, len(self.tokens) - 1)]

    def next(self):
        tok = self.tokens[self.pos]
        if tok.kind != "end":
            self.pos += 1
        return tok

    def error(self, message, tok=None):
        raise IdlError(self.path, (tok or self.peek()).line, message)

    def accept(self, text):
        if self.peek().text == text and self.peek().kind != "string":
            return self.next()
        return None

    def expect(self, text):
        tok = self.next()
        if tok.text != text or tok.kind == "string":
            self.error(f"expected '{text}', found '{tok.text or 'end of file'}'", tok)
        return tok

    def ident(self, what="a name"):
        tok = self.next()
        if tok.kind != "ident":
            self.error(f"expected {what}, found '{tok.text or 'end of file'}'", tok)
        return tok.text

    # -- grammar
    def parse(self):
        lib = LibraryDecl()
        seen_library = False
        while self.peek().kind != "end":
            if self.accept(";"):
                continue
            if self.peek().text == "import":
                self.next()
                self.next_string()
                while self.accept(","):
                    self.next_string()
                self.expect(";")
                continue
            attrs = self.attributes()
            if self.peek().text == "library":
                if seen_library:
                    self.error("only one library per file")
                seen_library = True
                self.library(lib, attrs)
                continue
            self.declaration(lib, attrs)
        if not seen_library:
            self.error("no library block")
        return lib

    def next_string(self):
        tok = self.next()
        if tok.kind != "string":
            self.error("expected a string", tok)
        return unquote(tok.text)

    def attributes(self):
        attrs = []
        if not self.accept("["):
            return attrs
        while True:
            name = self.ident("an attribute")
            args = []
            if self.accept("("):
                args = self.attribute_args()
            attrs.append(Attr(name, args))
            if self.accept("]"):
                return attrs
            self.expect(",")

    def attribute_args(self):
        """Raw argument texts, split at top-level commas; strings keep their quotes."""
        args, current, depth = [], [], 0
        while True:
            tok = self.next()
            if tok.kind == "end":
                self.error("unterminated attribute", tok)
            punct = tok.kind == "punct"
            if punct and tok.text == "(":
                depth += 1
            elif punct and tok.text == ")":
                if depth == 0:
                    if current or args:
                        args.append(" ".join(current))
                    return args
                depth -= 1
            elif punct and tok.text == "," and depth == 0:
                args.append(" ".join(current))
                current = []
                continue
            current.append(tok.text)

    def library(self, lib, attrs):
        lib.line = self.expect("library").line
        lib.attrs = attrs
        lib.name = self.ident("the library name")
        self.expect("{")
        while not self.accept("}"):
            if self.peek().kind == "end":
                self.error("library block not closed")
            if self.accept(";"):
                continue
            if self.peek().text == "importlib":
                self.next()
                self.expect("(")
                lib.importlibs.append(self.next_string())
                self.expect(")")
                self.expect(";")
                continue
            self.declaration(lib, self.attributes())
        self.accept(";")

    def declaration(self, lib, attrs):
        tok = self.peek()
        word = tok.text
        if word == "interface":
            self.next()
            name = self.ident("an interface name")
            if self.accept(";"):
                return  # forward declaration
            self.expect(":")
            base = self.ident("a base interface")
            lib.decls.append(InterfaceDecl(attrs, name, base, self.interface_body(), tok.line))
        elif word == "dispinterface":
            self.next()
            name = self.ident("a dispinterface name")
            if self.accept(";"):
                return
            props, methods = self.dispinterface_body()
            lib.decls.append(DispInterfaceDecl(attrs, name, props, methods, tok.line))
        elif word == "coclass":
            self.next()
            name = self.ident("a coclass name")
            self.expect("{")
            items = []
            while not self.accept("}"):
                item_attrs = self.attributes()
                kind = self.next().text
                if kind not in ("interface", "dispinterface"):
                    self.error("expected 'interface' or 'dispinterface' in a coclass")
                items.append((item_attrs, kind, self.ident("an interface name")))
                self.expect(";")
            self.accept(";")
            lib.decls.append(CoclassDecl(attrs, name, items, tok.line))
        elif word == "typedef":
            self.next()
            lib.decls.append(self.typedef(self.attributes() + attrs, tok.line))
        elif word == "enum":
            self.next()
            tag = self.ident("an enum name")
            constants = self.enum_body()
            self.expect(";")
            lib.decls.append(EnumDecl(attrs, tag, tag, constants, tok.line))
        elif word == "struct":
            self.next()
            tag = self.ident("a struct name")
            fields = self.struct_body()
            self.expect(";")
            lib.decls.append(StructDecl(attrs, tag, tag, fields, tok.line))
        else:
            self.error(f"unexpected '{word or 'end of file'}'")

    def typedef(self, attrs, line):
        if self.accept("enum"):
            tag = self.ident("an enum name") if self.peek().kind == "ident" else ""
            constants = self.enum_body()
            name = self.ident("the enum's type name")
            self.expect(";")
            return EnumDecl(attrs, name, tag or name, constants, line)
        if self.accept("struct"):
            tag = self.ident("a struct name") if self.peek().kind == "ident" else ""
            fields = self.struct_body()
            name = self.ident("the struct's type name")
            self.expect(";")
            return StructDecl(attrs, tag or name, name, fields, line)
        type_name, stars = self.type_spec()
        name = self.ident("the typedef name")
        self.expect(";")
        return AliasDecl(name, type_name, stars, line)

    def enum_body(self):
        self.expect("{")
        constants, value = [], 0
        while not self.accept("}"):
            name = self.ident("an enum constant")
            if self.accept("="):
                value = self.integer()
            constants.append((name, value))
            value += 1
            if not self.accept(","):
                self.expect("}")
                break
        return constants

    def integer(self):
        negative = bool(self.accept("-"))
        tok = self.next()
        if tok.kind != "number":
            self.error("expected a number", tok)
        value = int(tok.text, 0)
        return -value if negative else value

    def struct_body(self):
        self.expect("{")
        fields = []
        while not self.accept("}"):
            line = self.peek().line
            type_name, stars = self.type_spec()
            while True:
                extra = 0
                while self.accept("*"):
                    extra += 1
                fields.append(FieldDecl(type_name, stars + extra, self.ident("a field name"), line))
                if not self.accept(","):
                    break
            self.expect(";")
        return fields

    def type_spec(self):
        """A type as written: one or more type words or a single name, then pointer stars."""
        words = []
        while self.peek().text == "const":
            self.next()
        first = self.ident("a type")
        words.append(first)
        if first in _TYPE_WORDS:
            while self.peek().kind == "ident" and self.peek().text in _TYPE_WORDS:
                words.append(self.next().text)
        if first == "SAFEARRAY":
            # Only arrays of VARIANT: SAFEARRAY(VARIANT) names the array pointer itself.
            self.expect("(")
            element = self.ident("an element type")
            if element != "VARIANT":
                self.error(f"SAFEARRAY({element}): only SAFEARRAY(VARIANT) is supported")
            self.expect(")")
            words = ["SAFEARRAY(VARIANT)"]
        stars = 0
        while self.accept("*"):
            stars += 1
        return " ".join(words), stars

    def interface_body(self):
        self.expect("{")
        members = []
        while not self.accept("}"):
            attrs = self.attributes()
            line = self.peek().line
            ret, ret_stars = self.type_spec()
            name = self.ident("a member name")
            members.append(MemberDecl(attrs, ret, ret_stars, name, self.param_list(), line))
            self.expect(";")
        self.accept(";")
        return members

    def param_list(self):
        self.expect("(")
        params = []
        if self.accept(")"):
            return params
        if self.peek().text == "void" and self.peek(1).text == ")":
            self.next()
            self.next()
            return params
        while True:
            attrs = self.attributes()
            line = self.peek().line
            type_name, stars = self.type_spec()
            name = self.ident("a parameter name")
            params.append(ParamDecl(attrs, type_name, stars, name, line))
            if self.accept(")"):
                return params
            self.expect(",")

    def dispinterface_body(self):
        self.expect("{")
        props, methods = [], []
        section = None
        while not self.accept("}"):
            if self.peek().text in ("properties", "methods") and self.peek(1).text == ":":
                section = self.next().text
                self.next()
                continue
            if section is None:
                self.error("expected 'properties:' or 'methods:'")
            attrs = self.attributes()
            line = self.peek().line
            type_name, stars = self.type_spec()
            name = self.ident("a member name")
            if section == "properties":
                props.append(DispPropertyDecl(attrs, type_name, stars, name, line))
            else:
                methods.append(MemberDecl(attrs, type_name, stars, name, self.param_list(), line))
            self.expect(";")
        self.accept(";")
        return props, methods


def unquote(text):
    body = text[1:-1]
    return re.sub(r"\\(.)", lambda m: {"n": "\n", "t": "\t"}.get(m.group(1), m.group(1)), body)


def parse_file(path):
    with open(path, encoding="utf-8") as f:
        return Parser(path, f.read()).parse()
