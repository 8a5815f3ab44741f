# SPDX-License-Identifier: MIT
"""Input from outside that must not break the programs: deeply nested JSON, paths that are not
UTF-8, FIFOs in place of files, and values that would break a message's line."""
import json
import os
import re
import resource
import shutil
import subprocess
import unittest

from harness import BUNDLE, MACHINE_TOOL, JourneyTest, updater_of

FIFO_TIMEOUT = 30


def nested_arrays(depth):
    return "[" * depth + "]" * depth


class HostileInputTest(JourneyTest):

    def assertOneLineFailure(self, result, status, *texts):
        self.assertEqual(result.returncode, status, result)
        lines = result.stderr.strip().splitlines()
        self.assertEqual(len(lines), 1, result.stderr[:2000])
        for text in texts:
            self.assertIn(text, lines[0])
        return lines[0]

    def test_deeply_nested_machine_json_is_refused_in_one_line(self):
        machine = self.new_machine()
        with open(machine.file("machine.json"), "w") as f:
            f.write('{"registry": {"entries": {"DeviceTree:/": {"model": %s}}}}'
                    % nested_arrays(12000))
        for result in (machine.run_updater(), machine.show(), machine.reboot()):
            self.assertOneLineFailure(result, 2, "machine.json", "nested too deeply")

    def test_a_deeply_nested_login_item_list_fails_the_scripts_and_is_left_as_it_is(self):
        machine = self.new_machine()
        deep = nested_arrays(100000)
        with open(machine.file("login-items.json"), "w") as f:
            f.write(deep)
        result = machine.run_updater(actions="startUpdate")
        self.assertSucceeded(result)
        self.assertIn("nested too deeply", result.stderr)
        self.assertTrue(all(e["result"] is None for e in result.transcript.of("script")))
        with open(machine.file("login-items.json")) as f:
            self.assertEqual(f.read(), deep)
        shown = machine.show()
        self.assertSucceeded(shown)
        self.assertIn("Login items:   damaged (", shown.stdout)

    def test_a_bundle_in_a_folder_named_in_latin_1_completes_the_journey(self):
        machine = self.new_machine()
        folder = os.path.join(os.fsencode(self.workdir), b"Caf\xe9 \xc0 la carte")
        os.mkdir(folder)
        bundle = os.fsdecode(os.path.join(folder, b"QVN Firmware Update.bnd"))
        shutil.copytree(machine.copy_bundle(), bundle, symlinks=True)
        transcript = os.path.join(self.workdir, "latin-1.jsonl")
        result = subprocess.run([MACHINE_TOOL, "run", machine.path, "--bundle", bundle],
                                capture_output=True, timeout=120,
                                env=machine.env(transcript, actions="startUpdate"))
        self.assertEqual(result.returncode, 0, result)
        self.assertIn(b"[machine] boot 1: the flasher wrote QVN firmware 1.23f20", result.stdout)
        self.assertIn(b"[machine] the journey ends", result.stdout)
        self.assertEqual(machine.qvn_version(), "1.23f20")
        self.assertEqual(machine.login_items(), [])

    @unittest.skipIf("ASAN_OPTIONS" in os.environ,
                     "the sanitizers reserve more address space than the limit")
    def test_a_2_gb_payload_flashes_within_256_mb_of_address_space(self):
        # The write path alone: a machine that checks no signature (the check streams the same way).
        machine = self.new_machine("--firmware-keys", "unchecked")
        payload = os.path.join(self.workdir, "large.qvn")
        with open(payload, "wb") as f:
            f.write(b"# Version: 1.23f20\n")
            f.truncate(2 << 30)  # a hole: the file takes no room on the disk
        env = machine.env(os.path.join(self.workdir, "t.jsonl"))
        flasher = os.path.join(BUNDLE, "Contents", "Resources", "QvnFlasher.efi")
        staged = subprocess.run([machine.tool_path("/usr/sbin/bootmark"), "-mount", "/",
                                 "-firmware", flasher, "-payload", payload, "-options",
                                 '"-wv -LoadApp efi-vorlix-payload0-data -restart"'],
                                env=env, capture_output=True, text=True, timeout=60)
        self.assertEqual(staged.returncode, 0, staged.stderr)

        def limit():
            resource.setrlimit(resource.RLIMIT_AS, (256 << 20, 256 << 20))

        booted = subprocess.run([MACHINE_TOOL, "reboot", machine.path], env=env,
                                preexec_fn=limit, capture_output=True, text=True, timeout=300)
        self.assertEqual(booted.returncode, 0, booted.stderr)
        self.assertIn("the flasher wrote QVN firmware 1.23f20", booted.stdout)
        self.assertEqual(machine.qvn_version(), "1.23f20")

    def test_a_fifo_in_place_of_a_file_is_a_file_that_cannot_be_read(self):
        # (machine file or bundle file, path inside it)
        cases = [("machine", "machine.json"), ("machine", "root/etc/halcyra-release"),
                 ("bundle", "Contents/Resources/r41.qvn"), ("bundle", "Contents/bundle-info.json")]
        for where, path in cases:
            with self.subTest(path=path):
                outcomes = [self.outcome_with(where, path, replace) for replace in
                            (os.mkdir, os.mkfifo)]
                self.assertEqual(outcomes[1], outcomes[0])

    def test_a_transcript_fifo_that_nobody_reads_is_refused_at_once(self):
        machine = self.new_machine()
        fifo = os.path.join(self.workdir, "transcript-fifo")
        os.mkfifo(fifo)
        env = machine.env(fifo, actions="")
        completed = subprocess.run([updater_of(os.path.join(os.path.dirname(MACHINE_TOOL), "..",
                                                            "QVN Firmware Update.bnd"))],
                                   capture_output=True, text=True, env=env, timeout=FIFO_TIMEOUT)
        self.assertEqual(completed.returncode, 3, completed)
        self.assertEqual(completed.stderr.count("\n"), 1, completed.stderr)
        self.assertIn("QVN_TRANSCRIPT: " + fifo, completed.stderr)

    def outcome_with(self, where, path, replace):
        """The run with path replaced by a folder or a FIFO, without the names that differ."""
        name = f"{os.path.basename(path)}-{replace.__name__}"
        machine = self.new_machine(name=name)
        base = machine.path if where == "machine" else machine.copy_bundle(
            os.path.join(name, "QVN Firmware Update.bnd"))
        os.remove(os.path.join(base, path))
        replace(os.path.join(base, path))
        bundle = base if where == "bundle" else None
        command = [updater_of(bundle)] if bundle else [updater_of(os.path.join(
            os.path.dirname(MACHINE_TOOL), "..", "QVN Firmware Update.bnd"))]
        env = machine.env(os.path.join(self.workdir, name + ".jsonl"), actions="startUpdate")
        completed = subprocess.run(command, capture_output=True, text=True, env=env,
                                   timeout=FIFO_TIMEOUT)
        with open(env["QVN_TRANSCRIPT"]) if os.path.exists(env["QVN_TRANSCRIPT"]) else \
                open(os.devnull) as f:
            events = [json.loads(line) for line in f if line.strip()]
        def normal(text):
            text = text.replace(machine.path, "M").replace(base, "B")
            return re.sub(r"pid 0x[0-9a-f]+", "pid P", text)

        return (completed.returncode, normal(completed.stderr),
                [normal(json.dumps(e)) for e in events if e["ev"] not in ("wait",)])

    def test_automation_values_with_a_line_feed_stay_on_one_line(self):
        machine = self.new_machine()
        cases = [("QVN_ALERT_ANSWERS", "1\n0x"), ("QVN_ACTIONS", "startUpdate\nnope"),
                 ("QVN_TOOLKIT", "qt\nextra")]
        for name, value in cases:
            with self.subTest(variable=name):
                result = machine.run_updater(env={name: value})
                line = self.assertOneLineFailure(result, 3, name)
                self.assertIn("\\n", line)

    def test_a_huge_unknown_key_is_named_in_a_short_line(self):
        machine = self.new_machine()
        key = "k" * (10 * 1024 * 1024) + "END"
        machine.set(key, 1)
        for result in (machine.run_updater(), machine.show()):
            line = self.assertOneLineFailure(result, 2, "machine.json", "unknown key", "kkk")
            self.assertLessEqual(len(line), 400)
            self.assertIn("kEND", line)

    def test_machine_and_transcript_variables_stay_one_short_escaped_line(self):
        machine = self.new_machine()
        values = ["a\nb", "x\x1b]0;owned\x07y", "k" * 100000]
        for value in values:
            for name in ("QVN_MACHINE", "QVN_TRANSCRIPT"):
                path = value if name == "QVN_MACHINE" else os.path.join("/nonexistent", value)
                with self.subTest(variable=name, value=value[:12]):
                    result = machine.run_updater(env={name: path})
                    line = self.assertOneLineFailure(result, 2 if name == "QVN_MACHINE" else 3,
                                                     name)
                    self.assertLessEqual(len(line), 400)
                    self.assertNotRegex(line, "[\x00-\x08\x0b-\x1f\x7f]")
            with self.subTest(tool="shutdown", value=value[:12]):
                result = subprocess.run([machine.tool_path("/sbin/shutdown"), "-r", "now"],
                                        capture_output=True, text=True,
                                        env={"QVN_MACHINE": value, "PATH": "/usr/bin:/bin"})
                line = self.assertOneLineFailure(result, 2, "there is no machine")
                self.assertLessEqual(len(line), 400)

    def test_a_restart_hint_for_a_folder_with_a_line_feed_is_one_line_a_shell_reads(self):
        machine = self.new_machine(name="two\nlines \x1b[31m")
        result = machine.run_updater(actions="startUpdate")
        self.assertSucceeded(result)
        lines = result.stderr.splitlines()
        self.assertEqual(len(lines), 1, result.stderr)
        word = re.search(r'"qvn-machine run (.*)"$', lines[0]).group(1)
        self.assertNotIn("\x1b", word)
        listed = subprocess.run(["bash", "-c", "printf %s " + word], capture_output=True,
                                text=True)
        self.assertEqual(listed.stdout, machine.path)

    def test_show_and_the_machine_lines_escape_what_the_machine_holds(self):
        machine = self.new_machine()
        escape = "\x1b]0;owned\x07\x1b[2J"
        machine.edit(lambda d: d["registry"]["entries"]["DeviceTree:/"].update(
            model={"data-string": "Corvallent1,1" + escape}))
        machine.edit(lambda d: d["registry"]["services"]["VorlixQVN"].update(
            {"qvn-version": "1.23f17" + escape}))
        machine.write_json([{"name": "item" + escape, "path": "/nowhere" + escape}],
                           "login-items.json")
        bundle = machine.copy_bundle("Bundle" + escape + ".bnd")
        outputs = [machine.show().stdout, machine.reboot().stdout,
                   machine.run(bundle=bundle, actions="").stdout]
        for output in outputs:
            self.assertNotRegex(output, "[\x00-\x08\x0b-\x1f\x7f]")
        self.assertIn("Model:         Corvallent1,1\\x1b]0;owned\\x07", outputs[0])
        self.assertIn("Login item:    item\\x1b]0;owned", outputs[0])
        self.assertIn("Bundle\\x1b]0;owned", outputs[2])

    def test_no_control_character_c1_included_reaches_show_history_or_the_report(self):
        machine = self.new_machine(name="folder\x1b[31m\x07\nname")
        csi = "\u009b"  # one character that starts an escape sequence on many terminals
        machine.edit(lambda d: d["registry"]["entries"]["DeviceTree:/"].update(
            model={"data-string": "Corvallent1,1" + csi + "2J"}))
        entry = {"boot": 1, "time": "2024-05-01T10:00:00Z", "firmware": "r41" + csi + "2J.qvn",
                 "from": "1.23f17\x1b]0;owned\x07", "to": "1.23f20", "outcome": "written",
                 "record": "0" * 32, "duration_ms": 0}
        with open(machine.file("flash-history.jsonl"), "w", encoding="utf-8") as f:
            f.write(json.dumps(entry, ensure_ascii=False) + "\n")
        machine.write_json([{"name": "item" + csi, "path": "/nowhere"}], "login-items.json")
        out = os.path.join(self.workdir, "report")
        machine.run(args=("--report", out), actions="startUpdate")
        history = machine.machine_command("history")
        self.assertEqual(history.returncode, 0, history.stderr)
        with open(os.path.join(out, "index.html"), encoding="utf-8") as f:
            page = f.read()
        controls = "[\x00-\x08\x0b-\x1f\x7f\x80-\x9f]"
        for name, text in [("show", machine.show().stdout), ("history", history.stdout),
                           ("index.html", page)]:
            with self.subTest(name):
                self.assertNotRegex(text, controls)
                self.assertIn("r41\\xc2\\x9b2J.qvn", text)
                self.assertIn("1.23f17\\x1b]0;owned\\x07", text)
                self.assertIn("folder\\x1b[31m\\x07\\nname", text)
        self.assertIn("Corvallent1,1\\xc2\\x9b2J", machine.show().stdout)
        self.assertIn("item\\xc2\\x9b", machine.show().stdout)
        self.assertIn("item\\xc2\\x9b", page)

    def test_show_names_a_damaged_state_file_and_shows_the_rest(self):
        machine = self.new_machine()
        damaged = {"power.json": "{", "flasher-boots.json": '{"boots": -1}',
                   "boot-target.json": nested_arrays(200), "login-items.json": "{}"}
        for name, text in damaged.items():
            with open(machine.file(name), "w") as f:
                f.write(text)
        result = machine.show()
        self.assertSucceeded(result)
        self.assertIn("QVN version:   1.23f17", result.stdout)
        for name in damaged:
            self.assertIn(name, result.stdout)
        self.assertEqual(result.stdout.count("damaged ("), len(damaged), result.stdout)


if __name__ == "__main__":
    unittest.main()
