// SPDX-License-Identifier: MIT
#include "tools/report/journey_recorder.h"

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "machine/bundle_resources.h"
#include "posix/file_text.h"
#include "posix/new_file.h"
#include "support/authorization_status.h"
#include "support/automation_variables.h"
#include "support/decimal_digits.h"
#include "support/transcript_names.h"
#include "tools/firmware/machine_boot.h"
#include "tools/report/png_size.h"

namespace qvn::tools {
namespace {

namespace fs = std::filesystem;
namespace ev = transcript::ev;
namespace field = transcript::field;

// An unset variable gives nullopt and one set to nothing gives an empty string, so a caller can
// tell the two apart. Start tests for both before it keeps a path the person chose.
std::optional<std::string> Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

// "007-alert.png" -> "alert".
std::string PictureKind(const fs::path& file) {
  const std::string stem = file.stem().string();
  const auto dash = stem.find('-');
  // Only the first dash splits, so "012-flash-result.png" gives "flash-result"; a name without a
  // dash is its own kind.
  return dash == std::string::npos ? stem : stem.substr(dash + 1);
}

ReportPicture PictureOf(const std::string& file, const std::string& kind) {
  ReportPicture picture;
  picture.file = file;
  picture.kind = kind;
  return picture;
}

// The Qt toolkit's PNGs and the terminal's text captures.
bool IsPicture(const fs::path& file) {
  // The pictures and the transcript can share one folder, and this filter keeps transcript.jsonl
  // out of the pictures. Text files whose names start with a dot are left out too.
  return file.extension() == ".png" ||
         (file.extension() == ".txt" && !file.filename().string().starts_with("."));
}

void Describe(ReportPicture& picture, const fs::path& file) {
  // A capture that cannot be read and one that is not there both become empty text. A PNG whose
  // size cannot be read keeps width and height 0.
  if (file.extension() == ".txt")
    picture.text = posix::ReadFileText(posix::kAsNamed, file).value_or(std::nullopt).value_or("");
  else if (const auto size = PngSize(file))
    std::tie(picture.width, picture.height) = *size;
}

// Returns the events written at or after offset, the size the transcript had when the step began.
// A transcript that cannot be read, or is now shorter than offset, gives no events.
std::vector<nlohmann::json> ReadEvents(const fs::path& file, std::uintmax_t offset) {
  std::vector<nlohmann::json> events;
  const auto text = posix::ReadFileText(posix::kAsNamed, file).value_or(std::nullopt);
  if (!text || offset > text->size()) return events;
  std::istringstream in(text->substr(static_cast<std::size_t>(offset)));
  for (std::string line; std::getline(in, line);) {
    // With exceptions turned off, a line that is not JSON, such as one cut off in mid-write,
    // parses to a discarded value. That is not an object, so the test below skips the line and the
    // reading goes on.
    auto event = nlohmann::json::parse(line, nullptr, false);
    if (event.is_object() && event.contains(field::kEv) && event[field::kEv].is_string())
      events.push_back(std::move(event));
  }
  return events;
}

// A missing key and a value that is not a string both read as "", so a malformed event is compared
// or shown as empty text and nothing throws. OptionalText keeps that difference where it matters.
std::string Text(const nlohmann::json& event, const char* key) {
  const auto it = event.find(key);
  return it != event.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::optional<std::string> OptionalText(const nlohmann::json& event, const char* key) {
  const auto it = event.find(key);
  return it != event.end() && it->is_string() ? std::optional(it->get<std::string>())
                                              : std::nullopt;
}

ReportEntry Plain(const std::string& kind, const std::string& text,
                  std::optional<ReportPicture> picture = std::nullopt) {
  ReportEntry entry;
  entry.kind = kind;
  entry.text = text;
  entry.picture = std::move(picture);
  return entry;
}

ReportEntry AlertEntry(const nlohmann::json& event) {
  ReportEntry entry = Plain("alert", Text(event, field::kMessage));
  entry.informative = Text(event, field::kInformative);
  // Three buttons are pushed each time, nullopt for one the alert did not have, because a button's
  // place in the list tells which one it is.
  for (const char* key : {field::kDefault, field::kAlternate, field::kOther})
    entry.buttons.push_back(OptionalText(event, key));
  if (event.contains(field::kResult) && event[field::kResult].is_number_integer())
    entry.result = event[field::kResult].get<int>();
  return entry;
}

// The entry an event adds to a launch's section, and the kind of picture it pairs with.
std::optional<std::pair<ReportEntry, std::string>> EntryOf(const nlohmann::json& event) {
  const std::string name = Text(event, field::kEv);
  if (name == ev::kLog) return std::pair{Plain("log", Text(event, field::kText)), std::string()};
  if (name == ev::kAlert) return std::pair{AlertEntry(event), std::string("alert")};
  if (name == ev::kShow) return std::pair{Plain("window", "The window"), "window"};
  if (name == ev::kAbout) return std::pair{Plain("about", "The about panel"), "about"};
  if (name == ev::kStagedStatus)
    return std::pair{Plain("status", Text(event, field::kText)), std::string()};
  if (name == ev::kAuth && Text(event, field::kCall) == transcript::auth_call::kPrompt)
    return std::pair{Plain("prompt", "The administrator prompt"), "prompt"};
  return std::nullopt;
}

// What the person refused, as the events show it: the updater withdraws its staging
// (`bootmark -clear`) when the restart is declined, or from the window when it found the update
// staged at launch (stagedShown: the launch said so), or at the administrator prompt.
std::string RefusalOf(const nlohmann::json& event, bool stagedShown) {
  // The withdrawal counts only when the arguments are exactly ["-clear"]; bootmark run with other
  // arguments is no refusal. An empty return means that the event refuses nothing.
  const auto args = event.find(field::kArgs);
  if (Text(event, field::kEv) == ev::kExec &&
      fs::path(Text(event, field::kPath)).filename() == "bootmark" && args != event.end() &&
      *args == nlohmann::json::array({"-clear"}))
    return stagedShown ? "the person withdrew the staged update"
                       : "the person declined the restart";
  if (Text(event, field::kEv) != ev::kAuth ||
      Text(event, field::kCall) != transcript::auth_call::kObtain)
    return "";
  // The status is checked to be an integer before it is compared, and other codes, success among
  // them, give no refusal.
  const auto status = event.find(field::kStatus);
  if (status == event.end() || !status->is_number_integer()) return "";
  if (*status == kAuthCanceled) return "the person cancelled the administrator prompt";
  if (*status == kAuthDenied) return "the administrator right was denied";
  return "";
}

std::string BundleName(const posix::Root& root, const fs::path& bundle) {
  const auto info = machine::ReadBundleInfo(root, bundle);
  if (!info) return "an application without bundle information";
  const std::string name = info->name.value_or("");
  const std::string version = info->version.value_or("");
  return (name.empty() ? "(no name)" : name) + (version.empty() ? "" : " " + version);
}

std::string NoPicturesNote() {
  const auto toolkit = Env(kToolkitVariable);
  if (toolkit == "terminal") return "This launch ran in the terminal UI, which gives no pictures.";
  if (toolkit == "scripted")
    return "This launch ran in the scripted toolkit, which gives no pictures.";
  return "No pictures: this launch did not run in the Qt toolkit.";
}

// The plural ending is "es", which suits "launch" but not "boot", so Counts spells the boots
// itself: 2 launches and 1 boot give "2 launches and 1 boot".
std::string Plural(int count, const std::string& word) {
  return std::to_string(count) + " " + word + (count == 1 ? "" : "es");
}

std::string Counts(const JourneyReport& report) {
  return Plural(report.launches, "launch") + " and " + std::to_string(report.boots) +
         (report.boots == 1 ? " boot" : " boots");
}

// Needs at least one step, which LastWord ensures by calling it from inside its loop over the
// steps. Whether the update is still staged is taken from the end of the last step, not from the
// step of the refusal, since a later step may have changed it.
std::string Refused(const JourneyReport& report, const std::string& refusal) {
  const auto& last = report.steps.back();
  const bool staged = last.after && last.after->bootTarget;
  return refusal + (staged ? ", and the update is still staged" : "; nothing is staged");
}

// What the person last read or did, from the last step back: its last alert's message, or what
// the person refused in it; else the last log line.
std::string LastWord(const JourneyReport& report) {
  // Within one step an alert outranks a refusal, but a refusal in a later step outranks an alert
  // in an earlier one. Log lines are looked at only after the steps have given neither.
  for (auto step = report.steps.rbegin(); step != report.steps.rend(); ++step) {
    for (auto entry = step->entries.rbegin(); entry != step->entries.rend(); ++entry)
      if (entry->kind == "alert" && !entry->text.empty()) return entry->text;
    if (!step->refusal.empty()) return Refused(report, step->refusal);
  }
  for (auto step = report.steps.rbegin(); step != report.steps.rend(); ++step)
    for (auto entry = step->entries.rbegin(); entry != step->entries.rend(); ++entry)
      if (entry->kind == "log") return entry->text;
  return "nothing was shown";
}

// The order of the cases matters: a journey that was stopped says so even if the version changed.
// Otherwise 1.23f17 to 1.23f20 in two launches and one boot reads "flashed 1.23f17 → 1.23f20 in 2
// launches and 1 boot", and an unchanged version ends with LastWord.
std::string Summary(const JourneyReport& report) {
  if (report.stopped) return "stopped: " + *report.stopped;
  if (report.fromVersion != report.toVersion)
    return "flashed " + report.fromVersion + " → " + report.toVersion + " in " + Counts(report);
  return "stopped at " + report.fromVersion + " after " + Counts(report) + ": " + LastWord(report);
}

// A boot's flash, if it had one: the newest history entry numbered after the highest before it.
const FlashHistoryEntry* FlashOfBoot(const FlashHistory& history, std::uint64_t highestBefore) {
  // If the highest boot before was 4, a last entry numbered 4 belongs to an earlier boot and gives
  // nullptr, while one numbered 5 is this boot's flash. The pointer is into history, so history
  // must outlive it.
  if (history.entries.empty() || history.entries.back().boot <= highestBefore) return nullptr;
  return &history.entries.back();
}

// For the page's heading: "flashed 1.23f17 → 1.23f20", "the flash was interrupted; the QVN stays
// at 1.23f17", "nothing staged; the flasher did not run".
std::string WhatTheBootDid(const ReportStep& boot, const FlashHistory& history,
                           std::uint64_t highestBefore) {
  const std::string& from = boot.before.qvnVersion;
  // When the state after the boot could not be read, the version before it stands in, and the text
  // then shows no change of version.
  const std::string to = boot.after ? boot.after->qvnVersion : from;
  const std::string stays = "; the QVN stays at " + to;
  // The history entry decides first. Without one, the boot target from before the boot tells
  // whether there was anything to flash, and a damaged target does not count as nothing staged.
  // Only then are the two versions compared.
  if (const FlashHistoryEntry* flash = FlashOfBoot(history, highestBefore)) {
    switch (flash->outcome) {
      case FlashOutcome::kWritten:
        return "flashed " + from + " → " + to;
      case FlashOutcome::kAborted:
        return "the flash was interrupted" + stays;
      case FlashOutcome::kError:
        return "the flash failed" + stays;
      case FlashOutcome::kCouldNotStart:
        return "the flasher could not start" + stays;
    }
  }
  if (!boot.before.bootTarget && !boot.before.bootTargetDamaged)
    return "nothing staged; the flasher did not run";
  return from != to ? "flashed " + from + " → " + to : "the flasher ran" + stays;
}

// The number after "." + NAME + ".partial-" in a leftover's name, or nullopt.
std::optional<pid_t> PartialOwner(const std::string& name, const std::string& prefix) {
  if (!name.starts_with(prefix)) return std::nullopt;
  const auto number = DecimalDigitsValue(std::string_view(name).substr(prefix.size()));
  // A number too large for pid_t is refused, because the cast could make it negative and kill
  // takes a negative number as a process group.
  if (!number || *number > static_cast<std::uint32_t>(std::numeric_limits<pid_t>::max()))
    return std::nullopt;
  return static_cast<pid_t>(*number);
}

// Removes the partial folders that earlier runs into out left when they were killed; a run that is
// still going keeps its own.
void RemoveAbandonedPartials(const fs::path& out) {
  const std::string prefix = "." + out.filename().string() + ".partial-";
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(out.parent_path(), error)) {
    const auto owner = PartialOwner(entry.path().filename().string(), prefix);
    // Signal 0 sends nothing and only asks whether the process exists. ESRCH alone proves it gone:
    // EPERM means a live process of another user, whose folder must stay.
    if (owner && *owner != getpid() && kill(*owner, 0) != 0 && errno == ESRCH)
      fs::remove_all(entry.path(), error);
  }
}

// The report's files are made anew (posix/new_file.h): nothing already at their names is opened.
Status WriteFile(const fs::path& path, const std::string& text) {
  if (const auto written = posix::WriteNewFile(path, text); !written)
    return Fail("cannot write " + written.error().message);
  return {};
}

}  // namespace

JourneyRecorder::JourneyRecorder(fs::path out, machine::MachineDir machine)
    : out_(fs::absolute(std::move(out)).lexically_normal()), machine_(std::move(machine)) {
  // A path such as "/tmp/report/" has an empty last part after normalizing. Dropping it gives
  // "/tmp/report", and Start needs that name and its parent to place the partial folder beside it.
  if (out_.filename().empty()) out_ = out_.parent_path();
}

// Must succeed before the first step: it sets the folders the other methods use and the
// environment variables that processes started later inherit. The checks on out_ come first, so a
// refusal leaves nothing behind.
Status JourneyRecorder::Start() {
  std::error_code error;
  if (fs::exists(out_) && !fs::is_directory(out_))
    return Fail("the report folder " + out_.string() + " is a file, not a folder");
  if (fs::exists(out_) && !fs::is_empty(out_, error))
    return Fail("the report folder " + out_.string() + " is there and not empty");
  // For "/tmp/report" and process 4321 this is "/tmp/.report.partial-4321". Being in the same
  // parent folder lets Finish move it into place with a rename.
  work_ = out_.parent_path() /
          ("." + out_.filename().string() + ".partial-" + std::to_string(getpid()));
  RemoveAbandonedPartials(out_);
  // RemoveAbandonedPartials skips this process's own number, so a leftover from an earlier process
  // with the same number is removed here. create_directories returns false for a folder that
  // already exists, which would fail the start.
  fs::remove_all(work_, error);
  if (!fs::create_directories(work_, error))
    return Fail("cannot make the report folder " + work_.string() + ": " + error.message());
  report_.machine = machine_.dir().string();
  const auto shots = Env(kScreenshotsVariable);
  shots_ = shots && !shots->empty() ? fs::absolute(*shots) : work_;
  // The variable is overwritten even when the person set it, with the absolute form of the same
  // path, so a process that runs in another folder still writes where NewPictures looks.
  setenv(kScreenshotsVariable, shots_.c_str(), 1);
  const auto transcript = Env(kTranscriptVariable);
  transcript_ =
      transcript && !transcript->empty() ? fs::absolute(*transcript) : work_ / "transcript.jsonl";
  setenv(kTranscriptVariable, transcript_.c_str(), 1);
  if (Env(kActionsVariable)) {  // nobody watches: the pictures come from the offscreen Qt toolkit
    // The last argument 0 keeps a value that is already set, so a chosen toolkit or platform wins.
    setenv(kToolkitVariable, "qt", 0);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
  }
  NewPictures();  // what is already there is not this journey's
  return {};
}

JourneyRecorder::~JourneyRecorder() {
  std::error_code error;
  // Whatever ends the journey before Finish has renamed the folder, the partial report is removed.
  // work_ is empty when Start did not get as far as naming it.
  if (!finished_ && !work_.empty()) fs::remove_all(work_, error);
}

// Each picture is returned once, by the first call that sees it, so a picture belongs to the step
// in which it appeared. Start makes one call and drops the result to mark the older ones as seen.
std::vector<fs::path> JourneyRecorder::NewPictures() {
  std::vector<fs::path> found;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(shots_, error))
    if (IsPicture(entry.path()) && seenPictures_.insert(entry.path()).second)
      found.push_back(entry.path());
  // A directory is listed in no fixed order. Sorting puts "007-alert.png" before "008-alert.png",
  // and AddLaunchEntries relies on that to pair pictures with events.
  std::sort(found.begin(), found.end());
  return found;
}

