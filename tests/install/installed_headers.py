#!/usr/bin/env python3
"""The installed headers show a host what it calls and receives, and nothing
of the library's insides.

Installs the given components of a build into a prefix of its own, then:
- reads every internal header of the library (each header under toc/ that is
  not in an include/ folder) and collects the names it declares: its macros,
  its namespaces, and the types, functions, variables and aliases it declares
  in the library's public namespaces;
- fails if one of those names appears in the code of an installed header
  (comments and string literals aside), or if an internal header's file is
  installed. The one exception is the control's private implementation, a
  nested type that the internal header defines: the installed header may
  declare it, opaque, and hold it in a std::unique_ptr, and nothing more;
- compiles and links a small host against the installed headers and library
  alone, with nothing of the source tree on its include path.

Exit status 0 when all holds, 1 with the findings otherwise.
"""

import argparse
import pathlib
import re
import shutil
import subprocess
import sys

# A program that includes every installed header of the library and uses
# what a host uses: the control on a socket of its own, its events, the
# command-length error, the logo and tag stripping.
HOST_PROGRAM = r"""
#include <memory>
#include <string>
#include <string_view>

HEADERS

namespace {

class NoSocket : public platform::TcpSocket {
public:
    void SetListener(platform::SocketListener*) override {}
    void Close() override {}
    void Connect(const std::string&, std::int32_t) override {}
    void SendData(const std::string&) override {}
    void GetData(std::string&) override {}
    int State() const override { return 0; }
};

class Host : public toc::ZemTOCSockEvents, public platform::ControlHost {
public:
    int Width = 0;
    void SetControlSize(int width, int) override { Width = width; }
    void InstantMessage(std::string&, std::string&, bool&, std::string&) override {}
};

} // namespace

int main()
{
    Host host;
    toc::ZemTOCSock control(std::make_unique<NoSocket>(), &host);
    control.SetEvents(&host);
    control.LastChatID = 7;
    try {
        control.SendIM("someone", std::string(toc::kMaxCommandPayload, 'x'), false);
        return 1;
    } catch (const toc::CommandTooLong& e) {
        if (e.Excess() == 0)
            return 1;
    }
    const bool sized = host.Width == control.Logo().Width && host.Width > 0;
    const bool stripped = toc::RemoveHtml("<b>hi</b>") == "hi" && control.RemoveHtml("<i>x</i>") == "x";
    const bool named = control.GetChatName(1) == "[No Chat Name Found for ID]";
    return sized && stripped && named && toc::kDefaultAuthServer.size() > 0 ? 0 : 1;
}
"""


