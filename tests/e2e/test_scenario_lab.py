# SPDX-License-Identifier: MIT
"""scripts/scenario-lab: every scenario of the table gets a card whose links resolve and whose
thumbnail is a drawn picture, the page is drawn by a real browser engine (headless Chromium) when
one is installed, a scenario that cannot run gets a red card, and the doc's commands are the
table's."""
import html.parser
import importlib.machinery
import importlib.util
import json
import os
import signal
import subprocess
import time
import unittest

import test_report as report_tools
from harness import BUILD_DIR, TIMEOUT, JourneyTest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
LAB = os.path.join(ROOT, "scripts", "scenario-lab")
TABLE = os.path.join(ROOT, "scripts", "scenarios.json")


def lab_module():
    """scripts/scenario-lab as a module, for its card and error-line rules."""
    loader = importlib.machinery.SourceFileLoader("scenario_lab", LAB)
    spec = importlib.util.spec_from_loader("scenario_lab", loader)
    module = importlib.util.module_from_spec(spec)
    loader.exec_module(module)
    return module


class Cards(html.parser.HTMLParser):
    """The cards of the lab's index.html: id, class, links, pictures and text of each."""

    def __init__(self):
        super().__init__()
        self.cards = []

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag == "article":
            self.cards.append({"id": attrs["id"], "class": attrs["class"].split(),
                               "links": [], "images": [], "text": ""})
        elif tag == "a" and self.cards:
            self.cards[-1]["links"].append(attrs["href"])
        elif tag == "img" and self.cards:
            self.cards[-1]["images"].append(attrs["src"])

    def handle_data(self, data):
        if self.cards:
            self.cards[-1]["text"] += data


