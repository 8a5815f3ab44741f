// SPDX-License-Identifier: MIT
#include "platform/sim/sim_host.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "platform/auth_prompter.h"
#include "tests/unit/platform/sim/temp_machine.h"

namespace qvn::sim {
namespace {

using testing::ReadFile;
using testing::WriteFile;

struct SimHostTest : ::testing::Test {
  testing::TempMachine machine;
};

TEST_F(SimHostTest, BundleInfoAsTheFileHoldsItReadOnceByEachHost) {
  const auto info = machine.bundle / "Contents/bundle-info.json";
  // A host of its own for each state of the file: a host reads the table once.
  const auto fresh = [this] {
    return std::make_unique<sim::SimHost>(machine.dir, machine.bundle, machine::MachineConfig{},
                                          std::vector<std::string>{"qvn-updater"},
                                          machine.transcript);
  };
  const auto absent = fresh();
  // This read settles the matter for the host: having found no file, it keeps answering that there
  // is none.
  EXPECT_FALSE(absent->BundleInfo(BundleTable::kPlain));
  EXPECT_FALSE(absent->BundleInfo(BundleTable::kLocalized));

  WriteFile(info, R"({"name": "QVN Firmware Update", "displayName": "QVN", "version": "1.0"})");
  EXPECT_FALSE(absent->BundleInfo(BundleTable::kPlain));  // absent when it was read
  const auto host = fresh();
  for (const auto table : {BundleTable::kPlain, BundleTable::kLocalized}) {
    const auto read = host->BundleInfo(table);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->name, "QVN Firmware Update");
    EXPECT_EQ(read->displayName, "QVN");
    EXPECT_EQ(read->version, "1.0");
  }

  WriteFile(info, R"({"name": "QVN Firmware Update", "version": 1})");
  // The file now holds a number as the version, but this host read its table before the change and
  // still answers "1.0".
  EXPECT_EQ(host->BundleInfo(BundleTable::kPlain)->version, "1.0");
  // One bad entry does not spoil the table: the name is kept, and the missing display name and the
  // numeric version are each empty.
  const auto partial = fresh()->BundleInfo(BundleTable::kPlain);
  ASSERT_TRUE(partial);
  EXPECT_EQ(partial->name, "QVN Firmware Update");
  EXPECT_FALSE(partial->displayName);
  EXPECT_FALSE(partial->version);  // not a text: a missing entry

  WriteFile(info, "not json");
  // Text that is not JSON gives no table at all, unlike the partial one above.
  EXPECT_FALSE(fresh()->BundleInfo(BundleTable::kPlain));
}

TEST_F(SimHostTest, ResourcesAndStrings) {
  WriteFile(machine.bundle / "Contents/Resources/r41.qvn", "# Version: 1.23f20\n");
  // The name and the extension are joined and looked up in the bundle's Resources folder. The two
  // checks below each change one part and must find nothing.
  EXPECT_EQ(machine.Host().ResourcePath("r41", "qvn"),
            (machine.bundle / "Contents/Resources/r41.qvn").string());
  EXPECT_FALSE(machine.Host().ResourcePath("r57", "qvn"));
  EXPECT_FALSE(machine.Host().ResourcePath("r41", "efi"));
  // No catalogue in this bundle: every key is its own text, and the empty key stays empty.
  EXPECT_EQ(machine.Host().LocalizedString("Cancel"), "Cancel");
  EXPECT_EQ(machine.Host().LocalizedString(""), "");
}

TEST_F(SimHostTest, SystemVersionRecord) {
  const auto record = machine.Host().SystemVersionRecord();
  ASSERT_TRUE(record);
  EXPECT_EQ(*record, (std::map<std::string, std::string>{{"ProductVersion", "10.5.8"},
                                                         {"ProductBuildVersion", "9L31a"}}));
  // Shows the parsing line by line: the carriage return is dropped, the line without "=" is
  // skipped, and the split is at the first "=", so the last line gives "Halcyra=OS". The record is
  // also read anew at each call, unlike the bundle's table.
  WriteFile(machine.dir / "root/etc/halcyra-release",
            "ProductVersion=10.5.7\r\nnot a pair\nProductName=Halcyra=OS\n");
  EXPECT_EQ(*machine.Host().SystemVersionRecord(),
            (std::map<std::string, std::string>{{"ProductVersion", "10.5.7"},
                                                {"ProductName", "Halcyra=OS"}}));
  std::filesystem::remove(machine.dir / "root/etc/halcyra-release");
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(machine.Host().SystemVersionRecord());
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "no record is nothing to say";
}

// A record that is there but cannot be read is not taken for a machine without one in silence.
TEST_F(SimHostTest, ASystemVersionRecordThatCannotBeReadIsSaidOnce) {
  const auto record = machine.dir / "root/etc/halcyra-release";
  std::filesystem::remove(record);
  // A folder in the record's place exists but cannot be read as a file, and that holds even when
  // the tests run as root, which taking away permissions would not ensure.
  std::filesystem::create_directory(record);
  SimHost& host = machine.Host();
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(host.SystemVersionRecord());
  // The second call fails like the first, yet the message compared below appears once.
  EXPECT_FALSE(host.SystemVersionRecord());
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "qvn-updater: " + record.string() + ": cannot be read\n");
}

