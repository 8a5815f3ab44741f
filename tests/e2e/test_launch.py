# SPDX-License-Identifier: MIT
"""Acceptance of the launch: the window of an eligible machine, the environment clean-up, the
bundle's name, and the refusal of unusable machines and automation answers."""
import os
import re
import unittest

from acceptance_support import (APP_NAME, HINT_LINE, AcceptanceTest, instructions,
                                write_bundle_info)

RELAUNCH_AGENT = "/etc/launch-agents/qvn-updater-relaunch.agent"


class LaunchTest(AcceptanceTest):

    def test_a_default_machine_reaches_the_window(self):
        machine = self.new_machine()
        result = machine.run_updater()
        t = result.transcript
        self.assertEqual(result.returncode, 0, result)
        self.assertEqual(result.stdout, HINT_LINE + "\n")
        self.assertEqual(t.alerts(), [])
        self.assertEqual(t.of("title"), [{"ev": "title", "text": f"{APP_NAME} 1.0"}])
        self.assertEqual(t.of("label"), [
            {"ev": "label", "name": "fibCurrentVersion", "text": "1.23f17"},
            {"ev": "label", "name": "fibNewVersion", "text": "1.23f20"}])
        self.assertEqual([e["text"] for e in t.of("instructions")], [instructions()])
        self.assertEqual(t.logs()[0], f"{APP_NAME} version 1.0")
        milestones = [k for k in t.kinds() if k in ("activate", "title", "label", "instructions",
                                                       "center", "show", "idle")]
        self.assertEqual(milestones, ["activate", "title", "label", "label", "instructions",
                                      "center", "show", "idle"])
        self.assertNothingStaged(machine)

    def test_the_console_log_holds_the_transcripts_log_lines(self):
        machine = self.new_machine("--qvn-version", "1.23f21")
        result = machine.run_updater()
        with open(machine.file("console.log"), encoding="utf-8") as f:
            lines = f.read().splitlines()
        line_form = re.compile(r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d+)?(Z|[+-]\d\d:?\d\d)? "
                               r"qvn-updater\[(\d+)\]: (.*)$")
        matches = [line_form.match(line) for line in lines]
        self.assertTrue(all(matches), lines)
        self.assertEqual([m.group(4) for m in matches], result.transcript.logs())
        self.assertEqual(len({m.group(3) for m in matches}), 1)

    def test_tmpdir_is_logged_only_when_present(self):
        for tmpdir in ("/tmp/some dir", "'%@ %d'", None):
            with self.subTest(tmpdir=tmpdir):
                machine = self.new_machine()
                env = {} if tmpdir is None else {"TMPDIR": tmpdir}
                result = machine.run_updater(env=env)
                tmpdir_lines = [line for line in result.transcript.logs()
                                if line.startswith("TMPDIR")]
                expected = [] if tmpdir is None else [f"TMPDIR is set to '{tmpdir}', unsetting it."]
                self.assertEqual(tmpdir_lines, expected)
                self.assertWaiting(result)

    def test_the_relaunch_agent_is_deleted_whether_or_not_it_exists(self):
        for present in (True, False):
            with self.subTest(present=present):
                machine = self.new_machine()
                agent = machine.tool_path(RELAUNCH_AGENT)
                if present:
                    os.makedirs(os.path.dirname(agent), exist_ok=True)
                    with open(agent, "w", encoding="utf-8") as f:
                        f.write("{}\n")
                result = machine.run_updater()
                self.assertEqual(result.transcript.of("remove"),
                                 [{"ev": "remove", "path": RELAUNCH_AGENT}])
                self.assertFalse(os.path.exists(agent))
                self.assertWaiting(result)

    def test_the_bundle_information_names_the_application(self):
        cases = [
            # (bundle-info.json or None, name in texts, tested login-item names, version)
            ({"version": "1.0"}, "updater", ["Odd.bnd", "Odd"], "1.0"),
            ({"name": "Fancy", "displayName": "Fancy Shown", "version": "2.5"}, "Fancy",
             ["Odd.bnd", "Odd", "Fancy Shown"], "2.5"),
            (None, "updater", ["Odd.bnd", "Odd"], None),
        ]
        for table, name, tested, version in cases:
            with self.subTest(table=table):
                machine = self.new_machine()
                bundle = machine.copy_bundle("Odd.bnd")
                if table is None:
                    os.remove(os.path.join(bundle, "Contents", "bundle-info.json"))
                else:
                    write_bundle_info(bundle, table)
                result = machine.run_updater(bundle=bundle)
                t = result.transcript
                self.assertTrue(t.logs()[0].startswith(f"{name} version"), t.logs())
                if version:
                    self.assertEqual(t.logs()[0], f"{name} version {version}")
                    self.assertEqual(t.of("title")[0]["text"], f"{APP_NAME} {version}")
                self.assertEqual([e["text"] for e in t.of("instructions")], [instructions(name)])
                self.assertEqual([e["text"].split('"')[3] for e in t.of("script")], tested)
                self.assertWaiting(result)

    def test_the_up_to_date_message_names_the_bundle_version(self):
        machine = self.new_machine("--qvn-version", "1.23f20")
        bundle = machine.copy_bundle()
        write_bundle_info(bundle, {"name": "Fancy", "version": "2.5"})
        result = machine.run_updater(bundle=bundle)
        self.assertEqual([a["message"] for a in result.transcript.alerts()],
                         ["Your computer's QVN firmware is up-to-date with version 2.5 of the "
                          "Fancy."])