Status JourneyRecorder::Begin(const std::string& kind, const std::string& title) {
  ReportStep step;
  step.kind = kind;
  step.number = kind == "launch" ? ++report_.launches : ++report_.boots;
  step.title = title;
  auto before = ReadMachineState(machine_);
  if (!before) return std::move(before).error();
  step.before = std::move(*before);
  std::error_code error;
  const auto size = fs::file_size(transcript_, error);
  // A transcript that does not exist yet has no size, so the step reads it from the start.
  transcriptOffset_ = error ? 0 : size;
  report_.steps.push_back(std::move(step));
  // Cleared for every step; BootBegins sets it again afterwards. Left over from an earlier boot,
  // it would make StepEnded write a `did` text for a launch.
  highestBootBefore_.reset();
  // Set last, so that after a failed Begin, StepEnded returns at once and does not write into an
  // earlier step.
  open_ = true;
  return {};
}

Status JourneyRecorder::LaunchBegins(const std::string& what, const fs::path& bundle) {
  // The first launch names the application for the whole report; later launches do not change it.
  if (report_.application.empty()) report_.application = BundleName(machine_.held(), bundle);
  return Begin("launch", what);
}

Status JourneyRecorder::BootBegins() {
  // Read before the boot can add its own entry, and stored only after Begin, which clears the
  // field. The title uses boots + 1 because Begin has not counted this boot yet.
  const std::uint64_t highestBefore = ReadFlashHistory(machine_).highestBoot;
  if (auto begun = Begin("boot", "boot " + std::to_string(report_.boots + 1)); !begun) return begun;
  highestBootBefore_ = highestBefore;
  return {};
}