TEST_F(SimHostTest, FixedPathsLieUnderTheMachinesRoot) {
  SimHost& host = machine.Host();
  const std::string agent = "/etc/launch-agents/qvn-updater-relaunch.agent";
  EXPECT_EQ(host.Resolve(agent), machine.dir / "root/etc/launch-agents/qvn-updater-relaunch.agent");
  const std::string resource = (machine.bundle / "Contents/Resources/r41.qvn").string();
  // A path inside the bundle is already a real one and is left alone; only others are moved under
  // the machine's root.
  EXPECT_EQ(host.Resolve(resource), resource);
  EXPECT_EQ(host.KindOfFile("/usr/sbin/bootmark"), FileKind::kExecutable);
  EXPECT_EQ(host.KindOfFile("/usr/bin/env"), FileKind::kNone);  // the real one is not the machine's

  // The leading slash is cut off because joining a filesystem path with an absolute one would
  // discard the left side and write to the real /etc.
  WriteFile(machine.dir / "root" / agent.substr(1), "agent");
  EXPECT_EQ(host.ReadFileStart(agent, 64), (std::vector<std::uint8_t>{'a', 'g', 'e', 'n', 't'}));
  EXPECT_EQ(host.ReadFileStart(agent, 2), (std::vector<std::uint8_t>{'a', 'g'}));
  // A limit of 0 gives an empty result, which is distinct from the failure reported for a folder.
  EXPECT_EQ(host.ReadFileStart(agent, 0), std::vector<std::uint8_t>{});
  EXPECT_FALSE(host.ReadFileStart("/etc", 64)) << "a folder cannot be read";
  WriteFile(machine.dir / "root/big", std::string(200000, 'b'));
  // The file is longer than the limit, so exactly the limit must come back; a shorter result would
  // mean that reading stopped early.
  EXPECT_EQ(host.ReadFileStart("/big", 100001)->size(), 100001u);
  host.RemoveFile(agent);
  EXPECT_EQ(host.KindOfFile(agent), FileKind::kNone);
  host.RemoveFile(agent);  // nothing there: nothing happens
  // The event names the path as the caller gave it, not the resolved one, so transcripts do not
  // depend on where the machine's folder lies. As the first event, it also shows that the reads
  // above record nothing.
  EXPECT_EQ(machine.Events().at(0), R"({"ev":"remove","path":")" + agent + "\"}");
}

// A bundle at the root folder holds every path; the host's own paths stay the machine's.
TEST_F(SimHostTest, TheHostsOwnPathsLieInTheMachineWhereverTheBundleIs) {
  SimHost host(machine.dir, "/", machine::MachineConfig{}, {"qvn-updater"}, machine.transcript);
  for (const char* path : {"/usr/sbin/bootmark", "/sbin/shutdown", "/etc/halcyra-release",
                           "/etc/launch-agents/qvn-updater-relaunch.agent"})
    EXPECT_EQ(host.Resolve(path), machine.dir / "root" / (path + 1)) << path;
  // Not one of the host's own paths, so the rule for paths inside the bundle applies and it stays
  // as it is.
  EXPECT_EQ(host.Resolve("/usr/bin/env"), "/usr/bin/env");
}

