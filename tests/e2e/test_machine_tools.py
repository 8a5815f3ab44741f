# SPDX-License-Identifier: MIT
"""qvn-machine itself: its commands, the machine's tools, and the run loop with a stand-in updater."""
import json
import os
import re
import shutil
import subprocess
import unittest

from harness import MACHINE_TOOL, JourneyTest, updater_of

HERE = os.path.dirname(os.path.abspath(__file__))


class MachineToolsTest(JourneyTest):

    def fake_bundle(self):
        bundle = os.path.join(self.workdir, "Fake App.bnd")
        os.makedirs(os.path.dirname(updater_of(bundle)), exist_ok=True)
        shutil.copy(os.path.join(HERE, "fake_updater.py"), updater_of(bundle))
        return bundle

    def run_fake(self, machine, launches, args=()):
        result = machine.run(args=args, bundle=self.fake_bundle(),
                             env={"FAKE_LAUNCHES": json.dumps(launches)})
        with open(machine.file("launches.log")) as f:
            return result, [json.loads(line) for line in f]

    def tool(self, machine, system_path, *args):
        return subprocess.run([machine.tool_path(system_path), *args], capture_output=True,
                              text=True, env={"QVN_MACHINE": machine.path, "PATH": "/usr/bin:/bin"})

    def test_run_boots_and_starts_login_items_until_nothing_is_requested(self):
        machine = self.new_machine()
        result, starts = self.run_fake(
            machine, [{"login_item": True, "restart": "event"}, {"login_item": False}], args=["-y"])
        self.assertSucceeded(result)
        self.assertEqual(starts, [["-y"], []])  # a login item starts without the arguments
        self.assertIn("[machine] boot 1: nothing staged", result.stdout)
        self.assertIn('start login item "Fake"', result.stdout)
        self.assertIn("[machine] the journey ends", result.stdout)
        self.assertIsNone(machine.power())

    def test_run_waits_for_a_shutdown_tool_the_updater_left_running(self):
        machine = self.new_machine()
        result, starts = self.run_fake(
            machine, [{"login_item": True, "restart": "tool"}, {"login_item": False}])
        self.assertSucceeded(result)
        self.assertEqual(len(starts), 2, result)
        self.assertIn("restart requested by shutdown", result.stdout)

    def test_run_never_waits_for_a_daemon_the_application_left(self):
        machine = self.new_machine()
        result, starts = self.run_fake(
            machine, [{"daemon": True, "login_item": True, "restart": "tool"},
                      {"login_item": False}])
        self.assertSucceeded(result)
        self.assertEqual(len(starts), 2, result)
        self.assertIn("restart requested by shutdown", result.stdout)  # the tool was waited for
        left = [line for line in result.stdout.splitlines() if "left running" in line]
        self.assertEqual(len(left), 1, result.stdout)
        self.assertRegex(left[0], r"^\[machine\] left running: sleep \(pid (\d+)\), not a "
                                  r"program of the machine$")
        os.kill(int(left[0].split("pid ")[1].split(")")[0]), 9)

    def test_run_stops_with_an_error_after_ten_boots(self):
        machine = self.new_machine()
        result, starts = self.run_fake(machine, [{"login_item": True, "restart": "event"}])
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("booted 10 times", result.stderr)
        self.assertEqual(len(starts), 11)

    def test_run_fails_when_an_application_fails(self):
        machine = self.new_machine()
        result, _ = self.run_fake(machine, [{"exit": 3}])
        self.assertEqual(result.returncode, 1, result)
        self.assertIn("ended with exit status 3", result.stderr)
        missing = machine.run(bundle=os.path.join(self.workdir, "nowhere.bnd"))
        self.assertEqual(missing.returncode, 1, missing)
        self.assertIn("cannot start", missing.stderr)

    def test_every_command_and_tool_refuses_an_unusable_machine(self):
        machine = self.new_machine()
        with open(machine.file("machine.json"), "w") as f:
            f.write('{"registry": {"open_status": "zero"}}')
        results = [machine.show(), machine.reboot(), machine.run(bundle=self.fake_bundle()),
                   self.tool(machine, "/sbin/shutdown", "-r", "now"),
                   self.tool(machine, "/usr/sbin/bootmark", "-mount", "/")]
        for result in results:
            self.assertEqual(result.returncode, 2, result)
            lines = result.stderr.strip().splitlines()
            self.assertEqual(len(lines), 1, result.stderr)
            self.assertIn("machine.json", lines[0])
            self.assertIn("registry.open_status", lines[0])
        self.assertFalse(os.path.exists(machine.file("launches.log")))

    def test_bootmark_and_shutdown_as_the_updater_runs_them(self):
        machine = self.new_machine()
        payload = os.path.join(self.workdir, "r41.qvn")
        with open(payload, "w") as f:
            f.write("# Version: 1.23f20\n")
        args = ["-mount", "/", "-firmware", payload, "-payload", payload, "-options", '"x"']
        self.assertEqual(self.tool(machine, "/usr/sbin/bootmark", *args, "--verbose").returncode, 0)
        self.assertEqual(machine.boot_target(), {"mount": "/", "firmware": payload,
                                                 "payload": payload, "options": '"x"',
                                                 "verbose": True})
        self.assertEqual(self.tool(machine, "/sbin/shutdown", "-h", "now").returncode, 0)
        self.assertEqual(machine.power(), {"requested": "shutdown", "by": "shutdown"})
        for path, args in (("/usr/sbin/bootmark", args[:4] + [payload + ".gone"] + args[5:]),
                           ("/usr/sbin/bootmark", args[:6]),
                           ("/sbin/shutdown", ["-r"])):
            refused = self.tool(machine, path, *args)
            self.assertNotEqual(refused.returncode, 0, args)
            self.assertTrue(refused.stderr.strip(), args)

    def test_the_machines_tools_are_small_programs_of_their_own(self):
        machine = self.new_machine()
        built = os.path.join(os.path.dirname(MACHINE_TOOL), "machine-tools")
        with open(MACHINE_TOOL, "rb") as f:
            simulator = f.read()
        for path, name in (("/usr/sbin/bootmark", "bootmark"), ("/sbin/shutdown", "shutdown")):
            with self.subTest(name):
                copied = machine.tool_path(path)
                self.assertFalse(os.path.islink(copied))
                with open(copied, "rb") as f, open(os.path.join(built, name), "rb") as g:
                    tool = f.read()
                    self.assertEqual(tool, g.read())
                self.assertNotEqual(tool, simulator)
                self.assertTrue(os.access(copied, os.X_OK))
        # Under a tool's name qvn-machine is still qvn-machine: a command it does not know.
        renamed = os.path.join(self.workdir, "bootmark")
        os.symlink(MACHINE_TOOL, renamed)
        result = subprocess.run([renamed, "-clear"], capture_output=True, text=True,
                                env={"QVN_MACHINE": machine.path, "PATH": "/usr/bin:/bin"})
        self.assertEqual(result.returncode, 2, result)
        self.assertIn('unknown command "-clear"', result.stderr)

    def test_init_without_the_tools_beside_it_fails_and_makes_no_machine(self):
        alone = os.path.join(self.workdir, "alone")
        os.makedirs(alone)
        shutil.copy(MACHINE_TOOL, alone)
        target = os.path.join(self.workdir, "machine")
        result = subprocess.run([os.path.join(alone, "qvn-machine"), "init", target],
                                capture_output=True, text=True)
        self.assertEqual(result.returncode, 1, result)
        self.assertEqual(result.stderr, "qvn-machine: " + os.path.join(
            alone, "machine-tools", "bootmark") + ": cannot read\n")
        self.assertFalse(os.path.exists(os.path.join(target, "machine.json")))

    def test_bootmark_clear_removes_the_boot_target(self):
        machine = self.new_machine()
        payload = os.path.join(self.workdir, "r41.qvn")
        with open(payload, "w") as f:
            f.write("# Version: 1.23f20\n")
        args = ["-mount", "/", "-firmware", payload, "-payload", payload, "-options", '"x"']
        self.assertEqual(self.tool(machine, "/usr/sbin/bootmark", *args).returncode, 0)
        for attempt in ("staged", "nothing staged"):
            with self.subTest(attempt):
                cleared = self.tool(machine, "/usr/sbin/bootmark", "-clear")
                self.assertEqual(cleared.returncode, 0, cleared.stderr)
                self.assertIsNone(machine.boot_target())
        self.assertEqual(self.tool(machine, "/usr/sbin/bootmark", *args).returncode, 0)
        for wrong in (["-clear", "--verbose"], args + ["-clear"], ["-clear", "-clear"]):
            with self.subTest(wrong=wrong):
                refused = self.tool(machine, "/usr/sbin/bootmark", *wrong)
                self.assertNotEqual(refused.returncode, 0)
                self.assertIn("-clear", refused.stderr)
                self.assertIsNotNone(machine.boot_target())

    def test_init_and_show(self):
        machine = self.new_machine("--model", "Corvallent2,1", "--qvn-version", "1.34f2",
                                   "--os", "10.5.7")
        shown = machine.show().stdout
        for line in ("Model:         Corvallent2,1", "OS:            10.5.7 (9L31a)",
                     "QVN version:   1.34f2", "Last flash:    none", "Login items:   none",
                     "Boot target:   none", "Power request: none"):
            self.assertIn(line, shown)
        machine.edit(lambda d: d["registry"]["services"]["VorlixEFINVRAM"].update(
            QvnFlasherResult={"data": "2c010000000000000700000000000080"}))
        self.assertIn("Last flash:    line 300, error 0x8000000000000007: failed",
                      machine.show().stdout)
        # A record that is there but cannot be read is named, not taken for a missing one.
        record = os.path.join(machine.path, "root", "etc", "halcyra-release")
        os.remove(record)
        os.mkdir(record)
        self.assertIn("OS:            unknown (%s: cannot be read)" % record, machine.show().stdout)
        os.rmdir(record)
        self.assertIn("OS:            unknown (no system-version record)", machine.show().stdout)
        again = subprocess.run([MACHINE_TOOL, "init", machine.path], capture_output=True, text=True)
        self.assertNotEqual(again.returncode, 0)
        self.assertIn("already holds a machine", again.stderr)
        other = os.path.join(self.workdir, "other")
        bad = subprocess.run([MACHINE_TOOL, "init", other, "--os", "10.5.8\nEvil=1"],
                             capture_output=True, text=True)
        self.assertNotEqual(bad.returncode, 0)
        self.assertFalse(os.path.exists(other))

    def test_an_unknown_option_is_refused_with_the_usage_and_nothing_runs(self):
        machine = self.new_machine()
        for command, args in (("run", ["--flash-secs", "3"]), ("reboot", ["--bundle", "x"]),
                              ("init", ["--qvn", "1"])):
            with self.subTest(command=command):
                result = subprocess.run([MACHINE_TOOL, command, machine.path, *args],
                                        capture_output=True, text=True)
                self.assertEqual(result.returncode, 2, result)
                lines = result.stderr.splitlines()
                self.assertEqual(lines[0], "qvn-machine: unknown option " + args[0])
                self.assertEqual(lines[1:], [self.usage_of(command)])
        self.assertEqual(result.stdout, "")
        self.assertFalse(os.path.exists(machine.file("launches.log")))

    def usage_of(self, command):
        """The command's line of the whole usage that --help prints."""
        whole = subprocess.run([MACHINE_TOOL, "--help"], capture_output=True, text=True).stdout
        line = next(line for line in whole.splitlines() if f"qvn-machine {command} " in line)
        return "usage: " + line.split("usage:")[-1].strip()

    def test_the_updaters_arguments_pass_after_dashes_or_as_its_own_options(self):
        cases = [(["--", "--flash-secs", "3"], ["--flash-secs", "3"]),
                 (["-y", "-remote"], ["-y", "-remote"]),
                 (["--flash-seconds", "0", "-showdialogs"], ["-showdialogs"]),
                 (["-h"], ["-h"]), (["-y", "-H"], ["-y", "-H"])]
        for n, (args, passed) in enumerate(cases):
            with self.subTest(args=args):
                machine = self.new_machine(name=f"machine-{n}")
                result, starts = self.run_fake(machine, [{"login_item": False}], args=args)
                self.assertSucceeded(result)
                self.assertEqual(starts, [passed])

    def test_an_empty_folder_name_is_refused_by_every_command(self):
        for command in ("init", "show", "reboot", "run", "history"):
            with self.subTest(command=command):
                result = subprocess.run([MACHINE_TOOL, command, ""], capture_output=True,
                                        text=True, cwd=self.workdir)
                self.assertEqual(result.returncode, 2, result)
                self.assertTrue(result.stderr.startswith(
                    "qvn-machine: the machine folder's name is empty\nusage:"), result.stderr)
                self.assertEqual(os.listdir(self.workdir), [])

    def test_init_takes_any_qvn_version_and_names_one_that_is_none(self):
        cases = {"banana": "will not update over it", "0": "advises a reset",
                 "1.23f17": None}
        for version, says in cases.items():
            with self.subTest(version=version):
                path = os.path.join(self.workdir, "v-" + version)
                result = subprocess.run([MACHINE_TOOL, "init", path, "--qvn-version", version],
                                        capture_output=True, text=True)
                self.assertEqual(result.returncode, 0, result)
                with open(os.path.join(path, "machine.json")) as f:
                    self.assertIn('"qvn-version": "%s"' % version, f.read())
                if says is None:
                    self.assertEqual(result.stderr, "")
                    continue
                lines = result.stderr.splitlines()
                self.assertEqual(len(lines), 1, result.stderr)
                self.assertTrue(lines[0].startswith(
                    "qvn-machine: --qvn-version %s: not a QVN version" % version), lines[0])
                self.assertIn(says, lines[0])

    def test_reboot_of_a_read_only_machine_names_only_what_failed(self):
        machine = self.new_machine()
        def reboot_read_only():
            # A read-only bind mount in a mount namespace of its own: it stops root too.
            script = 'mount --bind -o ro "$1" "$1" && exec "$2" reboot "$1"'
            return subprocess.run(["unshare", "-rm", "sh", "-c", script, "sh", machine.path,
                                   MACHINE_TOOL], capture_output=True, text=True)
        if shutil.which("unshare") is None or subprocess.run(
                ["unshare", "-rm", "true"], capture_output=True).returncode != 0:
            self.skipTest("no mount namespace for a read-only machine here")
        nothing = reboot_read_only()
        self.assertEqual((nothing.returncode, nothing.stderr), (0, ""), nothing)
        self.assertIn("nothing staged", nothing.stdout)
        machine.write_json({"requested": "restart", "by": "event"}, "power.json")
        requested = reboot_read_only()
        self.assertEqual(requested.returncode, 1, requested)
        self.assertIn("power.json: cannot be removed: Read-only file system", requested.stderr)


