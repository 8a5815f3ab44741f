// SPDX-License-Identifier: MIT
// The numbered dialogs of the shared controller. A code without an entry of its own, and every code
// outside 0 to 45, shows the generic error dialog with the code and fGeneralError as internal error
// numbers. dialog::kNoAlert shows nothing.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "controller/common_updater_controller.h"

namespace qvn {
namespace {

// The table holds codes 0 to this one; every code beyond shows the generic dialog.
constexpr DialogCode kLastCatalogueCode = dialog::kUpdateInterrupted;
// The generic dialog stands for every code; its entry names none.
constexpr DialogCode kAnyOtherCode = -1;

// The values an entry fills into its looked-up text, in this order.
enum class Values {
  kNone,
  kAppName,
  kMinOSVersionAndAppName,  // fMinOSMaj, fMinOSMin, fMinOSRelease, fAppNameString
  kCodeAndGeneralError,
  kAppNameAndGeneralError,
};

enum class Action {
  kNone,
  kOpenPartitionArticle,  // on the alternate button ("Open URL")
  kFollowWithNoAlertCode,
};

struct Dialog {
  DialogCode code;
  const char* message;
  Values messageValues;
  const char* informative;  // "" is the empty informative text, shown without a lookup
  Values informativeValues;
  const char* alternateButton;  // nullptr: no alternate button
  Action action;
};

constexpr const char* kNotUpdated = TextKey("Your firmware will not be updated.");
constexpr const char* kPartitionSchemeMessage = TextKey(
    "Your firmware can not be updated because the hard drive partition scheme may not be "
    "supported. You must be booted from a GUID partition or RAID scheme.");
constexpr const char* kPartitionSchemeInformative = TextKey(
    "See 'https://support.vorlix.example/articles/partition-schemes' for more information "
    "(internal error %d : %d).");
constexpr const char* kGenericInformative =
    TextKey("See https://support.vorlix.example/ for more information (internal error %d : %d).");

// The two keys that contain an address are written out whole so that the string extraction sees
// one literal; these checks keep them equal to the text built from the settings.
constexpr bool IsKeyAround(std::string_view key, std::string_view before, std::string_view address,
                           std::string_view after) {
  return key.size() == before.size() + address.size() + after.size() && key.starts_with(before) &&
         key.substr(before.size(), address.size()) == address && key.ends_with(after);
}
static_assert(IsKeyAround(kPartitionSchemeInformative, "See '", kPartitionSchemeArticleURL,
                          "' for more information (internal error %d : %d)."));
static_assert(IsKeyAround(kGenericInformative, "See ", kSupportSiteAddress,
                          " for more information (internal error %d : %d)."));

constexpr Dialog kGenericDialog{
    kAnyOtherCode,
    TextKey("An unexpected error occurred. Your firmware can not be updated."),
    Values::kNone,
    kGenericInformative,
    Values::kCodeAndGeneralError,
    nullptr,
    Action::kFollowWithNoAlertCode};

// The restart-failed dialog when the machine is to be shut down rather than restarted.
constexpr Dialog kShutDownWording{
    dialog::kRestartFailed,
    TextKey("An error occurred preventing your computer from shutting down automatically."),
    Values::kNone,
    TextKey("Please shut down your computer manually."),
    Values::kNone,
    nullptr,
    Action::kNone};

constexpr std::array kCatalogue{
    Dialog{dialog::kQuitConfirmation, TextKey("Are you sure you want to quit?"), Values::kNone,
           kNotUpdated, Values::kNone, TextKey("Cancel"), Action::kNone},
    Dialog{dialog::kNoACPower,
           TextKey("Ensure that your computer is plugged into an AC power source before you start "
                   "the update process."),
           Values::kNone, "", Values::kNone, nullptr, Action::kNone},
    Dialog{dialog::kOSTooOld,
           TextKey("You must first install Halcyra with a minimum of Halcyra %d.%d.%d before the "
                   "%@ can be run."),
           Values::kMinOSVersionAndAppName, kNotUpdated, Values::kNone, nullptr, Action::kNone},
    Dialog{dialog::kRestartFailed,
           TextKey("An error occurred preventing your computer from restarting automatically."),
           Values::kNone, TextKey("Please restart your computer manually."), Values::kNone, nullptr,
           Action::kNone},
    Dialog{dialog::kNoUpdate, TextKey("Your firmware doesn't require this update."), Values::kNone,
           "", Values::kNone, nullptr, Action::kNone},
    Dialog{dialog::kWrongModel,
           TextKey("This version of the %@ is for use with specific computer models only and will "
                   "not run on this computer."),
           Values::kAppName,
           TextKey("Run Patchwell to check for any firmware updates for this computer."),
           Values::kNone, nullptr, Action::kNone},
    Dialog{dialog::kPartitionScheme, kPartitionSchemeMessage, Values::kNone,
           kPartitionSchemeInformative, Values::kCodeAndGeneralError, TextKey("Open URL"),
           Action::kOpenPartitionArticle},
    Dialog{dialog::kBootmarkFailed, kPartitionSchemeMessage, Values::kNone,
           kPartitionSchemeInformative, Values::kCodeAndGeneralError, TextKey("Open URL"),
           Action::kOpenPartitionArticle},
    Dialog{dialog::kMissingResources,
           TextKey("The update can not continue because necessary resources are missing, corrupt, "
                   "or do not have the correct permissions.  Delete the %@ application, "
                   "re-install it and run it again."),
           Values::kAppName,
           TextKey("The %@ is located in the Applications/Utilities folder (internal error:%d)."),
           Values::kAppNameAndGeneralError, nullptr, Action::kNone},
    Dialog{dialog::kUpdateInterrupted,
           TextKey("Your firmware update was interrupted and needs to be tried again."),
           Values::kNone, "", Values::kNone, nullptr, Action::kNone},
};

const Dialog& CatalogueEntry(DialogCode code) {
  if (code < 0 || code > kLastCatalogueCode) return kGenericDialog;
  for (const Dialog& dialog : kCatalogue)
    if (dialog.code == code) return dialog;
  return kGenericDialog;
}

}  // namespace

std::int32_t CommonUpdaterController::showDialog(DialogCode code) {
  Log("CommonUpdaterController::showDialog:%d", {code});
  if (code == dialog::kNoAlert) return kAlertDefault;

  const Dialog& dialog = (code == dialog::kRestartFailed && IsShutDownNeeded())
                             ? kShutDownWording
                             : CatalogueEntry(code);
  const std::string appName = fAppNameString.value_or(kDefaultAppName);
  const auto text = [&](const char* key, Values values) -> std::string {
    switch (values) {
      case Values::kNone:
        return *key == '\0' ? std::string() : Loc(key);
      case Values::kAppName:
        return LocFormat(key, {appName});
      case Values::kMinOSVersionAndAppName:
        return LocFormat(key, {fMinOSMaj, fMinOSMin, fMinOSRelease, appName});
      case Values::kCodeAndGeneralError:
        return LocFormat(key, {code, fGeneralError});
      case Values::kAppNameAndGeneralError:
        return LocFormat(key, {appName, fGeneralError});
    }
    return std::string();
  };
  const std::string message = text(dialog.message, dialog.messageValues);
  const std::string informative = text(dialog.informative, dialog.informativeValues);
  const std::optional<std::string> alternate =
      dialog.alternateButton ? std::optional<std::string>(Loc(dialog.alternateButton))
                             : std::nullopt;

  const std::int32_t result =
      MyRunAlertPanel(message, informative, std::nullopt, alternate, std::nullopt);
  if (dialog.action == Action::kOpenPartitionArticle && result == kAlertAlternate)
    openURL(kPartitionSchemeArticleURL);
  if (dialog.action == Action::kFollowWithNoAlertCode) showDialog(dialog::kNoAlert);
  return result;
}

}  // namespace qvn
