#!/usr/bin/env python3
"""Runs one golden transcript of the vellamor program and compares every byte.

    golden.py VELLAMOR TEST_FILE [--update]

A test file holds, in this order:

    # comment lines (what the transcript shows)
    args: --mcp                    the command-line arguments (shell words)
    fixture: standard              optional: copy tests/golden/fixtures/NAME into the workspace
    clock: 2026-03-15 12:00:00     optional: the frozen local time (this one by default)
    env: NAME=VALUE ...            optional: variables set on top of the pinned ones
    pipe: FILE ...                 optional: named pipes (FIFOs) in place of workspace files
    <<< FILE                       optional, repeatable: a workspace file given inline
    <<< stdin                      optional: the bytes sent to standard input
    >>> stdout [json]              what the program printed
    >>> stderr
    >>> exit N
    >>> file FILE [json]           optional, repeatable: a workspace file afterwards

A "json" section holds JSON texts separated by blank lines, indented for reading; the
program's bytes must equal them with the indentation taken out again, one per line
(stdout) or as the whole file. Random identifiers (UUIDs) read as <uuid-N>, numbered by
first appearance, the computer's name in edits as <device>, and the workspace folder's path
in the program's output as <workspace>. The program runs with
TZ, locale, home and workspace folders pinned, an in-memory keychain and the clock frozen
by faketime. --update rewrites the expected sections from what the program does now.
"""
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_CLOCK = "2026-03-15 12:00:00"
# Seconds a run may take: well below the test's own timeout, so that a program that waits
# forever fails with a sentence.
PATIENCE = 60
UUID = re.compile(r"[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}")
DEVICE = re.compile(r'"device":"(?:[^"\\]|\\.)*"')


def compact(text):
    """JSON text without the white space outside strings."""
    out = []
    in_string = False
    escaped = False
    for c in text:
        if in_string:
            out.append(c)
            if escaped:
                escaped = False
            elif c == "\\":
                escaped = True
            elif c == '"':
                in_string = False
        elif c == '"':
            in_string = True
            out.append(c)
        elif c not in " \t\r\n":
            out.append(c)
    return "".join(out)


def indented(text):
    """Compact JSON text laid out one member per line, two spaces a level; empty
    containers stay on one line. Token text is kept as it is."""
    out = []
    depth = 0
    in_string = False
    escaped = False
    i = 0
    while i < len(text):
        c = text[i]
        if in_string:
            out.append(c)
            if escaped:
                escaped = False
            elif c == "\\":
                escaped = True
            elif c == '"':
                in_string = False
        elif c == '"':
            in_string = True
            out.append(c)
        elif c in "{[":
            if i + 1 < len(text) and text[i + 1] in "}]":
                out.append(c + text[i + 1])
                i += 1
            else:
                depth += 1
                out.append(c + "\n" + "  " * depth)
        elif c in "}]":
            depth -= 1
            out.append("\n" + "  " * depth + c)
        elif c == ",":
            out.append(",\n" + "  " * depth)
        elif c == ":":
            out.append(": ")
        else:
            out.append(c)
        i += 1
    return "".join(out)


class Masker:
    def __init__(self):
        self.names = {}

    def __call__(self, text):
        def uuid(match):
            key = match.group(0).lower()
            if key not in self.names:
                self.names[key] = "<uuid-%d>" % (len(self.names) + 1)
            return self.names[key]

        text = UUID.sub(uuid, text)
        return DEVICE.sub('"device":"<device>"', text)


def parse(path):
    header = {"args": "", "fixture": None, "clock": DEFAULT_CLOCK, "env": "", "pipe": ""}
    comments = []
    given = []  # (name, text)
    expected = []  # (header line, kind, name, text)
    section = None
    body = []

    def close():
        if section is None:
            return
        text = "\n".join(body)
        if section[0] == "<<<":
            given.append((section[1], text))
        else:
            expected.append(section + (text,))

    with open(path, encoding="utf-8", newline="") as f:
        lines = f.read().split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    for line in lines:
        if line.startswith("<<< ") or line.startswith(">>> "):
            close()
            words = line[4:].split()
            section = (line[:3], words[0], words[1] if len(words) > 1 else "",
                       words[2] if len(words) > 2 else "")
            body = []
        elif section is not None:
            body.append(line)
        elif line.startswith("#") or not line.strip():
            comments.append(line)
        else:
            key, _, value = line.partition(":")
            header[key.strip()] = value.strip()
    close()
    return header, comments, given, expected