def strip_comments_and_strings(text):
    """The code of a C++ source: comments gone, string and character literals
    emptied, preprocessor lines kept."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            end = text.find("\n", i)
            i = n if end < 0 else end
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            i = n if end < 0 else end + 2
            out.append(" ")
        elif c in "\"'":
            # A raw string literal R"delim( ... )delim".
            if c == '"' and i > 0 and text[i - 1] == "R":
                open_paren = text.find("(", i)
                delim = text[i + 1:open_paren]
                end = text.find(")" + delim + '"', open_paren)
                i = n if end < 0 else end + len(delim) + 2
            else:
                j = i + 1
                while j < n and text[j] != c:
                    j += 2 if text[j] == "\\" else 1
                i = j + 1
            out.append(c + c)
        else:
            out.append(c)
            i += 1
    return "".join(out)


TOKEN = re.compile(r"[A-Za-z_]\w*|::|\S")
KEYWORDS = {"alignas", "auto", "bool", "char", "const", "constexpr", "consteval", "constinit", "decltype",
            "double", "explicit", "extern", "float", "inline", "int", "long", "noexcept", "operator",
            "return", "short", "signed", "static", "static_assert", "template", "typename", "unsigned",
            "using", "void", "volatile", "struct", "class", "enum", "union", "namespace", "friend", "final",
            "override", "std", "requires", "concept", "virtual", "public", "private", "protected"}


def declarations(code):
    """What a header declares: (macros, the paths of its namespaces, names at
    namespace scope by namespace path, nested types defined out of their
    class as (outer, name))."""
    # Its own macros: those it defines, and the one whose absence it refuses.
    macros = set(re.findall(r"(?m)^\s*#\s*define\s+(\w+)", code))
    macros |= set(re.findall(r"(?m)^\s*#\s*ifndef\s+(\w+)\s*\n\s*#\s*error", code))
    code = re.sub(r"(?m)^\s*#.*$", "", code)
    tokens = TOKEN.findall(code)
    namespaces = set()
    names = {}  # namespace path -> set of names
    nested = set()
    # The scopes open at each point: a namespace's path, or None for any
    # other block (a class body, a function body, an initializer).
    scopes = [()]
    statement = []

    def current_namespace():
        return scopes[-1]

    def declare(name):
        if name and name not in KEYWORDS:
            names.setdefault(current_namespace(), set()).add(name)

    def name_before(tokens_, at):
        """The identifier that ends at tokens_[at - 1], skipping a template's
        argument list."""
        k = at - 1
        if k >= 0 and tokens_[k] == ">":
            depth = 0
            while k >= 0:
                if tokens_[k] == ">":
                    depth += 1
                elif tokens_[k] == "<":
                    depth -= 1
                    if depth == 0:
                        break
                k -= 1
            k -= 1
        if k >= 0 and re.fullmatch(r"[A-Za-z_]\w*", tokens_[k]):
            return tokens_[k]
        return None

    def read_statement(end):
        """Names declared by one namespace-scope statement, which `end` ends."""
        s = statement
        if not s or current_namespace() is None:
            return None
        if s[0] == "namespace":
            path = [t for t in s[1:] if t != "::"]
            return ("namespace", path)
        if s[0] in ("static_assert", "friend") or s[0] == "(":
            return None
        # The template header is no part of the name.
        k = 0
        if s[0] == "template":
            depth = 0
            for k, t in enumerate(s):
                if t == "<":
                    depth += 1
                elif t == ">":
                    depth -= 1
                    if depth == 0:
                        break
            k += 1
        body = s[k:]
        if body and body[0] == "using":
            if len(body) > 2 and body[2] == "=":
                declare(body[1])
            return None
        for keyword_at, t in enumerate(body):
            if t in ("struct", "class", "union", "enum"):
                j = keyword_at + 1
                while j < len(body) and body[j] in ("class", "struct"):
                    j += 1
                qualified = []
                while j < len(body) and (re.fullmatch(r"[A-Za-z_]\w*", body[j]) or body[j] == "::"):
                    if body[j] != "::" and body[j] not in ("final",):
                        qualified.append(body[j])
                    j += 1
                # A definition, or a declaration standing alone; not a type
                # named inside a longer declaration.
                if qualified and (end == "{" or j == len(body)):
                    if len(qualified) > 1:
                        nested.add((qualified[-2], qualified[-1]))
                    else:
                        declare(qualified[-1])
                    return None
                break
        if "(" in body:
            declare(name_before(body, body.index("(")))
        elif "=" in body:
            declare(name_before(body, body.index("=")))
        elif end == ";" and body:
            declare(name_before(body, len(body)))
        return None

    for t in tokens:
        if t == "{":
            found = read_statement("{")
            statement = []
            if found and found[0] == "namespace":
                path = found[1]
                base = current_namespace() or ()
                scopes.append(tuple(base) + tuple(path))
                namespaces.add(scopes[-1])
            else:
                scopes.append(None)
        elif t == "}":
            if len(scopes) > 1:
                scopes.pop()
            statement = []
        elif t == ";":
            read_statement(";")
            statement = []
        else:
            statement.append(t)
    return macros, namespaces, names, nested


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--source", required=True, type=pathlib.Path)
    parser.add_argument("--build", required=True, type=pathlib.Path)
    parser.add_argument("--work", required=True, type=pathlib.Path)
    parser.add_argument("--cmake", default="cmake")
    parser.add_argument("--cxx", default="c++")
    parser.add_argument("--component", action="append", default=[])
    parser.add_argument("--cxxflag", action="append", default=[],
                        help="a flag for compiling and linking the host (the build's sanitizers)")
    args = parser.parse_args()

    prefix = args.work / "prefix"
    shutil.rmtree(args.work, ignore_errors=True)
    prefix.mkdir(parents=True)
    for component in args.component or ["library"]:
        install = subprocess.run([args.cmake, "--install", str(args.build), "--component", component,
                                  "--prefix", str(prefix)], capture_output=True, text=True)
        if install.returncode != 0:
            print(f"installing {component} failed:\n{install.stdout}{install.stderr}")
            return 1

    installed = sorted((prefix / "include").rglob("*.h"))
    internal = sorted(h for h in (args.source / "toc").rglob("*.h") if "include" not in h.relative_to(args.source).parts)
    if not installed or not internal:
        print(f"nothing to compare: {len(installed)} installed, {len(internal)} internal headers")
        return 1

    # The namespaces a host uses are the outermost ones of the installed
    # headers; any namespace inside them is the library's own.
    public_namespaces = set()
    public_types = set()
    for header in installed:
        _, spaces, names, _ = declarations(strip_comments_and_strings(header.read_text()))
        public_namespaces |= {path[0] for path in spaces}
        for found in names.values():
            public_types |= found

    # The internal names a host could reach: every macro, every namespace of
    # the library's own, and what is declared straight in a host's namespace
    # (what lies in an internal namespace is reached only through that
    # namespace's name).
    forbidden = {}
    opaque = {}
    for header in internal:
        where = header.relative_to(args.source)
        macros, spaces, names, nested = declarations(strip_comments_and_strings(header.read_text()))
        for name in macros:
            forbidden.setdefault(name, where)
        for name in {part for path in spaces for part in path} - public_namespaces:
            forbidden.setdefault(name, where)
        for path, found in names.items():
            if all(part in public_namespaces for part in path):
                for name in found:
                    forbidden.setdefault(name, where)
        for outer, name in nested:
            if outer in public_types:
                opaque[name] = where
            else:
                forbidden.setdefault(name, where)

    findings = []
    internal_files = {h.name for h in internal}
    for header in installed:
        shown = header.relative_to(prefix)
        if header.name in internal_files:
            findings.append(f"{shown}: an internal header installed")
        code = strip_comments_and_strings(header.read_text())
        for name in opaque:
            code = re.sub(rf"\b(?:struct|class)\s+{name}\s*;", " ", code)
            code = re.sub(rf"\bstd::unique_ptr<\s*{name}\s*>", " ", code)
        for name, where in sorted(forbidden.items()) + sorted(opaque.items()):
            for line_number, line in enumerate(code.splitlines(), 1):
                if re.search(rf"(?<![\w.]){re.escape(name)}\b", line):
                    findings.append(f"{shown}:{line_number}: '{name}' (from {where}): {line.strip()}")

    print(f"{len(installed)} installed headers, {len(internal)} internal headers, "
          f"{len(forbidden) + len(opaque)} internal names")
    print("internal names: " + " ".join(sorted(forbidden)) + "; opaque: " + " ".join(sorted(opaque)))

    # A host built on the installed files alone.
    library = sorted(prefix.rglob("libzemtocsock.a"))
    toc_headers = [h for h in installed if h.name != "QtTcpSocket.h"]
    source = args.work / "host.cpp"
    includes = "\n".join(f"#include <{h.relative_to(prefix / 'include')}>" for h in toc_headers)
    source.write_text(HOST_PROGRAM.replace("HEADERS", includes))
    command = [args.cxx, "-std=c++20", "-Wall", "-Wextra", "-Wpedantic", "-Werror", *args.cxxflag,
               "-I" + str(prefix / "include"), str(source),
               *map(str, library), "-o", str(args.work / "host")]
    built = subprocess.run(command, capture_output=True, text=True)
    if not library:
        findings.append("no libzemtocsock.a installed")
    elif built.returncode != 0:
        findings.append("a host on the installed headers does not build:\n" + built.stdout + built.stderr)
    else:
        ran = subprocess.run([str(args.work / "host")])
        if ran.returncode != 0:
            findings.append(f"the host built on the installed headers failed: status {ran.returncode}")

    if findings:
        print("\n".join(findings))
        return 1
    print("no internal name in the installed headers; a host builds on them alone")
    return 0


if __name__ == "__main__":
    sys.exit(main())
