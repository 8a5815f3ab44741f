# SPDX-License-Identifier: MIT
"""The bash completion of qvn-machine, called as bash calls it (COMP_WORDS, COMP_CWORD) in a folder
with two machine folders and a file: what it puts in COMPREPLY."""
import os
import re
import subprocess
import tempfile
import unittest

BUILD = os.environ["QVN_BUILD_DIR"]
MACHINE_TOOL = os.path.join(BUILD, "bin", "qvn-machine")
COMPLETION = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..",
                          "resources", "completion", "qvn-machine")
SCRIPT = r"""
source "$1"; shift
COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
_qvn_machine
printf '%s\n' "${COMPREPLY[@]}"
"""


def machine_help(*args):
    return subprocess.run([MACHINE_TOOL, "help", *args], capture_output=True, text=True,
                          check=True).stdout


class CompletionTest(unittest.TestCase):

    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.addCleanup(self.tmp.cleanup)
        for folder in ("m1", "m two"):
            os.mkdir(os.path.join(self.tmp.name, folder))
        open(os.path.join(self.tmp.name, "notes.txt"), "w").close()

    def complete(self, *words):
        result = subprocess.run([os.environ["BASH"], "--norc", "-c", SCRIPT, "bash", COMPLETION,
                                 MACHINE_TOOL, *words], capture_output=True, text=True,
                                cwd=self.tmp.name, env={"PATH": "/usr/bin:/bin"})
        self.assertEqual((result.returncode, result.stderr), (0, ""), words)
        return sorted(line for line in result.stdout.splitlines() if line)

    def test_the_commands_and_the_programs_options_come_from_its_help(self):
        commands = re.findall(r"^  (\S+)  ", machine_help().split("\nCommands:\n")[1],
                              re.MULTILINE)
        self.assertEqual(self.complete(""), sorted(commands + ["-h", "--help", "-V", "--version"]))
        self.assertEqual(self.complete("hi"), ["history"])
        self.assertEqual(self.complete("help", "r"), ["reboot", "run"])

    def test_each_commands_options_after_its_machine_folder(self):
        for command in ("init", "show", "reboot", "run", "history"):
            with self.subTest(command=command):
                usage = machine_help(command).splitlines()[0]
                options = re.findall(r"\[(--[a-z-]*)", usage)  # run's "[--] ARGS" too
                self.assertEqual(self.complete(command, "m1", "--"),
                                 sorted(options + ["--help"]))
        self.assertEqual(self.complete("run", "m1", "--w"), ["--wait"])

    def test_folders_for_dir_and_bundle_files_for_report_nothing_for_other_values(self):
        cases = [(["init", ""], ["m two", "m1"]),
                 (["show", "m"], ["m two", "m1"]),
                 (["init", "-"], ["--help"]),
                 (["run", "m1", "--bundle", ""], ["m two", "m1"]),
                 (["run", "m1", "--report", ""], ["m two", "m1", "notes.txt"]),
                 (["run", "m1", "--report", "no"], ["notes.txt"]),
                 (["init", "m1", "--model", ""], []),
                 (["run", "m1", "--", "-"], []),
                 (["boot", ""], [])]
        for words, expected in cases:
            with self.subTest(words=words):
                self.assertEqual(self.complete(*words), expected)


if __name__ == "__main__":
    unittest.main()
