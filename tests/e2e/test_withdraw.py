# SPDX-License-Identifier: MIT
"""A staged update found by the updater at launch, before the machine restarted: the window says so
and offers to withdraw it, and withdrawing it leaves nothing for the next boot."""
import json
import os
import shutil
import stat
import unittest

import harness

BOOTMARK = "/usr/sbin/bootmark"
STAGED = "An update is staged: it will be written at the next restart."
WITHDRAWN = "The staged update was withdrawn: nothing will be written at the next restart."
RIGHTS_REFUSED = "The update stays staged: administrator rights are needed to withdraw it."
NOT_WITHDRAWN = "The staged update could not be withdrawn: it will run at the next restart."


class WithdrawTest(harness.JourneyTest):

    def staged_machine(self, name="machine"):
        """A machine whose restart event failed after the staging: the update waits for a boot."""
        machine = self.new_machine(name=name)
        machine.set("system_event_status", 12)
        first = machine.run_updater(actions="startUpdate")
        self.assertIsNotNone(machine.boot_target(), first)
        self.assertEqual(len(machine.login_items()), 1)
        machine.set("system_event_status", 0)
        return machine

    def statuses(self, result):
        return [(e["text"], e["withdraw"]) for e in result.transcript.of("staged-status")]

    def clearings(self, result):
        return [e for e in result.transcript.of("exec") if e["args"] == ["-clear"]]

    def assertStillStaged(self, machine, result):
        self.assertIsNotNone(machine.boot_target(), result)
        self.assertEqual(len(machine.login_items()), 1, result)

    def test_withdrawn_then_the_boot_flashes_nothing(self):
        machine = self.staged_machine()
        result = machine.run_updater(actions="withdrawUpdate")
        self.assertEqual(result.returncode, 0, result)
        self.assertEqual(self.statuses(result), [(STAGED, True), (WITHDRAWN, False)])
        # The status comes before the window is shown; the staging's login item stays until then.
        kinds = result.transcript.kinds()
        self.assertLess(kinds.index("staged-status"), kinds.index("show"))
        self.assertEqual([e["status"] for e in self.clearings(result)], [0])
        self.assertIsNone(machine.boot_target())
        self.assertEqual(machine.login_items(), [])
        rebooted = machine.reboot()
        self.assertEqual(rebooted.returncode, 0, rebooted.stderr)
        self.assertEqual(machine.qvn_version(), "1.23f17")
        self.assertIsNone(machine.flash_record())

    def test_the_report_names_the_withdrawal(self):
        machine = self.staged_machine()
        report = os.path.join(self.workdir, "report")
        result = machine.run(args=["--report", report], actions="withdrawUpdate")
        self.assertEqual(result.returncode, 0, result)
        with open(os.path.join(report, "report.json"), encoding="utf-8") as f:
            summary = json.load(f)["summary"]
        self.assertEqual(summary, "stopped at 1.23f17 after 1 launch and 0 boots: "
                                  "the person withdrew the staged update; nothing is staged")

    def test_refused_rights_leave_the_staging(self):
        machine = self.staged_machine()
        machine.set("auth", {"obtain_status": -60006})
        result = machine.run_updater(actions="withdrawUpdate")
        self.assertEqual(result.returncode, 0, result)
        self.assertEqual(self.statuses(result), [(STAGED, True), (RIGHTS_REFUSED, True)])
        self.assertEqual(self.clearings(result), [])
        self.assertEqual(result.transcript.alerts(), [])
        self.assertStillStaged(machine, result)

    def test_a_failed_clearing_keeps_both(self):
        machine = self.staged_machine()
        tool = machine.tool_path(BOOTMARK)
        shutil.move(tool, tool + ".real")
        with open(tool, "w", encoding="utf-8") as f:
            f.write('#!/bin/sh\n[ "$1" = -clear ] && exit 3\nexec "$0.real" "$@"\n')
        os.chmod(tool, stat.S_IRWXU)
        result = machine.run_updater(actions="withdrawUpdate")
        self.assertEqual(result.returncode, 0, result)
        self.assertEqual(self.statuses(result), [(STAGED, True), (NOT_WITHDRAWN, True)])
        self.assertTrue(result.transcript.has_log("Status 0x3 returned from CallAEWP bootmark -clear"),
                        result.transcript.logs())
        self.assertStillStaged(machine, result)

    def test_a_boot_target_that_is_no_regular_file_is_refused_before_anything_runs(self):
        """A link or a FIFO in the boot target's place is not what bootmark writes: the machine is
        refused up front with one line naming the file, and nothing is offered, cleared or removed."""
        for kind, says in (("link", "a link inside the machine folder"),
                           ("fifo", "not a regular file")):
            with self.subTest(kind=kind):
                machine = self.staged_machine(name=kind)
                target = machine.file("boot-target.json")
                if kind == "link":
                    os.rename(target, target + ".elsewhere")
                    os.symlink(target + ".elsewhere", target)
                else:
                    os.remove(target)
                    os.mkfifo(target)
                items = machine.login_items()
                result = machine.run_updater(actions="withdrawUpdate")
                self.assertEqual(result.returncode, 2, result)
                self.assertEqual(result.stderr.count("\n"), 1, result.stderr)
                self.assertIn(f"boot-target.json: {says}", result.stderr)
                self.assertEqual(self.statuses(result), [])
                self.assertEqual(self.clearings(result), [])
                self.assertEqual(machine.login_items(), items)

    def test_nothing_staged_offers_nothing(self):
        """A fresh machine, and the relaunch after the restart that flashed (its login item alone)."""
        machine = self.new_machine()
        fresh = machine.run_updater(actions="withdrawUpdate")
        self.assertEqual(self.statuses(fresh), [])
        self.assertEqual(self.clearings(fresh), [])
        journey = machine.run(actions="startUpdate")
        self.assertEqual(journey.returncode, 0, journey)
        self.assertEqual(machine.qvn_version(), "1.23f20")
        self.assertEqual(self.statuses(journey), [])


if __name__ == "__main__":
    unittest.main()
