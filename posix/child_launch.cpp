// SPDX-License-Identifier: MIT
#include "posix/child_launch.h"

#include <pthread.h>
#include <signal.h>
#include <spawn.h>

#include <climits>

// Turns a ChildLaunch into one posix_spawn call and gives back the child's process id or the first
// failure met. LaunchChild copies the strings, has Pointers build the null-terminated arrays over
// them and DefaultSignals fill in the attributes, then spawns. EnvironmentWith makes a list that
// fits the launch's environment field.
extern char** environ;

namespace qvn::posix {
namespace {

// The pointers lead into texts, which must outlive them and stay unchanged: growing the vector
// could move the characters of short strings.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (auto& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// The ending signals of SIGINT, SIGHUP and SIGTERM that this thread holds blocked now.
sigset_t HeldEndingSignals() {
  sigset_t current, held;
  sigemptyset(&held);
  // With a null set the call only reads the mask. If it fails, the empty set is answered and
  // nothing stays blocked.
  if (::pthread_sigmask(SIG_BLOCK, nullptr, &current) != 0) return held;
  for (const int signal : {SIGINT, SIGHUP, SIGTERM})
    if (sigismember(&current, signal) == 1) sigaddset(&held, signal);
  return held;
}

// Signals the parent ignores or blocks would otherwise stay so in the child.
int DefaultSignals(posix_spawnattr_t& attributes, const ChildLaunch& launch) {
  sigset_t all, blocked;
  sigfillset(&all);
  sigemptyset(&blocked);
  if (launch.keepHeldEndingSignals) blocked = HeldEndingSignals();
  int failure = posix_spawnattr_setsigdefault(&attributes, &all);
  if (failure == 0) failure = posix_spawnattr_setsigmask(&attributes, &blocked);
  // posix_spawn ignores the default set, the mask and the group unless their flags are set.
  short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
  if (launch.ownProcessGroup) {
    flags = static_cast<short>(flags | POSIX_SPAWN_SETPGROUP);
    // Group 0 means a new group whose id is the child's own process id.
    if (failure == 0) failure = posix_spawnattr_setpgroup(&attributes, 0);
  }
  if (failure == 0) failure = posix_spawnattr_setflags(&attributes, flags);
  return failure;
}

}  // namespace

Result<pid_t> LaunchChild(const ChildLaunch& launch) {
  std::vector<std::string> argvTexts{launch.file.string()};
  argvTexts.insert(argvTexts.end(), launch.args.begin(), launch.args.end());
  std::vector<std::string> envTexts = launch.environment;
  const std::vector<char*> argv = Pointers(argvTexts);
  const std::vector<char*> envp = Pointers(envTexts);

  posix_spawnattr_t attributes;
  posix_spawn_file_actions_t actions;
  posix_spawnattr_init(&attributes);
  posix_spawn_file_actions_init(&actions);
  int failure = DefaultSignals(attributes, launch);
  // Closing from 3 upwards leaves descriptors 0, 1 and 2.
  if (failure == 0 && launch.onlyStandardStreams)
    failure = posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  pid_t pid = -1;
  // A failed exec is reported here, and the child it leaves is reaped before the call returns.
  if (failure == 0)
    failure =
        posix_spawn(&pid, argvTexts[0].c_str(), &actions, &attributes, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (failure != 0) return FromErrno("cannot start " + launch.file.string(), failure);
  return pid;
}

std::vector<std::string> EnvironmentWith(const std::string& name, const std::string& value) {
  // The "=" keeps longer names apart: setting PATH drops "PATH=/bin" but keeps "PATHS=x".
  const std::string prefix = name + "=";
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry)
    if (!std::string_view(*entry).starts_with(prefix)) environment.emplace_back(*entry);
  environment.push_back(prefix + value);
  return environment;
}

}  // namespace qvn::posix
