# SPDX-License-Identifier: MIT
"""The machine folder as a trust boundary: nothing outside it is written, truncated or removed
through a link inside it, new files honour the umask, a bundle that holds the machine is refused,
and string tables are only taken from plain language folders of the bundle, never from a FIFO."""
import os
import shutil
import stat
import subprocess
import unittest

from harness import BUNDLE, MACHINE_TOOL, JourneyTest, Transcript, updater_of

FIFO_TIMEOUT = 30

FOLDERS = ["root", "root/etc", "root/etc/launch-agents", "root/usr", "root/usr/sbin", "root/sbin"]
FILES = ["machine.json", "login-items.json", "boot-target.json", "power.json", "console.log",
         "flasher-boots.json", "booting.json", "boot-journal.json", "root/etc/halcyra-release",
         "root/usr/sbin/bootmark", "root/sbin/shutdown",
         "root/etc/launch-agents/qvn-updater-relaunch.agent"]
REFUSAL = "a link inside the machine folder; it is not followed"


def snapshot(folder):
    """Every name under folder with its kind, mode and contents (or link target)."""
    found = {}
    for parent, dirs, files in os.walk(folder):
        for name in dirs + files:
            path = os.path.join(parent, name)
            info = os.lstat(path)
            if stat.S_ISLNK(info.st_mode):
                content = os.readlink(path)
            elif stat.S_ISREG(info.st_mode):
                with open(path, "rb") as f:
                    content = f.read()
            else:
                content = None
            found[os.path.relpath(path, folder)] = (stat.S_IFMT(info.st_mode),
                                                    stat.S_IMODE(info.st_mode), content)
    return found


