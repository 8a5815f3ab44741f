# SPDX-License-Identifier: MIT
"""The real updater with the terminal toolkit, driven through a pseudo-terminal.

The pseudo-terminal is the process's controlling terminal, where the menu and the alerts are read;
standard input is a separate pipe, which the restart's text prompt reads. A run that mixed them up
would either hang or give the prompt's answer to the menu.
"""
import fcntl
import json
import os
import select
import signal
import struct
import subprocess
import sys
import termios
import time
import unicodedata
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "e2e"))
import harness  # noqa: E402


class Terminal:
    """The other end of the pseudo-terminal: what was drawn so far, and typing."""

    def __init__(self, master):
        self.master = master
        self.screen = b""

    def expect(self, text, timeout=20):
        """Waits until text has been drawn after everything expected before."""
        deadline = time.monotonic() + timeout
        while text.encode() not in self.screen:
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                raise AssertionError(f"{text!r} never drawn; screen:\n{self.screen.decode()}")
            if select.select([self.master], [], [], remaining)[0]:
                try:
                    chunk = os.read(self.master, 4096)
                except OSError:
                    chunk = b""
                if not chunk:
                    raise AssertionError(f"terminal closed before {text!r}:\n{self.screen.decode()}")
                self.screen += chunk
        before, self.screen = self.screen.split(text.encode(), 1)
        self.screen_before_prompt = before.decode(errors="replace").replace("\r\n", "\n")

    def type(self, line):
        os.write(self.master, line.encode() + b"\n")


