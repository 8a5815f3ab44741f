# SPDX-License-Identifier: MIT
"""The machine's flash history across whole journeys: `qvn-machine history` (table and --json),
the line `show` gives it, the history file itself and the journey report's copy."""
import json
import os
import subprocess
import unittest

from harness import MACHINE_TOOL, TIMEOUT, JourneyTest

LIMIT = 100
ZERO = "0" * 32
ABORTED = "0000000000000000" "1500000000000080"


def entry(boot, outcome="written", record=ZERO):
    return {"boot": boot, "time": "2024-05-01T10:00:00Z", "firmware": "r41.qvn",
            "from": "1.23f17", "to": "1.23f20", "outcome": outcome, "record": record,
            "duration_ms": 0}


class HistoryTest(JourneyTest):
    def history(self, machine, *args):
        completed = subprocess.run([MACHINE_TOOL, "history", machine.path, *args],
                                   capture_output=True, text=True, timeout=TIMEOUT)
        self.assertEqual(completed.returncode, 0, completed.stderr)
        return completed.stdout

    def file_entries(self, machine):
        with open(machine.file("flash-history.jsonl"), encoding="utf-8") as f:
            return [json.loads(line) for line in f]

    def test_each_journey_leaves_one_entry_per_flash_in_every_view(self):
        cases = [
            # name, init arguments, flasher plan, (outcome, record) per flash
            ("success", (), None, [("written", ZERO)]),
            ("aborted then success", (), [{"result": "aborted"}, {"result": "success"}],
             [("aborted", ABORTED), ("written", ZERO)]),
            ("refused model", ("--model", "Corvallent9,9"), None, []),
        ]
        for name, init_args, plan, flashes in cases:
            with self.subTest(name):
                machine = self.new_machine(*init_args, name=name.replace(" ", "-"))
                if plan:
                    machine.set("flasher", plan)
                report = os.path.join(self.workdir, "report-" + os.path.basename(machine.path))
                self.assertSucceeded(machine.run(["--report", report], actions="startUpdate"))
                entries = self.file_entries(machine)
                self.assertEqual([(e["outcome"], e["record"]) for e in entries], flashes)
                self.assertEqual([e["boot"] for e in entries], list(range(1, len(flashes) + 1)))
                for e in entries:
                    self.assertEqual((e["firmware"], e["from"], e["to"]),
                                     ("r41.qvn", "1.23f17", "1.23f20"))
                    self.assertRegex(e["time"], r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ$")
                document = json.loads(self.history(machine, "--json"))
                self.assertEqual(document["entries"], entries)
                self.assertEqual((document["damaged"], document["limit"]), ([], LIMIT))
                with open(os.path.join(report, "report.json"), encoding="utf-8") as f:
                    self.assertEqual(json.load(f)["history"]["entries"], entries)
                table = self.history(machine).splitlines()
                shown = machine.show().stdout.splitlines()
                show = shown[-1]
                if plan:  # what a person reads says "interrupted"; the files keep "aborted"
                    self.assertEqual(shown[-2], "Flasher plan:  interrupted, then success; "
                                     "2 flasher boot(s) so far")
                if not flashes:
                    self.assertEqual(table[1:], ["No flashes yet."])
                    self.assertEqual(show, "Flash history: none")
                    continue
                rows = table[3:]
                self.assertEqual([row.split()[0] for row in rows],
                                 [str(n) for n in range(len(flashes), 0, -1)])  # newest first
                interrupted = "interrupted (line 0, error 0x8000000000000015)"
                self.assertIn(interrupted if plan else "written", table[-1])
                self.assertTrue(show.startswith(f"Flash history: last boot {len(flashes)}, "), show)

    def test_the_oldest_roll_off_and_a_damaged_line_is_named_and_skipped(self):
        machine = self.new_machine()
        lines = [json.dumps(entry(boot)) for boot in range(1, LIMIT + 1)]
        lines[49] = '{"boot": 50, "outcome": "melted"'
        with open(machine.file("flash-history.jsonl"), "w", encoding="utf-8") as f:
            f.write("\n".join(lines) + "\n")
        self.assertSucceeded(machine.run(actions="startUpdate"))
        with open(machine.file("flash-history.jsonl"), encoding="utf-8") as f:
            kept = f.read().splitlines()
        self.assertEqual(len(kept), LIMIT)
        self.assertEqual(kept[:-1], lines[1:])  # boot 1 rolled off
        newest = json.loads(kept[-1])
        self.assertEqual((newest["boot"], newest["outcome"]), (LIMIT + 1, "written"))
        document = json.loads(self.history(machine, "--json"))
        self.assertEqual([d["line"] for d in document["damaged"]], [49])
        self.assertEqual(len(document["entries"]), LIMIT - 1)
        table = self.history(machine)
        self.assertIn("Damaged line 49 skipped: not valid JSON", table)
        self.assertIn("99 entries, newest first", table)

    def test_a_history_that_cannot_be_read_is_said_to_be_unreadable_in_every_view(self):
        machine = self.new_machine()
        os.remove(machine.file("flash-history.jsonl"))
        os.mkdir(machine.file("flash-history.jsonl"))
        self.assertEqual(self.history(machine).splitlines()[1:],
                         ["The history file cannot be read.", "No flashes yet."])
        show = machine.show()
        self.assertEqual(show.returncode, 0, show.stderr)
        self.assertEqual(show.stdout.splitlines()[-1],
                         "Flash history: unreadable: the history file cannot be read")


    def test_a_flash_keeps_every_entry_it_read_and_numbers_after_the_highest(self):
        longest = []
        for boot in range(1, LIMIT + 1):
            line = json.dumps(entry(boot))
            longest.append("{" + " " * (4096 - len(line)) + line[1:])
        top = json.dumps(entry(18446744073709551615))
        cases = [("a damaged line of 5 MB, then five entries",
                  ["x" * 5_000_000] + [json.dumps(entry(b)) for b in range(1, 6)],
                  list(range(1, 7))),
                 ("thousands of entries", [json.dumps(entry(b)) for b in range(1, 3001)],
                  list(range(3001 - LIMIT + 1, 3002))),
                 ("the limit of lines of 4096 bytes", longest, list(range(2, LIMIT + 2))),
                 ("a number with no next", [json.dumps(entry(4)), top], [4, 5])]
        for name, lines, boots in cases:
            with self.subTest(name):
                machine = self.new_machine(name=name.replace(" ", "-"))
                with open(machine.file("flash-history.jsonl"), "w", encoding="utf-8") as f:
                    f.write("\n".join(lines) + "\n")
                self.assertSucceeded(machine.run(actions="startUpdate"))
                document = json.loads(self.history(machine, "--json"))
                self.assertEqual([e["boot"] for e in document["entries"]], boots)


if __name__ == "__main__":
    unittest.main()
