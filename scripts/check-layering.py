#!/usr/bin/env python3
"""Checks that no include runs up the layers.

The layers: app uses ui and kit, ui uses kit, kit uses neither and no Qt. Inside kit each
folder is a library that may include only its own headers and those of the libraries it
links (DEPENDS in kit/CMakeLists.txt, followed through), so the build's own list of links
is the rule. Inside app/screens a screen's folder may include, of app/, only app/shell,
app/services, app/screens/common, the shared screen modules (SHARED_SCREENS) and itself:
screens never include each other. Every include path is the whole repository, so an upward include would compile
and, when only a header of it is used, link: this check is what stops it.

    scripts/check-layering.py [ROOT]

Reads the C++ files under ROOT (the repository by default) and prints each include that
breaks a rule, as FILE:LINE, the include and the rule; fails when there is one.
"""

import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
KIT_LIBRARY = re.compile(r"vellamor_kit_library\(\s*(\w+)\s+(\w+)(.*?)\)", re.S)
SOURCES = (".cpp", ".h", ".hpp", ".cc")
# Folders under app/screens that several screens build on; none of them is a screen.
SHARED_SCREENS = ("common", "asksource")


def kit_layers(root):
    """Each kit folder and the folders it may include (itself among them)."""
    text = (root / "kit" / "CMakeLists.txt").read_text()
    text = re.sub(r"#[^\n]*", "", text)
    folder_of = {}
    depends = {}
    for target, folder, rest in KIT_LIBRARY.findall(text):
        folder_of[target] = folder
        words = rest.split()
        after = words[words.index("DEPENDS") + 1 :] if "DEPENDS" in words else []
        depends[target] = [word for word in after if word.startswith("Vellamor")]
    allowed = {}
    for target, folder in folder_of.items():
        reached = set()
        stack = [target]
        while stack:
            name = stack.pop()
            if name in reached or name not in folder_of:
                continue
            reached.add(name)
            stack.extend(depends.get(name, []))
        allowed[folder] = {folder_of[name] for name in reached}
    return allowed


def rule_for(path, kit):
    """What `path` (relative to the root) may include: a function from an include to a
    broken rule's sentence, or None when the file is in no layer."""
    parts = path.parts
    top = parts[0]
    if top == "kit" and len(parts) > 2:
        folder = parts[1]
        if folder not in kit:
            return lambda include, quoted: (
                f"kit/{folder} is not a library of kit/CMakeLists.txt"
            )
        below = kit[folder]

        def kit_rule(include, quoted):
            if not quoted and re.match(r"Q[A-Za-z]*($|/)", include):
                return "kit uses no Qt"
            first = include.split("/")[0]
            if first in ("ui", "app"):
                return f"kit never includes {first}/"
            if first == "kit":
                wanted = include.split("/")[1] if include.count("/") >= 1 else ""
                if wanted not in below:
                    names = ", ".join(f"kit/{name}" for name in sorted(below))
                    return (
                        f"kit/{folder} may include only {names} "
                        "(its links in kit/CMakeLists.txt)"
                    )
            return None

        return kit_rule
    if top == "app" and len(parts) > 3 and parts[1] == "screens":
        folder = parts[2]
        allowed = ["app/shell/", "app/services/", f"app/screens/{folder}/"]
        allowed += [f"app/screens/{name}/" for name in SHARED_SCREENS]

        def screen_rule(include, quoted):
            if not include.startswith("app/") or include.startswith(tuple(allowed)):
                return None
            shared = ", ".join(f"app/screens/{name}" for name in SHARED_SCREENS)
            return (
                f"app/screens/{folder} may include of app/ only app/shell, app/services, "
                f"{shared} and its own folder: screens never include each other"
            )

        return screen_rule
    if top == "ui":
        return lambda include, quoted: (
            "ui includes kit/ and ui/, never app/" if include.startswith("app/") else None
        )
    return None


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent)
    kit = kit_layers(root)
    broken = []
    for top in ("kit", "ui", "app"):
        for path in sorted((root / top).rglob("*")):
            if path.suffix not in SOURCES or not path.is_file():
                continue
            relative = path.relative_to(root)
            rule = rule_for(relative, kit)
            if rule is None:
                continue
            for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                why = rule(match.group(2), match.group(1) == '"')
                if why:
                    broken.append(f"{relative}:{number}: {line.strip()}: {why}")
    if broken:
        print("layering: includes that run up the layers:", file=sys.stderr)
        for line in broken:
            print(f"  {line}", file=sys.stderr)
        return 1
    print("layering: every include of kit/, ui/ and the screens keeps to its layers")
    return 0


if __name__ == "__main__":
    sys.exit(main())
