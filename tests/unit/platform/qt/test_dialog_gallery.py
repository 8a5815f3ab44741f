# SPDX-License-Identifier: MIT
"""scripts/dialog-gallery: every dialog of the preview, the window and the about panel, in every
shipped language, side by side with the English text."""
import glob
import html.parser
import os
import subprocess
import tempfile
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", "..", ".."))
PREVIEW_ALERTS = 25
STAGED_STATES = 4  # staged, withdrawn, withdrawal refused, clearing failed


class Gallery(html.parser.HTMLParser):
    """The sections of index.html: for each, its images by language and its English text."""

    def __init__(self):
        super().__init__()
        self.sections, self.in_pre = [], False

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag == "section":
            self.sections.append({"images": {}, "english": ""})
        elif tag == "img":
            self.sections[-1]["images"][attrs["alt"]] = attrs["src"]
        elif tag == "pre":
            self.in_pre = True

    def handle_endtag(self, tag):
        if tag == "pre":
            self.in_pre = False

    def handle_data(self, data):
        if self.in_pre:
            self.sections[-1]["english"] += data


class DialogGalleryTest(unittest.TestCase):
    def test_every_dialog_is_shown_in_every_shipped_language(self):
        languages = {"en"} | {os.path.basename(p)[:-3]
                              for p in glob.glob(os.path.join(ROOT, "locale", "*.po"))}
        with tempfile.TemporaryDirectory() as out:
            result = subprocess.run(
                [os.path.join(ROOT, "scripts", "dialog-gallery"), out,
                 "--build", os.environ["QVN_BUILD_DIR"]],
                capture_output=True, text=True, timeout=600)
            self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
            gallery = Gallery()
            with open(os.path.join(out, "index.html"), encoding="utf-8") as index:
                gallery.feed(index.read())
            # the window, the about panel, then the window's states of a staged update
            self.assertEqual(len(gallery.sections), PREVIEW_ALERTS + 2 + STAGED_STATES)
            for number, section in enumerate(gallery.sections, start=1):
                with self.subTest(dialog=number):
                    self.assertEqual(set(section["images"]), languages)
                    self.assertTrue(section["english"].strip())
                    for src in section["images"].values():
                        with open(os.path.join(out, src), "rb") as image:
                            self.assertEqual(image.read(8), b"\x89PNG\r\n\x1a\n")
            texts = [s["english"] for s in gallery.sections]
            self.assertIn("Are you sure you want to quit?", "\n".join(texts))
            self.assertEqual(texts[-STAGED_STATES:], [
                "The window's status: " + status for status in (
                    "An update is staged: it will be written at the next restart.\n\n"
                    "File menu: Withdraw Update",
                    "The staged update was withdrawn: nothing will be written at the next "
                    "restart.\n\nNo Withdraw Update",
                    "The update stays staged: administrator rights are needed to withdraw it.\n\n"
                    "File menu: Withdraw Update",
                    "The staged update could not be withdrawn: it will run at the next restart."
                    "\n\nFile menu: Withdraw Update")])


if __name__ == "__main__":
    unittest.main()