class MachineLinksTest(JourneyTest):

    def decoy(self, name):
        """A folder outside the machine with a file and a name like a leftover temporary."""
        decoy = os.path.join(self.workdir, "decoy-" + name.replace("/", "-"))
        os.makedirs(decoy)
        for file in ("kept", ".halcyra-release.Ab12Cd", ".bootmark.Ab12Cd", ".shutdown.Ab12Cd"):
            with open(os.path.join(decoy, file), "w") as f:
                f.write("outside\n")
        return decoy

    def link(self, machine_path, name, decoy):
        """Replaces name in the machine with a link into decoy (what was there moves into it)."""
        path = os.path.join(machine_path, name)
        target = decoy if name in FOLDERS else os.path.join(decoy, "file")
        if os.path.isdir(path):
            shutil.rmtree(decoy)
            shutil.move(path, decoy)
        elif os.path.exists(path):
            shutil.move(path, target)
        elif name not in FOLDERS:
            with open(target, "w") as f:
                f.write("{}\n")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        os.symlink(target, path)

    def test_nothing_outside_changes_through_any_link_of_the_layout(self):
        for name in FOLDERS + FILES:
            with self.subTest(name=name):
                # init over a prepared folder
                decoy = self.decoy(name + "-init")
                fresh = os.path.join(self.workdir, "fresh-" + name.replace("/", "-"))
                self.link(fresh, name, decoy)
                before = snapshot(decoy)
                subprocess.run([MACHINE_TOOL, "init", fresh], capture_output=True, timeout=60)
                self.assertEqual(snapshot(decoy), before)

                # a journey and a reboot on a machine made as usual
                machine = self.new_machine(name="machine-" + name.replace("/", "-"))
                decoy = self.decoy(name)
                self.link(machine.path, name, decoy)
                before = snapshot(decoy)
                machine.run(actions="startUpdate")
                machine.reboot()
                self.assertEqual(snapshot(decoy), before)

    def test_a_hard_link_to_a_file_outside_is_never_written_through(self):
        # Each file of the machine, in turn, is a second name of a file outside it.
        for name in FILES + ["machine.lock", "flash-history.jsonl"]:
            with self.subTest(name=name):
                machine = self.new_machine(name="machine-" + name.replace("/", "-"))
                path = os.path.join(machine.path, name)
                outside = os.path.join(self.workdir, "outside-" + name.replace("/", "-"))
                if os.path.exists(path):
                    os.rename(path, outside)
                else:
                    with open(outside, "w") as f:
                        f.write("outside\n")
                os.link(outside, path)
                with open(outside, "rb") as f:
                    before = f.read()
                results = [machine.run(actions="startUpdate"), machine.reboot(), machine.show(),
                           machine.machine_command("history")]
                with open(outside, "rb") as f:
                    self.assertEqual(f.read(), before, results)
                if name in ("machine.lock", "console.log"):  # written in place: named
                    self.assertIn(f"{path}: a file with 2 links (a hard link); it is not written",
                                  results[0].stderr)

    def test_a_linked_folder_tool_or_machine_json_refuses_the_machine_in_one_line(self):
        for name in ("root/etc", "root/sbin/shutdown", "machine.json", "login-items.json",
                     "boot-target.json", "power.json", "booting.json"):
            with self.subTest(name=name):
                machine = self.new_machine(name="machine-" + name.replace("/", "-"))
                self.link(machine.path, name, self.decoy(name))
                self.assertRefusedUpFront(machine, os.path.join(machine.path, name) + ": " + REFUSAL)

    def test_a_state_file_that_is_no_regular_file_refuses_the_machine_in_one_line(self):
        for name in ("login-items.json", "boot-target.json", "flasher-boots.json", "booting.json",
                     "boot-journal.json"):
            for kind in ("folder", "fifo"):
                with self.subTest(name=name, kind=kind):
                    machine = self.new_machine(name=f"machine-{kind}-{name}")
                    path = os.path.join(machine.path, name)
                    if os.path.exists(path):
                        os.remove(path)
                    os.mkdir(path) if kind == "folder" else os.mkfifo(path)
                    self.assertRefusedUpFront(
                        machine, path + ": not a regular file; the machine is not used")

    def assertRefusedUpFront(self, machine, line):
        """Every program refuses the machine in that one line, exit 2, and runs nothing."""
        before = snapshot(machine.path)
        for result in (machine.run_updater(actions="startUpdate"), machine.show(),
                       machine.reboot(), machine.machine_command("history"),
                       machine.run(actions="startUpdate")):
            self.assertEqual(result.returncode, 2, result)
            lines = result.stderr.strip().splitlines()
            self.assertEqual(lines, [lines[-1]], result.stderr)
            self.assertIn(line, lines[0])
        self.assertEqual(result.transcript.events, [])
        after = snapshot(machine.path)
        after.pop("machine.lock", None)
        before.pop("machine.lock", None)
        self.assertEqual(after, before)

    def test_a_linked_console_log_is_named_once_and_left_alone(self):
        machine = self.new_machine()
        decoy = self.decoy("console")
        self.link(machine.path, "console.log", decoy)
        result = machine.run_updater(actions="startUpdate")
        self.assertEqual(result.returncode, 0, result)
        self.assertEqual(result.stderr.count(REFUSAL), 1, result.stderr)
        self.assertIn(os.path.join(machine.path, "console.log"), result.stderr)
        with open(os.path.join(decoy, "file")) as f:
            self.assertEqual(f.read(), "{}\n")


class NewFileModesTest(JourneyTest):

    def test_new_files_honour_the_umask_and_replaced_ones_keep_their_mode(self):
        machine_path = os.path.join(self.workdir, "machine")

        def run(*command):
            return subprocess.run(command, capture_output=True, timeout=120,
                                  preexec_fn=lambda: os.umask(0o077),
                                  env={**os.environ, "QVN_TOOLKIT": "scripted",
                                       "QVN_ACTIONS": "startUpdate", "LC_ALL": "C.UTF-8",
                                       "HOME": self.workdir})

        self.assertEqual(run(MACHINE_TOOL, "init", machine_path).returncode, 0)
        os.chmod(os.path.join(machine_path, "machine.json"), 0o644)
        result = run(MACHINE_TOOL, "run", machine_path)
        self.assertEqual(result.returncode, 0, result)
        modes = {name: mode for name, (kind, mode, _) in snapshot(machine_path).items()}
        self.assertEqual(modes.pop("machine.json"), 0o644)  # rewritten by the boot, kept
        self.assertIn("console.log", modes)
        self.assertEqual({name: mode for name, mode in modes.items() if mode & 0o077}, {})