if __name__ == "__main__":
    unittest.main()

class CommandLineTest(JourneyTest):
    """Help, the version and refused command lines: each answers at once and touches nothing."""

    def machine_tool(self, *args):
        return subprocess.run([MACHINE_TOOL, *args], capture_output=True, text=True,
                              cwd=self.workdir, timeout=60)

    def test_help_anywhere_prints_the_commands_help_and_makes_or_reads_nothing(self):
        for args in (["init", "--help"], ["init", "-h", "m"], ["init", "m", "--model", "-h"],
                     ["history", "--help"], ["show", "m", "-h"], ["run", "-h", "m"],
                     ["run", "m", "-y", "--help"], ["help", "init"]):
            with self.subTest(args=args):
                result = self.machine_tool(*args)
                self.assertEqual(result.returncode, 0, result)
                command = args[1] if args[0] == "help" else args[0]
                self.assertTrue(result.stdout.startswith(f"usage: qvn-machine {command} DIR"),
                                result.stdout)
                self.assertIn("\nOptions:\n", result.stdout)
                self.assertEqual(result.stderr, "")
                self.assertEqual(os.listdir(self.workdir), [])

    def test_the_whole_help_and_the_version(self):
        whole = [self.machine_tool(*args) for args in (["-h"], ["--help"], ["help"])]
        for result in whole:
            self.assertEqual((result.returncode, result.stdout), (0, whole[0].stdout))
        self.assertIn("\nCommands:\n  init ", whole[0].stdout)
        with open(os.path.join(HERE, "..", "..", "CMakeLists.txt"), encoding="utf-8") as f:
            version = re.search(r"project\(\S+ VERSION (\S+)", f.read()).group(1)
        for option in ("--version", "-V"):
            result = self.machine_tool(option)
            self.assertEqual((result.returncode, result.stdout, result.stderr),
                             (0, f"qvn-machine {version}\n", ""))
        self.assertEqual(os.listdir(self.workdir), [])

    def test_a_refused_command_line_is_a_usage_error_that_touches_nothing(self):
        usage = self.machine_tool("--help").stdout.split("\n       qvn-machine help")[0] + "\n"
        cases = [([], "a command is missing", usage),
                 (["boot"], 'unknown command "boot"', usage),
                 (["help", "boot"], 'unknown command "boot"', usage),
                 (["init", "-x"],
                  "the machine folder DIR comes first, not -x (a folder of that name is written ./-x)",
                  None),
                 (["history", "--json", "m"],
                  "the machine folder DIR comes first, not --json (a folder of that name is "
                  "written ./--json)", None)]
        for args, message, expected_usage in cases:
            with self.subTest(args=args):
                result = self.machine_tool(*args)
                self.assertEqual(result.returncode, 2, result)
                self.assertEqual(result.stdout, "")
                lines = result.stderr.splitlines(keepends=True)
                self.assertEqual(lines[0], f"qvn-machine: {message}\n")
                if expected_usage is None:
                    self.assertEqual(len(lines), 2)
                    self.assertTrue(lines[1].startswith(f"usage: qvn-machine {args[0]} DIR"))
                else:
                    self.assertEqual("".join(lines[1:]), expected_usage)
                self.assertEqual(os.listdir(self.workdir), [])

    def test_a_folder_that_begins_with_a_dash_is_written_with_its_path(self):
        result = self.machine_tool("init", "./-odd")
        self.assertEqual(result.returncode, 0, result)
        self.assertTrue(os.path.isfile(os.path.join(self.workdir, "-odd", "machine.json")))