class TerminalBundleTest(harness.JourneyTest):
    def start(self, machine, stdin_text, size=None, language=None):
        master, slave = os.openpty()
        self.addCleanup(os.close, master)
        if size:
            resize(master, *size)

        def take_terminal():
            fcntl.ioctl(slave, termios.TIOCSCTTY, 0)

        transcript = os.path.join(self.workdir, "transcript.jsonl")
        env = machine.env(transcript, extra={"QVN_TOOLKIT": "terminal", "TERM": "dumb",
                                             **({"LANGUAGE": language} if language else {})})
        stdin_path = os.path.join(self.workdir, "stdin.txt")
        with open(stdin_path, "w", encoding="utf-8") as f:
            f.write(stdin_text)
        # A shell leads the terminal's session, as the person's shell does; were the updater the
        # leader, its end would hang up the shutdown tool it leaves running.
        command = ["sh", "-c", '"$0"; status=$?; sleep 1; exit $status',
                   harness.updater_of(harness.BUNDLE)]
        with open(stdin_path, "rb") as stdin:
            process = subprocess.Popen(command, env=env,
                                       stdin=stdin, stdout=subprocess.PIPE,
                                       stderr=subprocess.PIPE, start_new_session=True,
                                       preexec_fn=take_terminal, pass_fds=(slave,))
        os.close(slave)
        self.addCleanup(lambda: process.poll() is None and process.kill())
        return process, Terminal(master), transcript

    def test_menu_and_alerts_on_the_terminal_leave_standard_input_to_the_restart_prompt(self):
        machine = self.new_machine()
        machine.set("system_event_status", -600)  # the restart falls back to the text prompt
        machine.set("auth", {"obtain_status": "ask"})
        process, terminal, transcript = self.start(machine, "y\n")

        terminal.expect("== QVN Firmware Update 1.0 ==")
        terminal.expect("Current QVN version: 1.23f17")
        terminal.expect("[1 r] Restart   [2 p] Print   [3 a] About   [4 q] Quit")
        terminal.type("x")  # no such key
        terminal.expect("Not understood.")
        terminal.type("Q")  # Quit, by its letter: the confirmation
        terminal.expect("== QVN Firmware Update =")
        terminal.expect("Are you sure you want to quit?")
        terminal.expect("[1 o] OK   [2 c] Cancel")
        terminal.type("c")  # stay
        terminal.expect("[4 q] Quit")
        terminal.type("1")  # Restart
        # The host's prompt for the administrator right names what it is for; Cancel comes first.
        terminal.expect("wants to set the machine's boot target (bootmark)")
        terminal.expect("[1 c] Cancel   [2 a] Allow")
        terminal.type("a")

        stdout, stderr = process.communicate(timeout=60)
        self.assertEqual(process.returncode, 0, stderr)
        self.assertIn(b"Restart and update your computer's firmware? (y):", stdout)
        self.assertEqual(machine.power(), {"requested": "restart", "by": "shutdown"})
        events = harness.Transcript.read(transcript)
        quit_alert = events.alert_with("Are you sure you want to quit?")
        self.assertEqual(quit_alert["result"], 0)
        self.assertEqual([e["answer"] for e in events.of("terminate")], [0, 1])
        self.assertEqual(events.of("exec")[-1]["path"], "/sbin/shutdown")
        self.assertEqual(events.of("exec")[-1]["args"], ["-r", "now"])
        self.assertEqual(events.kinds()[-1], "exit")

    def test_a_small_terminal_pages_the_instructions_under_the_head_and_a_resize_redraws(self):
        process, terminal, _ = self.start(self.new_machine(), "", size=(60, 15))
        prompt = "Type a number and press Return: "
        for _ in range(10):
            terminal.screen = b""
            terminal.expect(prompt)
            drawn = terminal.screen_before_prompt
            # The screen's last drawing, the prompt's row included, fits the rows under the title.
            drawn = drawn[drawn.rindex("== QVN Firmware Update 1.0 ="):]
            self.assertEqual(len(drawn.split("\n")), 15, drawn)
            self.assertIn("  Current QVN version: 1.23f17\n  New QVN version:     1.23f20", drawn)
            if "Repeat steps 2 and 3." in drawn:
                break
            self.assertIn("more below", drawn)
            terminal.type("")  # Return: the next page
        else:
            self.fail("paging never reached the last instruction line")

        resize(terminal.master, 100, 30)
        os.killpg(process.pid, signal.SIGWINCH)
        terminal.expect("== QVN Firmware Update 1.0 " + "=" * 73 + "\r\n")
        terminal.expect(prompt)
        self.quit_and_confirm(process, terminal, "4", "[1 o] OK")

    def test_at_forty_and_twenty_columns_every_row_fits_and_no_word_is_cut(self):
        # The prompt as each width breaks it: between words, never inside "(Return alone: 1)".
        prompts = {40: "Type a number and press Return (Return\r\nalone: 1): ",
                   20: "Type a number and\r\npress Return (Return\r\nalone: 1): "}
        for columns, prompt in prompts.items():
            with self.subTest(columns=columns):
                process, terminal, _ = self.start(self.new_machine(name=f"w{columns}"), "",
                                                  size=(columns, 12))
                terminal.expect("Return: ")
                terminal.type("q")  # Quit: the confirmation
                terminal.expect(prompt)
                rows = terminal.screen_before_prompt.split("\n")
                for row in rows:
                    self.assertLessEqual(len(row), columns, row)
                drawn = " ".join(" ".join(rows).split())
                self.assertIn("Are you sure you want to quit? Your firmware will not be updated.",
                              drawn)
                self.assertIn("[1 o] OK", drawn)
                terminal.type("")  # Return alone: OK
                process.communicate(timeout=60)
                self.assertEqual(process.returncode, 0)

    def test_at_twenty_by_twelve_every_page_and_the_quit_alert_fit_in_every_language(self):
        # The prompt's last row at 20 columns, the page hint's end form, the quit key.
        languages = {"en": ("press Return:", "to the top", "q"),
                     "de": ("die Eingabetaste:", "zum Anfang", "e"),
                     "fr": ("appuyez sur Entrée", "retour au", "q"),
                     "es": ("pulse Intro:", "al principio", "s"),
                     "it": ("premi Invio:", "all'inizio", "e"),
                     "ja": ("ください:", "先頭へ", "q")}
        for language, (prompt, end, quit_key) in languages.items():
            with self.subTest(language=language):
                process, terminal, _ = self.start(self.new_machine(name=f"p{language}"), "",
                                                  size=(20, 12), language=language)
                terminal.expect(prompt)
                pages = []
                for _ in range(40):
                    terminal.screen = b""
                    terminal.type("")  # Return: the next page, drawn whole under the typed line
                    terminal.expect(prompt)
                    rows = terminal.screen_before_prompt.split("\n")[1:]
                    self.assertEqual(len(rows), 12, "\n".join(rows))  # with the prompt's row
                    for row in rows:
                        self.assertLessEqual(display_width(row), 20, row)
                    pages.append(rows)
                    if any(end in row for row in rows):
                        break
                else:
                    self.fail("paging never reached the last page")
                self.assertTrue(pages[-1][0].startswith("  "), pages[-1])  # an instruction line
                terminal.screen = b""
                terminal.type("")  # back to the top: the title and the first version
                terminal.expect(prompt)
                self.assertTrue(terminal.screen_before_prompt.split("\n")[1]
                                .startswith("== QVN Firmware"), terminal.screen_before_prompt)
                terminal.type(quit_key)
                terminal.expect("[1 ")
                # A note under the quit alert draws the alert again rather than scroll its rule
                # off (the other languages' alerts alone need more than 12 rows at 20 columns).
                alert_prompts = {"en": "alone: 1):", "es": "Intro: 1):", "it": "Invio: 1):"}
                if language in alert_prompts:
                    terminal.expect(alert_prompts[language])
                    terminal.type("x")
                    terminal.expect("x\r\n")
                    terminal.expect(alert_prompts[language])
                    rows = terminal.screen_before_prompt.split("\n")
                    self.assertTrue(rows[0].startswith("QVN Firmware Update"), rows)
                    self.assertLessEqual(len(rows), 12, rows)
                terminal.type("1")
                process.communicate(timeout=60)
                self.assertEqual(process.returncode, 0)

    def quit_and_confirm(self, process, terminal, quit_key, ok_button):
        terminal.type(quit_key)
        terminal.expect(ok_button)
        terminal.type("1")
        process.communicate(timeout=60)
        self.assertEqual(process.returncode, 0)

    def test_paging_back_shows_the_page_paged_from_and_the_hint_keeps_to_one_row(self):
        process, terminal, _ = self.start(self.new_machine(), "", size=(60, 15), language="es")
        prompt = "Escriba un número y pulse Intro: "

        def page():
            terminal.screen = b""
            terminal.expect(prompt)
            drawn = terminal.screen_before_prompt
            rows = drawn[drawn.rindex("== QVN Firmware Update 1.0 ="):].split("\n")
            for row in rows:
                self.assertLessEqual(len(row), 60, row)
            return rows

        first = page()
        terminal.type("")  # Return: the next page
        second = page()
        self.assertNotEqual(second, first)
        hint = [row for row in second if "página siguiente" in row]
        self.assertEqual(len(hint), 1, second)
        self.assertIn("[-] página anterior", hint[0])
        terminal.type("-")  # back: the very same first page
        self.assertEqual(page(), first)
        self.quit_and_confirm(process, terminal, "s", "[1 a] Aceptar")  # Salir

    def test_in_japanese_every_screen_has_letter_keys_and_the_about_screen_names_its_site(self):
        process, terminal, transcript = self.start(self.new_machine(), "", language="ja")
        terminal.expect("[1 r] 再起動   [2 p] プリント   [3 a] 情報   [4 q] 終了")
        terminal.type("a")
        terminal.expect("Copyright © 2024 Vorlix Inc. All rights reserved.\r\n"
                        "  https://support.vorlix.example/")
        terminal.expect("[4 q] 終了")
        terminal.type("q")
        terminal.expect("[1 o] OK   [2 c] キャンセル")
        terminal.type("c")  # stay
        terminal.expect("[4 q] 終了")
        terminal.type("q")
        terminal.expect("[2 c] キャンセル")
        terminal.type("o")
        process.communicate(timeout=60)
        self.assertEqual(process.returncode, 0)
        events = harness.Transcript.read(transcript)
        self.assertEqual(len(events.of("about")), 1)
        self.assertEqual([e["answer"] for e in events.of("terminate")], [0, 1])


def display_width(text):
    return sum(2 if unicodedata.east_asian_width(c) in "WF" else 1 for c in text)


def resize(master, columns, rows):
    fcntl.ioctl(master, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))


if __name__ == "__main__":
    unittest.main()