Status JourneyRecorder::CutShortBootBegins() {
  // Read before the run finishes the boot; Finish prefers this version to the first step's state.
  // highestBootBefore_ stays unset, so the step gets no `did` text.
  fromVersion_ = VersionBeforeCutShortBoot(machine_);
  return Begin("boot", "the boot cut short, finished before the first launch");
}

void JourneyRecorder::AddLaunchEntries(ReportStep& step, std::vector<fs::path> pictures) {
  // Pictures wait in one queue per kind, and each event takes the oldest of its kind. With
  // 003-alert.png and 005-alert.png, the first alert event gets 003 and the second 005; a third
  // would have no picture.
  std::map<std::string, std::deque<fs::path>> byKind;
  for (const auto& picture : pictures) byKind[PictureKind(picture)].push_back(picture);
  bool stagedShown = false;
  for (const auto& event : ReadEvents(transcript_, transcriptOffset_)) {
    // Updated before RefusalOf is asked, so a "-clear" later in the same launch reads as
    // withdrawing the staged update, not as declining a restart. If a launch has several refusals,
    // the last one stays.
    stagedShown = stagedShown || Text(event, field::kEv) == ev::kStagedStatus;
    if (const std::string refusal = RefusalOf(event, stagedShown); !refusal.empty())
      step.refusal = refusal;
    auto entry = EntryOf(event);
    if (!entry) continue;
    auto& queue = byKind[entry->second];
    if (!queue.empty()) {
      entry->first.picture = PictureOf(queue.front().filename().string(), entry->second);
      queue.pop_front();
    }
    step.entries.push_back(std::move(entry->first));
  }
  // Pictures that no event claimed are still shown, at the end of the step and grouped by kind.
  for (auto& [kind, queue] : byKind)
    for (const auto& picture : queue)
      step.entries.push_back(Plain("picture", kind, PictureOf(picture.filename(), kind)));
}