def run(vellamor, header, given):
    root = tempfile.mkdtemp(prefix="vellamor-golden-")
    try:
        home = os.path.join(root, "home")
        folder = os.path.join(root, "workspace")
        os.makedirs(home)
        os.makedirs(folder)
        if header["fixture"]:
            source = os.path.join(HERE, "fixtures", header["fixture"])
            for name in sorted(os.listdir(source)):
                shutil.copyfile(os.path.join(source, name), os.path.join(folder, name))
        stdin = b""
        for name, text in given:
            if name == "stdin":
                stdin = (text + "\n").encode() if text else b""
            else:
                with open(os.path.join(folder, name), "w", encoding="utf-8", newline="") as f:
                    f.write(text + "\n")
        for name in header["pipe"].split():
            path = os.path.join(folder, name)
            if os.path.exists(path):
                os.remove(path)
            os.mkfifo(path, 0o600)
        env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": home,
            "XDG_DATA_HOME": os.path.join(home, "data"),
            "XDG_CONFIG_HOME": os.path.join(home, "config"),
            "VELLAMOR_WORKSPACE": folder,
            "VELLAMOR_MEMORY_KEYCHAIN": "1",
            "VELLAMOR_NO_ICLOUD": "1",
            "TZ": "America/New_York",
            "LANG": "C",
            "LC_ALL": "C",
        }
        for word in shlex.split(header["env"]):
            name, _, value = word.partition("=")
            env[name] = value
        faketime = shutil.which("faketime")
        if not faketime:
            sys.exit("golden: faketime is needed (scripts/setup.sh installs it)")
        command = [faketime, "-f", header["clock"], vellamor] + shlex.split(header["args"])
        try:
            done = subprocess.run(command, input=stdin, capture_output=True, env=env,
                                  timeout=PATIENCE)
        except subprocess.TimeoutExpired:
            sys.exit("golden: the program did not end within %d s" % PATIENCE)
        # The temporary folder differs on every run; messages that name it must not.
        done.stdout = done.stdout.replace(folder.encode(), b"<workspace>")
        done.stderr = done.stderr.replace(folder.encode(), b"<workspace>")
        files = {}
        for name in sorted(os.listdir(folder)):
            path = os.path.join(folder, name)
            if os.path.isfile(path) and not name.startswith("."):
                with open(path, "rb") as f:
                    files[name] = f.read().decode("utf-8", "replace")
        return done, files
    finally:
        shutil.rmtree(root, ignore_errors=True)


def actual_text(kind, name, style, done, files, mask):
    if kind == "stdout" or kind == "stderr":
        raw = (done.stdout if kind == "stdout" else done.stderr).decode("utf-8", "replace")
    elif kind == "exit":
        return str(done.returncode)
    else:
        raw = files.get(name)
        if raw is None:
            return "(no file)"
    raw = mask(raw)
    if style != "json":
        return raw[:-1] if raw.endswith("\n") else raw
    if kind != "stdout":
        return indented(compact(raw))
    # One reply per line, each written without white space outside its strings.
    chunks = raw.split("\n")
    if chunks and chunks[-1] == "":
        chunks.pop()
    return "\n\n".join(
        indented(chunk) if compact(chunk) == chunk else "(not compact) " + chunk
        for chunk in chunks)


def same(expected, actual, style):
    if style == "json":
        return [compact(c) for c in expected.split("\n\n") if c.strip()] == [
            compact(c) for c in actual.split("\n\n") if c.strip()]
    return expected == actual


def main():
    args = [a for a in sys.argv[1:] if a != "--update"]
    update = "--update" in sys.argv[1:]
    if len(args) != 2:
        sys.exit(__doc__)
    vellamor, path = args
    header, comments, given, expected = parse(path)
    done, files = run(vellamor, header, given)
    mask = Masker()
    # Masks are numbered in the order the sections are read.
    results = []
    failures = 0
    for marker, kind, name_or_style, style, text in expected:
        name = name_or_style if kind == "file" else ""
        fmt = style if kind == "file" else name_or_style
        actual = actual_text(kind, name, fmt, done, files, mask)
        results.append((marker, kind, name_or_style, style, actual))
        if not same(text, actual, fmt):
            failures += 1
            where = kind + (" " + name if name else "")
            sys.stderr.write("golden: %s differs in %s\n" % (os.path.basename(path), where))
            exp_lines = text.split("\n")
            act_lines = actual.split("\n")
            import difflib

            sys.stderr.writelines(line + "\n" for line in difflib.unified_diff(
                exp_lines, act_lines, "expected", "actual", lineterm="", n=2))
    if update:
        with open(path, "w", encoding="utf-8", newline="") as f:
            out = []
            out.extend(comments)
            out.append("args: " + header["args"])
            if header["fixture"]:
                out.append("fixture: " + header["fixture"])
            if header["clock"] != DEFAULT_CLOCK:
                out.append("clock: " + header["clock"])
            if header["env"]:
                out.append("env: " + header["env"])
            if header["pipe"]:
                out.append("pipe: " + header["pipe"])
            for name, text in given:
                out.append("<<< " + name)
                out.append(text)
            for marker, kind, name_or_style, style, actual in results:
                out.append(" ".join(w for w in (marker, kind, name_or_style, style) if w))
                if actual:
                    out.append(actual)
            f.write("\n".join(out) + "\n")
        return 0
    if failures:
        return 1
    print("golden: %s: %d sections match" % (os.path.basename(path), len(expected)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
