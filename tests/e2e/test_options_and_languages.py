# SPDX-License-Identifier: MIT
"""Acceptance of the command-line options, the dialog preview and the shipped translations."""
import gettext
import os
import re
import unittest

from acceptance_support import (AC_POWER_MESSAGE, APP_NAME, BUNDLE, FLASH_ERROR_MESSAGE,
                                GENERIC_MESSAGE, HELP_TEXT, HINT_LINE, INTERRUPTED_MESSAGE,
                                PARTITION_MESSAGE, QUIT_MESSAGE, RESET_MESSAGE,
                                RESTART_FAILED_MESSAGE, UP_TO_DATE_MESSAGE, WRONG_MODEL_MESSAGE,
                                AcceptanceTest, instructions)

NOT_MET = "Your computer does not meet the installation requirements for this update."
NOT_UPDATED = "Your firmware will not be updated."
WILL_NOT_UPDATE_PREFIX = "The QVN Firmware Update will not update over your current QVN version of "
ANY = object()  # a text the preview may fill as it likes
# The shipped languages and the application's name in each: Spanish, Italian and Japanese keep the
# product's name as it stands.
SHIPPED_NAMES = {"de": "QVN-Firmware-Update", "fr": "Mise à jour du micrologiciel QVN",
                 "es": APP_NAME, "it": APP_NAME, "ja": APP_NAME}


def generic(code):
    return (GENERIC_MESSAGE, ANY, None, None, f"(internal error {code} : 0).")


# (message, informative, default, alternate, how the informative text ends) of the preview's
# 25 alerts, in order.
PREVIEW = [
    (FLASH_ERROR_MESSAGE, "Internal Error Info:0x0000000000000000:0", None, None, None),
    (RESET_MESSAGE, ANY, None, "Open URL", None),
    *[generic(code) for code in (21, 11, 13, 14, 15, 16, 12, 19, 17, 18, 20)],
    (AC_POWER_MESSAGE, "", None, None, None),
    generic(4),
    (QUIT_MESSAGE, NOT_UPDATED, None, "Cancel", None),
    (ANY, NOT_MET, None, None, None),
    (RESTART_FAILED_MESSAGE, "Please restart your computer manually.", None, None, None),
    ("You must first install Halcyra with a minimum of Halcyra 0.0.0 before the "
     "QVN Firmware Update can be run.", NOT_UPDATED, None, None, None),
    (WRONG_MODEL_MESSAGE, "Run Patchwell to check for any firmware updates for this computer.",
     None, None, None),
    (PARTITION_MESSAGE, ANY, None, "Open URL", "(internal error 26 : 0)."),
    (INTERRUPTED_MESSAGE, "", None, None, None),
    generic(0),
    (UP_TO_DATE_MESSAGE, "", None, None, None),
    (ANY, NOT_MET, None, None, None),
]
WILL_NOT_UPDATE_AT = (16, 24)  # 0-based

# The codes the subclass logs, in order: each generic dialog is followed by code 22.
PREVIEW_CODES = [10, 31, *[c for code in (21, 11, 13, 14, 15, 16, 12, 19, 17, 18, 20)
                           for c in (code, 22)],
                 22, 2, 4, 22, 1, 8, 7, 6, 9, 26, 45, 0, 22, 8]


def answers_with(**at):
    """Preview answers: 1 everywhere, except at the given 1-based positions (p16="0")."""
    return ",".join(at.get(f"p{i}", "1") for i in range(1, 26))


def logged_codes(transcript):
    prefix = "QVNUpdaterController::showDialog:"
    return [int(line[len(prefix):]) for line in transcript.logs() if line.startswith(prefix)]


class HelpOptionTest(AcceptanceTest):

    def test_help_options_end_the_launch_before_the_firmware_is_looked_at(self):
        for option in ("-h", "-H", "-help", "-HELP", "-Help"):
            with self.subTest(option=option):
                machine = self.new_machine()
                result = machine.run_updater(args=["-remote", option, "-y"])
                t = result.transcript
                self.assertEqual(result.stdout, HELP_TEXT)
                self.assertEqual(t.logs(), [f"{APP_NAME} version 1.0"])
                self.assertGreaterEqual(len(t.of("script")), 3)  # the login items were removed
                self.assertEqual(t.alerts(), [])
                self.assertEqual(t.of("label"), [])
                self.assertNotIn("show", t.kinds())
                self.assertExitedCleanly(result)

    def test_arguments_that_are_no_option_change_nothing(self):
        for args in (["--help"], ["-h1"], ["-yes"], ["-y"], ["-remote"], ["h"], ["-showdialog"],
                     ["-HELP=1", "extra"]):
            with self.subTest(args=args):
                machine = self.new_machine()
                result = machine.run_updater(args=args)
                self.assertEqual(result.stdout, HINT_LINE + "\n")
                self.assertEqual(result.transcript.alerts(), [])
                self.assertWaiting(result)