void JourneyRecorder::StepEnded(const std::string& outcome) {
  // Ending a step twice does nothing the second time. Finish can therefore call this without
  // knowing whether a step is open.
  if (!open_) return;
  open_ = false;
  ReportStep& step = report_.steps.back();
  step.outcome = outcome;
  auto pictures = NewPictures();
  // Pictures taken in a folder of the person's own are copied into the report, where the entries
  // name them by file name alone.
  if (shots_ != work_)
    for (const auto& picture : pictures) {
      // A picture that cannot be copied is shown without its file.
      if (const auto bytes = posix::ReadFileText(machine_.held(), picture).value_or(std::nullopt))
        static_cast<void>(posix::WriteNewFile(work_ / picture.filename(), *bytes));
    }
  if (step.kind == "launch") {
    // Must be asked before the pictures are moved into AddLaunchEntries.
    if (pictures.empty()) step.note = NoPicturesNote();
    AddLaunchEntries(step, std::move(pictures));
  } else {
    for (const auto& picture : pictures)
      step.entries.push_back(Plain("picture", PictureKind(picture),
                                   PictureOf(picture.filename(), PictureKind(picture))));
  }
  // Sizes and texts are read from the copies in work_, so this has to come after the copying
  // above.
  for (auto& entry : step.entries)
    if (entry.picture) Describe(*entry.picture, work_ / entry.picture->file);
  auto after = ReadMachineState(machine_);
  if (after)
    step.after = std::move(*after);
  else
    step.after.reset();
  // Needs step.after, so it comes last; the history is read again to find an entry this boot
  // added.
  if (highestBootBefore_)
    step.did = WhatTheBootDid(step, ReadFlashHistory(machine_), *highestBootBefore_);
}