TEST_F(SimHostTest, ConsoleLogLinesAndTheirEvents) {
  machine.Host().ConsoleLog("TMPDIR is set to '/tmp', unsetting it.");
  machine.Host().ConsoleLog("second \"quoted\" line");
  const std::string log = ReadFile(machine.dir / "console.log");
  const std::string tag = " qvn-updater[" + std::to_string(::getpid()) + "]: ";
  const auto first = log.find(tag);
  ASSERT_NE(first, std::string::npos) << log;
  // The tag must begin right after a time stamp of 24 characters, so only the length of the sample
  // matters. The two checks below look at its separators.
  EXPECT_EQ(first, std::string("2024-05-01T10:00:00.123Z").size()) << log;
  EXPECT_EQ(log[4], '-');
  EXPECT_EQ(log[10], 'T');
  EXPECT_NE(log.find(tag + "TMPDIR is set to '/tmp', unsetting it.\n"), std::string::npos);
  EXPECT_NE(log.find(tag + "second \"quoted\" line\n"), std::string::npos);
  EXPECT_EQ(machine.Events(), (std::vector<std::string>{
                                  R"({"ev":"log","text":"TMPDIR is set to '/tmp', unsetting it."})",
                                  R"({"ev":"log","text":"second \"quoted\" line"})"}));
}

TEST_F(SimHostTest, ConsoleLogKeepsOneLinePerEvent) {
  // The carriage return, the inner newline and the control character are written to the log as
  // visible escapes. The newline at the end of the text closes the line and is not doubled, which
  // leaves a single one in the file.
  const std::string text = "Error parsing file version '1.23f2710\r\n\x01'.\n";
  machine.Host().ConsoleLog(text);
  const std::string log = ReadFile(machine.dir / "console.log");
  EXPECT_TRUE(log.ends_with("]: Error parsing file version '1.23f2710\\r\\n\\x01'.\n")) << log;
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
  // The transcript keeps the text exactly as logged.
  EXPECT_EQ(machine.Events().at(0),
            R"({"ev":"log","text":"Error parsing file version '1.23f2710\r\n\u0001'.\n"})");
}

// A console log that takes no more (here: no file may grow beyond the log's size) is said once,
// not lost in silence.
TEST_F(SimHostTest, AConsoleLogThatCannotBeWrittenIsSaidOnce) {
  SimHost& host = machine.Host();
  // The log is filled to exactly this size and the limit set to the same, so the first byte added
  // is refused.
  constexpr rlim_t kFull = 4096;
  WriteFile(machine.dir / "console.log", std::string(kFull, 'x'));
  struct rlimit limit {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
  // Only the soft limit is lowered. The hard one is kept, because an unprivileged process could
  // not raise it again afterwards.
  const struct rlimit full { kFull, limit.rlim_max };
  // By default this signal ends the process when a write passes the limit; ignored, it lets the
  // write fail with EFBIG, the error expected in the message.
  const auto earlier = std::signal(SIGXFSZ, SIG_IGN);
  ::testing::internal::CaptureStderr();
  // Holds for every file this process writes, the captured error output included, so it covers
  // just the two log calls and is lifted before the checks.
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &full), 0);
  host.ConsoleLog("first");
  host.ConsoleLog("second");
  ::setrlimit(RLIMIT_FSIZE, &limit);
  std::signal(SIGXFSZ, earlier);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "qvn-updater: " + (machine.dir / "console.log").string() +
                ": cannot write: " + std::strerror(EFBIG) + "\n");
}

TEST_F(SimHostTest, SystemEventsRequestPowerChanges) {
  // The statuses are used in order: the first request fails with -600 and the second succeeds. The
  // third, past the end of the list, succeeds as well.
  WriteFile(machine.dir / "machine.json", R"({"system_event_status": [-600, 0]})");
  SimHost& host = machine.Host();
  EXPECT_EQ(host.SendSystemEvent(SystemEvent::kRestart), -600);
  // A refused request must leave no power file behind.
  EXPECT_FALSE(std::filesystem::exists(machine.dir / "power.json"));
  EXPECT_EQ(host.SendSystemEvent(SystemEvent::kShutDown), 0);
  // The request is written as the machine's tools write it.
  EXPECT_EQ(ReadFile(machine.dir / "power.json"),
            "{\n  \"requested\": \"shutdown\",\n  \"by\": \"event\"\n}\n");
  EXPECT_EQ(host.SendSystemEvent(SystemEvent::kRestart), 0);
  // A later request replaces the earlier one; the file holds one request, not a history.
  EXPECT_EQ(ReadFile(machine.dir / "power.json"),
            "{\n  \"requested\": \"restart\",\n  \"by\": \"event\"\n}\n");
  EXPECT_EQ(machine.Events().at(0), R"({"ev":"event","name":"restart","status":-600})");
}

TEST_F(SimHostTest, RegistryFromTheMachine) {
  SimHost& host = machine.Host();
  RegistryPort port = kNoHandle;
  ASSERT_EQ(host.RegistryOpen(port), 0);
  const RegistryEntry root = host.RegistryEntryAtPath(port, "DeviceTree:/");
  ASSERT_NE(root, kNoHandle);
  const auto model = host.RegistryCopyProperty(root, "model");
  ASSERT_TRUE(model);
  EXPECT_EQ(model->kind, kRegistryKindData);
  // After the release the handle no longer answers, although the same property was read through it
  // just before.
  host.RegistryRelease(root);
  EXPECT_FALSE(host.RegistryCopyProperty(root, "model"));  // released
  EXPECT_EQ(host.RegistryEntryAtPath(port, "DeviceTree:/nothing"), kNoHandle);
  RegistryEntry service = kNoHandle;
  EXPECT_EQ(host.RegistryServiceByName("VorlixQVN", service), ServiceLookup::kFound);
  // Read before the handle is passed in again below, where the lookup finds no entry.
  EXPECT_EQ(host.RegistryCopyProperty(service, "qvn-version")->text, "1.23f17");
  EXPECT_EQ(host.RegistryServiceByName("Nothing", service), ServiceLookup::kNoEntry);
  EXPECT_EQ(host.CopyBatteryInfo(port).info->array.at(0).Find("Flags")->number, 7);
}

