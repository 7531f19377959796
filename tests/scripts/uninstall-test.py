#!/usr/bin/env python3
"""`make uninstall` on a private install: a prefix (with a space in its path) that holds
what an install of Vellamor writes beside other programs' files, and the manifest cmake
keeps of the install in a private build folder. Only the manifest's files and the emptied
module folder may go."""

import pathlib
import subprocess
import tempfile
import unittest

REPOSITORY = pathlib.Path(__file__).resolve().parents[2]

OURS = [
    "bin/vellamor",
    "lib/vellamor/libvellamor-core.so",
    "lib/vellamor/libvellamor-window.so",
    "lib/vellamor/libvellamor-web.so",
    "share/applications/app.vellamor.Vellamor.desktop",
    "share/icons/hicolor/16x16/apps/app.vellamor.Vellamor.png",
]
OTHERS = [
    "bin/another-tool",
    "share/applications/another.desktop",
    "share/icons/hicolor/16x16/apps/another.png",
]

# (case, files beside ours, how many runs, whether lib/vellamor is left)
CASES = [
    ("an install among other programs", OTHERS, 1, False),
    ("run again after everything went", OTHERS, 2, False),
    ("a module folder holding a file of someone else's", OTHERS + ["lib/vellamor/notes.txt"], 1,
     True),
]


class UninstallTest(unittest.TestCase):
    def uninstall(self, build):
        return subprocess.run(["make", "-s", "-C", str(REPOSITORY), "uninstall", f"BUILD={build}"],
                              capture_output=True, text=True)

    def test_removes_only_what_the_install_wrote(self):
        for case, others, runs, module_folder_left in CASES:
            with self.subTest(case=case), tempfile.TemporaryDirectory() as folder:
                prefix = pathlib.Path(folder) / "my prefix"
                build = pathlib.Path(folder) / "build"
                build.mkdir()
                for path in OURS + others:
                    (prefix / path).parent.mkdir(parents=True, exist_ok=True)
                    (prefix / path).write_text(path)
                (build / "install_manifest.txt").write_text(
                    "\n".join(str(prefix / path) for path in OURS))

                for _ in range(runs):
                    result = self.uninstall(build)
                    self.assertEqual(result.returncode, 0, result.stderr)
                for path in OURS:
                    self.assertFalse((prefix / path).exists(), path)
                for path in others:
                    self.assertTrue((prefix / path).exists(), path)
                self.assertEqual((prefix / "lib/vellamor").exists(), module_folder_left)
                # The shared folders stay, empty or not.
                self.assertTrue((prefix / "share/icons/hicolor/16x16/apps").is_dir())

    def test_without_a_manifest_it_says_so_and_removes_nothing(self):
        with tempfile.TemporaryDirectory() as folder:
            program = pathlib.Path(folder) / "bin" / "vellamor"
            program.parent.mkdir()
            program.write_text("")
            result = self.uninstall(pathlib.Path(folder) / "build")
            self.assertNotEqual(result.returncode, 0)
            self.assertIn("install_manifest.txt is missing", result.stderr)
            self.assertTrue(program.exists())


if __name__ == "__main__":
    unittest.main()