Status JourneyRecorder::Finish(const std::optional<std::string>& stopped) {
  // Closes a step that was cut off, with the reason as its outcome. A step that had already ended
  // keeps its own.
  StepEnded(stopped.value_or("ended"));
  report_.stopped = stopped;
  if (!report_.steps.empty()) {
    report_.fromVersion = fromVersion_.value_or(report_.steps.front().before.qvnVersion);
    const auto& last = report_.steps.back();
    report_.toVersion = last.after ? last.after->qvnVersion : last.before.qvnVersion;
  }
  report_.history = ReadFlashHistory(machine_);
  // Summary reads the stop reason, both versions and the steps, so all of them must be set by now.
  report_.summary = Summary(report_);
  if (auto written = WriteFile(work_ / "report.json", ReportJson(report_)); !written)
    return written;
  if (auto written = WriteFile(work_ / "index.html", ReportHtml(report_)); !written) return written;
  std::error_code error;
  // remove does not delete a folder with files in it, so anything put there since Start survives;
  // the rename then fails and is reported. Its own error is not checked because rename sets error
  // anew.
  fs::remove(out_, error);  // an empty folder that was there
  fs::rename(work_, out_, error);
  if (error) return Fail("cannot put the report at " + out_.string() + ": " + error.message());
  // Set only after the rename. On an earlier return the destructor still removes work_.
  finished_ = true;
  return {};
}

}  // namespace qvn::tools
