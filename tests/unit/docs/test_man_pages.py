# SPDX-License-Identifier: MIT
"""The manual pages qvn-machine(1) and qvn-updater-launch(1): groff and man render them without a
warning, and each names every command and option that its program's help lists."""
import os
import re
import subprocess
import tempfile
import unittest

BUILD = os.environ["QVN_BUILD_DIR"]
SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..")
MACHINE_TOOL = os.path.join(BUILD, "bin", "qvn-machine")
LAUNCHER = os.path.join(SOURCE, "resources", "qvn-updater-launch")


def page(name):
    return os.path.join(BUILD, "man", name + ".1")


def rendered(name):
    """The page as man shows it, on one long line per paragraph, without hyphenation breaks."""
    result = subprocess.run([os.environ["MAN"], "--warnings", "-l", "-P", "cat", page(name)],
                            capture_output=True, text=True,
                            env={**os.environ, "MANWIDTH": "200", "LC_ALL": "C.UTF-8"})
    assert result.returncode == 0 and result.stderr == "", result.stderr
    return re.sub(r".\x08", "", result.stdout)


def help_terms(text):
    """The options of help lines "  -h, --help  what it does" and "  --model M  what it does"."""
    terms = set()
    for line in text.splitlines():
        if re.match(r"  -", line):
            term = re.split(r"\s{2,}", line.strip())[0]
            terms |= {word.split()[0] for word in term.split(", ")}
    return terms


def names(text, word):
    return re.search(rf"(?<![\w-]){re.escape(word)}(?![\w-])", text) is not None


class ManPagesTest(unittest.TestCase):

    def test_groff_renders_each_page_without_a_warning(self):
        for name in ("qvn-machine", "qvn-updater-launch"):
            with self.subTest(page=name):
                result = subprocess.run([os.environ["GROFF"], "-man", "-ww", "-z", page(name)],
                                        capture_output=True, text=True)
                self.assertEqual((result.returncode, result.stderr), (0, ""))
                text = rendered(name)
                for section in ("NAME", "SYNOPSIS", "DESCRIPTION", "COMMANDS", "OPTIONS",
                                "ENVIRONMENT", "FILES", "EXIT STATUS", "EXAMPLES", "SEE ALSO"):
                    self.assertIn(f"\n{section}\n", text)

    def test_the_machine_tools_page_names_every_command_and_option_of_its_help(self):
        whole = subprocess.run([MACHINE_TOOL, "help"], capture_output=True, text=True,
                               check=True).stdout
        commands = re.findall(r"^  (\S+)  ", whole.split("\nCommands:\n")[1].split("\n\n")[0],
                              re.MULTILINE)
        self.assertIn("init", commands)
        options = help_terms(whole)
        for command in commands:
            if command != "help":
                options |= help_terms(subprocess.run([MACHINE_TOOL, "help", command],
                                                     capture_output=True, text=True,
                                                     check=True).stdout)
        self.assertIn("--flash-seconds", options)
        text = rendered("qvn-machine")
        for command in commands:
            self.assertRegex(text, rf"\n {{3,}}{command} ", command)
        for option in options:
            self.assertTrue(names(text, option), option)
        self.assertIn("QVN_MACHINE", text)

    def test_the_launchers_page_names_every_option_of_its_help(self):
        with tempfile.TemporaryDirectory() as home:
            result = subprocess.run(["sh", LAUNCHER, "--help"], capture_output=True, text=True,
                                    env={"PATH": "/usr/bin:/bin", "HOME": home})
            self.assertEqual(os.listdir(home), [])
        self.assertEqual(result.returncode, 0, result.stderr)
        options = help_terms(result.stdout)
        self.assertLessEqual({"--help", "--version", "-V", "-h", "-help", "-y", "-showdialogs"},
                             options)
        text = rendered("qvn-updater-launch")
        for option in options:
            self.assertTrue(names(text, option), option)


if __name__ == "__main__":
    unittest.main()