class ScenarioLabTest(JourneyTest):
    def lab(self, *args):
        out = os.path.join(self.workdir, "lab")
        completed = subprocess.run([LAB, out, "--build", BUILD_DIR, *args], capture_output=True,
                                   text=True, timeout=10 * TIMEOUT)
        self.assertEqual(completed.returncode, 0, completed.stderr)
        with open(os.path.join(out, "index.html"), encoding="utf-8") as f:
            page = Cards()
            page.feed(f.read())
        with open(os.path.join(out, "lab.json"), encoding="utf-8") as f:
            return out, page.cards, json.load(f), completed.stdout

    def test_every_scenario_gets_a_card_with_its_report_and_first_picture(self):
        with open(TABLE, encoding="utf-8") as f:
            names = [scenario["name"] for scenario in json.load(f)]
        out, cards, lab, progress = self.lab()
        self.assertEqual([card["id"] for card in cards], names)
        self.assertEqual([s["name"] for s in lab["scenarios"]], names)
        self.assertEqual(len(progress.splitlines()), len(names))
        self.assertRegex(progress.splitlines()[-1], rf"^{len(names)}/{len(names)} [a-z0-9-]+$")
        for card, scenario in zip(cards, lab["scenarios"]):
            with self.subTest(card["id"]):
                self.assertIsNone(scenario["error"])
                self.assertNotIn("failed-to-run", card["class"])
                self.assertIn(f"{card['id']}/index.html", card["links"])
                for target in card["links"] + card["images"]:
                    self.assertTrue(os.path.isfile(os.path.join(out, target)), target)
                if scenario["toolkit"] == "qt":
                    self.assertEqual(len(card["images"]), 1)
                if card["images"]:  # the card says nothing against what it shows
                    self.assertNotIn("no pictures", card["text"])
                self.assertIn("expected", card["class"])
                # The machine stays with the lab, where the card says it is.
                self.assertEqual(scenario["machine"], f"{card['id']}/machine")
                self.assertIn(f"Machine kept in {scenario['machine']}", card["text"])
                self.assertTrue(os.path.isfile(os.path.join(out, scenario["machine"],
                                                            "machine.json")))
                for image in card["images"]:
                    pixels = report_tools.png_pixels(os.path.join(out, image))
                    self.assertGreater(len(set(pixels)), 16, f"{image} is blank")
        outcomes = {s["name"]: s["outcome"] for s in lab["scenarios"]}
        self.assertEqual(outcomes["default-success"], "flashed")
        self.assertEqual(outcomes["refused-model"], "not flashed")
        if report_tools.CHROMIUM:
            self.assertDrawnByBrowser(out, names)

    def assertDrawnByBrowser(self, out, names):
        drawer = report_tools.ReportTest("run")
        drawer.workdir = self.workdir
        dom = drawer.browser(out, "--dump-dom")
        for name in names:
            self.assertIn(f'id="{name}"', dom)
        shot = os.path.join(self.workdir, "lab.png")
        drawer.browser(out, f"--screenshot={shot}")
        self.assertGreater(len(set(report_tools.png_pixels(shot))), 16, "the page was drawn blank")

    def test_a_scenario_that_cannot_run_gets_a_red_card_and_the_lab_finishes(self):
        table = os.path.join(self.workdir, "table.json")
        with open(table, "w", encoding="utf-8") as f:
            json.dump([{"name": "broken", "shows": "init refuses an empty model",
                        "init": ["--model", ""], "actions": "startUpdate"},
                       {"name": "fine", "shows": "the default", "actions": "startUpdate"},
                       {"name": "unknown-option", "shows": "init refuses an unknown option",
                        "init": ["--bogus"], "actions": "startUpdate"}], f)
        _, cards, lab, _ = self.lab("--table", table, "--jobs", "2")
        broken, fine, unknown = lab["scenarios"]
        self.assertEqual(broken["outcome"], "failed to run")
        self.assertIn("the value is empty", broken["error"])
        self.assertIn("failed-to-run", cards[0]["class"])
        self.assertIn("unexpected", cards[0]["class"])
        self.assertEqual(cards[0]["links"], [])
        self.assertEqual(fine["outcome"], "flashed")
        # The error, not the usage line that init prints after it.
        self.assertEqual(unknown["error"], "exit status 2: qvn-machine: unknown option --bogus")

    def lab_env(self):
        """The lab's temporary folder inside the work folder, to see what it leaves there."""
        tmp = os.path.join(self.workdir, "tmp")
        os.makedirs(tmp, exist_ok=True)
        return tmp, dict(os.environ, TMPDIR=tmp)

    def left_behind(self, tmp):
        return sorted(n for n in os.listdir(tmp) if n.startswith("qvn-lab-")) + sorted(
            n for n in os.listdir(self.workdir) if n.startswith(".lab.partial-"))

    def test_a_damaged_table_is_refused_in_one_line_naming_the_entry_and_leaves_nothing(self):
        fine = {"name": "fine", "shows": "the default", "actions": "startUpdate"}
        cases = [([5], "scenario 1: a scenario is an object"),
                 (7, "the table is a list of scenarios"),
                 ([fine, dict(fine, name="other", settings=["power", 1])],
                  'scenario 2: "settings" must be an object'),
                 ([dict(fine, bundle_files={"Contents/x": 5})],
                  'scenario 1: the bundle file "Contents/x" must be one line'),
                 ([dict(fine, init="--model")], 'scenario 1: "init" must be a list of texts'),
                 ([fine, dict(fine, shows="again")],
                  'scenario 2: the name "fine" is taken by scenario 1')]
        tmp, env = self.lab_env()
        table = os.path.join(self.workdir, "table.json")
        out = os.path.join(self.workdir, "lab")
        for document, problem in cases:
            with self.subTest(problem):
                with open(table, "w", encoding="utf-8") as f:
                    json.dump(document, f)
                completed = subprocess.run([LAB, out, "--build", BUILD_DIR, "--table", table],
                                           capture_output=True, text=True, env=env,
                                           timeout=TIMEOUT)
                self.assertEqual(completed.returncode, 2, completed.stderr)
                lines = completed.stderr.splitlines()
                self.assertEqual(len(lines), 1, completed.stderr)
                self.assertTrue(lines[0].startswith(f"scenario-lab: {table}: {problem}"), lines)
                self.assertFalse(os.path.exists(out))
                self.assertEqual(self.left_behind(tmp), [])

    def test_a_signal_ends_the_lab_and_its_scenarios_and_removes_its_folders(self):
        tmp, env = self.lab_env()
        out = os.path.join(self.workdir, "lab")
        for signum in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
            with self.subTest(signal.Signals(signum).name):
                lab = subprocess.Popen([LAB, out, "--build", BUILD_DIR, "--jobs", "2"], env=env,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                       text=True, start_new_session=True)
                deadline = time.monotonic() + TIMEOUT
                # Once machines are made: the lab is in the middle of its scenarios.
                while time.monotonic() < deadline and not any(
                        os.listdir(os.path.join(tmp, n)) for n in self.left_behind(tmp)
                        if n.startswith("qvn-lab-")):
                    time.sleep(0.05)
                time.sleep(1)
                os.kill(lab.pid, signum)
                stderr = lab.communicate(timeout=TIMEOUT)[1]
                self.assertEqual(lab.returncode, -signum, stderr)
                self.assertNotIn("Traceback", stderr)
                self.assertEqual(self.left_behind(tmp), [])
                self.assertFalse(os.path.exists(out))

    def test_a_lab_removes_the_folders_of_labs_that_are_gone_and_no_others(self):
        tmp, env = self.lab_env()
        gone = subprocess.Popen(["true"])
        gone.wait()
        for owner in (gone.pid, os.getpid()):
            os.makedirs(os.path.join(tmp, f"qvn-lab-{owner}-abcdefgh", "machine"))
        table = os.path.join(self.workdir, "table.json")
        with open(table, "w", encoding="utf-8") as f:
            json.dump([{"name": "refused", "shows": "a model the updater does not know",
                        "init": ["--model", "Corvallent9,9"], "actions": "startUpdate"}], f)
        completed = subprocess.run([LAB, os.path.join(self.workdir, "lab"), "--build", BUILD_DIR,
                                    "--table", table], capture_output=True, text=True, env=env,
                                   timeout=10 * TIMEOUT)
        self.assertEqual(completed.returncode, 0, completed.stderr)
        self.assertEqual(self.left_behind(tmp), [f"qvn-lab-{os.getpid()}-abcdefgh"])

    def test_the_docs_scenario_commands_are_made_from_the_table(self):
        completed = subprocess.run([LAB, "--check-doc"], capture_output=True, text=True,
                                   timeout=TIMEOUT)
        self.assertEqual(completed.returncode, 0, completed.stderr)


