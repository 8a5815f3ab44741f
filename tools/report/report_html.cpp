// SPDX-License-Identifier: MIT
// index.html: the journey report for people. Every shown text goes through EscapeHtml; the page
// needs no script and no network, and its pictures are files beside it.
#include <algorithm>
#include <array>

#include "support/message_line.h"
#include "tools/report/history_text.h"
#include "tools/report/journey_report.h"

namespace qvn::tools {
namespace {

// The selectors name the classes that the functions below write, so a class renamed there must be
// renamed here too. In .states, min(20rem,100%) lets the two tables stand side by side where there
// is room and stack without overflow on a narrow screen.
const char kStyle[] = R"(
body{font:16px/1.45 system-ui,sans-serif;margin:0;padding:1rem;color:#1b1b1b;background:#f4f5f7}
main{max-width:60rem;margin:0 auto}
h1{font-size:1.5rem;margin:.2rem 0}
.summary{font-size:1.25rem;font-weight:600;padding:.6rem .8rem;background:#fff;border-left:6px solid #2a7d2e}
.summary.stopped{border-color:#b3261e}
section{background:#fff;border:1px solid #d6d8dc;border-radius:6px;margin:1rem 0;padding:.6rem 1rem}
section.boot{background:#f0f3fa}
h2{font-size:1.15rem;margin:.3rem 0}
.outcome{font-weight:600}
.note{font-style:italic;color:#555}
ol.entries{list-style:none;padding:0;margin:.5rem 0}
ol.entries li{margin:.4rem 0;overflow-wrap:anywhere}
ol.entries li.log{margin:0;padding:.05rem .5rem;background:#f3f3f3;border-left:3px solid #c4c7cc}
li.log code{font:13px/1.4 ui-monospace,monospace;color:#333}
figure{margin:.5rem 0}
figure img{display:block;max-width:100%;height:auto;border:1px solid #bbb;background:#fff}
figure pre.capture{margin:0;padding:.4rem .6rem;overflow-x:auto;font:13px/1.35 ui-monospace,monospace;background:#111;color:#eee;border:1px solid #bbb}
figcaption{font-size:.9rem;color:#333;white-space:pre-wrap}
.states{display:grid;grid-template-columns:repeat(auto-fit,minmax(min(20rem,100%),1fr));gap:.8rem;align-items:start}
.states table{width:100%;table-layout:fixed;border-collapse:collapse;font-size:.85rem}
.states caption{text-align:left;font-weight:600}
.states th{width:8.5rem;text-align:left;vertical-align:top;padding:.1rem .5rem .1rem 0;color:#444}
.states td{overflow-wrap:anywhere}
section.history{overflow-x:auto}
.history table{border-collapse:collapse;font-size:.9rem}
.history th,.history td{text-align:left;padding:.15rem .6rem .15rem 0;vertical-align:top}
.history th,.history td:nth-child(2){white-space:nowrap}
.history td:last-child,.history th:last-child{text-align:right;white-space:nowrap}
)";

// Puts text and cls in as they are, so the caller must escape them first. ReportHtml relies on
// this to pass a br element inside its "about" paragraph.
std::string Tag(const std::string& name, const std::string& text, const std::string& cls = "") {
  return "<" + name + (cls.empty() ? "" : " class=\"" + cls + "\"") + ">" + text + "</" + name +
         ">";
}

// A value of the machine's files in one cell: every control character shown as an escape.
std::string Value(const std::string& text) {
  // The control characters must go first: EscapeHtml by itself would keep line feeds and tabs as
  // layout.
  return EscapeHtml(EscapeControlBytes(text, TabEscape::kEscape));
}

// Escapes both cells itself, so callers pass raw text; text escaped beforehand would show its
// entities on the page.
std::string Row(const std::string& name, const std::string& value) {
  return "<tr><th>" + EscapeHtml(name) + "</th><td>" + Value(value) + "</td></tr>\n";
}

// Gives raw text for Row to escape. Items are joined as "A (/a); B (/b)", and an empty list reads
// "none". A damage text replaces the whole list.
std::string LoginItemsText(const MachineState& state) {
  if (state.loginItemsDamaged) return *state.loginItemsDamaged;
  std::string text;
  for (const auto& item : state.loginItems)
    text += (text.empty() ? "" : "; ") + item.name + " (" + item.path + ")";
  return text.empty() ? "none" : text;
}

// Damage is tested before absence, so that a damaged target shows its problem and not "none". The
// target is read only after both tests.
std::string BootTargetText(const MachineState& state) {
  if (state.bootTargetDamaged) return *state.bootTargetDamaged;
  if (!state.bootTarget) return "none";
  return state.bootTarget->firmware + " with " + state.bootTarget->payload + ", options " +
         state.bootTarget->options;
}

// Caption and values arrive raw: the caption is escaped here, the values in Row. StepHtml calls
// this once for the state before a step and once for the state after it.
std::string StateTable(const std::string& caption, const MachineState& state) {
  return "<table><caption>" + EscapeHtml(caption) + "</caption>\n" +
         Row("QVN version", state.qvnVersion) + Row("Last flash", state.lastFlashOutcomeInWords) +
         Row("Record", state.lastFlash) + Row("Boot target", BootTargetText(state)) +
         Row("Login items", LoginItemsText(state)) + Row("Restart request", state.powerRequest) +
         "</table>\n";
}

// A picture that carries text is shown as that text, with its file name as the tooltip; one
// without becomes an img that refers to the file. The caption arrives raw and is escaped here.
std::string Figure(const ReportPicture& picture, const std::string& caption) {
  if (picture.text)
    return "<figure><pre class=\"capture\" title=\"" + EscapeHtml(picture.file) + "\">" +
           EscapeHtml(*picture.text) + "</pre><figcaption>" + EscapeHtml(caption) +
           "</figcaption></figure>";
  // The stated width and height let a browser keep the right space before the picture has loaded,
  // while the style still shrinks it to the page's width.
  return "<figure><img src=\"" + EscapeHtml(picture.file) + "\" width=\"" +
         std::to_string(picture.width) + "\" height=\"" + std::to_string(picture.height) +
         "\" alt=\"" + EscapeHtml(picture.kind + ": " + caption) + "\"><figcaption>" +
         EscapeHtml(caption) + "</figcaption></figure>";
}

// Builds raw text of up to three parts divided by line feeds, which survive EscapeHtml and show as
// line breaks because figcaption is styled pre-wrap.
std::string AlertCaption(const ReportEntry& entry) {
  static const std::array<const char*, 3> kNames{"default", "alternate", "other"};
  std::string caption = "Alert: " + entry.text;
  if (!entry.informative.empty()) caption += "\n" + entry.informative;
  // Results 1, 0 and -1 stand for the first, second and third button. Another value would index
  // past kNames, so it adds no answer line, just as a missing result does.
  if (entry.result && *entry.result >= -1 && *entry.result <= 1) {
    // Turns the result into a position: 1 gives 0 (default), 0 gives 1 (alternate), -1 gives 2
    // (other).
    const auto index = static_cast<std::size_t>(1 - *entry.result);
    // A button that is not in the list and one without a title both end as nullopt, which is shown
    // as "OK" below.
    const auto& title = index < entry.buttons.size() ? entry.buttons[index] : std::nullopt;
    caption += "\nAnswered: " + title.value_or(std::string("OK")) + " (" + kNames[index] + ")";
  }
  return caption;
}

// A log entry returns early as plain code, without a look at its picture. Other kinds become a
// figure when they have a picture and a paragraph when they have none.
std::string EntryHtml(const ReportEntry& entry) {
  if (entry.kind == "log")
    return "<li class=\"log\"><code>" + EscapeHtml(entry.text) + "</code></li>\n";
  // Still raw here: either Figure or the paragraph below escapes it, so it is escaped once.
  const std::string caption = entry.kind == "alert" ? AlertCaption(entry) : entry.text;
  const std::string body =
      entry.picture ? Figure(*entry.picture, caption) : "<p>" + EscapeHtml(caption) + "</p>";
  return "<li class=\"" + EscapeHtml(entry.kind) + "\">" + body + "</li>\n";
}

// Kind and number form the section's id, such as "launch-2", so the pair must be unique within a
// page for links to it to work. A kind other than "launch" is headed "Boot", and the title stands
// in when did is empty.
std::string StepHtml(const ReportStep& step) {
  const std::string heading = (step.kind == "launch" ? "Launch " : "Boot ") +
                              std::to_string(step.number) + ": " +
                              (step.did.empty() ? step.title : step.did);
  std::string html = "<section class=\"" + step.kind + "\" id=\"" + step.kind + "-" +
                     std::to_string(step.number) + "\">\n" + Tag("h2", EscapeHtml(heading)) +
                     Tag("p", EscapeHtml(step.outcome), "outcome") + "\n";
  if (!step.note.empty()) html += Tag("p", EscapeHtml(step.note), "note") + "\n";
  html += "<ol class=\"entries\">\n";
  for (const auto& entry : step.entries) html += EntryHtml(entry);
  html += "</ol>\n<div class=\"states\">\n" + StateTable("Before", step.before);
  // No state after the step means that a note takes the second table's place in the grid.
  html += step.after ? StateTable("After", *step.after)
                     : Tag("p", "The machine could not be read afterwards.", "note");
  return html + "</div>\n</section>\n";
}

// Writes one table row, with "th" or "td" as the tag. The header and the entry rows in HistoryHtml
// must keep the same seven columns in the same order; the style also counts on the time being
// second and the duration last.
std::string Cells(const std::string& tag, const std::vector<std::string>& texts) {
  std::string row = "<tr>";
  for (const auto& text : texts) row += "<" + tag + ">" + Value(text) + "</" + tag + ">";
  return row + "</tr>\n";
}

// The machine's flash history at the end of the journey, newest first.
std::string HistoryHtml(const FlashHistory& history) {
  std::string html = "<section class=\"history\" id=\"history\">\n" +
                     Tag("h2", "Flash history of the machine") + "\n";
  if (history.unreadable)
    html += Tag("p", EscapeHtml("The history file " + *history.unreadable + "."), "note") + "\n";
  // Damaged lines are listed above the table and do not keep the good entries from being shown.
  for (const auto& damaged : history.damaged)
    html += Tag("p",
                EscapeHtml("Damaged line " + std::to_string(damaged.line) +
                           " skipped: " + damaged.problem),
                "note") +
            "\n";
  if (history.entries.empty()) return html + Tag("p", "No flashes yet.", "note") + "\n</section>\n";
  html += "<table>\n" +
          Cells("th", {"Boot", "Time (UTC)", "Firmware", "From", "To", "Outcome", "Took"});
  // Walks from the back, so newest first holds as long as the entries are stored oldest first.
  for (auto entry = history.entries.rbegin(); entry != history.entries.rend(); ++entry)
    html += Cells("td", {std::to_string(entry->boot), entry->time, entry->firmware,
                         entry->fromVersion, entry->toVersion.value_or("unknown"),
                         OutcomeInWords(*entry), DurationText(entry->durationMs)});
  return html + "</table>\n</section>\n";
}

}  // namespace

// Works in two passes, control characters first and markup second, so whatever the first pass
// inserts is escaped as well.
std::string EscapeHtml(const std::string& text) {
  // Line feeds and tabs lay out a capture or a caption; every other control character is shown.
  std::string shown;
  // The bound is <= so that the piece after the last line feed is handled too. For "a\nb" the
  // pieces start at 0 and 2, then start becomes 4 and the loop ends; empty text makes one empty
  // pass.
  for (std::size_t start = 0; start <= text.size();) {
    // When no line feed is left, find gives npos and min turns it into the end of the text.
    const std::size_t end = std::min(text.find('\n', start), text.size());
    shown += EscapeControlBytes(std::string_view(text).substr(start, end - start));
    if (end < text.size()) shown += '\n';
    start = end + 1;
  }
  std::string out;
  // Going through the text once, character by character, keeps the ampersand of a new entity from
  // being escaped again.
  for (const char c : shown) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      // Both kinds of quote are replaced so that the result can also stand inside an attribute
      // value, as in Figure.
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Puts the page together in reading order: summary, the two sources, the steps as recorded, then
// the history. The summary gets the "stopped" look unless the version changed and nothing stopped
// the journey, so a run that ends on the version it began with is marked too.
std::string ReportHtml(const JourneyReport& report) {
  std::string html =
      "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<title>Journey report</title><style>" +
      std::string(kStyle) + "</style></head>\n<body><main>\n" + Tag("h1", "Journey report") + "\n" +
      "<p class=\"summary" +
      (report.fromVersion != report.toVersion && !report.stopped ? "" : " stopped") +
      "\" id=\"summary\">" + EscapeHtml(report.summary) + "</p>\n" +
      Tag("p",
          "Application: " + Value(report.application) + "<br>Machine: " + Value(report.machine),
          "about") +
      "\n";
  for (const auto& step : report.steps) html += StepHtml(step);
  return html + HistoryHtml(report.history) + "</main></body></html>\n";
}

}  // namespace qvn::tools