class DialogPreviewTest(AcceptanceTest):

    def assertPreview(self, transcript, times=1):
        """The preview's alerts, times over, and the codes its dialogs log."""
        alerts = transcript.alerts()
        self.assertEqual(len(alerts), times * len(PREVIEW), [a["message"] for a in alerts])
        for number, (alert, expected) in enumerate(zip(alerts, PREVIEW * times), start=1):
            message, informative, default, alternate, ending = expected
            with self.subTest(alert=number):
                if message is not ANY:
                    self.assertEqual(alert["message"], message)
                if informative is not ANY:
                    self.assertEqual(alert["informative"], informative)
                if ending:
                    self.assertTrue(alert["informative"].endswith(ending), alert)
                self.assertEqual((alert["default"], alert["alternate"], alert["other"]),
                                 (default, alternate, None))
                if (number - 1) % len(PREVIEW) in WILL_NOT_UPDATE_AT:
                    self.assertTrue(alert["message"].startswith(WILL_NOT_UPDATE_PREFIX)
                                    and alert["message"].endswith("."), alert)
                if alert["message"] == FLASH_ERROR_MESSAGE:
                    after = transcript.events[transcript.events.index(alert) + 1]
                    self.assertEqual(after, {"ev": "log", "text": "line 0 0x0"})
        self.assertEqual(logged_codes(transcript), PREVIEW_CODES * times)

    def test_the_preview_shows_every_dialog_then_the_launch_goes_on(self):
        for quit_answer in ("0", "1"):
            with self.subTest(quit_answer=quit_answer):
                machine = self.new_machine()
                result = machine.run_updater(args=["-showdialogs"],
                                             answers=answers_with(p16=quit_answer))
                t = result.transcript
                self.assertPreview(t)
                self.assertEqual(t.of("open-url"), [])
                after = t.kinds()[t.kinds().index("alert") + 1:]
                after = [k for k in after if k in ("alert", "center", "show", "label", "idle")]
                self.assertEqual(after[-7:], ["center", "show", "label", "label", "center", "show",
                                              "idle"])
                self.assertTrue(t.has_log("OS version is"))
                self.assertEqual(result.stdout, HINT_LINE + "\n")
                self.assertWaiting(result)

    def test_open_url_in_the_preview_opens_the_articles_and_goes_on(self):
        machine = self.new_machine()
        result = machine.run_updater(args=["-showdialogs"], answers=answers_with(p2="0", p21="0"))
        t = result.transcript
        self.assertPreview(t)
        urls = [e["url"] for e in t.of("open-url")]
        self.assertEqual(len(urls), 2, urls)
        self.assertIn(urls[0], t.alerts()[1]["informative"])
        self.assertIn(urls[1], t.alerts()[20]["informative"])
        self.assertWaiting(result)

    def test_the_order_of_preview_and_help_decides(self):
        cases = [(["-showdialogs", "-h"], 1), (["-h", "-showdialogs"], 0),
                 (["-ShowDialogs", "-showdialogs"], 2)]
        for args, previews in cases:
            with self.subTest(args=args):
                machine = self.new_machine()
                result = machine.run_updater(args=args)
                t = result.transcript
                self.assertPreview(t, times=previews)
                if "-h" in args:
                    self.assertEqual(result.stdout, HELP_TEXT)
                    self.assertFalse(t.has_log("OS version is"))
                    self.assertExitedCleanly(result)
                else:
                    self.assertWaiting(result)


class LanguageTest(AcceptanceTest):
    """The preview's alerts and the instructions in each shipped language, against English."""

    VALUE = re.compile(r"https?://[^\s'\"’“”„«»]+[^\s'\"’“”„«».)]|\d+(?:\.\d+)*")

    def preview(self, language):
        machine = self.new_machine()
        env = {"LANGUAGE": language} if language else {}
        result = machine.run_updater(args=["-showdialogs"], env=env)
        self.assertWaiting(result)
        return result.transcript

    def localized_name(self, language):
        catalogue = gettext.translation("qvn-updater", os.path.join(
            BUNDLE, "Contents", "Resources", "locale"), languages=[language])
        return catalogue.gettext(APP_NAME)

    def assertValuesInPlace(self, english, translated, name):
        """Every value of the English text stands in the translation, in the same order."""
        position = 0
        for value in self.VALUE.findall(english):
            found = translated.find(value, position)
            self.assertGreaterEqual(found, 0, f"{value!r} missing in {translated!r}")
            position = found + len(value)
        if APP_NAME in english:
            self.assertIn(name, translated)

    def test_a_language_without_a_catalogue_shows_english(self):
        english = self.preview(None)
        other = self.preview("nl")
        self.assertEqual(other.alerts(), english.alerts())
        self.assertEqual(other.of("instructions"), english.of("instructions"))
        self.assertEqual(english.of("instructions")[-1]["text"], instructions())

    def test_the_shipped_languages_translate_every_alert_and_the_instructions(self):
        english = self.preview(None)
        for language, shown_name in SHIPPED_NAMES.items():
            with self.subTest(language=language):
                name = self.localized_name(language)
                self.assertEqual(name, shown_name)
                translated = self.preview(language)
                pairs = list(zip(english.alerts(), translated.alerts()))
                self.assertEqual(len(translated.alerts()), len(PREVIEW))
                for number, (en, tr) in enumerate(pairs, start=1):
                    with self.subTest(alert=number):
                        for field in ("message", "informative", "alternate"):
                            if en[field]:
                                self.assertNotEqual(tr[field], en[field])
                                self.assertValuesInPlace(en[field], tr[field], name)
                            else:
                                self.assertEqual(tr[field], en[field])
                text = translated.of("instructions")[-1]["text"]
                self.assertNotEqual(text, instructions())
                self.assertGreaterEqual(text.count(name), 2, text)
                self.assertIn("Corvallent", text)
                self.assertEqual(translated.logs()[0], f"{name} version 1.0")
                # Console lines and the standard output stay English.
                self.assertIn("OS version is 10.5.8 build 9L31a.", translated.logs())


if __name__ == "__main__":
    unittest.main()