// Stands in for the person at the prompt: gives the prepared answers in turn and keeps the
// messages it was shown.
class AnsweringPrompter : public AuthPrompter {
 public:
  explicit AnsweringPrompter(std::vector<bool> answers) : answers_(std::move(answers)) {}
  bool PromptForRight(const std::string& message, const std::string&) override {
    messages.push_back(message);
    // The message is already stored, so the first prompt has size 1 and takes answer 0. A prompt
    // beyond the prepared answers throws from at() rather than passing unnoticed.
    return answers_.at(messages.size() - 1);
  }
  std::vector<std::string> messages;

 private:
  std::vector<bool> answers_;
};

TEST_F(SimHostTest, AskingForTheRightGoesToThePrompter) {
  // With "ask" in place of a list of statuses, the outcome is left to the prompter: a no becomes
  // kAuthCanceled, a yes kAuthSuccess.
  WriteFile(machine.dir / "machine.json", R"({"auth": {"obtain_status": "ask"}})");
  WriteFile(machine.bundle / "Contents/bundle-info.json", R"({"name": "QVN Firmware Update"})");
  SimHost& host = machine.Host();
  AnsweringPrompter prompter({false, true});
  // Handed over by address; the test keeps ownership, so the prompter must live as long as rights
  // are asked for.
  host.SetPrompter(&prompter);
  AuthorizationRef auth = kNoHandle;
  host.AuthCreate(auth);
  EXPECT_EQ(host.AuthObtainRight(auth, kAuthFlagInteractionAllowed), kAuthCanceled);
  EXPECT_EQ(host.AuthObtainRight(auth, kAuthFlagInteractionAllowed), kAuthSuccess);
  ASSERT_EQ(prompter.messages.size(), 2u);
  // The name comes from the bundle's table written above, so the prompt tells which program is
  // asking.
  EXPECT_NE(prompter.messages[0].find("QVN Firmware Update"), std::string::npos);
  // Each request records two events with the same status, first the prompt's and then the outcome.
  // A refusal does not spoil the reference: the second request on it succeeds.
  EXPECT_EQ(machine.Events(),
            (std::vector<std::string>{R"({"ev":"auth","call":"create","status":0})",
                                      R"({"ev":"auth","call":"prompt","status":-60006})",
                                      R"({"ev":"auth","call":"obtain","status":-60006})",
                                      R"({"ev":"auth","call":"prompt","status":0})",
                                      R"({"ev":"auth","call":"obtain","status":0})"}));
}

TEST_F(SimHostTest, ReadsOneWordAndNothingBeyondIt) {
  SimHost& host = machine.Host();
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  const std::string input = "  \n yes please\n";
  // The whole input is written before anyone reads, which works because these few bytes fit in the
  // pipe's buffer. The write end is then closed, so that the last read meets the end of the input
  // instead of waiting.
  ASSERT_EQ(::write(pipeFds[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
  ::close(pipeFds[1]);
  // Kept to restore the real input, which later tests in this process share.
  const int saved = ::dup(STDIN_FILENO);
  ::dup2(pipeFds[0], STDIN_FILENO);
  ::close(pipeFds[0]);

  // Leading blanks, the newline among them, are skipped, and the word stops at the limit of 2. The
  // rest, "s please\n", has to stay in the pipe, so the host may not read ahead into a buffer.
  EXPECT_EQ(host.ReadStandardInputWord("", 2).text, "ye");
  char rest[32] = {};
  // Reads the descriptor directly: bytes held back in a stdio buffer would be missing here.
  const ssize_t got = ::read(STDIN_FILENO, rest, sizeof rest - 1);  // what the next reader sees
  EXPECT_EQ(std::string(rest, got > 0 ? static_cast<std::size_t>(got) : 0), "s please\n");
  EXPECT_EQ(host.ReadStandardInputWord("", 8).text, "");  // the end of the input

  ::dup2(saved, STDIN_FILENO);
  ::close(saved);
  // Clears an end-of-file mark that may be left on stdin, which would outlast the restored
  // descriptor.
  std::clearerr(stdin);
}

}  // namespace
}  // namespace qvn::sim
