# SPDX-License-Identifier: MIT
"""scripts/spdx-headers: every tracked source, script and build file of this checkout carries the
licence line, and the script writes it in each file's comment syntax, once."""
import os
import shutil
import subprocess
import tempfile
import unittest

SOURCE = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))
SCRIPT = os.path.join(SOURCE, "scripts", "spdx-headers")
TAG = "SPDX-License-Identifier: MIT"


class SpdxHeadersTest(unittest.TestCase):
    @unittest.skipUnless(os.path.isdir(os.path.join(SOURCE, ".git")) or
                         os.path.isfile(os.path.join(SOURCE, ".git")), "not a git checkout")
    def test_every_tracked_source_carries_the_licence_line(self):
        result = subprocess.run([SCRIPT, "--check"], capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_the_line_in_each_files_syntax_after_a_shebang_and_only_once(self):
        files = {
            "a.cpp": "#include <x>\n",
            "CMakeLists.txt": "project(x)\n",
            "run": "#!/bin/sh\necho hi\n",
            "tool.py": "#!/usr/bin/env python3\nprint()\n",
            "de.po": "# German\nmsgid \"\"\n",
            "data.json": "{}\n",
            "notes.md": "# Notes\n",
            "plain": "no shebang\n",
            "done.h": f"// {TAG}\n#pragma once\n",
        }
        expected = {
            "a.cpp": f"// {TAG}\n#include <x>\n",
            "CMakeLists.txt": f"# {TAG}\nproject(x)\n",
            "run": f"#!/bin/sh\n# {TAG}\necho hi\n",
            "tool.py": f"#!/usr/bin/env python3\n# {TAG}\nprint()\n",
            "de.po": f"# {TAG}\n# German\nmsgid \"\"\n",
        }
        with tempfile.TemporaryDirectory() as tmp:
            os.makedirs(os.path.join(tmp, "scripts"))
            shutil.copy(SCRIPT, os.path.join(tmp, "scripts", "spdx-headers"))
            for name, text in files.items():
                with open(os.path.join(tmp, name), "w", encoding="utf-8") as f:
                    f.write(text)
            os.chmod(os.path.join(tmp, "run"), 0o755)
            subprocess.run(["git", "init", "-q", tmp], check=True)
            subprocess.run(["git", "-C", tmp, "add", "."], check=True)
            script = os.path.join(tmp, "scripts", "spdx-headers")
            self.assertEqual(subprocess.run([script, "--check"], capture_output=True).returncode, 1)
            for _ in range(2):
                subprocess.run([script], check=True, capture_output=True)
            for name, text in files.items():
                with open(os.path.join(tmp, name), encoding="utf-8") as f:
                    self.assertEqual(f.read(), expected.get(name, text), name)
            self.assertTrue(os.access(os.path.join(tmp, "run"), os.X_OK))
            self.assertEqual(subprocess.run([script, "--check"], capture_output=True).returncode, 0)


if __name__ == "__main__":
    unittest.main()