class CardRulesTest(unittest.TestCase):
    """A card's colour says whether the journey ended as its scenario expects; its error line is
    the line that names what went wrong."""

    lab = lab_module()

    def card(self, outcome, expect, error=None):
        return {"name": "s", "shows": "", "toolkit": "qt", "language": "en", "outcome": outcome,
                "expect": expect, "summary": None, "final_version": None, "report": None,
                "thumbnail": None, "machine": None, "error": error, "seconds": 1.0}

    def test_the_colour_is_the_expectation_met_whatever_the_outcome(self):
        cases = [("flashed", "flashed", "expected", "flashed</b>, as expected"),
                 ("not flashed", "not flashed", "expected", "not flashed</b>, as expected"),
                 ("stopped", "stopped", "expected", "stopped</b>, as expected"),
                 ("not flashed", "flashed", "unexpected", "not flashed</b>, expected flashed"),
                 ("flashed", "not flashed", "unexpected", "flashed</b>, expected not flashed"),
                 ("failed to run", "flashed", "unexpected", "failed to run</b>, expected flashed")]
        for outcome, expect, verdict, words in cases:
            with self.subTest(outcome=outcome, expect=expect):
                page = Cards()
                page.feed(self.lab.card_html(self.card(outcome, expect)))
                self.assertIn(verdict, page.cards[0]["class"])
                self.assertNotIn({"expected": "unexpected", "unexpected": "expected"}[verdict],
                                 page.cards[0]["class"])
                self.assertIn(words, self.lab.card_html(self.card(outcome, expect)))
        self.assertIn(".card.expected{border-top-color:#2a7d2e}", self.lab.STYLE)
        self.assertIn(".card.unexpected{border-top-color:#b3261e}", self.lab.STYLE)

    def test_the_error_line_is_the_first_that_names_what_went_wrong(self):
        long_line = "qvn-machine: " + "x" * 400
        cases = [("qvn-machine: unknown option --bogus\nusage: qvn-machine init DIR [--model M]\n",
                  "qvn-machine: unknown option --bogus"),
                 ("QStandardPaths: XDG_RUNTIME_DIR not set\n"
                  "qvn-machine: the updater ended with exit status 1\n",
                  "qvn-machine: the updater ended with exit status 1"),
                 ("Traceback (most recent call last):\n  File \"x\", line 1\nValueError: bad\n",
                  "ValueError: bad"),
                 ("\n  something broke\n\n", "something broke"),
                 ("", "no output"),
                 (long_line, long_line[:296] + " ...")]
        for stderr, line in cases:
            with self.subTest(stderr=stderr[:40]):
                self.assertEqual(self.lab.error_line(stderr), line)


if __name__ == "__main__":
    unittest.main()
