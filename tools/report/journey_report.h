// SPDX-License-Identifier: MIT
// What `qvn-machine run DIR --report OUT` records of a journey: each launch and boot in order, what
// the person saw and read in it, and the machine's state around it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/firmware/flash_history.h"
#include "tools/report/machine_state.h"

namespace qvn::tools {

struct ReportPicture {
  std::string file;  // relative to the report's folder
  std::string kind;  // "window", "alert", "prompt", "about", "flash", "flash-result"
  int width = 0;
  int height = 0;
  std::optional<std::string> text;  // a terminal's text capture ("NNN-kind.txt") has no size
};

struct ReportEntry {
  std::string kind;  // "log", "alert", "prompt", "window", "about", "picture"
  std::string text;  // the log line, or the alert's message
  std::string informative;
  std::vector<std::optional<std::string>> buttons;  // default, alternate, other
  std::optional<int> result;
  std::optional<ReportPicture> picture;
};

struct ReportStep {
  std::string kind;  // "launch" or "boot"
  int number = 0;    // counted per kind, from 1
  std::string title;
  // What a boot of the journey did, for the page's heading: "flashed 1.23f17 → 1.23f20",
  // "nothing staged; the flasher did not run"; empty for a launch and a boot cut short.
  std::string did;
  std::string outcome;
  std::string note;  // why there are no pictures, when there are none
  std::vector<ReportEntry> entries;
  std::string refusal;  // what the person refused ("the person declined the restart"), if anything
  MachineState before;
  std::optional<MachineState> after;  // none when the machine could not be read afterwards
};

struct JourneyReport {
  std::string machine;
  std::string application;  // the bundle's name and version, as bundle-info.json gives them
  std::string summary;
  std::optional<std::string> stopped;  // why the journey ended early
  std::string fromVersion;
  std::string toVersion;
  int launches = 0;
  int boots = 0;
  std::vector<ReportStep> steps;
  FlashHistory history;  // the machine's flash history at the end of the journey
};

std::string ReportHtml(const JourneyReport& report);
std::string ReportJson(const JourneyReport& report);

// "&lt;b&gt;": text made safe to stand in HTML text and attribute values, its control characters
// other than line feeds and tabs shown as escapes (\x1b).
std::string EscapeHtml(const std::string& text);

}  // namespace qvn::tools