class UnusableInputTest(AcceptanceTest):

    def assertRefused(self, result, status, *stderr_parts):
        self.assertEqual(result.returncode, status, result)
        lines = result.stderr.splitlines()
        self.assertEqual(len(lines), 1, result)
        for part in stderr_parts:
            self.assertIn(part, lines[0])

    def test_a_malformed_machine_json_stops_every_program_with_status_2(self):
        cases = [
            ("not JSON", "{\"registry\": "),
            ("unknown key", '{"registry": {"entries": {}, "bogus": 1}}'),
            ("wrong kind", '{"power": {"battery_info_status": "many"}}'),
            ("wrong kind deep down", '{"auth": {"obtain_status": [0, "x"]}}'),
        ]
        for name, content in cases:
            for program in ("updater", "qvn-machine run", "show", "reboot", "history"):
                with self.subTest(name, program=program):
                    machine = self.new_machine()
                    with open(machine.file("machine.json"), "w", encoding="utf-8") as f:
                        f.write(content)
                    if program in ("show", "reboot", "history"):
                        result = machine.machine_command(program)
                        self.assertEqual(result.returncode, 2, result)
                        self.assertEqual(len(result.stderr.splitlines()), 1, result.stderr)
                        self.assertIn("machine.json", result.stderr)
                    else:
                        run = machine.run_updater if program == "updater" else machine.run
                        result = run(actions="startUpdate")
                        self.assertRefused(result, 2, "machine.json")
                        self.assertEqual(result.transcript.events, [])
                    self.assertEqual(result.stdout, "")
                    self.assertNothingStaged(machine)

    def test_the_refusal_names_the_key_and_what_is_wrong(self):
        machine = self.new_machine()
        with open(machine.file("machine.json"), "w", encoding="utf-8") as f:
            f.write('{"registry": {"bogus": 1}}')
        self.assertRefused(machine.run_updater(), 2, "bogus")

    def test_an_answer_for_a_button_the_alert_lacks_stops_with_status_3(self):
        cases = [
            # (qvn-version, answers): the up-to-date message has only its default button,
            # the reset advice has a default and an alternate button but no other one.
            ("1.23f20", "0"),
            ("1.23f20", "alternate"),
            ("0", "-1"),
            ("0", "maybe"),
        ]
        for version, answers in cases:
            with self.subTest(version=version, answers=answers):
                machine = self.new_machine("--qvn-version", version)
                result = machine.run_updater(answers=answers)
                self.assertRefused(result, 3)
                self.assertNotIn("show", result.transcript.kinds())


if __name__ == "__main__":
    unittest.main()