class BundleBoundaryTest(JourneyTest):

    def test_a_bundle_that_holds_the_machine_folder_is_refused_in_one_line(self):
        bundle = os.path.join(self.workdir, "Holding.bnd")
        shutil.copytree(os.path.join(os.path.dirname(MACHINE_TOOL), "..", "QVN Firmware Update.bnd"),
                        bundle, symlinks=True)
        machine = self.new_machine(name="Holding.bnd/machine")
        result = machine.run_updater(bundle=bundle)
        self.assertEqual(result.returncode, 2, result)
        self.assertEqual(len(result.stderr.strip().splitlines()), 1, result.stderr)
        self.assertIn("holds the machine folder", result.stderr)
        self.assertEqual(result.transcript.events, [])


class DefaultMachineTest(JourneyTest):

    def launch(self, cwd, **variables):
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "LC_ALL": "C.UTF-8",
               "QVN_TOOLKIT": "scripted", **variables}
        env.update({k: v for k, v in os.environ.items() if k.endswith("SAN_OPTIONS")})
        return subprocess.run([updater_of(BUNDLE)], env=env, cwd=cwd, capture_output=True,
                              text=True, timeout=60, stdin=subprocess.DEVNULL)

    def test_a_relative_home_or_state_folder_never_puts_the_machine_under_the_current_folder(self):
        home = os.path.join(self.workdir, "home")
        os.mkdir(home)
        result = self.launch(self.workdir, HOME="home")
        self.assertEqual((result.returncode, result.stderr),
                         (2, "qvn-updater: no machine: QVN_MACHINE is not set and HOME is not an "
                             "absolute path\n"))
        result = self.launch(self.workdir, HOME=home, XDG_STATE_HOME="state")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stderr.splitlines(),
                         ["qvn-updater: XDG_STATE_HOME is not an absolute path; it is ignored"])
        self.assertTrue(os.path.isfile(os.path.join(home, ".local", "state", "qvn-updater",
                                                    "machine", "machine.json")))
        self.assertEqual(sorted(os.listdir(self.workdir)), ["home"])


class LanguageTagTest(JourneyTest):

    def test_only_language_tags_with_regular_catalogues_pick_a_string_table(self):
        machine = self.new_machine()
        bundle = machine.copy_bundle()
        locale = os.path.join(bundle, "Contents", "Resources", "locale")
        german = os.path.join(locale, "de", "LC_MESSAGES", "qvn-updater.mo")
        evil = os.path.join(bundle, "Contents", "x", "evil", "LC_MESSAGES")
        os.makedirs(evil)
        shutil.copy(german, evil)
        os.remove(os.path.join(locale, "es", "LC_MESSAGES", "qvn-updater.mo"))
        os.mkfifo(os.path.join(locale, "es", "LC_MESSAGES", "qvn-updater.mo"))
        english = self.instructions(machine, bundle, "C")
        french = self.instructions(machine, bundle, "fr")
        self.assertNotEqual(english, french)
        cases = [("../../x/evil", english), ("../../x/evil:fr", french), ("es", english),
                 ("es:fr", french), ("es_MX.UTF-8", english), ("./de", english)]
        for language, expected in cases:
            with self.subTest(language=language):
                self.assertEqual(self.instructions(machine, bundle, language), expected)

    def instructions(self, machine, bundle, language):
        """The window's instructions in the language that LANGUAGE picks."""
        transcript = os.path.join(self.workdir, "languages.jsonl")
        if os.path.exists(transcript):
            os.remove(transcript)
        completed = subprocess.run(
            [os.path.join(bundle, "Contents", "Halcyra", "qvn-updater")], capture_output=True,
            text=True, timeout=FIFO_TIMEOUT,
            env=machine.env(transcript, actions="", extra={"LANGUAGE": language}))
        self.assertEqual(completed.returncode, 0, completed.stderr)
        texts = [e["text"] for e in Transcript.read(transcript).of("instructions")]
        self.assertTrue(texts, completed.stderr)
        return texts[0]


if __name__ == "__main__":
    unittest.main()
