// tolmera-pack: makes an installer from the wizard stub and a ZIP archive.
#include <optional>

#include "platform/console.h"
#include "platform/filesystem.h"
#include "platform/text.h"
#include "tools/common/tool_main.h"
#include "tools/pack/installer_builder.h"

using tolmera::pack::PackOptions;
namespace platform = tolmera::platform;

namespace {

constexpr char16_t kUsage[] =
    u"Usage: tolmera-pack --stub STUB.exe --zip ARCHIVE.zip [--name NAME] -o OUT.exe\n"
    u"                    [--language FILE] [--split SIZE]\n"
    u"\n"
    u"Makes a self-extracting installer: the wizard stub followed by a container\n"
    u"that carries the wizard's texts and the ZIP archive as it is.\n"
    u"\n"
    u"  --stub STUB.exe     the wizard stub (tolmera-stub.exe)\n"
    u"  --zip ARCHIVE.zip   the archive to install\n"
    u"  --name NAME         the archive's name, shown without extension in the\n"
    u"                      wizard's title (default: the ZIP's file name)\n"
    u"  -o, --output OUT    the installer to write\n"
    u"  --language FILE     the wizard's texts: 81 lines of UTF-8, one per text\n"
    u"                      slot (default: the built-in Russian texts)\n"
    u"  --split SIZE        split the container: the installer and each part file\n"
    u"                      (OUT without its last 3 characters + 000, 001, ...)\n"
    u"                      carry at most SIZE bytes of it; SIZE takes the\n"
    u"                      suffixes k, m, g (1024-based)\n"
    u"  -h, --help          show this text\n";

void Fail(const std::u16string& message) { platform::WriteStderr(u"tolmera-pack: " + message + u"\n"); }

std::optional<int64_t> ParseSize(const std::u16string& text) {
  if (text.empty()) return std::nullopt;
  int64_t value = 0;
  size_t i = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    if (value > (int64_t{1} << 50)) return std::nullopt;
    value = value * 10 + (text[i] - u'0');
  }
  if (i == 0) return std::nullopt;
  if (i + 1 == text.size()) {
    switch (text[i]) {
      case u'k': case u'K': return value << 10;
      case u'm': case u'M': return value << 20;
      case u'g': case u'G': return value << 30;
      default: return std::nullopt;
    }
  }
  return i == text.size() ? std::optional<int64_t>(value) : std::nullopt;
}

}  // namespace

int ToolMain(const std::vector<std::u16string>& args) {
  PackOptions options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::u16string& arg = args[i];
    if (arg == u"-h" || arg == u"--help") {
      platform::WriteStdout(kUsage);
      return 0;
    }
    auto value = [&]() -> std::optional<std::u16string> {
      if (i + 1 >= args.size()) return std::nullopt;
      return args[++i];
    };
    std::u16string* target = nullptr;
    if (arg == u"--stub") target = &options.stubPath;
    else if (arg == u"--zip") target = &options.zipPath;
    else if (arg == u"--name") target = &options.name;
    else if (arg == u"-o" || arg == u"--output") target = &options.outputPath;
    else if (arg == u"--language") target = &options.languagePath;
    if (target != nullptr) {
      const auto text = value();
      if (!text) return Fail(arg + u" needs a value (see --help)"), 2;
      *target = platform::FromNativePath(platform::Utf16ToUtf8(*text));
      if (target == &options.name) *target = *text;
      continue;
    }
    if (arg == u"--split") {
      const auto text = value();
      const auto size = text ? ParseSize(*text) : std::nullopt;
      if (!size || *size <= 0) return Fail(u"--split needs a size such as 1048576 or 100m"), 2;
      options.splitSize = *size;
      continue;
    }
    return Fail(u"unknown argument '" + arg + u"' (see --help)"), 2;
  }
  if (options.stubPath.empty() || options.zipPath.empty() || options.outputPath.empty()) {
    return Fail(u"--stub, --zip and -o are required (see --help)"), 2;
  }
  try {
    tolmera::pack::BuildInstaller(options);
  } catch (const tolmera::Exception& error) {
    return Fail(error.Message()), 1;
  }
  return 0;
}
