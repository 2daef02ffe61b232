// tolmera-pack: makes an installer from a folder (or a ZIP archive) and the
// wizard stub.
#include <optional>

#include "engine/write/source_scan.h"
#include "platform/console.h"
#include "platform/file_stream.h"
#include "platform/filesystem.h"
#include "platform/text.h"
#include "tools/common/tool_main.h"
#include "tools/pack/installer_builder.h"
#include "tools/pack/pack_options.h"
#include "tools/unzip/progress_bar.h"

namespace pack = tolmera::pack;
namespace platform = tolmera::platform;

namespace {

// Every message goes to stderr with the program's name prefixed, and ends in a newline.
void Say(const std::u16string& message) { platform::WriteStderr(u"tolmera-pack: " + message + u"\n"); }

// The first line of a password file, without its line break.
std::optional<std::u16string> ReadPasswordFile(const std::u16string& path) {
  try {
    platform::FileStream file(path, platform::FileMode::OpenRead | platform::FileMode::ShareDenyWrite);
    // At most 65536 bytes are read. The password is everything before the first LF, or the whole
    // read when there is no LF, minus a trailing CR.
    std::string bytes(static_cast<size_t>(std::min<int64_t>(file.Size(), 65536)), '\0');
    file.ReadBuffer(bytes.data(), bytes.size());
    bytes = bytes.substr(0, bytes.find('\n'));
    if (!bytes.empty() && bytes.back() == '\r') bytes.pop_back();
    return platform::Utf8ToUtf16(bytes);
  } catch (const tolmera::Exception& error) {
    // A read failure is reported here and yields nullopt, which the caller turns into exit status
    // 2.
    Say(u"cannot read the password file: " + error.Message());
    return std::nullopt;
  }
}

// Asks twice on the terminal, without echo.
std::optional<std::u16string> PromptPassword() {
  // Without a terminal, prompting would block or read piped data, so the user is told to use a
  // file instead.
  if (!platform::IsInteractive()) {
    Say(u"no terminal to ask for the password on: use --password-file FILE");
    return std::nullopt;
  }
  std::u16string first, second;
  platform::WriteStderr(u"Password: ");
  if (!platform::ReadStdinLine(first, false)) return std::nullopt;
  platform::WriteStderr(u"Password again: ");
  if (!platform::ReadStdinLine(second, false)) return std::nullopt;
  if (first != second) {
    Say(u"the two passwords differ");
    return std::nullopt;
  }
  return first;
}

}  // namespace

int ToolMain(const std::vector<std::u16string>& args) {
  std::u16string error;
  auto command = pack::ParsePackCommand(args, error);
  // Command-line mistakes exit with 2; a failed build exits with 1.
  if (!command) return Say(error), 2;
  if (command->help) return platform::WriteStdout(pack::kPackUsage), 0;
  if (command->version) return platform::WriteStdout(u"tolmera-pack " TOLMERA_VERSION_U u"\n"), 0;

  pack::PackOptions& options = command->options;
  if (options.packing.write.encryption != tolmera::engine::TZFEncryption::kNone) {
    // The password comes from --password if given, then from --password-file, and only otherwise
    // from a prompt.
    const auto text = command->password         ? command->password
                      : !command->passwordFile.empty() ? ReadPasswordFile(command->passwordFile)
                                                       : PromptPassword();
    if (!text) return 2;
    const auto bytes = pack::PasswordBytes(*text);
    // An empty password and one that Windows-1251 cannot hold are both rejected with exit status
    // 2.
    if (!bytes || bytes->empty()) return Say(u"the password must be non-empty Windows-1251 text"), 2;
    options.packing.write.password = *bytes;
  }

  tolmera::unzip::SystemConsole console;
  // The bar is drawn only when not quiet and the console is interactive.
  tolmera::unzip::ProgressBar bar(console, !command->quiet && console.IsInteractive());
  pack::PackReport report;
  report.warning = [&](const std::u16string& text) {
    // The bar is moved aside before a warning is printed, so the two do not overprint each other.
    bar.StepAside();
    Say(u"warning: " + text);
  };
  report.progress = [&](uint64_t done, uint64_t total, const std::string& name) {
    // A total of 0 is shown as complete, which avoids a division by zero.
    bar.Show(total == 0 ? 1.0 : static_cast<double>(done) / static_cast<double>(total), platform::Utf8ToUtf16(name));
  };
  try {
    pack::BuildInstaller(options, report);
  } catch (const tolmera::Exception& failure) {
    bar.StepAside();
    return Say(failure.Message()), 1;
  }
  // The bar is also cleared on success, so the terminal ends on a clean line.
  bar.StepAside();
  return 0;
}
