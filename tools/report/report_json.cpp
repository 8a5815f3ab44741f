// SPDX-License-Identifier: MIT
// report.json: the journey report's facts for programs (docs/report.md).
#include <nlohmann/json.hpp>

#include "tools/report/journey_report.h"

namespace qvn::tools {
namespace {

using Json = nlohmann::ordered_json;

// Absent text becomes null and not an empty string, so a reader can tell the two apart and the key
// is still written.
Json Optional(const std::optional<std::string>& text) { return text ? Json(*text) : Json(); }

// Writes the same keys for each state, with null where there is no value.
Json StateJson(const MachineState& state) {
  // Starting from array() makes an empty list come out as []; a plain Json would come out as null.
  Json items = Json::array();
  for (const auto& item : state.loginItems)
    items.push_back({{"name", item.name}, {"path", item.path}});
  // Stays null when there is no boot target.
  Json target;
  if (state.bootTarget)
    target = {{"mount", state.bootTarget->mount},
              {"firmware", state.bootTarget->firmware},
              {"payload", state.bootTarget->payload},
              {"options", state.bootTarget->options}};
  // The library makes an object of a braced list only if each element is a pair that starts with a
  // string; an element of another shape would turn the whole into an array.
  return {{"model", state.model},
          {"os", state.os},
          {"qvn_version", state.qvnVersion},
          {"last_flash", state.lastFlash},
          {"last_flash_outcome", state.lastFlashOutcome},
          {"login_items", items},
          {"login_items_damaged", Optional(state.loginItemsDamaged)},
          {"boot_target", target},
          {"boot_target_damaged", Optional(state.bootTargetDamaged)},
          {"power_request", state.powerRequest},
          {"flasher_plan", state.flasherPlan},
          {"flasher_boots", state.flasherBoots}};
}

// Kind and text are written for each entry; the other keys depend on the kind and on the picture.
Json EntryJson(const ReportEntry& entry) {
  Json json = {{"kind", entry.kind}, {"text", entry.text}};
  if (entry.kind == "alert") {
    json["informative"] = entry.informative;
    json["buttons"] = Json::array();
    // A button without a title is kept as null, so the places that result refers to do not shift.
    for (const auto& button : entry.buttons) json["buttons"].push_back(Optional(button));
    json["result"] = entry.result ? Json(*entry.result) : Json();
  }
  // A picture with text is written as "capture" with that text, one without as "picture" with its
  // size. An entry has at most one of the two keys.
  if (entry.picture && entry.picture->text)
    json["capture"] = {{"file", entry.picture->file},
                       {"kind", entry.picture->kind},
                       {"text", *entry.picture->text}};
  else if (entry.picture)
    json["picture"] = {{"file", entry.picture->file},
                       {"kind", entry.picture->kind},
                       {"width", entry.picture->width},
                       {"height", entry.picture->height}};
  return json;
}

// An empty note and a missing state after the step are both written as null.
Json StepJson(const ReportStep& step) {
  Json entries = Json::array();
  for (const auto& entry : step.entries) entries.push_back(EntryJson(entry));
  return {{"kind", step.kind},
          {"number", step.number},
          {"title", step.title},
          {"outcome", step.outcome},
          {"note", step.note.empty() ? Json() : Json(step.note)},
          {"entries", entries},
          {"before", StateJson(step.before)},
          {"after", step.after ? StateJson(*step.after) : Json()}};
}

}  // namespace

std::string ReportJson(const JourneyReport& report) {
  Json steps = Json::array();
  for (const auto& step : report.steps) steps.push_back(StepJson(step));
  // ordered_json keeps the keys in the order given here, so moving a line changes the output.
  const Json json = {{"schema", "qvn-journey-report/1"},
                     {"summary", report.summary},
                     {"stopped", Optional(report.stopped)},
                     {"machine", report.machine},
                     {"application", report.application},
                     {"from_version", report.fromVersion},
                     {"to_version", report.toVersion},
                     {"launches", report.launches},
                     {"boots", report.boots},
                     {"steps", steps},
                     {"history", FlashHistoryToJson(report.history)}};
  // Indents by two spaces and leaves non-ASCII text as UTF-8. With the replace handler, bytes that
  // are not valid UTF-8 become the replacement character; the default handler would throw and lose
  // the report.
  return json.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace qvn::tools
